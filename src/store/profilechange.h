#pragma once

// A change of job seen when people were imported again (table "profileChange").

#include "platform/clock.h"
#include "store/db/database.h"
#include "store/table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct ProfileChange
{
    std::optional<qint64> id;
    qint64 contactId = 0;
    QString oldCompany;
    QString oldRole;
    QString newCompany;
    QString newRole;
    QDateTime date = Clock::now();

    static inline const QString tableName = QStringLiteral("profileChange");
    static inline const QStringList keyColumns { QStringLiteral("id") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static ProfileChange decode(const db::Row &row);
    db::Arguments values() const;

    // Field by field; dates compare as instants.
    friend bool operator==(const ProfileChange &, const ProfileChange &) = default;
};
