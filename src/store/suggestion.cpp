#include "store/suggestion.h"

#include "store/recordsql.h"

#include <QHashFunctions>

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

namespace {
const QStringList keyColumns { QStringLiteral("id") };
}

QList<Suggestion> Suggestion::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<Suggestion>(connection);
}

std::optional<Suggestion> Suggestion::fetchOne(db::Connection &connection, qint64 id)
{
    return RecordSql::fetchOne<Suggestion>(connection, keyColumns, { id });
}

qint64 Suggestion::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void Suggestion::insert(db::Connection &connection)
{
    id = db::insertRecord(connection, tableName, columnNames(), values());
}

void Suggestion::update(db::Connection &connection) const
{
    RecordSql::updateExisting(connection, tableName, columnNames(), values(), keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void Suggestion::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(connection, tableName, chosen, chosenValues, keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void Suggestion::save(db::Connection &connection)
{
    if (id
        && RecordSql::updateIfPresent(connection, tableName, columnNames(), values(), keyColumns,
            db::Arguments { db::optionalIntegerValue(id) }))
        return;
    insert(connection);
}

void Suggestion::upsert(db::Connection &connection)
{
    if (!id) {
        insert(connection);
        return;
    }
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool Suggestion::deleteRow(db::Connection &connection) const
{
    return id
        && db::deleteWhere(connection, tableName, keyColumns, db::Arguments { db::optionalIntegerValue(id) })
        > 0;
}

bool Suggestion::deleteOne(db::Connection &connection, qint64 id)
{
    return db::deleteWhere(connection, tableName, keyColumns, { id }) > 0;
}

size_t qHash(const Suggestion &suggestion, size_t seed)
{
    seed = qHashMulti(seed, suggestion.id.has_value());
    if (suggestion.id)
        seed = qHashMulti(seed, *suggestion.id);
    seed = qHashMulti(seed, suggestion.batch);
    seed = qHashMulti(seed, suggestion.source);
    seed = qHashMulti(seed, suggestion.about);
    seed = qHashMulti(seed, suggestion.contactId.has_value());
    if (suggestion.contactId)
        seed = qHashMulti(seed, *suggestion.contactId);
    seed = qHashMulti(seed, suggestion.firstName);
    seed = qHashMulti(seed, suggestion.lastName);
    seed = qHashMulti(seed, rawValue(suggestion.kind));
    seed = qHashMulti(seed, suggestion.date);
    seed = qHashMulti(seed, suggestion.note);
    seed = qHashMulti(seed, suggestion.role);
    seed = qHashMulti(seed, suggestion.company);
    seed = qHashMulti(seed, suggestion.addTags);
    seed = qHashMulti(seed, suggestion.metEvent);
    seed = qHashMulti(seed, suggestion.excerpt);
    seed = qHashMulti(seed, suggestion.createdAt);
    return seed;
}
