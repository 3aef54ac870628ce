// Times the command bar while typing over a generated network of 10,000 people (and 50,000), as a
// user meets it: each keystroke is a key event sent to the real panel (offscreen), which works the
// visible list out again (the store's search, the found people put in order with their reasons,
// the places, the nine actions and the rows for one selected person, filtered by the word rule),
// updates its list model and is painted. Back to an empty field lists the five people going cold
// from the Keep Warm board as the application keeps it: built once by the board source, read
// again on every refresh. Prints the median and the worst keystroke of each typed text. The aim is
// 16 ms per keystroke.

#include "../common/generatednetwork.h"
#include "../common/samplestore.h"
#include "../common/sizes.h"

#include "commands/views/commandbarpanel.h"
#include "history/automatichistory.h"
#include "history/handoffs.h"
#include "keepwarm/board/keepwarmboardsource.h"
#include "keepwarm/linkedinreminder.h"
#include "platform/defaults.h"
#include "store/appdatabase.h"
#include "store/store.h"
#include "window/workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double ms(qint64 nanos)
{
    return double(nanos) / 1e6;
}

// One key pressed and released in the field, then everything it set off, painting included.
qint64 press(QLineEdit *field, int key, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &up);
    QCoreApplication::processEvents();
    return timer.nsecsElapsed();
}

void type(CommandBarPanel &panel, const QString &text)
{
    QLineEdit *field = panel.field();
    QList<qint64> times;
    for (const QChar letter : text) {
        const int key = letter == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A) + (letter.unicode() - u'a');
        times.append(press(field, key, QString(letter)));
    }
    qint64 empty = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        times.append(empty = press(field, Qt::Key_Backspace, QString()));
    if (!field->text().isEmpty())
        std::printf("  (the field still holds \"%s\")\n", qPrintable(field->text()));
    std::sort(times.begin(), times.end());
    std::printf("  typing %-14s median %6.2f ms, worst %6.2f ms per keystroke; back to empty %6.2f ms\n",
        qPrintable(QLatin1Char('"') + text + QLatin1Char('"')), ms(times.at(times.size() / 2)),
        ms(times.last()), ms(empty));
    std::fflush(stdout);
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
    Defaults defaults;
    AutomaticHistory history(defaults, AutomaticHistory::Sources::quiet());
    LinkedInReminder reminder(defaults);
    KeepWarmBoardSource boardSource(store, history, handoffs, reminder);
    CommandEnvironment env;
    env.store = &store;
    env.workspace = &workspace;
    env.handoffs = &handoffs;
    env.board = [source = &boardSource] { return source->board(); };
    env.outreach.currentBoard = env.board;

    // Opening the bar builds the board (once) and splits the people's names.
    QElapsedTimer timer;
    timer.start();
    CommandBarPanel panel(env);
    panel.resize(panel.sizeHint());
    panel.show();
    panel.field()->setFocus();
    QCoreApplication::processEvents();
    std::printf("%6d people, one selected in Contacts; the bar opened in %.1f ms\n", people,
        ms(timer.nsecsElapsed()));
    // VELKA_BENCH_ROUNDS types the texts that many times over, for a profile of the typing alone.
    const int rounds = std::max(1, qEnvironmentVariableIntValue("VELKA_BENCH_ROUNDS"));
    for (int round = 0; round < rounds; ++round) {
        type(panel, QStringLiteral("carla"));
        type(panel, QStringLiteral("ann coffee"));
        type(panel, QStringLiteral("new con"));
        type(panel, QStringLiteral("podcast"));
    }
    if (boardSource.builds() != 1)
        std::printf(
            "  (the board was built %llu times)\n", static_cast<unsigned long long>(boardSource.builds()));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<int> sizes = sizesFromArguments(argc, argv, { 10000, 50000 });
    for (const int size : sizes)
        run(size);
    return 0;
}
