#pragma once

// One touch or history entry with one person (table "interaction").

#include "platform/clock.h"
#include "store/db/database.h"
#include "store/table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <QMetaType>

#include <optional>

struct Interaction
{
    enum class Kind {
        sharedLink,
        text,
        email,
        call,
        meeting,
        intro,
        other,
    };

    std::optional<qint64> id;
    qint64 contactId = 0;
    QDateTime date = Clock::now();
    Kind kind = Kind::other;
    QString note;
    QString link;
    // Who wrote the entry: empty for one the user logged in the application,
    // a short label ("Shortcuts") for other writers.
    QString source;

    static inline const QString tableName = QStringLiteral("interaction");
    static inline const QStringList keyColumns { QStringLiteral("id") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static Interaction decode(const db::Row &row);
    db::Arguments values() const;

    // The source of a touch logged through the intents (`velka intent`). Backups and the ideas keep
    // it as written; the history shows it as logged from the command line.
    static inline const QString intentSource = QStringLiteral("Shortcuts"); // untranslated: stored

    // Every kind, in declaration order.
    static const QList<Kind> &allKinds();
    // Exact, case-sensitive match of the raw values; anything else is no kind.
    static std::optional<Kind> kindFromStoredValue(const QString &storedValue);
    // What the history and the undo steps call the kind: "Shared a link", "Text", "Email", "Call",
    // "Met up", "Intro", "Other".
    static QString label(Kind kind);
    // The kind as a sentence names one touch, with the article that fits: "a text", "an email",
    // "a call", "a met up", "an intro", "a shared link", and "a touch" for one of another kind
    // ("Logged a touch with Ana Lee").
    static QString withArticle(Kind kind);
    // The symbol name drawn beside the label ("link", "message", "envelope", "phone", "person.2",
    // "hands.clap", "checkmark").
    static QString symbol(Kind kind);

    // Field by field; dates compare as instants.
    friend bool operator==(const Interaction &, const Interaction &) = default;
};

// Every field can be moved in memory as bytes, so large lists grow by
// reallocation instead of copying each entry.
Q_DECLARE_TYPEINFO(Interaction, Q_RELOCATABLE_TYPE);

// "shared-link", "text", "email", "call", "meeting", "intro", "other".
QString storedValue(Interaction::Kind kind);

// Kinds travel in table-driven tests and queued signals.
Q_DECLARE_METATYPE(Interaction::Kind)
Q_DECLARE_METATYPE(std::optional<Interaction::Kind>)
