#pragma once

// The user's mark on one idea (table "ideaMark", keyed by key).

#include "platform/clock.h"
#include "store/db/database.h"
#include "store/table.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <QMetaType>

#include <optional>

struct IdeaMark
{
    enum class State {
        done, // acted on
        dismissed, // set aside; not suggested again
        picked, // the person was picked for a project or event
        asked, // one side of an introduction was asked
        agreed, // that side agreed
        declined, // that side declined
    };

    QString key;
    State state = State::done;
    QDateTime at = Clock::now();

    static inline const QString tableName = QStringLiteral("ideaMark");
    static inline const QStringList keyColumns { QStringLiteral("key") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static IdeaMark decode(const db::Row &row);
    db::Arguments values() const;

    // Every state, in declaration order.
    static const QList<State> &allStates();
    static std::optional<State> stateFromStoredValue(const QString &storedValue);

    // Field by field; dates compare as instants.
    friend bool operator==(const IdeaMark &, const IdeaMark &) = default;
};

// "done", "dismissed", "picked", "asked", "agreed", "declined".
QString storedValue(IdeaMark::State state);

Q_DECLARE_METATYPE(std::optional<IdeaMark::State>)
