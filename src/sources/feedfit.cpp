#include "sources/feedfit.h"

#include "ideas/enginepool.h"
#include "ideas/matcher.h"
#include "ideas/rankindex.h"
#include "ideas/whatlanded.h"
#include "keepwarm/touchstatus.h"
#include "store/linkforms.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct FeedFitTexts
{
    Q_DECLARE_TR_FUNCTIONS(FeedFitTexts)
};

QDateTime itemDate(const FeedItem &item)
{
    return item.published.value_or(item.fetchedAt);
}

} // namespace

QString FeedFit::ideaKey() const
{
    return QStringLiteral("feed:") + QString::number(itemId()); // untranslated: a key
}

qint64 FeedFit::bestScore() const
{
    qint64 best = 0;
    for (const MatchResult &match : matches)
        best = std::max(best, match.score);
    return best;
}

QString FeedFit::linkKey(const QString &link)
{
    return LinkForms::withoutWwwAndSlashes(LinkForms::canonical(link).value_or(link).toLower());
}

QList<const FeedItem *> FeedFit::candidates(const Network &network, const QDateTime &now)
{
    QList<const FeedItem *> candidates;
    const qsizetype considered = std::min(candidateLimit, network.feedItems.size());
    for (qsizetype i = 0; i < considered; ++i) {
        const FeedItem &item = network.feedItems.at(i);
        // Dates after now count as recent.
        if (itemDate(item).msecsTo(now) < recentSeconds * 1000)
            candidates.append(&item);
    }
    return candidates;
}

FeedFits FeedFit::compute(
    const Network &network, const QDateTime &now, std::shared_ptr<const RankIndex> ranking)
{
    const QList<const FeedItem *> candidates = FeedFit::candidates(network, now);
    if (candidates.isEmpty() || network.contacts.isEmpty())
        return {};

    Matcher::Options options;
    options.landed = WhatLanded::landedTopics(network);
    options.now = now;
    // The index brings each person's conversations and last touch.
    if (!ranking)
        ranking = RankIndex::of(network);

    // Link key → the people who were sent it.
    QHash<QString, QSet<qint64>> sent;
    for (auto history = network.historyByContact.cbegin(); history != network.historyByContact.cend();
         ++history) {
        for (const Interaction &touch : history.value()) {
            if (touch.kind == Interaction::Kind::sharedLink && !touch.link.isEmpty())
                sent[linkKey(touch.link)].insert(history.key());
        }
    }

    // Each item is ranked on its own, over the one read-only index: the items share the pool.
    const auto fitsOf = [&](const FeedItem *item) -> QList<MatchResult> {
        if (!item->id)
            return {};
        const QSet<qint64> excluded = item->link.isEmpty() ? QSet<qint64>() : sent.value(linkKey(item->link));
        // Only the best three who pass are written out with their reasons.
        const QList<Matcher::Ranked> best = Matcher::best(
            *ranking, item->title, item->summary, {}, options, minimumScore, matchesKept,
            [&](qsizetype position) { return excluded.contains(ranking->person(position).id.value_or(-1)); },
            // Equal scores go to the smaller id.
            [&](qsizetype position) { return ranking->person(position).id.value_or(0); });
        QList<MatchResult> kept;
        for (const Matcher::Ranked &result : best)
            kept.append(MatchResult { ranking->person(result.person), result.score, result.reasons });
        return kept;
    };
    // On the engine's threads: the store works the fits out on a thread of the global pool, which on
    // one core has no other thread to hand the items to, and would wait for them for good.
    const QList<QList<MatchResult>> found = QtConcurrent::blockingMapped(enginePool(), candidates, fitsOf);

    FeedFits fits;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (!found.at(i).isEmpty())
            fits.byItem.insert(*candidates.at(i)->id, found.at(i));
    }
    return fits;
}

QList<FeedFit> FeedFit::forGoingCold(const Network &network, const FeedFits &fits, const QDateTime &now)
{
    if (fits.isEmpty())
        return {};
    // Who is overdue is asked only when an item's best fit is not strong on its own.
    std::optional<QSet<qint64>> cold;
    QList<FeedFit> qualifying;
    for (const FeedItem &item : network.feedItems) {
        if (!item.id)
            continue;
        const auto entry = fits.byItem.constFind(*item.id);
        if (entry == fits.byItem.cend())
            continue;
        if (itemDate(item).msecsTo(now) >= boardSeconds * 1000)
            continue;
        const FeedFit fit { item, entry.value() };
        if (network.ideaMarks.contains(fit.ideaKey()))
            continue;
        if (fit.bestScore() < strongScore) {
            if (!cold)
                cold = TouchStatus::overdueIds(network, now);
            const bool someoneCold = std::any_of(fit.matches.cbegin(), fit.matches.cend(),
                [&cold](const MatchResult &match) { return cold->contains(match.contact.id.value_or(-1)); });
            if (!someoneCold)
                continue;
        }
        qualifying.append(fit);
    }
    std::stable_sort(qualifying.begin(), qualifying.end(), [](const FeedFit &a, const FeedFit &b) {
        if (a.bestScore() != b.bestScore())
            return a.bestScore() > b.bestScore();
        return itemDate(a.item) > itemDate(b.item);
    });
    return qualifying.mid(0, boardLimit);
}

QString FeedFit::namesText(const FeedFit &fit)
{
    QStringList names;
    for (qsizetype i = 0; i < fit.matches.size() && i < matchesKept; ++i)
        names.append(fit.matches.at(i).contact.firstName);
    return FeedFitTexts::tr("fits %1").arg(QLocale().createSeparatedList(names));
}
