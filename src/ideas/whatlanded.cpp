/*
 * Links the finds a user shared to the replies they drew, and turns the result into topic counts
 * and short phrases. Each replied share goes through sharedText and topicWords, so a topic is
 * counted in the same way for one person in forContact and for everyone in landedTopics. Apart
 * from that, incomingByContact prepares sorted message dates, from which messageReplies picks the
 * reply to each share. The code keeps no state beyond constants built on first use.
 */
#include "ideas/whatlanded.h"

#include "ideas/matcher.h"
#include "keepwarm/stablesorted.h"

#include <QLocale>

#include <algorithm>

namespace {

const QSet<QString> &builtInTagSet()
{
    static const QSet<QString> set = [] {
        const QStringList &names = Matcher::builtInTagNames();
        return QSet<QString>(names.begin(), names.end());
    }();
    return set;
}

// A true result guarantees that the touch has an id, which forContact relies on when it
// dereferences it. A share with no recorded outcome counts as not replied.
bool isReplied(const Network &network, const Interaction &touch)
{
    if (!touch.id)
        return false;
    const auto it = network.outcomes.constFind(*touch.id);
    return it != network.outcomes.constEnd() && it.value().source != ShareOutcome::Source::notReplied;
}

} // namespace

QSet<QString> WhatLanded::allTags(const Network &network)
{
    QSet<QString> tags;
    for (const Contact &contact : network.contacts) {
        for (const QString &tag : contact.tags)
            tags.insert(tag);
    }
    return tags;
}

QSet<QString> WhatLanded::topicWords(const QString &text, const QSet<QString> &vocabulary)
{
    const QSet<QString> &builtIn = builtInTagSet();
    QSet<QString> out;
    // The word set and the output set both drop repeats, so a topic named twice in one text adds a
    // single count in the callers. Tags are compared exactly as stored, so a tag matches only if
    // it equals a word in the form wordSet gives.
    for (const QString &word : Matcher::wordSet(text)) {
        if (vocabulary.contains(word) || builtIn.contains(word))
            out.insert(word);
    }
    // Concepts are added without a vocabulary check, so a topic can be a name that no person is
    // tagged with.
    for (const QString &name : Matcher::concepts(text))
        out.insert(name);
    return out;
}

QString WhatLanded::sharedText(const Interaction &touch)
{
    static const QString prefix = QStringLiteral("Shared: ");
    return touch.note.startsWith(prefix) ? touch.note.mid(prefix.size()) : touch.note;
}

QHash<qint64, QHash<QString, int>> WhatLanded::landedTopics(const Network &network)
{
    QHash<qint64, QHash<QString, int>> landed;
    // Checked first to spare the walk over all tags and histories when no share has drawn a reply.
    const bool anyReply = std::any_of(network.outcomes.cbegin(), network.outcomes.cend(),
        [](const ShareOutcome &o) { return o.source != ShareOutcome::Source::notReplied; });
    if (!anyReply)
        return landed;
    const QSet<QString> tags = allTags(network);
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it) {
        for (const Interaction &touch : it.value()) {
            if (touch.kind != Interaction::Kind::sharedLink || !touch.id)
                continue;
            const auto outcome = network.outcomes.constFind(*touch.id);
            if (outcome == network.outcomes.constEnd())
                continue;
            if (outcome->source != ShareOutcome::Source::messages
                && outcome->source != ShareOutcome::Source::marked)
                continue;
            // Two replied shares that both mention "music" give that person music → 2. A person
            // whose replied shares yield no topic gets no entry at all.
            for (const QString &word : topicWords(sharedText(touch), tags))
                landed[it.key()][word] += 1;
        }
    }
    return landed;
}

WhatLanded::ContactFinds WhatLanded::forContact(
    std::optional<qint64> contactId, const Network &network, const DisplayTitle &displayTitle)
{
    ContactFinds finds;
    if (!contactId)
        return finds;
    const auto history = network.historyByContact.constFind(*contactId);
    if (history == network.historyByContact.constEnd())
        return finds;
    QList<Interaction> shared;
    for (const Interaction &touch : history.value()) {
        if (touch.kind == Interaction::Kind::sharedLink)
            shared.append(touch);
    }
    if (shared.isEmpty())
        return finds;

    const QSet<QString> tags = allTags(network);
    QHash<QString, int> counts;
    for (const Interaction &touch : shared) {
        if (!isReplied(network, touch))
            continue;
        const QString text = sharedText(touch);
        // Without a title function the shared text itself is the title. Topics are still read from
        // the text, so the displayed title never affects the counts.
        const QString title = displayTitle ? displayTitle(text, touch.link) : text;
        finds.replies.append({ touch, network.outcomes.value(*touch.id), title });
        for (const QString &word : topicWords(text, tags))
            counts[word] += 1;
    }

    QList<Topic> topics;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        topics.append({ it.key(), it.value() });
    // Hash iteration has no fixed order, so ties are settled by name to keep the result stable:
    // music 2, art 2, film 3 becomes film, art, music. topicsPhrase and topicToSuggest take topics
    // from the front and so depend on this order.
    std::sort(topics.begin(), topics.end(), [](const Topic &a, const Topic &b) {
        if (a.replies != b.replies)
            return a.replies > b.replies;
        return a.name < b.name;
    });
    // Counts every shared find, replied or not, so it can be larger than the number of replies.
    finds.shared = int(shared.size());
    finds.topics = topics;
    return finds;
}

