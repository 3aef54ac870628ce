#pragma once

// A feed the user follows (table "feedSource").

#include "platform/clock.h"
#include "store/db/database.h"
#include "store/table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct FeedSource
{
    std::optional<qint64> id;
    QString feedURL;
    QString siteURL;
    QString title;
    QDateTime addedAt = Clock::now();
    std::optional<QDateTime> lastFetched;
    QString problem; // what went wrong at the last read; empty when nothing did

    static inline const QString tableName = QStringLiteral("feedSource");
    static inline const QStringList keyColumns { QStringLiteral("id") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static FeedSource decode(const db::Row &row);
    db::Arguments values() const;

    // Field by field; dates compare as instants.
    friend bool operator==(const FeedSource &, const FeedSource &) = default;
};
