#pragma once

// The user's mark on one idea (table "ideaMark", keyed by key).

#include "platform/clock.h"
#include "store/db/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct IdeaMark
{
    enum class State {
        done, // acted on
        dismissed, // set aside; not suggested again
        picked, // the person was picked for a project or event
        asked, // one side of an introduction was asked
        agreed, // that side agreed
        declined, // that side declined
    };

    QString key;
    State state = State::done;
    QDateTime at = Clock::now();

    static inline const QString tableName = QStringLiteral("ideaMark");
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static IdeaMark decode(const db::Row &row);
    db::Arguments values() const;

    static std::optional<State> stateFromRawValue(const QString &rawValue);

    // Record operations; each runs inside a database access opened by the caller.
    static QList<IdeaMark> fetchAll(db::Connection &connection);
    static std::optional<IdeaMark> fetchOne(db::Connection &connection, const QString &key);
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
    friend bool operator==(const IdeaMark &, const IdeaMark &) = default;
};

size_t qHash(const IdeaMark &ideaMark, size_t seed = 0);

// "done", "dismissed", "picked", "asked", "agreed", "declined".
QString rawValue(IdeaMark::State state);
