#pragma once

#include "store/contact.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

struct Network;

// Whole days from one moment to another, floored (23 h 59 min is 0 days, one
// second ahead is -1) and clamped to a century either way.
qint64 wholeDaysSince(const QDateTime &from, const QDateTime &to);

// contact id → the later of the newest logged touch and the newest observed
// one. People with neither have no entry.
QHash<qint64, QDateTime> lastTouchesOf(const Network &network);
// The same for one person: nothing when they have neither.
std::optional<QDateTime> lastTouchOf(const Network &network, qint64 id);

// Spreads the first reminders of people who have never been touched over the
// first days of their new stay-in-touch span, so they do not all fall due on
// one morning. Returns contact id → the date their touch clock should run from.
QHash<qint64, QDateTime> staggeredFirstReminders(
    const QList<qint64> &contactIds, qint64 spanDays, const QDateTime &start);

// The going-cold rule's test: a person is going cold from one whole day past their target.
constexpr bool isGoingCold(qint64 overdueBy)
{
    return overdueBy >= 1;
}

// One person's stay-in-touch state at a moment: the going-cold rule.
// overdueBy ≥ 1 means going cold, ≤ 0 means in good shape; people without a
// target have no status at all.
struct TouchStatus
{
    Contact contact;
    std::optional<QDateTime> lastTouch;
    qint64 daysSince = 0;
    qint64 overdueBy = 0;

    std::optional<qint64> id() const { return contact.id; }
    bool isGoingCold() const { return ::isGoingCold(overdueBy); }

    static std::optional<TouchStatus> make(
        const Contact &contact, const QDateTime &now, const Network &network);
    // Everyone with a target, most overdue first; equally overdue people in
    // ascending id order.
    static QList<TouchStatus> all(const Network &network, const QDateTime &now);
    // Those of them going cold, in the same order.
    static QList<TouchStatus> goingCold(const Network &network, const QDateTime &now);
    // The ids of everyone with a target who is past it (overdue by more than nothing), without
    // making anyone's status.
    static QSet<qint64> overdueIds(const Network &network, const QDateTime &now);

    bool operator==(const TouchStatus &other) const;
};

// The same state for a person named by their position in the snapshot's people: lists of everyone
// made from it hold no copy of anyone.
struct PlacedTouchStatus
{
    qsizetype person = -1;
    std::optional<QDateTime> lastTouch;
    qint64 daysSince = 0;
    qint64 overdueBy = 0;

    bool isGoingCold() const { return ::isGoingCold(overdueBy); }
};

// Everyone of `network.contacts` with a target, in the order of TouchStatus::all.
QList<PlacedTouchStatus> placedTouchStatuses(const Network &network, const QDateTime &now);

size_t qHash(const TouchStatus &status, size_t seed = 0);
