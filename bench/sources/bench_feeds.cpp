// bench/sources: see bench/README.md. Not a test; run by hand.
//
// Reading a feed of over 2 MiB (the most the fetcher hands over) into its entries, and working out
// which of 200 recent items fit whom among 10,000 people: the first run, which indexes everyone's
// words, and the run after a change, which takes the words of unchanged people from the last one.

#include "ideas/rankindex.h"
#include "sources/feedfit.h"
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
const QStringList tags = { "design", "ai", "health", "climate", "investor", "founder", "media", "music" };

double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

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

Network largeNetwork(int people, int items, const QDateTime &now)
{
    QRandomGenerator random(people);
    Network network;
    for (int i = 0; i < people; ++i) {
        Contact person;
        person.id = i + 1;
        person.firstName = QStringLiteral("P%1").arg(i);
        person.company = QStringLiteral("Company %1").arg(i % 500);
        person.role = QStringLiteral("Role %1").arg(i % 40);
        person.notes = sentence(random, 12);
        person.tags = { tags.at(random.bounded(tags.size())), tags.at(random.bounded(tags.size())) };
        person.createdAt = now.addDays(-random.bounded(900));
        network.contacts.append(person);
        QList<Interaction> history;
        for (int t = 0; t < 5; ++t) {
            Interaction touch;
            touch.id = qint64(i) * 10 + t;
            touch.contactId = i + 1;
            touch.date = now.addSecs(-qint64(random.bounded(86400 * 700)));
            touch.kind = Interaction::Kind::text;
            touch.note = sentence(random, 6);
            history.append(touch);
        }
        std::sort(history.begin(), history.end(),
            [](const Interaction &a, const Interaction &b) { return a.date > b.date; });
        network.historyByContact.insert(i + 1, history);
    }
    for (int f = 0; f < items; ++f) {
        FeedItem item;
        item.id = f + 1;
        item.sourceId = 1;
        item.guid = QStringLiteral("g%1").arg(f);
        item.title = sentence(random, 6);
        item.summary = sentence(random, 30);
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
    const double parse
        = bestOf(7, [&] { parsed = Feeds::parse(feed, QUrl(QStringLiteral("https://large.example/feed"))); });
    std::printf("parse a %.2f MiB feed (%lld entries kept): %.1f ms (aim: 50 ms)\n",
        double(feed.size()) / (1024 * 1024), parsed ? qlonglong(parsed->entries.size()) : -1LL, parse);

    const QDateTime now(QDate(2026, 5, 4), QTime(12, 0), QTimeZone::utc());
    const Network network = largeNetwork(10000, 200, now);
    FeedFits fits;
    const double cold = bestOf(3, [&] { fits = FeedFit::compute(network, now); });
    std::shared_ptr<const RankIndex> index;
    FeedFit::compute(network, now, &index);
    const double warm = bestOf(5, [&] { fits = FeedFit::compute(network, now, &index); });
    std::printf("fit 200 items (150 considered) against 10,000 people: first run %.1f ms, "
                "run after a change %.1f ms (aim: 100 ms); %lld items fit someone\n",
        cold, warm, qlonglong(fits.byItem.size()));
    return 0;
}
