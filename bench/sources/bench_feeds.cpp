// bench/sources: see bench/README.md. Not a test; run by hand.
//
// Reading a feed of over 2 MiB (the most the fetcher hands over) into its entries, and working out
// which of 200 recent items fit whom among 10,000 people: the first run, which indexes everyone's
// words, and the run after a change, which takes the words of unchanged people from the last one.

#include "../common/bestof.h"
#include "../common/ideasnetwork.h"
#include "ideas/matcher.h"
#include "ideas/rankindex.h"
#include "ideas/touchfacts.h"
#include "ideas/whatlanded.h"
#include "sources/feedfit.h"
#include "sources/feedfitkeeper.h"
#include "sources/feedparser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QStringList words = { "coffee", "launch", "intro", "hiring", "podcast", "funding", "travel", "garden",
    "robots", "startup", "dinner", "conference", "article", "book", "climate", "design", "health", "music" };

QString sentence(QRandomGenerator &random, int count)
{
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked.append(words.at(random.bounded(words.size())));
    return picked.join(QLatin1Char(' '));
}

// An RSS 2.0 feed just over 2 MiB: 1,000 items with HTML summaries in CDATA, dates and guids.
QByteArray largeFeed()
{
    QRandomGenerator random(7);
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\" "
                     "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\"><channel>"
                     "<title>Large &amp; busy</title><link>https://large.example/</link>";
    int i = 0;
    while (doc.size() < 2 * 1024 * 1024 + 1024) {
        const QByteArray n = QByteArray::number(i++);
        doc += "<item><title>" + sentence(random, 8).toUtf8() + " " + n
            + "</title><link>https://large.example/p/" + n
            + "?utm_source=rss</link><guid isPermaLink=\"false\">large-" + n
            + "</guid><pubDate>Tue, 02 Jan 2024 10:00:00 +0000</pubDate><description><![CDATA[<p>"
            + sentence(random, 120).toUtf8() + "</p><p>&amp; <b>more</b></p>]]></description>"
            + "<content:encoded><![CDATA[<div>" + sentence(random, 200).toUtf8()
            + "</div>]]></content:encoded></item>";
    }
    return doc + "</channel></rss>";
}

// The idea benchmarks' generated people, with 200 items of the last hours whose titles and
// summaries are drawn from the same topic words.
Network largeNetwork(int people, int items, const QDateTime &now)
{
    bench::Generator generator(20260301u + people, 20);
    Network network = generator.network(people);
    for (int f = 0; f < items; ++f) {
        FeedItem item;
        item.id = f + 1;
        item.sourceId = 1;
        item.guid = QStringLiteral("g%1").arg(f);
        item.title = QStringLiteral("A guide to %1 and %2 for %3")
                         .arg(generator.topic(), generator.topic(), generator.topic());
        item.summary
            = QStringLiteral("What %1 people get wrong about %2.").arg(generator.topic(), generator.topic());
        item.link = QStringLiteral("https://news.example/%1").arg(f);
        item.published = now.addSecs(-60 * f);
        item.fetchedAt = now;
        network.feedItems.append(item);
    }
    return network;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray feed = largeFeed();
    std::optional<Feeds::Parsed> parsed;
    const double parse = bench::bestOf(
        7, [&] { parsed = Feeds::parse(feed, QUrl(QStringLiteral("https://large.example/feed"))); });
    std::printf("parse a %.2f MiB feed (%lld entries kept): %.1f ms (aim: 50 ms)\n",
        double(feed.size()) / (1024 * 1024), parsed ? qlonglong(parsed->entries.size()) : -1LL, parse);

    const QDateTime now = bench::now;
    const Network network = largeNetwork(10000, 200, now);
    FeedFits fits;
    // The first run makes its own ranking index; in the application the idea engine has made the
    // snapshot's index already, and the fits use it.
    const double cold = bench::bestOf(3, [&] { fits = FeedFit::compute(network, now); });
    const std::shared_ptr<const RankIndex> index = RankIndex::of(network);
    const double warm = bench::bestOf(5, [&] { fits = FeedFit::compute(network, now, index); });
    std::printf("fit 200 items (150 considered) against 10,000 people: making the index too %.1f ms, "
                "with the engine's index %.1f ms (aim: 100 ms); %lld items fit someone\n",
        cold, warm, qlonglong(fits.byItem.size()));

    // Of which, each part alone.
    QHash<qint64, QString> conversations;
    const double talk = bench::bestOf(3, [&] { conversations = TouchFacts::conversations(network); });
    QHash<qint64, QDateTime> touches;
    const double last = bench::bestOf(3, [&] { touches = TouchFacts::lastTouches(network); });
    const double landed = bench::bestOf(3, [&] { WhatLanded::landedTopics(network); });
    std::shared_ptr<const RankIndex> again;
    const double reindex = bench::bestOf(3, [&] { again = RankIndex::of(network, index.get()); });
    Matcher::Options options;
    options.conversations = conversations;
    options.now = now;
    const double ranking = bench::bestOf(3, [&] {
        for (qsizetype i = 0; i < 150; ++i) {
            const FeedItem &item = network.feedItems.at(i);
            Matcher::best(
                *again, item.title, item.summary, {}, options, FeedFit::minimumScore, FeedFit::matchesKept);
        }
    });
    std::printf("of which: conversations %.1f ms, last touches %.1f ms, landed finds %.1f ms, "
                "index from the last %.1f ms, ranking 150 items %.1f ms\n",
        talk, last, landed, reindex, ranking);

    // After a touch with one person: the fits kept from the last snapshot, the touched person
    // fitted again, against all of them made again.
    Network touched = network;
    const qint64 someone = touched.contacts.at(touched.contacts.size() / 2).id.value_or(0);
    Interaction touch;
    touch.contactId = someone;
    touch.kind = Interaction::Kind::call;
    touch.date = now;
    touch.note = QStringLiteral("Talked about %1").arg(network.feedItems.at(0).title);
    touched.historyByContact[someone].prepend(touch);
    const std::shared_ptr<const RankIndex> touchedIndex = RankIndex::of(touched, index.get());
    FeedFitKeeper primed;
    primed.fits(network, now, index);
    FeedFits kept;
    const double merged = bench::bestOf(5, [&] {
        FeedFitKeeper keeper = primed;
        kept = keeper.fits(touched, now, touchedIndex);
    });
    const double fresh = bench::bestOf(3, [&] { fits = FeedFit::compute(touched, now, touchedIndex); });
    std::printf("after a touch: the kept fits with the touched person fitted again %.1f ms, all made again "
                "%.1f ms (%s)\n",
        merged, fresh, kept == fits ? "the same" : "DIFFERENT");
    return 0;
}
