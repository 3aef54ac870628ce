#pragma once

// A person the user knows (table "contact").

#include "platform/clock.h"
#include "store/db/database.h"
#include "store/table.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

class QCollator;

struct Contact
{
    std::optional<qint64> id;
    QString firstName;
    QString lastName;
    QString phone;
    QString email;
    QString company;
    QString role;
    QString city;
    QString metEvent;
    QString metDate; // free text as entered (a year, a month, a date), not a date value
    QString metContext;
    QString notes;
    QStringList tags;
    QStringList circles;
    QStringList links;
    qint64 cadenceDays = 90;
    QDateTime createdAt = Clock::now();
    bool isSample = false;
    std::optional<QDateTime> touchClockFrom;

    static inline const QString tableName = QStringLiteral("contact");
    static inline const QStringList keyColumns { QStringLiteral("id") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static Contact decode(const db::Row &row);
    db::Arguments values() const;

    // The display name: first and last name joined by a space, empty parts
    // left out (nothing trimmed); "(no name)" when both are empty.
    QString fullName() const;
    // Role and company joined by " · ", empty parts left out.
    QString workLine() const;
    // How-met event and date joined by " · ", empty parts left out.
    QString metLine() const;

    // Whether a sorts before b by full name: locale-aware, case-insensitive,
    // runs of digits compared by value.
    static bool nameOrder(const Contact &a, const Contact &b);
    // The collator behind nameOrder, for callers that sort many people.
    static QCollator nameCollator();

    // Field by field; dates compare as instants.
    friend bool operator==(const Contact &, const Contact &) = default;
};

Q_DECLARE_METATYPE(Contact)
