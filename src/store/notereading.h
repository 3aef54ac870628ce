#pragma once

// The cached reading of one note text (table "noteReading", keyed by textHash).

#include "store/db/database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct NoteReading
{
    enum class Kind {
        underway,
        lookingFor,
        canOffer,
        background,
    };

    struct Fact
    {
        Kind kind = Kind::background;
        QString phrase;

        friend bool operator==(const Fact &, const Fact &) = default;
    };

    QString textHash; // the fingerprint of the note text that was read
    QList<Fact> facts;
    qint64 version = 0; // version of the reading procedure that made the row
    bool refused = false;
    QDateTime readAt;

    static inline const QString tableName = QStringLiteral("noteReading");
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static NoteReading decode(const db::Row &row);
    db::Arguments values() const;

    // The raw values are the case names: "underway", "lookingFor", …
    static std::optional<Kind> kindFromRawValue(const QString &rawValue);
    // facts as stored: a JSON array of {"kind", "phrase"} objects.
    static QString encodeFacts(const QList<Fact> &facts);
    // Strict: throws db::DecodingError for anything but such an array.
    static QList<Fact> decodeFacts(const QString &json);

    // Record operations; each runs inside a database access opened by the caller.
    static QList<NoteReading> fetchAll(db::Connection &connection);
    static std::optional<NoteReading> fetchOne(db::Connection &connection, const QString &textHash);
    static qint64 fetchCount(db::Connection &connection);
    // Inserts the row; a row with the same key makes it fail.
    void insert(db::Connection &connection) const;
    // Updates every column (or only the given ones) of the row with this
    // textHash; throws db::RecordNotFoundError when no row has it.
    void update(db::Connection &connection) const;
    void update(db::Connection &connection, const QStringList &columns) const;
    // Updates the row when it exists, else inserts.
    void save(db::Connection &connection) const;
    // Inserts, or replaces every column of the row with the same textHash.
    void upsert(db::Connection &connection) const;
    // Returns whether a row was deleted.
    bool deleteRow(db::Connection &connection) const;
    static bool deleteOne(db::Connection &connection, const QString &textHash);

    // Field by field; dates compare as instants.
    friend bool operator==(const NoteReading &, const NoteReading &) = default;
};

size_t qHash(const NoteReading &noteReading, size_t seed = 0);

QString rawValue(NoteReading::Kind kind);
size_t qHash(const NoteReading::Fact &fact, size_t seed = 0);
