#pragma once

// One suggested change to a person, read from notes and waiting for review
// (table "suggestion"). Suggestions of one batch are reviewed together.

#include "platform/clock.h"
#include "store/db/database.h"
#include "store/interaction.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct Suggestion
{
    std::optional<qint64> id;
    QString batch;
    QString source;
    QString about;
    std::optional<qint64> contactId; // absent for a person to be added
    QString firstName;
    QString lastName;
    Interaction::Kind kind = Interaction::Kind::other;
    QDateTime date = Clock::now();
    QString note;
    QString role;
    QString company;
    QStringList addTags;
    QString metEvent;
    QString excerpt;
    QDateTime createdAt = Clock::now();

    static inline const QString tableName = QStringLiteral("suggestion");
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static Suggestion decode(const db::Row &row);
    db::Arguments values() const;

    // First and last name joined by a space, empty parts left out; may be empty.
    QString name() const;
    // Whether a suggestion for an existing person carries nothing to change.
    bool changesNothing() const;

    // Record operations; each runs inside a database access opened by the caller.
    static QList<Suggestion> fetchAll(db::Connection &connection);
    static std::optional<Suggestion> fetchOne(db::Connection &connection, qint64 id);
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
    friend bool operator==(const Suggestion &, const Suggestion &) = default;
};

size_t qHash(const Suggestion &suggestion, size_t seed = 0);
