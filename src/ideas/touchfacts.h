#pragma once

#include "store/interaction.h"
#include "store/network.h"
#include "store/observedtouch.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Read-only facts about the touches in a snapshot: when each person was last
// touched (logged or observed), whether the newest touch was only observed,
// and what the user wrote down about their conversations. Pure functions.
class TouchFacts
{
public:
    // contact id → the later of the newest logged touch and the newest
    // observed one. People with neither have no entry.
    static QHash<qint64, QDateTime> lastTouches(const Network &network);
    // Where the person's newest touch was observed, when it is strictly newer
    // than every logged touch; nothing otherwise.
    static std::optional<ObservedTouch::Source> observedTouchSource(
        const Network &network, std::optional<qint64> contactId);
    // contact id → the person's conversation text; people without one are left out.
    static QHash<qint64, QString> conversations(const Network &network);
    // The notes the user wrote about touches with this person, oldest first,
    // joined with single spaces; empty when there are none.
    static QString conversationText(const Network &network, std::optional<qint64> contactId);
    // Whether the touch carries a note the user wrote.
    static bool isUserNote(const Interaction &touch);
    // contact id → the person's newest touch carrying a note the user wrote; people without one are
    // left out. Each history is newest first.
    static QHash<qint64, Interaction> latestUserNotes(
        const QHash<qint64, QList<Interaction>> &historyByContact);

    // The exact notes the system's own one-click actions log.
    static const QSet<QString> &automaticNotes();
    // The beginnings of the notes the system's own actions compose, in test order.
    static const QStringList &automaticNotePrefixes();
};
