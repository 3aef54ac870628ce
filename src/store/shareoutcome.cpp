#include "store/shareoutcome.h"

#include "store/recordsql.h"

#include <QHashFunctions>

const QStringList &ShareOutcome::columnNames()
{
    static const QStringList columns {
        QStringLiteral("interactionId"),
        QStringLiteral("source"),
        QStringLiteral("date"),
    };
    return columns;
}

ShareOutcome ShareOutcome::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return ShareOutcome {
        .interactionId = row.integer(QStringLiteral("interactionId")),
        .source = RecordSql::enumValue(row, tableName, QStringLiteral("source"), &sourceFromRawValue),
        .date = RecordSql::date(row, QStringLiteral("date")),
    };
}

db::Arguments ShareOutcome::values() const
{
    return {
        interactionId,
        rawValue(source),
        db::dateValue(date),
    };
}

QString rawValue(ShareOutcome::Source source)
{
    switch (source) {
    case ShareOutcome::Source::messages:
        return QStringLiteral("messages");
    case ShareOutcome::Source::marked:
        return QStringLiteral("marked");
    case ShareOutcome::Source::notReplied:
        return QStringLiteral("notReplied");
    }
    return QString();
}

std::optional<ShareOutcome::Source> ShareOutcome::sourceFromRawValue(const QString &rawValue)
{
    for (const Source source : { Source::messages, Source::marked, Source::notReplied }) {
        if (::rawValue(source) == rawValue)
            return source;
    }
    return std::nullopt;
}

namespace {
const QStringList keyColumns { QStringLiteral("interactionId") };
}

QList<ShareOutcome> ShareOutcome::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<ShareOutcome>(connection);
}

std::optional<ShareOutcome> ShareOutcome::fetchOne(db::Connection &connection, qint64 interactionId)
{
    return RecordSql::fetchOne<ShareOutcome>(connection, keyColumns, { interactionId });
}

qint64 ShareOutcome::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void ShareOutcome::insert(db::Connection &connection) const
{
    db::insertRecord(connection, tableName, columnNames(), values());
}

void ShareOutcome::update(db::Connection &connection) const
{
    RecordSql::updateExisting(
        connection, tableName, columnNames(), values(), keyColumns, db::Arguments { interactionId });
}

void ShareOutcome::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(
        connection, tableName, chosen, chosenValues, keyColumns, db::Arguments { interactionId });
}

void ShareOutcome::save(db::Connection &connection) const
{
    if (RecordSql::updateIfPresent(
            connection, tableName, columnNames(), values(), keyColumns, db::Arguments { interactionId }))
        return;
    insert(connection);
}

void ShareOutcome::upsert(db::Connection &connection) const
{
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool ShareOutcome::deleteRow(db::Connection &connection) const
{
    return db::deleteWhere(connection, tableName, keyColumns, db::Arguments { interactionId }) > 0;
}

bool ShareOutcome::deleteOne(db::Connection &connection, qint64 interactionId)
{
    return db::deleteWhere(connection, tableName, keyColumns, { interactionId }) > 0;
}

size_t qHash(const ShareOutcome &shareOutcome, size_t seed)
{
    seed = qHashMulti(seed, shareOutcome.interactionId);
    seed = qHashMulti(seed, rawValue(shareOutcome.source));
    seed = qHashMulti(seed, shareOutcome.date);
    return seed;
}
