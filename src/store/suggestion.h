#pragma once

// One suggested change to a person, read from notes and waiting for review
// (table "suggestion"). Suggestions of one batch are reviewed together.

#include "platform/clock.h"
#include "store/db/database.h"
#include "store/interaction.h"
#include "store/table.h"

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
    static inline const QStringList keyColumns { QStringLiteral("id") };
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

    // Field by field; dates compare as instants.
    friend bool operator==(const Suggestion &, const Suggestion &) = default;
};
