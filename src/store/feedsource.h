#pragma once

// A feed the user follows (table "feedSource").

#include "platform/clock.h"
#include "store/db/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct FeedSource
{
    std::optional<qint64> id;
    QString feedURL;
    QString siteURL;
    QString title;
    QDateTime addedAt = Clock::now();
    std::optional<QDateTime> lastFetched;
    QString problem; // what went wrong at the last read; empty when nothing did

    static inline const QString tableName = QStringLiteral("feedSource");
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static FeedSource decode(const db::Row &row);
    db::Arguments values() const;

    // Record operations; each runs inside a database access opened by the caller.
    static QList<FeedSource> fetchAll(db::Connection &connection);
    static std::optional<FeedSource> fetchOne(db::Connection &connection, qint64 id);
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
    friend bool operator==(const FeedSource &, const FeedSource &) = default;
};

size_t qHash(const FeedSource &feedSource, size_t seed = 0);
