/*
 * Implements the shared reads and writes of every record type on top of the db functions. A record
 * supplies its table name, column names, key columns and values(); the helpers pick the values
 * they need from that by column name, so columnNames() and values() must agree in order. Reads go
 * back through R::decode. Types with a row id get it written into the record on insert, and a
 * missing id marks a record as not yet stored. The template bodies live here, so the
 * instantiations at the end decide which types can be used.
 */
#include "store/table.h"

#include "store/contact.h"
#include "store/db/codec.h"
#include "store/feeditem.h"
#include "store/feedsource.h"
#include "store/ideamark.h"
#include "store/interaction.h"
#include "store/notereading.h"
#include "store/observedtouch.h"
#include "store/profilechange.h"
#include "store/project.h"
#include "store/savedfind.h"
#include "store/setting.h"
#include "store/shareoutcome.h"
#include "store/sqllist.h"
#include "store/suggestion.h"

#include <QCoreApplication>
#include <QHashFunctions>

#include <sqlite3.h>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct TableTexts
{
    Q_DECLARE_TR_FUNCTIONS(TableTexts)
};

QString selectAll(const QString &table)
{
    return QStringLiteral("SELECT * FROM %1").arg(db::quoteIdentifier(table));
}

// The placeholders are numbered from 1 in the order of the key columns, so the key's values must
// be bound in that order. Key columns a and b give "a = ?1 AND b = ?2", with the names quoted.
QString selectWhere(const QString &table, const QStringList &keyColumns)
{
    QStringList conditions;
    for (qsizetype i = 0; i < keyColumns.size(); ++i)
        conditions << QStringLiteral("%1 = ?%2").arg(db::quoteIdentifier(keyColumns.at(i))).arg(i + 1);
    return selectAll(table) + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// The values of the given columns, picked from a record's full column list;
// columns the record lacks are left out of both lists.
void pick(const QStringList &allColumns, const db::Arguments &allValues, const QStringList &wanted,
    QStringList *columns, db::Arguments *values)
{
    // The result follows the order of the wanted columns, and a column named twice is taken once,
    // so that names and values stay paired by index.
    for (const QString &column : wanted) {
        const qsizetype index = allColumns.indexOf(column);
        if (index < 0 || columns->contains(column))
            continue;
        columns->append(column);
        values->append(allValues.at(index));
    }
}

// The key's values in the order of the key columns, which is the order the WHERE conditions
// expect.
db::Arguments pickKey(
    const QStringList &allColumns, const db::Arguments &allValues, const QStringList &keyColumns)
{
    QStringList columns;
    db::Arguments values;
    pick(allColumns, allValues, keyColumns, &columns, &values);
    return values;
}

// A key of the wrong length is a programming error: a missing part would
// bind NULL and quietly match nothing.
void checkKey(const QString &table, const QStringList &keyColumns, const db::Arguments &key)
{
    if (key.size() != keyColumns.size())
        throw db::DatabaseError(SQLITE_MISUSE,
            TableTexts::tr("A key of %1 has %2 parts, not %3.")
                .arg(table)
                .arg(key.size())
                .arg(keyColumns.size()));
}

// Updates the row with the key, returning whether one existed.
bool updateIfPresent(db::Connection &connection, const QString &table, const QStringList &columns,
    const db::Arguments &values, const QStringList &keyColumns, const db::Arguments &keyValues)
{
    // An UPDATE needs at least one column to set. With none left, the call still reports whether
    // the row exists, so callers can tell "nothing to change" from "no such row".
    if (columns.isEmpty())
        return db::recordExists(connection, table, keyColumns, keyValues);
    return db::updateRecord(connection, table, columns, values, keyColumns, keyValues) > 0;
}

// Updates the row with the key; throws db::RecordNotFoundError when none has it.
void updateExisting(db::Connection &connection, const QString &table, const QStringList &columns,
    const db::Arguments &values, const QStringList &keyColumns, const db::Arguments &keyValues)
{
    if (updateIfPresent(connection, table, columns, values, keyColumns, keyValues))
        return;
    // Names the missing key in the error, for example "[id:7]", or "[a:1, b:2]" for a key of two
    // columns.
    QStringList parts;
    for (qsizetype i = 0; i < keyColumns.size(); ++i)
        parts << QStringLiteral("%1:%2").arg(keyColumns.at(i), keyValues.value(i).toString());
    throw db::RecordNotFoundError(
        table, QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

} // namespace

// Each value is hashed with a number for its kind, so NULL, an empty text and the integer 0 do not
// feed the same input. The seed runs through all values, which makes their order count as well.
size_t hashRecordValues(const db::Arguments &values, size_t seed)
{
    // Bound values are NULL, integers or texts (lists and dates are bound as
    // text), so hashing those forms covers every record.
    for (const QVariant &value : values) {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            seed = qHashMulti(seed, 0);
            break;
        case QMetaType::QString:
            seed = qHashMulti(seed, 1, value.toString());
            break;
        case QMetaType::Double:
            seed = qHashMulti(seed, 2, value.toDouble());
            break;
        case QMetaType::QByteArray:
            seed = qHashMulti(seed, 3, value.toByteArray());
            break;
        // Integers of different widths are widened to 64 bits first, so 5 hashes the same whether
        // it was held as an int or a qint64.
        default:
            seed = qHashMulti(seed, 4, value.toLongLong());
            break;
        }
    }
    return seed;
}

template <StoredRecord R> QList<R> Table<R>::fetchAll(db::Connection &connection)
{
    return connection.fetchAll<R>(selectAll(R::tableName));
}

template <StoredRecord R>
std::optional<R> Table<R>::fetchByKey(db::Connection &connection, const db::Arguments &key)
{
    // Checked before the query, so a key of the wrong length throws instead of looking like a row
    // that is not there.
    checkKey(R::tableName, R::keyColumns, key);
    const std::optional<db::Row> row = connection.fetchOne(selectWhere(R::tableName, R::keyColumns), key);
    if (!row)
        return std::nullopt;
    return R::decode(*row);
}

template <StoredRecord R> qint64 Table<R>::fetchCount(db::Connection &connection)
{
    return connection
        .fetchValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdentifier(R::tableName)))
        .toLongLong();
}

