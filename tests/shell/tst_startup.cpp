/*
 * Tests the start of the application: the options read from the environment, the order in which
 * services start, and what a launch reports after a success, a first run or a failure. The launch
 * tests fill in Launch::Options, often with lambdas in place of the database opener and the
 * seeding step, and then ask the returned Launch for its state. The first-run answer is static and
 * outlives the Launch object, so it is reset before each test. The store goes away with its
 * Launch, which the tests of the current store depend on.
 */
#include "ideas/ideas.h"
#include "ideas/matcher.h"
#include "shell/launch.h"
#include "shell/servicestarts.h"
#include "shell/startoptions.h"
#include "store/appdatabase.h"
#include "store/samplenetwork.h"
#include "store/store.h"
#include "support/fulldisk.h"
#include "support/testmain.h"

#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace tst_startup {

// Switches the contained-run marker of the environment for one scope.
class Harness
{
public:
    // Presence is saved before set() changes it, because m_was is initialised ahead of the
    // constructor body. Only presence is kept, so a marker that was set comes back with an empty
    // value.
    explicit Harness(bool on)
        : m_was(qEnvironmentVariableIsSet("VELKA_TEST_HARNESS"))
    {
        set(on);
    }
    ~Harness() { set(m_was); }

private:
    static void set(bool on)
    {
        if (on)
            qputenv("VELKA_TEST_HARNESS", "");
        else
            qunsetenv("VELKA_TEST_HARNESS");
    }
    bool m_was;
};

// Qt Test calls the private slots: initTestCase() once, and init() before each test function and
// again before each of its data rows. A slot ending in _data fills the table for the slot of the
// same name.
class TestStartUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Installed before the first test opens a database; the full-drive row below relies on it when
    // it constructs its FullDisk.
    void initTestCase() { FullDisk::install(); }
    // Without this, a row that ends as a first run could leave its answer behind for the next
    // test, and several of them expect false.
    void init() { Launch::resetFirstRun(); }
    void containedRunMarkerIsPresenceOnly();
    void servicesStartInTheirFixedOrder();
    void noServiceStartsWhenStartingIsOff();
    void throwawayLaunchIsInMemoryAndNeverAFirstRun();
    void firstRunOnlyWhenTheMarkerWasAbsent_data();
    void firstRunOnlyWhenTheMarkerWasAbsent();
    void failuresBecomeAFailedLaunch_data();
    void failuresBecomeAFailedLaunch();
    void currentStoreClearsWithTheStore();
    void textWordSetsGoOnceTheRankingIndexArrives();
};

void TestStartUp::containedRunMarkerIsPresenceOnly()
{
    {
        const Harness harness(true); // an empty value counts
        const StartOptions contained = StartOptions::fromEnvironment();
        QVERIFY(contained.throwawayData);
        QVERIFY(contained.settingsInMemory);
        QVERIFY(!contained.singleInstance);
        QVERIFY(!contained.restoresWindowState);
        QVERIFY(!contained.startsServices);
        QVERIFY(!contained.tidiesTheAccount);
        QVERIFY(!contained.reachesTheDesktop);
    }
    // Removes the marker for the rest of the function, so the ordinary options are read even when
    // the test program itself was started with it.
    const Harness off(false);
    const StartOptions normal = StartOptions::fromEnvironment();
    QVERIFY(!normal.throwawayData);
    QVERIFY(!normal.settingsInMemory);
    QVERIFY(normal.singleInstance);
    QVERIFY(normal.restoresWindowState);
    QVERIFY(normal.startsServices);
    QVERIFY(normal.tidiesTheAccount);
    QVERIFY(normal.reachesTheDesktop);
}

