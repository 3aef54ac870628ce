#include "store/savedfind.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"

const QStringList &SavedFind::columnNames()
{
    static const QStringList &columns = *new QStringList {
        QStringLiteral("id"),
        QStringLiteral("content"),
        QStringLiteral("link"),
        QStringLiteral("savedAt"),
    };
    return columns;
}

SavedFind SavedFind::decode(const db::Row &row)
{
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return SavedFind {
        .id = column.optionalInteger(),
        .content = column.text(),
        .link = column.text(),
        .savedAt = column.date(),
    };
}

db::Arguments SavedFind::values() const
{
    return {
        db::optionalIntegerValue(id),
        content,
        link,
        db::dateValue(savedAt),
    };
}
