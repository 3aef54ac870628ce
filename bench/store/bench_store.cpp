// Measures the store on generated networks of 1,000, 10,000 and 50,000
// people: loading the whole snapshot against a bare SQLite read of the same
// rows, the delay from a one-row write to the new snapshot on the main
// thread, full-text searches of common words, the resident memory of the
// loaded snapshot and the peak memory of the process.

#include "../common/generatednetwork.h"
#include "../common/samplestore.h"
#include "../common/sizes.h"
#include "platform/clock.h"
#include "store/appdatabase.h"
#include "store/fulltextsearch.h"
#include "store/network.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using bench::build;

static const char *const tables[]
    = { "contact", "interaction", "project", "ideaMark", "setting", "observedTouch", "noteReading",
          "shareOutcome", "profileChange", "savedFind", "feedSource", "feedItem", "suggestion" };

// The floor: every row of the thirteen tables stepped through with SQLite
// alone, each column's value touched, nothing decoded.
static qint64 rawRead(const QString &path, const QByteArray &key, qint64 *rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray pragma = "PRAGMA key = \"" + DatabaseKey::keyText(key).toUtf8() + "\"";
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    qint64 touched = 0;
    *rows = 0;
    for (const char *table : tables) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM \"") + table + "\"";
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++*rows;
            for (int i = 0; i < columns; ++i) {
                if (sqlite3_column_type(statement, i) == SQLITE_INTEGER)
                    touched += sqlite3_column_int64(statement, i);
                else
                    touched += sqlite3_column_bytes(statement, i);
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const qint64 elapsed = timer.nsecsElapsed();
    sqlite3_close(db);
    return touched >= 0 ? elapsed : elapsed + 1;
}

static double ms(qint64 nanoseconds)
{
    return nanoseconds / 1e6;
}

static long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The process's resident size now, in MiB, after handing freed memory back
// to the system, so what is counted is what is held.
static double residentMegabytes()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024.0;
    }
    return 0;
}

