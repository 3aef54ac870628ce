#pragma once

// The last date the user was in touch with a person as observed outside the
// application (table "observedTouch", one row per person and source).

#include "store/db/database.h"
#include "store/table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct ObservedTouch
{
    enum class Source {
        messages,
        calendar,
    };

    qint64 contactId = 0;
    Source source = Source::messages;
    QDateTime date;

    static inline const QString tableName = QStringLiteral("observedTouch");
    static inline const QStringList keyColumns { QStringLiteral("contactId"), QStringLiteral("source") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static ObservedTouch decode(const db::Row &row);
    db::Arguments values() const;

    // messages, calendar.
    static const QList<Source> &allSources();
    static std::optional<Source> sourceFromStoredValue(const QString &storedValue);

    // Field by field; dates compare as instants.
    friend bool operator==(const ObservedTouch &, const ObservedTouch &) = default;
};

// "messages", "calendar".
QString storedValue(ObservedTouch::Source source);
