/*
 * Collects finds from three sources in one hash by find key, then sorts them into a list.
 * `sharedFinds` reads the history first, and `merged` adds the pending hand-offs and then the
 * saved finds. Whichever source meets a key first fixes the title, content and link; later ones
 * only add to the entry or move its date. That makes the order of the sources part of the result.
 * The overload for a shared snapshot keeps the first stage and repeats the merging on every call,
 * so a new hand-off shows without a new snapshot.
 */
#include "share/recentfinds.h"

#include "ideas/textlines.h"
#include "keepwarm/agetexts.h"
#include "platform/clock.h"
#include "platform/lastmade.h"
#include "share/savedfinds.h"
#include "share/sharesession.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

// The texts a person reads, translated under this name.
struct RecentFindTexts
{
    Q_DECLARE_TR_FUNCTIONS(RecentFindTexts)
};

// With this option `\s` and `\S` go by Unicode properties, so a non-breaking space also parts
// words and ends a web address.
const auto unicode = QRegularExpression::UseUnicodePropertiesOption;
const QString sharedPrefix = QStringLiteral("Shared: ");

// Splitting and joining also trims both ends, and text of nothing but white space comes out empty,
// which callers test for.
QString singleSpaced(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"), unicode);
    return text.split(space, Qt::SkipEmptyParts).join(u' ');
}

// `set` is a collection of single characters, not a prefix: "/a/b/" with "/" gives "a/b". When all
// characters belong to the set, `start` meets `end` and the result is empty.
QString trimmedOf(const QString &text, const QString &set)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && set.contains(text.at(start)))
        ++start;
    while (end > start && set.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

RecentFind newFind(const QString &key, const QString &title, const QString &content, const QString &link,
    const QDateTime &date)
{
    RecentFind find;
    find.key = key;
    find.title = title;
    find.content = content;
    find.link = link;
    find.date = date;
    return find;
}

} // namespace

QString RecentFind::makeKey(const QString &text, const QString &link)
{
    return SavedFinds::keyOf(text, link);
}

QString RecentFind::withoutLinks(const QString &text)
{
    // An address runs up to the next white space, so a comma or bracket stuck to its end is
    // removed with it.
    static const QRegularExpression links(QStringLiteral("https?:\\/\\/\\S*"), unicode);
    return singleSpaced(QString(text).remove(links));
}

QString RecentFind::displayTitle(const QString &text, const QString &link)
{
    const QString title = trimmedOf(withoutLinks(text), QStringLiteral(" \u2014-:\u00B7"));
    if (!title.isEmpty())
        return title;
    const QUrl url(link);
    // The encoded forms keep an international host in its ASCII spelling and leave percent signs
    // in the path as they are.
    const QString host = url.host(QUrl::FullyEncoded);
    if (url.isValid() && !host.isEmpty()) {
        const QString bare
            = QString(host).remove(QStringLiteral("www.")); // untranslated: a host name's prefix
        const QString path = trimmedOf(url.path(QUrl::FullyEncoded), QStringLiteral("/"));
        return path.isEmpty() ? bare : bare + u'/' + path;
    }
    return link.isEmpty() ? RecentFindTexts::tr("A find") : link;
}

QString RecentFind::joinedContent(const QString &text, const QString &link)
{
    if (link.isEmpty())
        return text;
    // Links are taken out of the words before the link is added, so a text that already contains
    // it does not show it twice. Without a link the text is returned untouched, white space
    // included.
    const QString words = withoutLinks(text);
    return words.isEmpty() ? link : words + u' ' + link;
}

QString RecentFind::statusLine() const
{
    QStringList parts;
    // Shown only while nothing has happened to the find. One that was saved and then sent to a
    // person without a first name shows just its age.
    if (savedId && people.isEmpty() && waiting == 0)
        parts.append(RecentFindTexts::tr("Saved for later"));
    if (!names.isEmpty())
        parts.append(RecentFindTexts::tr("Sent to %1").arg(QLocale().createSeparatedList(names)));
    if (!replied.isEmpty())
        parts.append(RecentFindTexts::tr("%1 replied").arg(QLocale().createSeparatedList(replied)));
    if (waiting >= 1)
        parts.append(RecentFindTexts::tr("%n waiting on your Send", nullptr, waiting));
    parts.append(daysAgoText(date, Clock::now()));
    return parts.join(QStringLiteral(" · "));
}

size_t qHash(const RecentFind &find, size_t seed)
{
    const auto mix = [&seed](const auto &value) { seed = qHashMulti(seed, value); };
    mix(find.key);
    mix(find.title);
    mix(find.content);
    mix(find.link);
    // The size goes in before the elements, so names A and B with no replies feed the hash
    // differently from name A with a reply from B.
    mix(find.people.size());
    for (const qint64 id : find.people)
        mix(id);
    mix(find.names.size());
    for (const QString &name : find.names)
        mix(name);
    mix(find.replied.size());
    for (const QString &name : find.replied)
        mix(name);
    mix(find.waiting);
    // Two QDateTime values for the same instant compare equal even in different time zones, so the
    // hash takes the instant to agree with `operator==`.
    mix(find.date.toMSecsSinceEpoch());
    mix(find.savedId.has_value() ? 1 : 0);
    if (find.savedId)
        mix(*find.savedId);
    return seed;
}

