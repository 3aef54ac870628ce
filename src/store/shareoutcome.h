#pragma once

// Whether a shared link got an answer (table "shareOutcome", keyed by
// interactionId).

#include "store/db/database.h"
#include "store/table.h"

#include <QDateTime>
#include <QList>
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
    static inline const QStringList keyColumns { QStringLiteral("interactionId") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static ShareOutcome decode(const db::Row &row);
    db::Arguments values() const;

    // Every source, in declaration order.
    static const QList<Source> &allSources();
    static std::optional<Source> sourceFromStoredValue(const QString &storedValue);

    // Field by field; dates compare as instants.
    friend bool operator==(const ShareOutcome &, const ShareOutcome &) = default;
};

// "messages", "marked", "notReplied".
QString storedValue(ShareOutcome::Source source);
