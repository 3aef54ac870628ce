#include "store/ideamark.h"

#include "store/recordsql.h"

const QStringList &IdeaMark::columnNames()
{
    static const QStringList columns {
        QStringLiteral("key"),
        QStringLiteral("state"),
        QStringLiteral("at"),
    };
    return columns;
}

IdeaMark IdeaMark::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return IdeaMark {
        .key = row.text(QStringLiteral("key")),
        .state = RecordSql::enumValue(row, tableName, QStringLiteral("state"), &stateFromRawValue),
        .at = RecordSql::date(row, QStringLiteral("at")),
    };
}

db::Arguments IdeaMark::values() const
{
    return {
        key,
        rawValue(state),
        db::dateValue(at),
    };
}

QString rawValue(IdeaMark::State state)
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

std::optional<IdeaMark::State> IdeaMark::stateFromRawValue(const QString &rawValue)
{
    for (const State state :
        { State::done, State::dismissed, State::picked, State::asked, State::agreed, State::declined }) {
        if (::rawValue(state) == rawValue)
            return state;
    }
    return std::nullopt;
}
