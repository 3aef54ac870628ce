#pragma once

// The cached reading of one note text (table "noteReading", keyed by textHash).

#include "store/db/database.h"
#include "store/table.h"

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
    static inline const QStringList keyColumns { QStringLiteral("textHash") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static NoteReading decode(const db::Row &row);
    db::Arguments values() const;

    // The raw values are the case names: "underway", "lookingFor", …
    static std::optional<Kind> kindFromStoredValue(const QString &storedValue);
    // facts as stored: a JSON array of {"kind", "phrase"} objects.
    static QString encodeFacts(const QList<Fact> &facts);
    // Strict: throws db::DecodingError for anything but such an array.
    static QList<Fact> decodeFacts(const QString &json);

    // Field by field; dates compare as instants.
    friend bool operator==(const NoteReading &, const NoteReading &) = default;
};

QString storedValue(NoteReading::Kind kind);
