/*
 * Maps a suggestion to and from its table row. columnNames() fixes one column order, which
 * decode() reads in and values() writes in, so a new column has to take the same place in all
 * three lists. name() and changesNothing() work from the loaded fields alone, without the
 * database.
 */
#include "store/suggestion.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"

const QStringList &Suggestion::columnNames()
{
    // Allocated once and not destroyed, so the reference stays usable even from code that runs
    // while static objects are torn down at exit.
    static const QStringList &columns = *new QStringList {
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
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    // Braced initializers are evaluated left to right, which lets each call take the next column;
    // swapping two lines would read a column into the wrong field.
    return Suggestion {
        .id = column.optionalInteger(),
        .batch = column.text(),
        .source = column.text(),
        .about = column.text(),
        .contactId = column.optionalInteger(),
        .firstName = column.text(),
        .lastName = column.text(),
        .kind = column.enumeration(Interaction::allKinds()),
        .date = column.date(),
        .note = column.text(),
        .role = column.text(),
        .company = column.text(),
        .addTags = column.stringList(),
        .metEvent = column.text(),
        .excerpt = column.text(),
        .createdAt = column.date(),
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
        storedValue(kind),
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
    // A note of spaces alone counts as no note, matching the trim in
    // SuggestionWrites::applySuggestions. Names, metEvent and excerpt are not looked at.
    if (!note.trimmed().isEmpty())
        return false;
    if (!role.isEmpty() || !company.isEmpty())
        return false;
    if (!addTags.isEmpty())
        return false;
    // A suggestion to add a new person always changes something.
    return contactId.has_value();
}
