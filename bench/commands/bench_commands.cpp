// Times the command bar while typing over a generated network of 10,000 people (and 50,000): each
// keystroke works the visible list out again (the store's search, the found people put in order
// with their reasons, the places, the nine actions and the rows for one selected person, filtered
// by the word rule) and updates the panel's list model. Prints the median and the worst keystroke
// of each typed text. The aim is 16 ms per keystroke.

#include "../common/generatednetwork.h"
#include "../common/samplestore.h"
#include "../common/sizes.h"

#include "commands/bar/commandbar.h"
#include "commands/views/commandrowmodel.h"
#include "platform/clock.h"
#include "store/appdatabase.h"
#include "store/store.h"
#include "window/workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double ms(qint64 nanos)
{
    return double(nanos) / 1e6;
}

void type(CommandBar &bar, const QString &text)
{
    QStringList steps;
    for (int i = 1; i <= text.size(); ++i)
        steps.append(text.left(i));
    for (int i = text.size() - 1; i >= 0; --i)
        steps.append(text.left(i));
    QList<qint64> times;
    QElapsedTimer timer;
    for (const QString &query : std::as_const(steps)) {
        timer.start();
        bar.setQuery(query);
        times.append(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    std::printf("  typing %-14s median %6.2f ms, worst %6.2f ms per keystroke\n",
        qPrintable(QLatin1Char('"') + text + QLatin1Char('"')), ms(times.at(times.size() / 2)),
        ms(times.last()));
}

void run(int people)
{
    QTemporaryDir dir;
    AppDatabase database = bench::openSampleDatabase(dir.path());
    bench::build(database, people);
    Store store(database);
    bench::waitUntilLoaded(store);
    // The first search asks for the search index; typing starts once it is there, as it does in
    // the running application a moment after the data opened.
    {
        QEventLoop loop;
        QObject::connect(&store, &Store::searchIndexReady, &loop, &QEventLoop::quit);
        store.search(QStringLiteral("coffee"));
        loop.exec();
    }
    Workspace workspace;
    workspace.setDestination(Destination::contacts());
    workspace.setSelectedContactIds({ *store.network()->contacts.at(people / 2).id });
    Handoffs handoffs;
    CommandEnvironment env;
    env.store = &store;
    env.workspace = &workspace;
    env.handoffs = &handoffs;
    env.board = [&store] {
        const std::shared_ptr<const Ideas> ideas = store.ideas();
        return assembleKeepWarmBoard(
            *store.network(), ideas ? *ideas : Ideas {}, {}, {}, false, Clock::now());
    };
    CommandBar bar(env);
    CommandRowModel model(&bar);
    std::printf("%6d people, one selected in Contacts\n", people);
    type(bar, QStringLiteral("carla"));
    type(bar, QStringLiteral("ann coffee"));
    type(bar, QStringLiteral("new con"));
    type(bar, QStringLiteral("podcast"));
    // Nothing typed lists the five people going cold, from a board built once per refresh.
    QElapsedTimer timer;
    timer.start();
    bar.refresh();
    std::printf("  nothing typed          %6.2f ms (the board built once)\n", ms(timer.nsecsElapsed()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> sizes = sizesFromArguments(argc, argv, { 10000, 50000 });
    for (const int size : sizes)
        run(size);
    return 0;
}