template <StoredRecord R> void Table<R>::insert(db::Connection &connection, Written record)
{
    const qint64 rowId = db::insertRecord(connection, R::tableName, R::columnNames(), record.values());
    // For other types the row id means nothing to the record and is dropped.
    if constexpr (RowIdRecord<R>)
        record.id = rowId;
}

template <StoredRecord R> void Table<R>::update(db::Connection &connection, const R &record)
{
    // The values are built once and serve both as the new contents and as the source of the key,
    // so the key columns are set to what they already hold. A record's key therefore cannot be
    // changed this way.
    const db::Arguments values = record.values();
    updateExisting(connection, R::tableName, R::columnNames(), values, R::keyColumns,
        pickKey(R::columnNames(), values, R::keyColumns));
}

template <StoredRecord R>
void Table<R>::update(db::Connection &connection, const R &record, const QStringList &columns)
{
    const db::Arguments values = record.values();
    QStringList chosen;
    db::Arguments chosenValues;
    // Names the record does not have are ignored. If none remain, nothing is written, but a
    // missing row still throws.
    pick(R::columnNames(), values, columns, &chosen, &chosenValues);
    updateExisting(connection, R::tableName, chosen, chosenValues, R::keyColumns,
        pickKey(R::columnNames(), values, R::keyColumns));
}

template <StoredRecord R> void Table<R>::save(db::Connection &connection, Written record)
{
    // A record without an id cannot be stored yet, so the update is skipped. One with an id that
    // matches no row falls through to the insert and is stored under that id.
    bool mayExist = true;
    if constexpr (RowIdRecord<R>)
        mayExist = record.id.has_value();
    if (mayExist) {
        const db::Arguments values = record.values();
        if (updateIfPresent(connection, R::tableName, R::columnNames(), values, R::keyColumns,
                pickKey(R::columnNames(), values, R::keyColumns)))
            return;
    }
    insert(connection, record);
}