namespace {

// The finds the network's history shared, by key.
QHash<QString, RecentFind> sharedFinds(const Network &network)
{
    QHash<QString, RecentFind> finds;

    // The shared links first, in one pass over every history without copying any; then by
    // ascending person id (each history in its own order), so a find shared with several people is
    // made the same way each time.
    struct Shared
    {
        qint64 personId;
        // Points into the network's own history lists, so it must not outlive this function's use
        // of `network`.
        const Interaction *entry;
    };
    std::vector<Shared> shared;
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it) {
        for (const Interaction &entry : it.value()) {
            // The prefix test is also what allows the text to be cut out below by length alone.
            if (entry.kind == Interaction::Kind::sharedLink && entry.note.startsWith(sharedPrefix))
                shared.push_back({ it.key(), &entry });
        }
    }
    // Entries of one person compare equal here, and an unstable sort could shuffle them, and with
    // them the entry that gives a find its title and content.
    std::stable_sort(shared.begin(), shared.end(),
        [](const Shared &a, const Shared &b) { return a.personId < b.personId; });
    // First names by id, of the people who were sent something only: the snapshot's people are in
    // name order.
    QHash<qint64, QString> firstNames;
    if (!shared.empty()) {
        QSet<qint64> sentTo;
        for (const Shared &one : shared)
            sentTo.insert(one.personId);
        for (const Contact &contact : network.contacts) {
            if (contact.id && sentTo.contains(*contact.id) && !firstNames.contains(*contact.id))
                firstNames.insert(*contact.id, contact.firstName);
        }
    }
    for (const Shared &one : shared) {
        const qint64 personId = one.personId;
        const Interaction &entry = *one.entry;
        const QString firstName = firstNames.value(personId);
        const QString text = entry.note.mid(sharedPrefix.size());
        const QString key = RecentFind::makeKey(text, entry.link);
        auto found = finds.find(key);
        if (found == finds.end())
            found = finds.insert(key,
                newFind(key, RecentFind::displayTitle(text, entry.link),
                    RecentFind::joinedContent(text, entry.link), entry.link, entry.date));
        // This reference is good only until the next insertion into `finds`, which may move the
        // entries; it is taken anew in each round.
        RecentFind &find = *found;
        // A person who got the find twice counts once. The test goes by id, so two people called
        // Ana put that name in the list twice.
        if (!find.people.contains(personId)) {
            find.people.append(personId);
            if (!firstName.isEmpty())
                find.names.append(firstName);
        }
        // Outcomes are looked up by the entry's id. An entry without an id, without an outcome or
        // marked `notReplied` adds no reply.
        if (entry.id && !firstName.isEmpty() && !find.replied.contains(firstName)) {
            const auto outcome = network.outcomes.constFind(*entry.id);
            if (outcome != network.outcomes.cend() && outcome->source != ShareOutcome::Source::notReplied)
                find.replied.append(firstName);
        }
        find.date = std::max(find.date, entry.date);
    }
    return finds;
}

// The pending hand-offs and the saved finds merged into the shared ones, newest first.
QList<RecentFind> merged(
    QHash<QString, RecentFind> finds, const Network &network, const QList<Handoffs::Handoff> &pending)
{
    for (const Handoffs::Handoff &handoff : pending) {
        if (handoff.place.kind() != Handoffs::Place::Kind::share)
            continue;
        const QString link = firstLink(handoff.find).value_or(QString());
        // A hand-off without a find text goes by the text of its place, both as key and as
        // content, with its subject as the title.
        const QString key
            = handoff.find.isEmpty() ? handoff.place.text() : RecentFind::makeKey(handoff.find, link);
        auto found = finds.find(key);
        if (found == finds.end()) {
            const QString title
                = handoff.find.isEmpty() ? handoff.subject : RecentFind::displayTitle(handoff.find, link);
            const QString content = handoff.find.isEmpty() ? handoff.place.text() : handoff.find;
            found = finds.insert(key, newFind(key, title, content, link, handoff.at));
        }
        // Counts hand-offs, not people: three pending ones for the same key make 3.
        found->waiting += 1;
        found->date = std::max(found->date, handoff.at);
    }

    // Has to come after the hand-offs, because the date rule below reads `waiting`.
    for (const SavedFind &saved : network.savedFinds) {
        const QString link = saved.link.isEmpty() ? firstLink(saved.content).value_or(QString()) : saved.link;
        const QString key = RecentFind::makeKey(saved.content, link);
        auto found = finds.find(key);
        if (found == finds.end())
            found = finds.insert(key,
                newFind(
                    key, RecentFind::displayTitle(saved.content, link), saved.content, link, saved.savedAt));
        // When several saved rows share a key, the first one met gives the id.
        if (!found->savedId)
            found->savedId = saved.id;
        // A saved copy of a find that was shared or is waiting does not move its date.
        if (found->people.isEmpty() && found->waiting == 0)
            found->date = std::max(found->date, saved.savedAt);
    }

    QList<RecentFind> list = finds.values();
    std::sort(list.begin(), list.end(), [](const RecentFind &a, const RecentFind &b) {
        if (a.date != b.date)
            return a.date > b.date;
        // Compares by code point; QString's own order goes by UTF-16 units and places characters
        // beyond U+FFFF differently. Keys are unique in the hash, so no two entries tie and the
        // order is the same each time.
        return a.key.toUcs4() < b.key.toUcs4();
    });
    return list;
}

} // namespace

QList<RecentFind> recentFinds(const Network &network, const QList<Handoffs::Handoff> &pending)
{
    return merged(sharedFinds(network), network, pending);
}

QList<RecentFind> recentFinds(
    const std::shared_ptr<const Network> &network, const QList<Handoffs::Handoff> &pending)
{
    if (!network)
        return {};
    // Finding the shared links walks every touch (a million at 50,000 people), and the window asks
    // for the recent finds at every change of place: the shared ones are kept for the last snapshot
    // they were read from.
    static LastMade<Network, QHash<QString, RecentFind>> shared;
    // `merged` takes the hash by value, so the hand-offs and saved finds go into its own copy and
    // not into the kept one.
    return merged(shared.get(network, true, [&] { return sharedFinds(*network); }), *network, pending);
}
