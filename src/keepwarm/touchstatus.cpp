/*
 * Measures how long ago people were last touched and how far that is past their target.
 * daysAndOverdue() holds the rule, and the single status, the ordered lists and the id set go
 * through it, so they agree on who is going cold. The last touch comes from logged history and
 * observed touches, merged by lastTouchesOf() for whole lists and by lastTouchOf() for one person;
 * the two must keep giving the same answer. Lists are filtered and sorted as positions in
 * network.contacts, and contacts are copied only where a TouchStatus is asked for.
 */
#include "keepwarm/touchstatus.h"

#include "store/network.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr qint64 dayLimit = 36500;
constexpr qint64 targetLimit = 3650;

// The going-cold rule: days since the touch clock started (the last touch, else the date the clock
// was set to run from, else when the person was added) and days past the target.
std::pair<qint64, qint64> daysAndOverdue(
    const Contact &contact, const QDateTime &now, const std::optional<QDateTime> &lastTouch)
{
    const QDateTime clockStart = lastTouch ? *lastTouch : contact.touchClockFrom.value_or(contact.createdAt);
    const qint64 daysSince = wholeDaysSince(clockStart, now);
    // The target is held to 0 to 3650 days before the subtraction. With a target of 30 days, a
    // last touch 42 days ago gives 12 overdue, and one 10 days ago gives -20, meaning 20 days
    // left.
    return { daysSince, daysSince - std::clamp<qint64>(contact.cadenceDays, 0, targetLimit) };
}

TouchStatus statusFor(const Contact &contact, const QDateTime &now, std::optional<QDateTime> lastTouch)
{
    const auto [daysSince, overdueBy] = daysAndOverdue(contact, now, lastTouch);
    return { contact, lastTouch, daysSince, overdueBy };
}

} // namespace

qint64 wholeDaysSince(const QDateTime &from, const QDateTime &to)
{
    // An invalid date counts as no time passed, so a person whose clock has no valid start does
    // not show as overdue.
    if (!from.isValid() || !to.isValid())
        return 0;
    const double seconds = double(from.msecsTo(to)) / 1000.0;
    // floor() rounds towards minus infinity, where a cast would round towards zero: one second
    // ahead is about -0.00001 days and becomes -1, not 0.
    const double days = std::floor(seconds / 86400.0);
    if (!std::isfinite(days))
        return 0;
    // Clamped while still a double, so the cast gets a value that qint64 can hold.
    return qint64(std::clamp(days, double(-dayLimit), double(dayLimit)));
}

// Each history list is newest first, so its first entry is the newest logged touch.
QHash<qint64, QDateTime> lastTouchesOf(const Network &network)
{
    QHash<qint64, QDateTime> result;
    result.reserve(network.historyByContact.size());
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it) {
        if (!it.value().isEmpty())
            result.insert(it.key(), it.value().first().date);
    }
    for (auto it = network.observedByContact.cbegin(); it != network.observedByContact.cend(); ++it) {
        const auto &observed = it.value();
        if (observed.isEmpty())
            continue;
        // Unlike the history, the observed list is not taken to be sorted, so it is searched to
        // its end for the newest date.
        QDateTime newest = observed.first().date;
        for (const auto &touch : observed) {
            if (touch.date > newest)
                newest = touch.date;
        }
        auto existing = result.find(it.key());
        if (existing == result.end())
            result.insert(it.key(), newest);
        else if (newest > existing.value())
            existing.value() = newest;
    }
    return result;
}

std::optional<QDateTime> lastTouchOf(const Network &network, qint64 id)
{
    std::optional<QDateTime> result;
    const auto history = network.historyByContact.constFind(id);
    if (history != network.historyByContact.cend() && !history.value().isEmpty())
        result = history.value().first().date;
    const auto observed = network.observedByContact.constFind(id);
    if (observed != network.observedByContact.cend()) {
        for (const auto &touch : observed.value()) {
            if (!result || touch.date > *result)
                result = touch.date;
        }
    }
    return result;
}

QHash<qint64, QDateTime> staggeredFirstReminders(
    const QList<qint64> &contactIds, qint64 spanDays, const QDateTime &start)
{
    QHash<qint64, QDateTime> result;
    if (spanDays <= 0 || contactIds.size() < 2)
        return result;
    // Reminders use at most the first half of a longer span. With 5 people and 30 days the clocks
    // start 0 to 4 days after start; with 100 people the spread is 15, so the person at position
    // 15 is back at day 0. A span of 1 is set apart because 1 / 2 is 0 and i % 0 is undefined.
    const qint64 spread = spanDays == 1 ? 1 : std::min<qint64>(contactIds.size(), spanDays / 2);
    for (qsizetype i = 0; i < contactIds.size(); ++i)
        result.insert(contactIds[i], start.addSecs((i % spread) * 86400));
    return result;
}

