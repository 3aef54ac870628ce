#pragma once

// A find the user saved to pass on later (table "savedFind").

#include "platform/clock.h"
#include "store/db/database.h"
#include "store/table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct SavedFind
{
    std::optional<qint64> id;
    QString content;
    QString link;
    QDateTime savedAt = Clock::now();

    static inline const QString tableName = QStringLiteral("savedFind");
    static inline const QStringList keyColumns { QStringLiteral("id") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static SavedFind decode(const db::Row &row);
    db::Arguments values() const;

    // Field by field; dates compare as instants.
    friend bool operator==(const SavedFind &, const SavedFind &) = default;
};
