#include "store/ideamark.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"

const QStringList &IdeaMark::columnNames()
{
    static const QStringList &columns = *new QStringList {
        QStringLiteral("key"),
        QStringLiteral("state"),
        QStringLiteral("at"),
    };
    return columns;
}

IdeaMark IdeaMark::decode(const db::Row &row)
{
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return IdeaMark {
        .key = column.text(),
        .state = column.enumeration(allStates()),
        .at = column.date(),
    };
}

db::Arguments IdeaMark::values() const
{
    return {
        key,
        storedValue(state),
        db::dateValue(at),
    };
}

QString storedValue(IdeaMark::State state)
{
    switch (state) {
    case IdeaMark::State::done:
        return QStringLiteral("done");
    case IdeaMark::State::dismissed:
        return QStringLiteral("dismissed");
    case IdeaMark::State::picked:
        return QStringLiteral("picked");
    case IdeaMark::State::asked:
        return QStringLiteral("asked");
    case IdeaMark::State::agreed:
        return QStringLiteral("agreed");
    case IdeaMark::State::declined:
        return QStringLiteral("declined");
    }
    return QString();
}

const QList<IdeaMark::State> &IdeaMark::allStates()
{
    static const QList<State> &values = *new QList<State> { State::done, State::dismissed, State::picked,
        State::asked, State::agreed, State::declined };
    return values;
}

std::optional<IdeaMark::State> IdeaMark::stateFromStoredValue(const QString &storedValue)
{
    for (const State state : allStates()) {
        if (::storedValue(state) == storedValue)
            return state;
    }
    return std::nullopt;
}