void TestStartUp::servicesStartInTheirFixedOrder()
{
    // Filled by the starters themselves, so the calls really made can be compared with the list
    // that startAll() returns.
    QList<ServiceStarts::Service> ran;
    ServiceStarts starts;
    // Installed out of order; started in the table's order, the MCP listener last.
    const QList<ServiceStarts::Service> order = ServiceStarts::order();
    // Installing backwards makes the two possible orders exact opposites: starting in order of
    // installation would fail both comparisons below.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        const ServiceStarts::Service service = *it;
        // The service is captured by value because the loop variable is gone by the time
        // startAll() runs the lambda.
        starts.install(service, [&ran, service] { ran.append(service); });
    }
    QCOMPARE(starts.startAll(), order);
    QCOMPARE(ran, order);
    // The comparisons above take both sides from the same table and would pass after a reordering.
    // These fixed positions, 0, 3, 6 and the last, would not.
    QCOMPARE(order.first(), ServiceStarts::Service::quickCapture);
    QCOMPARE(order.at(3), ServiceStarts::Service::nudges);
    QCOMPARE(order.last(), ServiceStarts::Service::mcpListener);
    QCOMPARE(ServiceStarts::name(order.at(6)), QStringLiteral("DesktopSearch"));

    // Services not built yet are simply absent.
    ServiceStarts some;
    some.install(ServiceStarts::Service::mcpListener, [&ran] { ran.clear(); });
    some.install(ServiceStarts::Service::nudges, [] {});
    // The listener was installed first yet is reported second, and services without a starter
    // leave no gap in the list.
    QCOMPARE(some.startAll(),
        (QList<ServiceStarts::Service> {
            ServiceStarts::Service::nudges, ServiceStarts::Service::mcpListener }));
}

void TestStartUp::noServiceStartsWhenStartingIsOff()
{
    bool ran = false;
    ServiceStarts starts;
    starts.setStarting(false);
    starts.install(ServiceStarts::Service::quickCapture, [&ran] { ran = true; });
    // The starter is installed, so an empty result comes from setStarting(false) and not from
    // having nothing to start.
    QVERIFY(starts.startAll().isEmpty());
    QVERIFY(!ran);
}

void TestStartUp::throwawayLaunchIsInMemoryAndNeverAFirstRun()
{
    Launch::Options options;
    options.throwaway = true;
    bool openedStored = false;
    // The flag is needed beside the exception: a launch turns an exception from the opener into a
    // failed launch, so the throw would never reach the test by itself.
    options.openDatabase = [&openedStored]() -> AppDatabase {
        openedStored = true;
        throw std::runtime_error("the stored database must not be opened");
    };
    // Returning true reports the marker as absent, which makes an ordinary launch a first run. The
    // false expected below therefore comes from throwaway alone.
    options.seedIfNeeded = [](db::Connection &) { return true; };
    const Launch launch = Launch::open(options);
    QVERIFY(launch.isReady());
    QVERIFY(launch.store());
    QVERIFY(!openedStored);
    QVERIFY(!Launch::isFirstRun());
}

void TestStartUp::firstRunOnlyWhenTheMarkerWasAbsent_data()
{
    QTest::addColumn<bool>("throwaway");
    QTest::addColumn<bool>("markerAbsent");
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("first ordinary launch") << false << true << true;
    QTest::newRow("later launch") << false << false << false;
    // The marker is absent as in the first row, but throwaway overrules it.
    QTest::newRow("throwaway") << true << true << false;
}

void TestStartUp::firstRunOnlyWhenTheMarkerWasAbsent()
{
    QFETCH(bool, throwaway);
    QFETCH(bool, markerAbsent);
    Launch::Options options;
    options.throwaway = throwaway;
    // The stored database of this test is an in-memory one too: nothing touches the user's data.
    options.openDatabase = [] { return AppDatabase::inMemory(); };
    int seeds = 0;
    options.seedIfNeeded = [&seeds, markerAbsent](db::Connection &) {
        ++seeds;
        return markerAbsent;
    };
    const Launch launch = Launch::open(options);
    QVERIFY(launch.isReady());
    // Seeding is asked for exactly once per launch, in the throwaway row too.
    QCOMPARE(seeds, 1);
    QTEST(Launch::isFirstRun(), "firstRun");
    QCOMPARE(Launch::sampleJustSeeded(), Launch::isFirstRun());
}

