/*
 * Scores the people for a find and keeps their order steady from one call to the next. ranking()
 * scores through a RankIndex or, without one, from the snapshot's contacts, then fits the result
 * into the order held in `frozen` and writes the merged order back, so a caller has to pass the
 * same `frozen` again. Records and reasons are made last, for the first `shown` entries; matches()
 * is the same run without a limit. A find with a recipient takes a short way out with at most that
 * one person and leaves `frozen` as it was.
 */
#include "share/shareranking.h"

#include "ideas/matcher.h"
#include "ideas/rankindex.h"
#include "ideas/textlines.h"
#include "ideas/touchfacts.h"
#include "ideas/whatlanded.h"
#include "platform/clock.h"
#include "share/sharesession.h"
#include "store/linkforms.h"
#include "store/network.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The texts a person reads, translated under this name.
struct ShareRankingTexts
{
    Q_DECLARE_TR_FUNCTIONS(ShareRankingTexts)
};

// Contacts without an id all share -1, so they also share one place in the frozen order; the
// stable sorts below keep them in their scored order within it.
qint64 rankedIdOf(const Contact &contact)
{
    return contact.id.value_or(-1);
}

QString rankedLinkOf(const QString &text)
{
    return firstLink(text).value_or(QString());
}

} // namespace

QHash<qint64, QDateTime> ShareRanking::lastSharedDates(const QString &link, const Network &network)
{
    QHash<qint64, QDateTime> dates;
    if (link.isEmpty())
        return dates;
    const QString key = LinkForms::findKey(link);
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it) {
        // Stays empty until a touch fits, so a person who never got the link has no entry at all,
        // and callers can test with contains(). The whole history is read, so it need not be in
        // date order.
        std::optional<QDateTime> latest;
        for (const Interaction &touch : it.value()) {
            if (touch.kind != Interaction::Kind::sharedLink || touch.link.isEmpty()
                || LinkForms::findKey(touch.link) != key)
                continue;
            if (!latest || touch.date > *latest)
                latest = touch.date;
        }
        if (latest)
            dates.insert(it.key(), *latest);
    }
    return dates;
}

QSet<qint64> ShareRanking::repliedPeople(
    const QString &link, const Network &network, const QHash<qint64, QDateTime> *among)
{
    QSet<qint64> replied;
    if (link.isEmpty() || network.outcomes.isEmpty())
        return replied;
    const QString key = LinkForms::findKey(link);
    // One answered share settles a person, hence the early return. The link key is worked out
    // last, only for touches whose outcome is something other than notReplied.
    const auto readHistory = [&](qint64 person, const QList<Interaction> &history) {
        for (const Interaction &touch : history) {
            if (touch.kind != Interaction::Kind::sharedLink || !touch.id || touch.link.isEmpty())
                continue;
            const auto outcome = network.outcomes.constFind(*touch.id);
            if (outcome == network.outcomes.constEnd() || outcome->source == ShareOutcome::Source::notReplied)
                continue;
            if (LinkForms::findKey(touch.link) != key)
                continue;
            replied.insert(person);
            return;
        }
    };
    // With `among`, only the histories of those people are read, not everyone's.
    if (among) {
        for (auto it = among->cbegin(); it != among->cend(); ++it) {
            const auto history = network.historyByContact.constFind(it.key());
            if (history != network.historyByContact.cend())
                readHistory(it.key(), history.value());
        }
        return replied;
    }
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it)
        readHistory(it.key(), it.value());
    return replied;
}

QList<MatchResult> ShareRanking::addingLastShare(
    const QHash<qint64, QDateTime> &sentBefore, const QSet<qint64> &replied, QList<MatchResult> results)
{
    if (sentBefore.isEmpty())
        return results;
    const QLocale locale = QLocale::system();
    for (MatchResult &result : results) {
        if (!result.contact.id)
            continue;
        const auto date = sentBefore.constFind(*result.contact.id);
        if (date == sentBefore.constEnd())
            continue;
        // The day is the user's local one: a share at 23:30 UTC reads as the next day two hours
        // east of it.
        const QString day = locale.toString(
            date->toLocalTime().date(), QStringLiteral("MMM d")); // untranslated: a date format
        result.reasons.append(replied.contains(*result.contact.id)
                ? ShareRankingTexts::tr("you sent them this %1, and they replied").arg(day)
                : ShareRankingTexts::tr("you sent them this %1").arg(day));
    }
    return results;
}

