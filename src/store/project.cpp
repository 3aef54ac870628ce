#include "store/project.h"

#include "store/recordsql.h"
#include <QRegularExpression>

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
