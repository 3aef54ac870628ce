#pragma once

// A change of job seen when people were imported again (table "profileChange").

#include "platform/clock.h"
#include "store/db/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct ProfileChange
{
    std::optional<qint64> id;
    qint64 contactId = 0;
    QString oldCompany;
    QString oldRole;
    QString newCompany;
    QString newRole;
    QDateTime date = Clock::now();

    static inline const QString tableName = QStringLiteral("profileChange");
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static ProfileChange decode(const db::Row &row);
    db::Arguments values() const;

    // Record operations; each runs inside a database access opened by the caller.
    static QList<ProfileChange> fetchAll(db::Connection &connection);
    static std::optional<ProfileChange> fetchOne(db::Connection &connection, qint64 id);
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
    friend bool operator==(const ProfileChange &, const ProfileChange &) = default;
};

size_t qHash(const ProfileChange &profileChange, size_t seed = 0);
