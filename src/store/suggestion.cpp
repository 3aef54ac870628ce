#include "store/suggestion.h"

#include "store/recordsql.h"

const QStringList &Suggestion::columnNames()
{
    static const QStringList columns {
        QStringLiteral("id"),
        QStringLiteral("batch"),
        QStringLiteral("source"),
        QStringLiteral("about"),
        QStringLiteral("contactId"),
        QStringLiteral("firstName"),
        QStringLiteral("lastName"),
        QStringLiteral("kind"),
        QStringLiteral("date"),
        QStringLiteral("note"),
        QStringLiteral("role"),
        QStringLiteral("company"),
        QStringLiteral("addTags"),
        QStringLiteral("metEvent"),
        QStringLiteral("excerpt"),
        QStringLiteral("createdAt"),
    };
    return columns;
}

Suggestion Suggestion::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return Suggestion {
        .id = RecordSql::optionalInteger(row, QStringLiteral("id")),
        .batch = row.text(QStringLiteral("batch")),
        .source = row.text(QStringLiteral("source")),
        .about = row.text(QStringLiteral("about")),
        .contactId = RecordSql::optionalInteger(row, QStringLiteral("contactId")),
        .firstName = row.text(QStringLiteral("firstName")),
        .lastName = row.text(QStringLiteral("lastName")),
        .kind = RecordSql::enumValue(row, tableName, QStringLiteral("kind"), &Interaction::kindFromRawValue),
        .date = RecordSql::date(row, QStringLiteral("date")),
        .note = row.text(QStringLiteral("note")),
        .role = row.text(QStringLiteral("role")),
        .company = row.text(QStringLiteral("company")),
        .addTags = RecordSql::stringList(row, QStringLiteral("addTags")),
        .metEvent = row.text(QStringLiteral("metEvent")),
        .excerpt = row.text(QStringLiteral("excerpt")),
        .createdAt = RecordSql::date(row, QStringLiteral("createdAt")),
    };
}

db::Arguments Suggestion::values() const
{
    return {
        db::optionalIntegerValue(id),
        batch,
        source,
        about,
        db::optionalIntegerValue(contactId),
        firstName,
        lastName,
        rawValue(kind),
        db::dateValue(date),
        note,
        role,
        company,
        db::stringListValue(addTags),
        metEvent,
        excerpt,
        db::dateValue(createdAt),
    };
}

QString Suggestion::name() const
{
    QStringList parts;
    if (!firstName.isEmpty())
        parts << firstName;
    if (!lastName.isEmpty())
        parts << lastName;
    return parts.join(QLatin1Char(' '));
}

bool Suggestion::changesNothing() const
{
    if (!note.trimmed().isEmpty())
        return false;
    if (!role.isEmpty() || !company.isEmpty())
        return false;
    if (!addTags.isEmpty())
        return false;
    // A suggestion to add a new person always changes something.
    return contactId.has_value();
}
