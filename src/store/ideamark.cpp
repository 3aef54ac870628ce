#include "store/ideamark.h"

#include "store/recordsql.h"

#include <QHashFunctions>

const QStringList &IdeaMark::columnNames()
{
    static const QStringList columns {
        QStringLiteral("key"),
        QStringLiteral("state"),
        QStringLiteral("at"),
    };
    return columns;
}

IdeaMark IdeaMark::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return IdeaMark {
        .key = row.text(QStringLiteral("key")),
        .state = RecordSql::enumValue(row, tableName, QStringLiteral("state"), &stateFromRawValue),
        .at = RecordSql::date(row, QStringLiteral("at")),
    };
}

db::Arguments IdeaMark::values() const
{
    return {
        key,
        rawValue(state),
        db::dateValue(at),
    };
}

QString rawValue(IdeaMark::State state)
{
    switch (state) {
    case IdeaMark::State::done:
        return QStringLiteral("done");
    case IdeaMark::State::dismissed:
        return QStringLiteral("dismissed");
    case IdeaMark::State::picked:
        return QStringLiteral("picked");
    case IdeaMark::State::asked:
        return QStringLiteral("asked");
    case IdeaMark::State::agreed:
        return QStringLiteral("agreed");
    case IdeaMark::State::declined:
        return QStringLiteral("declined");
    }
    return QString();
}

std::optional<IdeaMark::State> IdeaMark::stateFromRawValue(const QString &rawValue)
{
    for (const State state :
        { State::done, State::dismissed, State::picked, State::asked, State::agreed, State::declined }) {
        if (::rawValue(state) == rawValue)
            return state;
    }
    return std::nullopt;
}

namespace {
const QStringList keyColumns { QStringLiteral("key") };
}

QList<IdeaMark> IdeaMark::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<IdeaMark>(connection);
}

std::optional<IdeaMark> IdeaMark::fetchOne(db::Connection &connection, const QString &key)
{
    return RecordSql::fetchOne<IdeaMark>(connection, keyColumns, { key });
}

qint64 IdeaMark::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void IdeaMark::insert(db::Connection &connection) const
{
    db::insertRecord(connection, tableName, columnNames(), values());
}

void IdeaMark::update(db::Connection &connection) const
{
    RecordSql::updateExisting(
        connection, tableName, columnNames(), values(), keyColumns, db::Arguments { key });
}

void IdeaMark::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(connection, tableName, chosen, chosenValues, keyColumns, db::Arguments { key });
}

void IdeaMark::save(db::Connection &connection) const
{
    if (RecordSql::updateIfPresent(
            connection, tableName, columnNames(), values(), keyColumns, db::Arguments { key }))
        return;
    insert(connection);
}

void IdeaMark::upsert(db::Connection &connection) const
{
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool IdeaMark::deleteRow(db::Connection &connection) const
{
    return db::deleteWhere(connection, tableName, keyColumns, db::Arguments { key }) > 0;
}

bool IdeaMark::deleteOne(db::Connection &connection, const QString &key)
{
    return db::deleteWhere(connection, tableName, keyColumns, { key }) > 0;
}

size_t qHash(const IdeaMark &ideaMark, size_t seed)
{
    seed = qHashMulti(seed, ideaMark.key);
    seed = qHashMulti(seed, rawValue(ideaMark.state));
    seed = qHashMulti(seed, ideaMark.at);
    return seed;
}
