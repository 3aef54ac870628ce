#pragma once

// One of the user's projects, or an event the user is holding (table "project").

#include "platform/clock.h"
#include "store/db/database.h"
#include "store/table.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Project
{
    enum class Status {
        active,
        done,
    };

    std::optional<qint64> id;
    QString name;
    QString need;
    Status status = Status::active;
    QDateTime createdAt = Clock::now();
    bool isSample = false;
    // An event gets people suggested to invite; a project, people who could help.
    bool isEvent = false;
    QString audience;

    static inline const QString tableName = QStringLiteral("project");
    static inline const QStringList keyColumns { QStringLiteral("id") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static Project decode(const db::Row &row);
    db::Arguments values() const;

    // Every status, in declaration order.
    static const QList<Status> &allStatuses();

    // Field by field; dates compare as instants.
    friend bool operator==(const Project &, const Project &) = default;
};

// "active", "done".
QString storedValue(Project::Status status);

// A project's name or need as it is saved: trimmed, inner white space runs
// made one space, and one final full stop dropped.
QString tidyProjectText(const QString &text);
