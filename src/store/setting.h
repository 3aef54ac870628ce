#pragma once

// One free key/value pair (table "setting", keyed by key).

#include "store/db/database.h"
#include "store/table.h"

#include <QString>
#include <QStringList>

#include <optional>

struct Setting
{
    QString key;
    QString value;

    static inline const QString tableName = QStringLiteral("setting");
    static inline const QStringList keyColumns { QStringLiteral("key") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static Setting decode(const db::Row &row);
    db::Arguments values() const;

    // Field by field; dates compare as instants.
    friend bool operator==(const Setting &, const Setting &) = default;
};