// Runs one write through the store and waits for the snapshot it makes;
// the time from starting the write to the snapshot on the main thread.
static qint64 writeToSnapshot(Store &store, const std::function<void()> &write)
{
    QEventLoop loop;
    const auto connection = QObject::connect(&store, &Store::networkChanged, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    write();
    loop.exec();
    const qint64 elapsed = timer.nsecsElapsed();
    QObject::disconnect(connection);
    return elapsed;
}

static qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

static void run(int people)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
    const QByteArray key = DatabaseKey::systemRandom(32);
    AppDatabase database = AppDatabase::openEncrypted(path, key);

    QElapsedTimer timer;
    timer.start();
    build(database, people);
    const double buildSeconds = timer.elapsed() / 1000.0;

    // Best of three, so a cold page cache does not decide the figure.
    qint64 fetchBest = std::numeric_limits<qint64>::max();
    qsizetype contacts = 0;
    for (int i = 0; i < 3; ++i) {
        timer.restart();
        const Network network
            = database.writer()->read<Network>([](db::Connection &c) { return Network::fetch(c); });
        fetchBest = std::min(fetchBest, timer.nsecsElapsed());
        contacts = network.contacts.size();
    }
    qint64 rawBest = std::numeric_limits<qint64>::max();
    qint64 rows = 0;
    for (int i = 0; i < 3; ++i)
        rawBest = std::min(rawBest, rawRead(path, key, &rows));

    // What the loaded snapshot holds: the process before the store and
    // after its first snapshot arrived.
    const double residentBefore = residentMegabytes();
    Store store(database);
    bench::waitUntilLoaded(store);
    const double residentLoaded = residentMegabytes();

    // From a one-row write to the new snapshot on the main thread: a
    // setting, a logged touch, a change to one person.
    const qint64 someone = *store.network()->contacts.at(store.network()->contacts.size() / 2).id;
    QList<qint64> settingTimes;
    QList<qint64> touchTimes;
    QList<qint64> personTimes;
    for (int i = 0; i < 5; ++i) {
        settingTimes.append(
            writeToSnapshot(store, [&] { store.setSetting(QStringLiteral("bench"), QString::number(i)); }));
        touchTimes.append(writeToSnapshot(store, [&] {
            store.logTouches(
                { Store::Touch { someone, Interaction::Kind::call, QStringLiteral("bench %1").arg(i) } });
        }));
        personTimes.append(writeToSnapshot(store, [&] {
            store.updateContact(
                someone, [i](Contact &contact) { contact.city = QStringLiteral("Bench %1").arg(i); });
        }));
    }

    // Common words of the touch notes (each in about a third of them), best
    // of five; the first search also warms the page cache.
    struct Find
    {
        QString query;
        qint64 best = std::numeric_limits<qint64>::max();
        qsizetype found = 0;
        qint64 fromMemoryBest = std::numeric_limits<qint64>::max();
        qsizetype fromMemoryFound = 0;
    };
    QList<Find> finds = { { QStringLiteral("coffee") }, { QStringLiteral("ann coffee") },
        { QStringLiteral("podcast funding") } };
    for (Find &find : finds) {
        for (int i = 0; i < 5; ++i) {
            timer.restart();
            const QList<Contact> found = store.search(find.query);
            find.best = std::min(find.best, timer.nsecsElapsed());
            find.found = found.size();
        }
    }
    // The same searches once the snapshot's words are indexed in memory (a
    // search asks for that index; the store answers from it once it is built;
    // bench_people times building it).
    store.prepareSearch();
    {
        QEventLoop wait;
        QObject::connect(&store, &Store::searchIndexReady, &wait, &QEventLoop::quit);
        wait.exec();
    }
    for (Find &find : finds) {
        for (int i = 0; i < 5; ++i) {
            timer.restart();
            const QList<Contact> found = store.search(find.query);
            find.fromMemoryBest = std::min(find.fromMemoryBest, timer.nsecsElapsed());
            find.fromMemoryFound = found.size();
        }
    }
    const double residentIndexed = residentMegabytes();

    // Where a search's time goes: the two full-text indexes alone (every
    // matching rowid stepped through), and placing the hits by the snapshot.
    qint64 indexesBest = std::numeric_limits<qint64>::max();
    qint64 placedBest = std::numeric_limits<qint64>::max();
    const QString common = *FullTextSearch::prefixPattern(finds.first().query);
    for (int i = 0; i < 5; ++i) {
        database.writer()->read<void>([&](db::Connection &c) {
            timer.restart();
            qint64 hits = 0;
            for (const char *table : { "contactFTS", "interactionFTS" }) {
                c.forEachRow(
                    QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?").arg(QLatin1String(table)),
                    { common }, [&](const db::Row &) { ++hits; });
            }
            indexesBest = std::min(indexesBest, timer.nsecsElapsed());
            timer.restart();
            FullTextSearch::search(c, common, *store.network());
            placedBest = std::min(placedBest, timer.nsecsElapsed());
        });
    }

    std::printf(
        "%6d people (%lld rows, built in %.1f s)\n", people, static_cast<long long>(rows), buildSeconds);
    std::printf("  Network::fetch          %9.1f ms (%lld people)\n", ms(fetchBest),
        static_cast<long long>(contacts));
    std::printf("  raw SQLite read         %9.1f ms\n", ms(rawBest));
    std::printf("  fetch / raw             %9.2f x\n", double(fetchBest) / double(rawBest));
    std::printf("  write to snapshot       %9.1f ms (a setting, median of 5)\n", ms(median(settingTimes)));
    std::printf("                          %9.1f ms (a logged touch)\n", ms(median(touchTimes)));
    std::printf("                          %9.1f ms (one person's city)\n", ms(median(personTimes)));
    for (const Find &find : std::as_const(finds)) {
        std::printf("  full-text search        %9.1f ms (\"%s\", %lld found)\n", ms(find.best),
            qPrintable(find.query), static_cast<long long>(find.found));
    }
    std::printf("    the indexes alone     %9.1f ms; placed by the snapshot %.1f ms (\"%s\")\n",
        ms(indexesBest), ms(placedBest), qPrintable(finds.first().query));
    for (const Find &find : std::as_const(finds)) {
        std::printf("  search from memory      %9.1f ms (\"%s\", %lld found)\n", ms(find.fromMemoryBest),
            qPrintable(find.query), static_cast<long long>(find.fromMemoryFound));
    }
    std::printf("  resident, loaded        %9.0f MiB (the snapshot %.0f MiB)\n", residentLoaded,
        residentLoaded - residentBefore);
    std::printf("  resident, words indexed %9.0f MiB\n", residentIndexed);
    std::printf("  peak memory so far      %9ld MiB\n", peakMegabytes());
    std::fflush(stdout);
}

// Writes the generated people into an existing encrypted database, for a
// look at the application itself with that many people (bench/README.md).
static int writeInto(const QString &path, const QString &keyPath, int people)
{
    QFile keyFile(keyPath);
    if (!QFile::exists(path) || !keyFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_store --into: the database or the key file is missing\n");
        return 1;
    }
    const QByteArray key = keyFile.readAll();
    try {
        build(AppDatabase::openEncrypted(path, key), people);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_store --into: %s\n", error.what());
        return 1;
    }
    std::printf("%d generated people written into %s\n", people, qPrintable(path));
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("--into"))
        return writeInto(arguments.at(2), arguments.at(3), arguments.at(4).toInt());
    const QList<int> sizes = sizesFromArguments(argc, argv, { 1000, 10000, 50000 });
    for (int size : sizes)
        run(size);
    return 0;
}