void TestStartUp::failuresBecomeAFailedLaunch_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("message");
    // For opening and seeding, the expected message is the text of the exception thrown by the
    // test. The full-drive row throws nothing itself, so its message has to come from the failing
    // database.
    QTest::newRow("opening") << "opening"
                             << "Velka couldn’t read the key for your data from the keyring.";
    QTest::newRow("seeding") << "seeding"
                             << "The sample didn’t fit.";
    // The first thing a start on a full drive meets is the shared memory beside the database.
    QTest::newRow("a full drive") << "full drive"
                                  << "There isn’t enough space on that drive.";
}

void TestStartUp::failuresBecomeAFailedLaunch()
{
    QFETCH(QString, failing);
    QFETCH(QString, message);
    Launch::Options options;
    // Declared before the FullDisk and the Launch, so it is destroyed after both and the folder is
    // removed last.
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("velka.sqlite"));
    const QByteArray key(32, '\x5a');
    std::optional<FullDisk> full;
    if (failing == u"opening") {
        options.openDatabase = []() -> AppDatabase {
            throw std::runtime_error("Velka couldn’t read the key for your data from the keyring.");
        };
    } else if (failing == u"seeding") {
        options.openDatabase = [] { return AppDatabase::inMemory(); };
        options.seedIfNeeded
            = [](db::Connection &) -> bool { throw std::runtime_error("The sample didn’t fit."); };
    } else {
        // Creates the file while there is still room; the returned database is a temporary and is
        // gone at the end of the statement. Only then does the drive become full, so the launch
        // meets the error while opening an existing file with the right key.
        AppDatabase::openEncrypted(file, key);
        full.emplace();
        options.openDatabase = [&] { return AppDatabase::openEncrypted(file, key); };
    }
    const Launch launch = Launch::open(options);
    QVERIFY(!launch.isReady());
    QVERIFY(!launch.store());
    QCOMPARE(launch.message(), message);
    QVERIFY(!Launch::isFirstRun());
}

void TestStartUp::currentStoreClearsWithTheStore()
{
    {
        const Launch launch = Launch::open(true);
        QVERIFY(launch.isReady());
        setCurrentStore(launch.store());
        QCOMPARE(currentStore(), launch.store());
    }
    // Checked after the block, when the Launch and its store are gone: the global pointer must be
    // null by then and not point at a destroyed store.
    QCOMPARE(currentStore(), nullptr);
}

void TestStartUp::textWordSetsGoOnceTheRankingIndexArrives()
{
    // A find ranked before the first run ends is ranked over everyone's texts, and their word sets
    // are kept for the next such ranking: with many people, hundreds of MiB that nothing reads
    // once the runs hand over a ranking index.
    Launch::Options options;
    options.throwaway = true;
    options.seedIfNeeded = [](db::Connection &connection) { return SampleNetwork::seedIfNeeded(connection); };
    const Launch launch = Launch::open(options);
    QVERIFY(launch.isReady());
    Store *store = launch.store();
    // The ideas arrive some time after the launch, so this keeps the event loop running until they
    // are there or the wait times out.
    QTRY_VERIFY(store->ideas());
    QVERIFY(store->ideas()->ranking);

    // Puts a word set into the cache by hand, so that there is something to drop.
    Matcher::wordSet(QStringLiteral("coffee about the launch of the design tools"));
    QVERIFY(Matcher::wordSetCacheSize() > 0);
    // The name and value don't matter; the write is the change after which the cache must become
    // empty. That doesn't happen within the call, hence the waiting comparison.
    store->setSetting(QStringLiteral("testWordSets"), QStringLiteral("1"));
    QTRY_COMPARE(Matcher::wordSetCacheSize(), 0);
}

VELKA_TEST_GUILESS_MAIN(TestStartUp)
} // namespace tst_startup
#include "tst_startup.moc"
