#pragma once

// One free key/value pair (table "setting", keyed by key).

#include "store/db/database.h"

#include <QString>
#include <QStringList>

#include <optional>

struct Setting
{
    QString key;
    QString value;

    static inline const QString tableName = QStringLiteral("setting");
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static Setting decode(const db::Row &row);
    db::Arguments values() const;

    // Record operations; each runs inside a database access opened by the caller.
    static QList<Setting> fetchAll(db::Connection &connection);
    static std::optional<Setting> fetchOne(db::Connection &connection, const QString &key);
    static qint64 fetchCount(db::Connection &connection);
    // Inserts the row; a row with the same key makes it fail.
    void insert(db::Connection &connection) const;
    // Updates every column (or only the given ones) of the row with this
    // key; throws db::RecordNotFoundError when no row has it.
    void update(db::Connection &connection) const;
    void update(db::Connection &connection, const QStringList &columns) const;
    // Updates the row when it exists, else inserts.
    void save(db::Connection &connection) const;
    // Inserts, or replaces every column of the row with the same key.
    void upsert(db::Connection &connection) const;
    // Returns whether a row was deleted.
    bool deleteRow(db::Connection &connection) const;
    static bool deleteOne(db::Connection &connection, const QString &key);

    // Field by field; dates compare as instants.
    friend bool operator==(const Setting &, const Setting &) = default;
};

size_t qHash(const Setting &setting, size_t seed = 0);
