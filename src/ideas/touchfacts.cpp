/*
 * Tells apart what the user wrote about a person from what the program logged itself, and finds
 * where a newest touch was merely observed. The two conversation methods share one helper, and
 * that helper and latestUserNotes both rely on isUserNote, which checks a note against the fixed
 * tables of automatic texts. Nothing here changes the network it reads. Several lookups depend on
 * each logged history being newest first.
 */
#include "ideas/touchfacts.h"

#include "keepwarm/touchstatus.h"

#include <algorithm>

namespace {

QString conversationTextOf(const QList<Interaction> &history)
{
    QStringList notes;
    // Histories are newest first, so walking backward makes the joined text read from oldest to
    // newest.
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        if (TouchFacts::isUserNote(*it))
            notes.append(it->note);
    }
    return notes.join(u' ');
}

} // namespace

const QSet<QString> &TouchFacts::automaticNotes()
{
    static const QSet<QString> notes = {
        QStringLiteral("Reached out from keep-in-touch"),
        QStringLiteral("Already caught up"),
        QStringLiteral("Marked as touched"),
        QStringLiteral("Emailed from their page"),
        QStringLiteral("Messaged from their page"),
    };
    return notes;
}

const QStringList &TouchFacts::automaticNotePrefixes()
{
    // Each beginning ends in a space, which keeps "Invited to " from matching a note such as
    // "Invited tomorrow".
    static const QStringList prefixes = {
        QStringLiteral("Followed up: "),
        QStringLiteral("Asked for help with "),
        QStringLiteral("Invited to "),
        QStringLiteral("Asked about an intro to "),
        QStringLiteral("Introduced to "),
        QStringLiteral("Congratulated on "),
    };
    return prefixes;
}

QHash<qint64, QDateTime> TouchFacts::lastTouches(const Network &network)
{
    return lastTouchesOf(network);
}

std::optional<ObservedTouch::Source> TouchFacts::observedTouchSource(
    const Network &network, std::optional<qint64> contactId)
{
    if (!contactId)
        return std::nullopt;
    const auto observed = network.observedByContact.constFind(*contactId);
    if (observed == network.observedByContact.constEnd() || observed->isEmpty())
        return std::nullopt;
    // Observed touches are scanned in full, as no order is assumed for them; on equal dates the
    // earlier entry in the list stays.
    const ObservedTouch *newest = &observed->first();
    for (const ObservedTouch &touch : *observed) {
        if (touch.date > newest->date)
            newest = &touch;
    }
    // Only the first logged touch is compared, which is enough while the history is newest first.
    // Equal dates count as logged: with both at 10:00 the result is nothing.
    const auto history = network.historyByContact.constFind(*contactId);
    if (history != network.historyByContact.constEnd() && !history->isEmpty()
        && history->first().date >= newest->date)
        return std::nullopt;
    return newest->source;
}

bool TouchFacts::isUserNote(const Interaction &touch)
{
    if (!touch.source.isEmpty() && touch.source != Interaction::intentSource)
        return false;
    if (touch.kind == Interaction::Kind::sharedLink || touch.kind == Interaction::Kind::intro)
        return false;
    // True for an empty note as well, since all_of holds on an empty range, so blank notes are
    // rejected here.
    if (std::all_of(touch.note.cbegin(), touch.note.cend(), [](QChar c) { return c.isSpace(); }))
        return false;
    if (automaticNotes().contains(touch.note))
        return false;
    for (const QString &prefix : automaticNotePrefixes()) {
        if (touch.note.startsWith(prefix))
            return false;
    }
    return true;
}

QHash<qint64, Interaction> TouchFacts::latestUserNotes(
    const QHash<qint64, QList<Interaction>> &historyByContact)
{
    QHash<qint64, Interaction> notes;
    notes.reserve(historyByContact.size());
    for (auto it = historyByContact.cbegin(); it != historyByContact.cend(); ++it) {
        // The first match from the front is the newest user note.
        const auto note = std::find_if(it->cbegin(), it->cend(), &TouchFacts::isUserNote);
        if (note != it->cend())
            notes.insert(it.key(), *note);
    }
    return notes;
}

QString TouchFacts::conversationText(const Network &network, std::optional<qint64> contactId)
{
    if (!contactId)
        return {};
    const auto history = network.historyByContact.constFind(*contactId);
    if (history == network.historyByContact.constEnd())
        return {};
    return conversationTextOf(*history);
}

QHash<qint64, QString> TouchFacts::conversations(const Network &network)
{
    QHash<qint64, QString> texts;
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it) {
        const QString text = conversationTextOf(it.value());
        if (!text.isEmpty())
            texts.insert(it.key(), text);
    }
    return texts;
}
