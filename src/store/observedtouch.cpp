#include "store/observedtouch.h"

#include "store/recordsql.h"

const QStringList &ObservedTouch::columnNames()
{
    static const QStringList columns {
        QStringLiteral("contactId"),
        QStringLiteral("source"),
        QStringLiteral("date"),
    };
    return columns;
}

ObservedTouch ObservedTouch::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return ObservedTouch {
        .contactId = row.integer(QStringLiteral("contactId")),
        .source = RecordSql::enumValue(row, tableName, QStringLiteral("source"), &sourceFromRawValue),
        .date = RecordSql::date(row, QStringLiteral("date")),
    };
}

db::Arguments ObservedTouch::values() const
{
    return {
        contactId,
        rawValue(source),
        db::dateValue(date),
    };
}

const QList<ObservedTouch::Source> &ObservedTouch::allSources()
{
    static const QList<Source> sources { Source::messages, Source::calendar };
    return sources;
}

QString rawValue(ObservedTouch::Source source)
{
    switch (source) {
    case ObservedTouch::Source::messages:
        return QStringLiteral("messages");
    case ObservedTouch::Source::calendar:
        return QStringLiteral("calendar");
    }
    return QString();
}

std::optional<ObservedTouch::Source> ObservedTouch::sourceFromRawValue(const QString &rawValue)
{
    for (const Source source : allSources()) {
        if (::rawValue(source) == rawValue)
            return source;
    }
    return std::nullopt;
}