std::optional<TouchStatus> TouchStatus::make(
    const Contact &contact, const QDateTime &now, const Network &network)
{
    if (!contact.id || contact.cadenceDays <= 0)
        return std::nullopt;
    return statusFor(contact, now, lastTouchOf(network, *contact.id));
}

namespace {

// Everyone with a target (or only those going cold), most overdue first, equally overdue people in
// ascending id order. The order is worked out on positions, so nobody is copied.
QList<PlacedTouchStatus> placedOf(const Network &network, const QDateTime &now, bool goingColdOnly)
{
    // Built once for the whole network, so the loop does one hash lookup per person instead of
    // going through their touches again.
    const auto lastTouches = lastTouchesOf(network);
    QList<PlacedTouchStatus> entries;
    for (qsizetype i = 0; i < network.contacts.size(); ++i) {
        const Contact &contact = network.contacts.at(i);
        // Dropping people without an id here is what lets the sort below dereference the ids.
        if (!contact.id || contact.cadenceDays <= 0)
            continue;
        const auto found = lastTouches.constFind(*contact.id);
        const std::optional<QDateTime> last
            = found == lastTouches.cend() ? std::nullopt : std::optional<QDateTime>(found.value());
        const auto [daysSince, overdueBy] = daysAndOverdue(contact, now, last);
        if (goingColdOnly && !isGoingCold(overdueBy))
            continue;
        entries.append({ i, last, daysSince, overdueBy });
    }
    // Ids are unique, so this order is the stable one of the going-cold rule.
    const QList<Contact> &people = network.contacts;
    std::sort(
        entries.begin(), entries.end(), [&people](const PlacedTouchStatus &a, const PlacedTouchStatus &b) {
            if (a.overdueBy != b.overdueBy)
                return a.overdueBy > b.overdueBy;
            return *people.at(a.person).id < *people.at(b.person).id;
        });
    return entries;
}

// The same with each person copied into their status; people left out are not copied at all.
QList<TouchStatus> statusesOf(const Network &network, const QDateTime &now, bool goingColdOnly)
{
    const QList<PlacedTouchStatus> entries = placedOf(network, now, goingColdOnly);
    QList<TouchStatus> statuses;
    statuses.reserve(entries.size());
    for (const PlacedTouchStatus &entry : entries)
        statuses.append(
            { network.contacts.at(entry.person), entry.lastTouch, entry.daysSince, entry.overdueBy });
    return statuses;
}

} // namespace

QList<PlacedTouchStatus> placedTouchStatuses(const Network &network, const QDateTime &now)
{
    return placedOf(network, now, false);
}

QList<TouchStatus> TouchStatus::all(const Network &network, const QDateTime &now)
{
    return statusesOf(network, now, false);
}

QList<TouchStatus> TouchStatus::goingCold(const Network &network, const QDateTime &now)
{
    return statusesOf(network, now, true);
}

QSet<qint64> TouchStatus::overdueIds(const Network &network, const QDateTime &now)
{
    QSet<qint64> overdue;
    for (const Contact &contact : network.contacts) {
        if (!contact.id || contact.cadenceDays <= 0)
            continue;
        // Day counts are whole numbers, so > 0 picks the same people as isGoingCold(), which asks
        // for at least 1.
        if (daysAndOverdue(contact, now, lastTouchOf(network, *contact.id)).second > 0)
            overdue.insert(*contact.id);
    }
    return overdue;
}

bool TouchStatus::operator==(const TouchStatus &other) const
{
    return contact == other.contact && lastTouch == other.lastTouch && daysSince == other.daysSince
        && overdueBy == other.overdueBy;
}

// Hashes the same four fields that operator== compares, so equal statuses hash alike; a field
// hashed here must also be compared there.
size_t qHash(const TouchStatus &status, size_t seed)
{
    seed = qHash(status.contact, seed);
    seed = qHashMulti(seed, status.lastTouch.has_value());
    if (status.lastTouch)
        seed = qHash(*status.lastTouch, seed);
    return qHashMulti(seed, status.daysSince, status.overdueBy);
}
