#include "store/profilechange.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"

const QStringList &ProfileChange::columnNames()
{
    static const QStringList &columns = *new QStringList {
        QStringLiteral("id"),
        QStringLiteral("contactId"),
        QStringLiteral("oldCompany"),
        QStringLiteral("oldRole"),
        QStringLiteral("newCompany"),
        QStringLiteral("newRole"),
        QStringLiteral("date"),
    };
    return columns;
}

ProfileChange ProfileChange::decode(const db::Row &row)
{
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return ProfileChange {
        .id = column.optionalInteger(),
        .contactId = column.integer(),
        .oldCompany = column.text(),
        .oldRole = column.text(),
        .newCompany = column.text(),
        .newRole = column.text(),
        .date = column.date(),
    };
}

db::Arguments ProfileChange::values() const
{
    return {
        db::optionalIntegerValue(id),
        contactId,
        oldCompany,
        oldRole,
        newCompany,
        newRole,
        db::dateValue(date),
    };
}