std::optional<QString> WhatLanded::Reply::delayText() const
{
    if (outcome.source != ShareOutcome::Source::messages)
        return std::nullopt;
    // Milliseconds become fractional hours, and the casts below cut off the remainder: 5,400,000
    // ms is 1.5 and reads "1h later", while 50 hours reads "2d later".
    const double hours = double(entry.date.msecsTo(outcome.date)) / 3600000.0;
    if (hours < 1)
        return QStringLiteral("within the hour");
    if (hours < 24)
        return QString::number(qint64(hours)) + QStringLiteral("h later");
    return QString::number(qint64(hours / 24)) + QStringLiteral("d later");
}

QString WhatLanded::listFormatted(const QStringList &names)
{
    return QLocale().createSeparatedList(names);
}

QString WhatLanded::topicsPhrase(const QList<Topic> &topics)
{
    QStringList names;
    // Takes at most the first three, and a shorter list is used whole.
    for (const Topic &topic : topics.mid(0, 3))
        names.append(topic.name);
    return listFormatted(names) + QStringLiteral(" finds");
}

std::optional<WhatLanded::Topic> WhatLanded::topicToSuggest(
    const Contact &contact, const QList<Topic> &topics, const Network &network)
{
    if (!contact.id)
        return std::nullopt;
    for (const Topic &topic : topics) {
        // A single reply is not enough for a suggestion, and a tag the person already has is
        // passed over. The first topic that survives wins, so the caller's order decides.
        if (topic.replies < 2 || contact.tags.contains(topic.name))
            continue;
        // For contact 7 and the topic music the key is "landedTag:7:music". Any mark under that
        // key rules the topic out, so changing the format would bring back topics already marked.
        const QString key = QStringLiteral("landedTag:") + QString::number(*contact.id) + u':' + topic.name;
        if (network.ideaMarks.contains(key))
            continue;
        return topic;
    }
    return std::nullopt;
}

QString WhatLanded::replyReason(const QList<Topic> &topics)
{
    static const QString lead = QStringLiteral("they replied to ");
    if (topics.size() == 1) {
        const Topic &topic = topics.first();
        if (topic.replies == 1) {
            const QChar first = topic.name.isEmpty() ? QChar() : topic.name.front();
            // Only these lower-case letters take "an": one art reply gives "they replied to an art
            // find before".
            const bool vowel = first == u'a' || first == u'e' || first == u'i' || first == u'o';
            return lead + (vowel ? QStringLiteral("an") : QStringLiteral("a")) + u' ' + topic.name
                + QStringLiteral(" find before");
        }
        return lead + QString::number(topic.replies) + u' ' + topic.name + QStringLiteral(" finds");
    }
    QStringList names;
    for (const Topic &topic : topics)
        names.append(topic.name);
    return lead + listFormatted(names) + QStringLiteral(" finds before");
}

QHash<qint64, QList<QDateTime>> WhatLanded::incomingByContact(
    const QList<Incoming> &messages, const HandleResolver &contactFor)
{
    QHash<qint64, QList<QDateTime>> byContact;
    for (const Incoming &message : messages) {
        // Messages whose handle resolves to no one are dropped, as are all of them when no
        // resolver is given.
        const std::optional<qint64> id = contactFor ? contactFor(message.handle) : std::nullopt;
        if (id)
            byContact[*id].append(message.date);
    }
    // messageReplies takes the first date that fits, so the dates must be ascending.
    for (auto it = byContact.begin(); it != byContact.end(); ++it)
        std::stable_sort(it.value().begin(), it.value().end());
    return byContact;
}

QHash<qint64, QDateTime> WhatLanded::messageReplies(
    const QList<Interaction> &touches, const QHash<qint64, QList<QDateTime>> &incoming)
{
    QHash<qint64, QDateTime> replies;
    QList<qint64> order;
    QHash<qint64, QList<Interaction>> groups;
    for (const Interaction &touch : touches) {
        if (touch.kind != Interaction::Kind::sharedLink)
            continue;
        if (!groups.contains(touch.contactId))
            order.append(touch.contactId);
        groups[touch.contactId].append(touch);
    }
    if (incoming.isEmpty())
        return replies;
    for (qint64 contactId : order) {
        const auto dates = incoming.constFind(contactId);
        if (dates == incoming.constEnd() || dates->isEmpty())
            continue;
        // Oldest first, so that the following element is the next share to the same person, which
        // closes this share's window.
        const QList<Interaction> sorted = stableSorted(groups.value(contactId),
            [](const Interaction &a, const Interaction &b) { return a.date < b.date; });
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            const Interaction &touch = sorted.at(i);
            if (!touch.id)
                continue;
            // The window lasts 259200 seconds, which is 72 hours, or until the next share if that
            // comes sooner. With shares on Monday and Tuesday at 10:00, a message on Tuesday at
            // 11:00 belongs to the second one.
            QDateTime end = touch.date.addSecs(259200);
            if (i + 1 < sorted.size() && sorted.at(i + 1).date < end)
                end = sorted.at(i + 1).date;
            for (const QDateTime &d : *dates) {
                // The start is excluded and the end included, so a message at the very moment of
                // the next share counts for the earlier one only. Of two shares with the same
                // date, the first has an empty window and gets no reply.
                if (d > touch.date && d <= end) {
                    replies.insert(*touch.id, d);
                    // Stops at the earliest reply; going on would overwrite it with later messages
                    // in the window.
                    break;
                }
            }
        }
    }
    return replies;
}