template <StoredRecord R> void Table<R>::upsert(db::Connection &connection, Written record)
{
    if constexpr (RowIdRecord<R>) {
        // Without an id there is no key to conflict with, and the plain insert is the path that
        // writes the new id back into the record.
        if (!record.id) {
            insert(connection, record);
            return;
        }
    }
    db::upsertRecord(connection, R::tableName, R::columnNames(), record.values(), R::keyColumns);
}

template <StoredRecord R> bool Table<R>::deleteRow(db::Connection &connection, const R &record)
{
    if constexpr (RowIdRecord<R>) {
        // A record that was never stored has no row to delete, so this is false, the same answer
        // as for a row already gone.
        if (!record.id)
            return false;
    }
    return deleteByKey(connection, pickKey(R::columnNames(), record.values(), R::keyColumns));
}

template <StoredRecord R> bool Table<R>::deleteByKey(db::Connection &connection, const db::Arguments &key)
{
    checkKey(R::tableName, R::keyColumns, key);
    return db::deleteWhere(connection, R::tableName, R::keyColumns, key) > 0;
}

// The table's row ids count up one per row in the order of the rows, so a statement's ids end at
// the last one it inserted.
template <RowIdRecord R> void insertRows(db::Connection &connection, QList<R> &records)
{
    const QStringList &columns = R::columnNames();
    const qsizetype width = columns.size();
    // Passing -1 reads the limit without changing it.
    const int variableLimit = sqlite3_limit(connection.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    // Each row binds one variable per column, so a limit of 999 with 16 columns allows 62 rows per
    // statement, 992 variables in all. The lower bound of 1 keeps the loop below moving forward.
    const qsizetype perStatement = std::clamp<qsizetype>(variableLimit / width, 1, 500);
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(db::quoteIdentifier(column));
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(db::quoteIdentifier(R::tableName), quoted.join(QLatin1String(", ")));
    const QString row = u'(' + SqlList::placeholders(width) + u')';
    for (qsizetype start = 0; start < records.size(); start += perStatement) {
        const qsizetype count = std::min(perStatement, records.size() - start);
        QStringList rows;
        db::Arguments values;
        values.reserve(count * width);
        for (qsizetype i = start; i < start + count; ++i) {
            // A cleared id binds NULL, so SQLite assigns it. Keeping a given id would break the
            // run of consecutive ids that the calculation below relies on.
            records[i].id.reset();
            rows.append(row);
            values.append(records.at(i).values());
        }
        const QString sql = head + rows.join(QLatin1String(", "));
        connection.execute(sql, values);
        // The ids are worked out from the number of rows, so a different count would give records
        // the wrong ids. Throwing here leaves this statement's records without one.
        if (connection.changes() != count)
            throw db::DatabaseError(SQLITE_ERROR, TableTexts::tr("Not every new row was written."), sql);
        const qint64 last = connection.lastInsertRowId();
        // With a last id of 12 and 3 rows, the records get 10, 11 and 12.
        for (qsizetype i = 0; i < count; ++i)
            records[start + i].id = last - count + 1 + i;
    }
}

// A type used with insertRows needs its own line here, apart from the one for its Table; without
// it the program does not link.
template void insertRows(db::Connection &, QList<Contact> &);
template void insertRows(db::Connection &, QList<Interaction> &);

// A new record type has to be added to this list before other source files can use its Table.
template class Table<Contact>;
template class Table<FeedItem>;
template class Table<FeedSource>;
template class Table<IdeaMark>;
template class Table<Interaction>;
template class Table<NoteReading>;
template class Table<ObservedTouch>;
template class Table<ProfileChange>;
template class Table<Project>;
template class Table<SavedFind>;
template class Table<Setting>;
template class Table<ShareOutcome>;
template class Table<Suggestion>;
