#include "store/project.h"

#include "store/recordsql.h"
#include <QRegularExpression>

#include <QHashFunctions>

const QStringList &Project::columnNames()
{
    static const QStringList columns {
        QStringLiteral("id"),
        QStringLiteral("name"),
        QStringLiteral("need"),
        QStringLiteral("status"),
        QStringLiteral("createdAt"),
        QStringLiteral("isSample"),
        QStringLiteral("isEvent"),
        QStringLiteral("audience"),
    };
    return columns;
}

Project Project::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return Project {
        .id = RecordSql::optionalInteger(row, QStringLiteral("id")),
        .name = row.text(QStringLiteral("name")),
        .need = row.text(QStringLiteral("need")),
        .status = RecordSql::enumValue(row, tableName, QStringLiteral("status"), &statusFromRawValue),
        .createdAt = RecordSql::date(row, QStringLiteral("createdAt")),
        .isSample = RecordSql::boolean(row, QStringLiteral("isSample")),
        .isEvent = RecordSql::boolean(row, QStringLiteral("isEvent")),
        .audience = row.text(QStringLiteral("audience")),
    };
}

db::Arguments Project::values() const
{
    return {
        db::optionalIntegerValue(id),
        name,
        need,
        rawValue(status),
        db::dateValue(createdAt),
        db::booleanValue(isSample),
        db::booleanValue(isEvent),
        audience,
    };
}

QString rawValue(Project::Status status)
{
    switch (status) {
    case Project::Status::active:
        return QStringLiteral("active");
    case Project::Status::done:
        return QStringLiteral("done");
    }
    return QString();
}

std::optional<Project::Status> Project::statusFromRawValue(const QString &rawValue)
{
    for (const Status status : { Status::active, Status::done }) {
        if (::rawValue(status) == rawValue)
            return status;
    }
    return std::nullopt;
}

QString tidyProjectText(const QString &text)
{
    static const QRegularExpression whiteSpace(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString tidied = text.trimmed();
    tidied.replace(whiteSpace, QStringLiteral(" "));
    if (tidied.endsWith(QLatin1Char('.')))
        tidied.chop(1);
    return tidied;
}

namespace {
const QStringList keyColumns { QStringLiteral("id") };
}

QList<Project> Project::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<Project>(connection);
}

std::optional<Project> Project::fetchOne(db::Connection &connection, qint64 id)
{
    return RecordSql::fetchOne<Project>(connection, keyColumns, { id });
}

qint64 Project::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void Project::insert(db::Connection &connection)
{
    id = db::insertRecord(connection, tableName, columnNames(), values());
}

void Project::update(db::Connection &connection) const
{
    RecordSql::updateExisting(connection, tableName, columnNames(), values(), keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void Project::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(connection, tableName, chosen, chosenValues, keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void Project::save(db::Connection &connection)
{
    if (id
        && RecordSql::updateIfPresent(connection, tableName, columnNames(), values(), keyColumns,
            db::Arguments { db::optionalIntegerValue(id) }))
        return;
    insert(connection);
}

void Project::upsert(db::Connection &connection)
{
    if (!id) {
        insert(connection);
        return;
    }
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool Project::deleteRow(db::Connection &connection) const
{
    return id
        && db::deleteWhere(connection, tableName, keyColumns, db::Arguments { db::optionalIntegerValue(id) })
        > 0;
}

bool Project::deleteOne(db::Connection &connection, qint64 id)
{
    return db::deleteWhere(connection, tableName, keyColumns, { id }) > 0;
}

size_t qHash(const Project &project, size_t seed)
{
    seed = qHashMulti(seed, project.id.has_value());
    if (project.id)
        seed = qHashMulti(seed, *project.id);
    seed = qHashMulti(seed, project.name);
    seed = qHashMulti(seed, project.need);
    seed = qHashMulti(seed, rawValue(project.status));
    seed = qHashMulti(seed, project.createdAt);
    seed = qHashMulti(seed, project.isSample);
    seed = qHashMulti(seed, project.isEvent);
    seed = qHashMulti(seed, project.audience);
    return seed;
}
