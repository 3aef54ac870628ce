#include "store/savedfind.h"

#include "store/recordsql.h"

const QStringList &SavedFind::columnNames()
{
    static const QStringList columns {
        QStringLiteral("id"),
        QStringLiteral("content"),
        QStringLiteral("link"),
        QStringLiteral("savedAt"),
    };
    return columns;
}

SavedFind SavedFind::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return SavedFind {
        .id = RecordSql::optionalInteger(row, QStringLiteral("id")),
        .content = row.text(QStringLiteral("content")),
        .link = row.text(QStringLiteral("link")),
        .savedAt = RecordSql::date(row, QStringLiteral("savedAt")),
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