QList<MatchResult> ShareRanking::matches(const ShareSession &session, std::optional<Frozen> &frozen,
    const Network &network, const RankIndex *index)
{
    return ranking(session, frozen, network, index, std::numeric_limits<qsizetype>::max()).first;
}

ShareRanking::Ranking ShareRanking::ranking(const ShareSession &session, std::optional<Frozen> &frozen,
    const Network &network, const RankIndex *index, qsizetype shown)
{
    if (session.isBlank()) {
        // A blank find forgets the order, so whatever is typed next is ranked afresh.
        frozen.reset();
        return {};
    }
    const QString link = rankedLinkOf(session.content());
    const QString text = session.rankText();
    const QString summary = session.matchSummary();
    const QStringList tags = session.selectedTags();

    Matcher::Options options;
    // The index read the topics that drew replies off the main thread, once per run.
    options.landed = index && index->landed() ? *index->landed() : WhatLanded::landedTopics(network);
    // One moment serves the whole run: the same options go to the scoring and, later, to the
    // reasons.
    options.now = Clock::now();

    if (session.recipient()) {
        const std::optional<Contact> person = network.contact(session.recipient());
        if (!person)
            return {};
        // The ranking of one person reads only their conversation: everyone's is not gathered.
        const QString conversation = TouchFacts::conversationText(network, person->id);
        if (!conversation.isEmpty())
            options.conversations.insert(*person->id, conversation);
        QList<MatchResult> ranked
            = Matcher::rank({ *person }, text, summary, tags, TouchFacts::lastTouches(network), options);
        // The recipient was chosen by the user, so they are shown even when the matcher returns
        // nobody, with a score of 0 and a single reason.
        MatchResult result;
        if (!ranked.isEmpty())
            result = ranked.first();
        else
            result = MatchResult { *person, 0, { ShareRankingTexts::tr("you dropped the link on them") } };
        const QHash<qint64, QDateTime> sentBefore = lastSharedDates(link, network);
        Ranking one { { rankedIdOf(result.contact) }, {} };
        // The order names the person even when no rows are asked for; only the record is left out.
        if (shown > 0)
            one.first = addingLastShare(sentBefore, repliedPeople(link, network, &sentBefore), { result });
        return one;
    }

    options.circle = session.circle();
    // The ranking is ordered and reordered as small entries, and the results (each carrying a whole
    // person and their reasons) are made at the end, in their final order, for the rows shown.
    struct Entry
    {
        // The position in `indexed` or `listed`, whichever was filled. It stays valid while the
        // entries are sorted, because those lists are not reordered.
        qsizetype source = 0;
        qint64 score = 0;
        qint64 id = -1;
        int place = 0;
    };
    std::vector<Entry> entries;
    QList<MatchResult> listed;
    QList<Matcher::Ranked> indexed;
    std::vector<qsizetype> indexedContact;
    if (index) {
        // The index holds its people in name order; ties go by ascending id, and the records shown
        // are those of this snapshot (a person gone since the index was made is left out).
        QHash<qint64, qsizetype> current;
        current.reserve(network.contacts.size());
        for (qsizetype i = 0; i < network.contacts.size(); ++i)
            current.insert(network.contacts.at(i).id.value_or(0), i);
        indexed = Matcher::rank(*index, text, summary, tags, options, false);
        entries.reserve(size_t(indexed.size()));
        // Sized by `indexed`, not by the entries, because it is looked up by Entry::source. People
        // gone from the snapshot keep -1 and get no entry, so that -1 is never used.
        indexedContact.resize(size_t(indexed.size()), -1);
        for (qsizetype i = 0; i < indexed.size(); ++i) {
            const Contact &person = index->person(indexed.at(i).person);
            const auto at = current.constFind(person.id.value_or(0));
            if (at == current.constEnd())
                continue;
            indexedContact[size_t(i)] = *at;
            entries.push_back(Entry { i, indexed.at(i).score, rankedIdOf(network.contacts.at(*at)), 0 });
        }
        // Scores 5, 9, 5 for ids 4, 8, 2 come out as 8, 2, 4. A missing id counts as 0, as it does
        // in the branch without an index.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            if (a.score != b.score)
                return a.score > b.score;
            return std::max<qint64>(a.id, 0) < std::max<qint64>(b.id, 0);
        });
    } else {
        QList<Contact> people = network.contacts;
        // Sorts a copy, since the snapshot is read-only, so the matcher gets its people by
        // ascending id, the order that settles ties in the other branch.
        std::stable_sort(people.begin(), people.end(),
            [](const Contact &a, const Contact &b) { return a.id.value_or(0) < b.id.value_or(0); });
        options.conversations = TouchFacts::conversations(network);
        listed = Matcher::rank(people, text, summary, tags, TouchFacts::lastTouches(network), options);
        entries.reserve(size_t(listed.size()));
        for (qsizetype i = 0; i < listed.size(); ++i)
            entries.push_back(Entry { i, listed.at(i).score, rankedIdOf(listed.at(i).contact), 0 });
    }

    const QString key = session.matchKey();
    const QString find = session.findKey();
    QHash<qint64, int> rank;
    QHash<qint64, QDateTime> sentBefore;
    // The dates come along with the order. Someone sent the link after the freeze therefore keeps
    // their place and gains no "you sent them this" reason until a new order is made.
    if (frozen && (frozen->session == key || (session.lockedUnchanged() && frozen->find == find))) {
        rank = frozen->rank;
        sentBefore = frozen->sentBefore;
    }
    // Tests the places, not `frozen`: an order frozen while nobody matched is empty and is worked
    // out anew.
    if (!rank.isEmpty()) {
        // Newcomers go after everyone already placed, best score first; places run from 0 without
        // gaps, so the size is the next free one. With 7 at 0 and 3 at 1, entries 5, 7, 3 are
        // listed as 7, 3, 5. People who no longer match keep their place for when they return.
        for (const Entry &entry : entries) {
            if (!rank.contains(entry.id))
                rank.insert(entry.id, int(rank.size()));
        }
    } else {
        sentBefore = lastSharedDates(link, network);
        rank.reserve(qsizetype(entries.size()));
        int next = 0;
        // The first pass places people who have not had the link, the second those who have.
        // Entries 4, 9, 2 with 9 sent before get the places 4, 2, 9.
        for (bool before : { false, true }) {
            for (const Entry &entry : entries) {
                if (sentBefore.contains(entry.id) == before && !rank.contains(entry.id))
                    rank.insert(entry.id, next++);
            }
        }
    }
    frozen = Frozen { key, find, rank, sentBefore };
    for (Entry &entry : entries)
        entry.place = rank.value(entry.id, std::numeric_limits<int>::max());
    std::stable_sort(
        entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.place < b.place; });

    Ranking ranking;
    ranking.order.reserve(qsizetype(entries.size()));
    for (const Entry &entry : entries)
        ranking.order.append(entry.id);
    // Brings a negative count up to 0 and the unlimited count from matches() down to the number of
    // entries.
    const size_t made = size_t(std::clamp<qsizetype>(shown, 0, qsizetype(entries.size())));
    ranking.first.reserve(qsizetype(made));
    if (index) {
        // The positions are gathered in the final order, so the reasons at i belong to entries[i].
        QList<qsizetype> positions;
        positions.reserve(qsizetype(made));
        for (size_t i = 0; i < made; ++i)
            positions.append(indexed.at(entries[i].source).person);
        QList<QStringList> reasons = Matcher::reasonsOf(*index, positions, text, summary, tags, options);
        for (size_t i = 0; i < made; ++i) {
            const Entry &entry = entries[i];
            ranking.first.append(MatchResult { network.contacts.at(indexedContact[size_t(entry.source)]),
                indexed.at(entry.source).score, std::move(reasons[qsizetype(i)]) });
        }
    } else {
        // Each entry has its own source, so no result is moved from twice.
        for (size_t i = 0; i < made; ++i)
            ranking.first.append(std::move(listed[entries[i].source]));
    }
    ranking.first
        = addingLastShare(sentBefore, repliedPeople(link, network, &sentBefore), std::move(ranking.first));
    return ranking;
}
