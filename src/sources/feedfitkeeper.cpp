/*
 * Finds the people each recent feed item fits, reusing the previous call's answers where they
 * still hold. fits() first compares every person with the earlier index to learn who changed. Each
 * item then either ranks everyone or merges its kept best with the changed people. The items are
 * worked out in parallel and only read the members, which are replaced once all are done, so two
 * calls on one keeper must not overlap.
 */
#include "sources/feedfitkeeper.h"

#include "ideas/enginepool.h"
#include "ideas/matcher.h"
#include "ideas/rankindex.h"
#include "ideas/whatlanded.h"
#include "sources/feedfit.h"
#include "store/network.h"

#include <QtConcurrent>

#include <algorithm>

namespace {

// The lapse the ranking reads: whether a person with a target is past it at `now`.
int lapseOf(const RankIndex &index, qsizetype position, const QDateTime &now)
{
    const Contact &person = index.person(position);
    // 0 means no target, 1 within it, 2 past it or never in touch.
    if (person.cadenceDays <= 0)
        return 0;
    const std::optional<QDateTime> last = index.lastTouch(position);
    if (!last)
        return 2;
    // Days are fractional: with a cadence of 30, a touch 30.5 days ago gives 2 and one exactly 30
    // days ago gives 1. The clock alone can therefore mark a person as changed.
    return double(last->msecsTo(now)) / 86400000.0 > double(person.cadenceDays) ? 2 : 1;
}

// Uses the same key as the items' links, so differently written forms of one link still match.
QSet<QString> sentKeysOf(const QList<Interaction> &history)
{
    QSet<QString> keys;
    for (const Interaction &touch : history) {
        if (touch.kind == Interaction::Kind::sharedLink && !touch.link.isEmpty())
            keys.insert(FeedFit::linkKey(touch.link));
    }
    return keys;
}

} // namespace

