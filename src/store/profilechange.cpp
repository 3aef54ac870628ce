#include "store/profilechange.h"

#include "store/recordsql.h"

const QStringList &ProfileChange::columnNames()
{
    static const QStringList columns {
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
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return ProfileChange {
        .id = RecordSql::optionalInteger(row, QStringLiteral("id")),
        .contactId = row.integer(QStringLiteral("contactId")),
        .oldCompany = row.text(QStringLiteral("oldCompany")),
        .oldRole = row.text(QStringLiteral("oldRole")),
        .newCompany = row.text(QStringLiteral("newCompany")),
        .newRole = row.text(QStringLiteral("newRole")),
        .date = RecordSql::date(row, QStringLiteral("date")),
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
