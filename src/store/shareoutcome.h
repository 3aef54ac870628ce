#pragma once

// Whether a shared link got an answer (table "shareOutcome", keyed by
// interactionId).

#include "store/db/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct ShareOutcome
{
    enum class Source {
        messages, // an answer was seen in the chat history
        marked, // the user marked that it got an answer
        notReplied, // the user marked that it got none
    };

    qint64 interactionId = 0;
    Source source = Source::marked;
    QDateTime date;

    static inline const QString tableName = QStringLiteral("shareOutcome");
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static ShareOutcome decode(const db::Row &row);
    db::Arguments values() const;

    static std::optional<Source> sourceFromRawValue(const QString &rawValue);

    // Record operations; each runs inside a database access opened by the caller.
    static QList<ShareOutcome> fetchAll(db::Connection &connection);
    static std::optional<ShareOutcome> fetchOne(db::Connection &connection, qint64 interactionId);
    static qint64 fetchCount(db::Connection &connection);
    // Inserts the row; a row with the same key makes it fail.
    void insert(db::Connection &connection) const;
    // Updates every column (or only the given ones) of the row with this
    // interactionId; throws db::RecordNotFoundError when no row has it.
    void update(db::Connection &connection) const;
    void update(db::Connection &connection, const QStringList &columns) const;
    // Updates the row when it exists, else inserts.
    void save(db::Connection &connection) const;
    // Inserts, or replaces every column of the row with the same interactionId.
    void upsert(db::Connection &connection) const;
    // Returns whether a row was deleted.
    bool deleteRow(db::Connection &connection) const;
    static bool deleteOne(db::Connection &connection, qint64 interactionId);

    // Field by field; dates compare as instants.
    friend bool operator==(const ShareOutcome &, const ShareOutcome &) = default;
};

size_t qHash(const ShareOutcome &shareOutcome, size_t seed = 0);

// "messages", "marked", "notReplied".
QString rawValue(ShareOutcome::Source source);
