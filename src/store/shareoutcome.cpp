#include "store/shareoutcome.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"

const QStringList &ShareOutcome::columnNames()
{
    static const QStringList &columns = *new QStringList {
        QStringLiteral("interactionId"),
        QStringLiteral("source"),
        QStringLiteral("date"),
    };
    return columns;
}

ShareOutcome ShareOutcome::decode(const db::Row &row)
{
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return ShareOutcome {
        .interactionId = column.integer(),
        .source = column.enumeration(allSources()),
        .date = column.date(),
    };
}

db::Arguments ShareOutcome::values() const
{
    return {
        interactionId,
        storedValue(source),
        db::dateValue(date),
    };
}

QString storedValue(ShareOutcome::Source source)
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

const QList<ShareOutcome::Source> &ShareOutcome::allSources()
{
    static const QList<Source> &values
        = *new QList<Source> { Source::messages, Source::marked, Source::notReplied };
    return values;
}

std::optional<ShareOutcome::Source> ShareOutcome::sourceFromStoredValue(const QString &storedValue)
{
    for (const Source source : allSources()) {
        if (::storedValue(source) == storedValue)
            return source;
    }
    return std::nullopt;
}
