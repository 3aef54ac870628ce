#pragma once

// A find the user saved to pass on later (table "savedFind").

#include "platform/clock.h"
#include "store/db/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct SavedFind
{
    std::optional<qint64> id;
    QString content;
    QString link;
    QDateTime savedAt = Clock::now();

    static inline const QString tableName = QStringLiteral("savedFind");
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static SavedFind decode(const db::Row &row);
    db::Arguments values() const;

    // Record operations; each runs inside a database access opened by the caller.
    static QList<SavedFind> fetchAll(db::Connection &connection);
    static std::optional<SavedFind> fetchOne(db::Connection &connection, qint64 id);
    static qint64 fetchCount(db::Connection &connection);
    // Inserts the row; without an id the database assigns one and id is set.
    void insert(db::Connection &connection);
    // Updates every column (or only the given ones) of the row with this
    // id; throws db::RecordNotFoundError when no row has it.
    void update(db::Connection &connection) const;
    void update(db::Connection &connection, const QStringList &columns) const;
    // Updates the row when it exists, else inserts.
    void save(db::Connection &connection);
    // Inserts, or replaces every column of the row with the same id.
    void upsert(db::Connection &connection);
    // Returns whether a row was deleted.
    bool deleteRow(db::Connection &connection) const;
    static bool deleteOne(db::Connection &connection, qint64 id);

    // Field by field; dates compare as instants.
    friend bool operator==(const SavedFind &, const SavedFind &) = default;
};

size_t qHash(const SavedFind &savedFind, size_t seed = 0);
