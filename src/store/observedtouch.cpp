#include "store/observedtouch.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"

const QStringList &ObservedTouch::columnNames()
{
    static const QStringList &columns = *new QStringList {
        QStringLiteral("contactId"),
        QStringLiteral("source"),
        QStringLiteral("date"),
    };
    return columns;
}

ObservedTouch ObservedTouch::decode(const db::Row &row)
{
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return ObservedTouch {
        .contactId = column.integer(),
        .source = column.enumeration(allSources()),
        .date = column.date(),
    };
}

db::Arguments ObservedTouch::values() const
{
    return {
        contactId,
        storedValue(source),
        db::dateValue(date),
    };
}

const QList<ObservedTouch::Source> &ObservedTouch::allSources()
{
    static const QList<Source> &sources = *new QList<Source> { Source::messages, Source::calendar };
    return sources;
}

QString storedValue(ObservedTouch::Source source)
{
    switch (source) {
    case ObservedTouch::Source::messages:
        return QStringLiteral("messages");
    case ObservedTouch::Source::calendar:
        return QStringLiteral("calendar");
    }
    return QString();
}

std::optional<ObservedTouch::Source> ObservedTouch::sourceFromStoredValue(const QString &storedValue)
{
    for (const Source source : allSources()) {
        if (::storedValue(source) == storedValue)
            return source;
    }
    return std::nullopt;
}
