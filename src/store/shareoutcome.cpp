#include "store/shareoutcome.h"

#include "store/recordsql.h"

const QStringList &ShareOutcome::columnNames()
{
    static const QStringList columns {
        QStringLiteral("interactionId"),
        QStringLiteral("source"),
        QStringLiteral("date"),
    };
    return columns;
}

ShareOutcome ShareOutcome::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return ShareOutcome {
        .interactionId = row.integer(QStringLiteral("interactionId")),
        .source = RecordSql::enumValue(row, tableName, QStringLiteral("source"), &sourceFromRawValue),
        .date = RecordSql::date(row, QStringLiteral("date")),
    };
}

db::Arguments ShareOutcome::values() const
{
    return {
        interactionId,
        rawValue(source),
        db::dateValue(date),
    };
}

QString rawValue(ShareOutcome::Source source)
{
    switch (source) {
    case ShareOutcome::Source::messages:
        return QStringLiteral("messages");
    case ShareOutcome::Source::marked:
        return QStringLiteral("marked");
    case ShareOutcome::Source::notReplied:
        return QStringLiteral("notReplied");
    }
    return QString();
}

std::optional<ShareOutcome::Source> ShareOutcome::sourceFromRawValue(const QString &rawValue)
{
    for (const Source source : { Source::messages, Source::marked, Source::notReplied }) {
        if (::rawValue(source) == rawValue)
            return source;
    }
    return std::nullopt;
}
