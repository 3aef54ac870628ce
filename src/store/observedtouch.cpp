#include "store/observedtouch.h"

#include "store/recordsql.h"

#include <QHashFunctions>

const QStringList &ObservedTouch::columnNames()
{
    static const QStringList columns {
        QStringLiteral("contactId"),
        QStringLiteral("source"),
        QStringLiteral("date"),
    };
    return columns;
}

ObservedTouch ObservedTouch::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return ObservedTouch {
        .contactId = row.integer(QStringLiteral("contactId")),
        .source = RecordSql::enumValue(row, tableName, QStringLiteral("source"), &sourceFromRawValue),
        .date = RecordSql::date(row, QStringLiteral("date")),
    };
}

db::Arguments ObservedTouch::values() const
{
    return {
        contactId,
        rawValue(source),
        db::dateValue(date),
    };
}

const QList<ObservedTouch::Source> &ObservedTouch::allSources()
{
    static const QList<Source> sources { Source::messages, Source::calendar };
    return sources;
}

QString rawValue(ObservedTouch::Source source)
{
    switch (source) {
    case ObservedTouch::Source::messages:
        return QStringLiteral("messages");
    case ObservedTouch::Source::calendar:
        return QStringLiteral("calendar");
    }
    return QString();
}

std::optional<ObservedTouch::Source> ObservedTouch::sourceFromRawValue(const QString &rawValue)
{
    for (const Source source : allSources()) {
        if (::rawValue(source) == rawValue)
            return source;
    }
    return std::nullopt;
}

namespace {
const QStringList keyColumns { QStringLiteral("contactId"), QStringLiteral("source") };
}

QList<ObservedTouch> ObservedTouch::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<ObservedTouch>(connection);
}

std::optional<ObservedTouch> ObservedTouch::fetchOne(
    db::Connection &connection, qint64 contactId, Source source)
{
    return RecordSql::fetchOne<ObservedTouch>(connection, keyColumns, { contactId, rawValue(source) });
}

qint64 ObservedTouch::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void ObservedTouch::insert(db::Connection &connection) const
{
    db::insertRecord(connection, tableName, columnNames(), values());
}

void ObservedTouch::update(db::Connection &connection) const
{
    RecordSql::updateExisting(connection, tableName, columnNames(), values(), keyColumns,
        db::Arguments { contactId, rawValue(source) });
}

void ObservedTouch::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(connection, tableName, chosen, chosenValues, keyColumns,
        db::Arguments { contactId, rawValue(source) });
}

void ObservedTouch::save(db::Connection &connection) const
{
    if (RecordSql::updateIfPresent(connection, tableName, columnNames(), values(), keyColumns,
            db::Arguments { contactId, rawValue(source) }))
        return;
    insert(connection);
}

void ObservedTouch::upsert(db::Connection &connection) const
{
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool ObservedTouch::deleteRow(db::Connection &connection) const
{
    return db::deleteWhere(connection, tableName, keyColumns, db::Arguments { contactId, rawValue(source) })
        > 0;
}

bool ObservedTouch::deleteOne(db::Connection &connection, qint64 contactId, Source source)
{
    return db::deleteWhere(connection, tableName, keyColumns, { contactId, rawValue(source) }) > 0;
}

size_t qHash(const ObservedTouch &observedTouch, size_t seed)
{
    seed = qHashMulti(seed, observedTouch.contactId);
    seed = qHashMulti(seed, rawValue(observedTouch.source));
    seed = qHashMulti(seed, observedTouch.date);
    return seed;
}
