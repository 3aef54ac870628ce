#include "store/interaction.h"

#include "store/recordsql.h"

#include <QHashFunctions>

const QStringList &Interaction::columnNames()
{
    static const QStringList columns {
        QStringLiteral("id"),
        QStringLiteral("contactId"),
        QStringLiteral("date"),
        QStringLiteral("kind"),
        QStringLiteral("note"),
        QStringLiteral("link"),
        QStringLiteral("source"),
    };
    return columns;
}

Interaction Interaction::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return Interaction {
        .id = RecordSql::optionalInteger(row, QStringLiteral("id")),
        .contactId = row.integer(QStringLiteral("contactId")),
        .date = RecordSql::date(row, QStringLiteral("date")),
        .kind = RecordSql::enumValue(row, tableName, QStringLiteral("kind"), &kindFromRawValue),
        .note = row.text(QStringLiteral("note")),
        .link = row.text(QStringLiteral("link")),
        .source = row.text(QStringLiteral("source")),
    };
}

db::Arguments Interaction::values() const
{
    return {
        db::optionalIntegerValue(id),
        contactId,
        db::dateValue(date),
        rawValue(kind),
        note,
        link,
        source,
    };
}

const QList<Interaction::Kind> &Interaction::allKinds()
{
    static const QList<Kind> kinds {
        Kind::sharedLink,
        Kind::text,
        Kind::email,
        Kind::call,
        Kind::meeting,
        Kind::intro,
        Kind::other,
    };
    return kinds;
}

QString rawValue(Interaction::Kind kind)
{
    switch (kind) {
    case Interaction::Kind::sharedLink:
        return QStringLiteral("shared-link");
    case Interaction::Kind::text:
        return QStringLiteral("text");
    case Interaction::Kind::email:
        return QStringLiteral("email");
    case Interaction::Kind::call:
        return QStringLiteral("call");
    case Interaction::Kind::meeting:
        return QStringLiteral("meeting");
    case Interaction::Kind::intro:
        return QStringLiteral("intro");
    case Interaction::Kind::other:
        return QStringLiteral("other");
    }
    return QString();
}

std::optional<Interaction::Kind> Interaction::kindFromRawValue(const QString &rawValue)
{
    for (const Kind kind : allKinds()) {
        if (::rawValue(kind) == rawValue)
            return kind;
    }
    return std::nullopt;
}

namespace {
const QStringList keyColumns { QStringLiteral("id") };
}

QList<Interaction> Interaction::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<Interaction>(connection);
}

std::optional<Interaction> Interaction::fetchOne(db::Connection &connection, qint64 id)
{
    return RecordSql::fetchOne<Interaction>(connection, keyColumns, { id });
}

qint64 Interaction::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void Interaction::insert(db::Connection &connection)
{
    id = db::insertRecord(connection, tableName, columnNames(), values());
}

void Interaction::update(db::Connection &connection) const
{
    RecordSql::updateExisting(connection, tableName, columnNames(), values(), keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void Interaction::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(connection, tableName, chosen, chosenValues, keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void Interaction::save(db::Connection &connection)
{
    if (id
        && RecordSql::updateIfPresent(connection, tableName, columnNames(), values(), keyColumns,
            db::Arguments { db::optionalIntegerValue(id) }))
        return;
    insert(connection);
}

void Interaction::upsert(db::Connection &connection)
{
    if (!id) {
        insert(connection);
        return;
    }
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool Interaction::deleteRow(db::Connection &connection) const
{
    return id
        && db::deleteWhere(connection, tableName, keyColumns, db::Arguments { db::optionalIntegerValue(id) })
        > 0;
}

bool Interaction::deleteOne(db::Connection &connection, qint64 id)
{
    return db::deleteWhere(connection, tableName, keyColumns, { id }) > 0;
}

size_t qHash(const Interaction &interaction, size_t seed)
{
    seed = qHashMulti(seed, interaction.id.has_value());
    if (interaction.id)
        seed = qHashMulti(seed, *interaction.id);
    seed = qHashMulti(seed, interaction.contactId);
    seed = qHashMulti(seed, interaction.date);
    seed = qHashMulti(seed, rawValue(interaction.kind));
    seed = qHashMulti(seed, interaction.note);
    seed = qHashMulti(seed, interaction.link);
    seed = qHashMulti(seed, interaction.source);
    return seed;
}