FeedFits FeedFitKeeper::fits(
    const Network &network, const QDateTime &now, std::shared_ptr<const RankIndex> ranking)
{
    const QList<const FeedItem *> candidates = FeedFit::candidates(network, now);
    // Forgetting everything makes the next call with candidates and contacts rank everyone, as
    // there is no earlier index to compare with.
    if (candidates.isEmpty() || network.contacts.isEmpty()) {
        *this = {};
        return {};
    }
    if (!ranking)
        ranking = RankIndex::of(network);
    const RankIndex &index = *ranking;

    Matcher::Options options;
    options.landed = index.landed() ? *index.landed() : WhatLanded::landedTopics(network);
    options.now = now;

    // Everyone is fitted again when what every fit reads changed; else only who changed.
    bool whole = !m_index || options.landed != m_landed;
    QSet<qint64> changed;
    QHash<qint64, Person> people;
    people.reserve(index.size());
    for (qsizetype position = 0; position < index.size(); ++position) {
        const std::optional<qint64> id = index.person(position).id;
        if (!id || people.contains(*id)) {
            // Without one id per person there is nothing to know them by.
            whole = true;
            continue;
        }
        const auto earlier = m_people.constFind(*id);
        Person person;
        person.history = network.historyByContact.value(*id);
        person.lapse = lapseOf(index, position, now);
        bool same = earlier != m_people.cend();
        // Two lists sharing one buffer are equal without a look at their contents, so the link
        // keys can be taken over. The copy held in m_people makes a later write elsewhere detach.
        if (same && earlier->history.isSharedWith(person.history)) {
            person.sentKeys = earlier->sentKeys;
        } else {
            person.sentKeys = sentKeysOf(person.history);
            same = same && person.sentKeys == earlier->sentKeys;
        }
        same = same && person.lapse == earlier->lapse;
        // Testing whole also guards m_index, which is null on the first call.
        if (same && !whole) {
            // Most people stand where they stood.
            qsizetype at = position;
            if (at >= m_index->size() || m_index->person(at).id != id) {
                const QList<int> places = m_index->positionsOf(*id);
                at = places.size() == 1 ? places.first() : -1;
            }
            // Kept from the earlier index: the same record and the same words.
            same = at >= 0 && index.keptFrom(position, *m_index, at)
                && index.lastTouch(position) == m_index->lastTouch(at);
        }
        // New people land here too. Someone who was removed does not; fitOf notices that when a
        // kept match is no longer among the people.
        if (!same)
            changed.insert(*id);
        people.insert(*id, std::move(person));
    }
    // Past a few people, merging costs more than ranking everyone.
    if (changed.size() * 8 > index.size())
        whole = true;
    // Up to an eighth of the people are merged: of 100, 12 changed still merge and 13 do not.
    // Without whole, each id has exactly one position, so first() is enough.
    QList<qsizetype> changedAt;
    if (!whole) {
        for (qint64 id : std::as_const(changed))
            changedAt.append(index.positionsOf(id).first());
        std::sort(changedAt.begin(), changedAt.end());
    }

    const auto excludedFrom = [&people](const QString &key, qint64 id) {
        if (key.isEmpty())
            return false;
        const auto person = people.constFind(id);
        return person != people.cend() && person->sentKeys.contains(key);
    };
    const auto fitOf = [&](const FeedItem *item) -> QList<MatchResult> {
        const QString key = item->link.isEmpty() ? QString() : FeedFit::linkKey(item->link);
        const auto toResults = [&](const QList<Matcher::Ranked> &ranked) {
            QList<MatchResult> results;
            for (const Matcher::Ranked &result : ranked)
                results.append(MatchResult { index.person(result.person), result.score, result.reasons });
            return results;
        };
        const auto everyone = [&]() {
            return toResults(Matcher::best(
                index, item->title, item->summary, {}, options, FeedFit::minimumScore, FeedFit::matchesKept,
                [&](qsizetype position) { return excludedFrom(key, index.person(position).id.value_or(-1)); },
                // Equal scores go to the smaller id.
                [&](qsizetype position) { return index.person(position).id.value_or(0); }));
        };
        // The link counts as well as the words, since it decides who is left out.
        const auto kept = m_items.constFind(*item->id);
        if (whole || kept == m_items.cend() || kept->title != item->title || kept->summary != item->summary
            || kept->link != item->link)
            return everyone();
        // The kept best stand only while they are here unchanged.
        QList<qsizetype> positions;
        // Only the best three are stored, so when one of them changed or left, the next in line is
        // unknown and everyone must be ranked.
        for (const MatchResult &match : kept->best) {
            const qint64 id = match.contact.id.value_or(-1);
            if (changed.contains(id) || !people.contains(id))
                return everyone();
            positions.append(index.positionsOf(id).first());
        }
        const qsizetype keptCount = positions.size();
        // No position is added twice: a changed person among the kept has already led to a full
        // ranking.
        for (qsizetype position : std::as_const(changedAt)) {
            if (!excludedFrom(key, index.person(position).id.value_or(-1)))
                positions.append(position);
        }
        // The kept are scored again for their reasons (the days since a touch move with the clock).
        QList<Matcher::Ranked> scored
            = Matcher::scoresOf(index, positions, item->title, item->summary, {}, options);
        // The scores line up with positions, the kept people first. This comparison must come
        // before the erasing and sorting below, which lose that order.
        for (qsizetype i = 0; i < keptCount; ++i) {
            if (scored.at(i).score != kept->best.at(i).score)
                return everyone();
        }
        scored.erase(std::remove_if(scored.begin(), scored.end(),
                         [](const Matcher::Ranked &ranked) { return ranked.score < FeedFit::minimumScore; }),
            scored.end());
        // The same order as in everyone(), so both ways settle ties alike.
        std::sort(scored.begin(), scored.end(), [&index](const Matcher::Ranked &a, const Matcher::Ranked &b) {
            if (a.score != b.score)
                return a.score > b.score;
            return index.person(a.person).id.value_or(0) < index.person(b.person).id.value_or(0);
        });
        // With 20, 12 and 9 kept and changed people scoring 10 and 7, the 7 falls below the
        // minimum and 20, 12, 10 remain.
        return toResults(scored.mid(0, FeedFit::matchesKept));
    };

    // Items are remembered by id, and fitOf reads the id unchecked, so those without one are left
    // out.
    QList<const FeedItem *> fitted;
    for (const FeedItem *item : candidates) {
        if (item->id)
            fitted.append(item);
    }
    // On the engine's threads, as FeedFit::compute.
    const QList<QList<MatchResult>> found = QtConcurrent::blockingMapped(enginePool(), fitted, fitOf);

    FeedFits fits;
    QHash<qint64, Item> items;
    for (qsizetype i = 0; i < fitted.size(); ++i) {
        const FeedItem &item = *fitted.at(i);
        // An item that fits nobody is remembered too, so next time only the changed people need
        // scoring for it.
        items.insert(*item.id, Item { item.title, item.summary, item.link, found.at(i) });
        if (!found.at(i).isEmpty())
            fits.byItem.insert(*item.id, found.at(i));
    }
    // The index is kept along with the results, as the next call compares people against it. Items
    // no longer among the candidates drop out here.
    m_index = std::move(ranking);
    m_landed = std::move(options.landed);
    m_people = std::move(people);
    m_items = std::move(items);
    return fits;
}
