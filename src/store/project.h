#pragma once

// One of the user's projects, or an event the user is holding (table "project").

#include "platform/clock.h"
#include "store/db/database.h"

#include <QDateTime>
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
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static Project decode(const db::Row &row);
    db::Arguments values() const;

    static std::optional<Status> statusFromRawValue(const QString &rawValue);

    // Record operations; each runs inside a database access opened by the caller.
    static QList<Project> fetchAll(db::Connection &connection);
    static std::optional<Project> fetchOne(db::Connection &connection, qint64 id);
    static qint64 fetchCount(db::Connection &connection);
    // Inserts the row; without an id the database assigns one and id is set.
    void insert(db::Connection &connection);
    // Updates every column (or only the given ones) of the row with this
    // id; throws db::RecordNotFoundError when no row has it.
    void update(db::Connection &connection) const;
    void update(db::Connection &connection, const QStringList &columns) const;
    // Updates the row when it exists, else inserts.
    void save(db::Connection &connection);
    // Inserts, or replaces every column of the row with the same id.
    void upsert(db::Connection &connection);
    // Returns whether a row was deleted.
    bool deleteRow(db::Connection &connection) const;
    static bool deleteOne(db::Connection &connection, qint64 id);

    // Field by field; dates compare as instants.
    friend bool operator==(const Project &, const Project &) = default;
};

size_t qHash(const Project &project, size_t seed = 0);

// "active", "done".
QString rawValue(Project::Status status);

// A project's name or need as it is saved: trimmed, inner white space runs
// made one space, and one final full stop dropped.
QString tidyProjectText(const QString &text);
