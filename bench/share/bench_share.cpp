// Times ranking people for a find on the share page: ShareSession::matches on generated networks
// (the idea engine benchmark's people), the first ranking of a find (which freezes the order and
// reads the earlier sends of its link), a ranking again of the same find, and the ranking after
// each keystroke of typing the find; over the ranking index, and over the people list for
// comparison. Prints the median and the worst of each.

#include "../common/sizes.h"
#include "ideas/matcher.h"
#include "ideas/rankindex.h"
#include "ideas/whatlanded.h"
#include "platform/clock.h"
#include "share/shareranking.h"
#include "share/sharesession.h"
#include "store/network.h"

#include "../common/ideasnetwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {

using bench::Generator;
using bench::now;

struct Timing
{
    double best = 0;
    double median = 0;
    double worst = 0;
};

Timing timing(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return Timing { samples.first(), samples.at(samples.size() / 2), samples.last() };
}

template <typename F> double millis(F run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

QString shown(const Timing &t)
{
    return QStringLiteral("%1 ms (best %2, worst %3)")
        .arg(t.median, 0, 'f', 2)
        .arg(t.best, 0, 'f', 2)
        .arg(t.worst, 0, 'f', 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QList<int> sizes = sizesFromArguments(argc, argv, { 1000, 10000 });
    const QString link = QStringLiteral("https://example.com/episode-12");
    const QString find = QStringLiteral("A podcast about climbing and sourdough for founders ") + link;
    for (int size : sizes) {
        Generator generator(20260301u + size, 20);
        Network network = generator.network(size);
        // One shared-link touch in a hundred carried this very link, so the first ranking has
        // earlier sends to put last.
        int sentBefore = 0;
        for (auto it = network.historyByContact.begin(); it != network.historyByContact.end(); ++it) {
            for (Interaction &touch : it.value()) {
                if (touch.kind == Interaction::Kind::sharedLink && ++sentBefore % 100 == 0)
                    touch.link = link;
            }
        }
        QElapsedTimer timer;
        timer.start();
        const std::shared_ptr<const RankIndex> index = RankIndex::of(network);
        const qint64 indexMs = timer.elapsed();

        QList<double> first;
        QList<double> again;
        qsizetype matched = 0;
        for (int run = 0; run < 25; ++run) {
            ShareSession session;
            session.setContent(find);
            first.append(millis([&] { matched = session.matches(network, index.get()).size(); }));
            again.append(millis([&] { session.matches(network, index.get()); }));
        }
        QList<double> keystrokes;
        {
            ShareSession session;
            for (qsizetype typed = 1; typed <= find.size(); ++typed) {
                session.setContent(find.left(typed));
                keystrokes.append(millis([&] { session.matches(network, index.get()); }));
            }
        }
        QList<double> overList;
        for (int run = 0; run < 3; ++run) {
            ShareSession session;
            session.setContent(find);
            overList.append(millis([&] { session.matches(network); }));
        }
        // Where the time of a first ranking goes.
        QList<double> landed;
        QList<double> ranking;
        QList<double> earlier;
        QList<double> replied;
        for (int run = 0; run < 7; ++run) {
            landed.append(millis([&] { WhatLanded::landedTopics(network); }));
            Matcher::Options options;
            options.now = Clock::now();
            ranking.append(millis([&] { Matcher::rank(*index, find, QString(), {}, options); }));
            earlier.append(millis([&] { ShareRanking::lastSharedDates(link, network); }));
            replied.append(millis([&] { ShareRanking::repliedPeople(link, network); }));
        }
        const Timing firstTime = timing(first);
        out << QStringLiteral("%1 people: %2 matches; ranking index %3 ms (made once per snapshot, off the "
                              "main thread)\n")
                   .arg(size)
                   .arg(matched)
                   .arg(indexMs);
        out << QStringLiteral("  first ranking of a find  %1 — aim 20 ms: %2\n")
                   .arg(shown(firstTime),
                       firstTime.median <= 20 ? QStringLiteral("met") : QStringLiteral("missed"));
        out << QStringLiteral(
            "    of which: topics that landed %1; the ranking %2; earlier sends %3; replies %4\n")
                   .arg(shown(timing(landed)), shown(timing(ranking)), shown(timing(earlier)),
                       shown(timing(replied)));
        out << QStringLiteral("  the same find again      %1\n").arg(shown(timing(again)));
        out << QStringLiteral("  a keystroke of the find  %1\n").arg(shown(timing(keystrokes)));
        out << QStringLiteral("  over the people list     %1\n").arg(shown(timing(overList)));
        out.flush();
    }
    return 0;
}
