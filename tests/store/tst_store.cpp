#include "store/appdatabase.h"
#include "store/contact.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

// Stand-ins for the engines' results: the store only passes them around. They complete the
// store's own declarations, so they live where those do.
struct Ideas
{
    qsizetype people = 0;
    // Handed over before the run was done.
    bool early = false;
};
struct FeedFits
{
};

namespace tst_store {

static Contact person(const QString &first)
{
    Contact contact;
    contact.firstName = first;
    return contact;
}

class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstSnapshotLoadsWithoutNetworkChange()
    {
        Store store(AppDatabase::inMemory());
        QSignalSpy networkSpy(&store, &Store::networkChanged);
        QSignalSpy loadedSpy(&store, &Store::loadedChanged);
        QVERIFY(!store.isLoaded());
        QVERIFY(store.network());
        QVERIFY(store.network()->contacts.isEmpty());
        QTRY_VERIFY(store.isLoaded());
        QCOMPARE(loadedSpy.count(), 1);
        QCOMPARE(networkSpy.count(), 0);
        QVERIFY(!store.ideas());
        QVERIFY(store.observationError().isEmpty());
    }

    void writesReachTheSnapshot()
    {
        Store store(AppDatabase::inMemory());
        QTRY_VERIFY(store.isLoaded());
        QSignalSpy networkSpy(&store, &Store::networkChanged);
        auto added = store.addContact(person(QStringLiteral("Ada")));
        added.waitForFinished();
        QVERIFY(added.result() > 0);
        QTRY_COMPARE(store.network()->contacts.size(), 1);
        QCOMPARE(store.network()->contacts.first().id, std::optional<qint64>(added.result()));
        QCOMPARE(networkSpy.count(), 1);

        // Rewriting the row with the same values shows nothing new.
        Contact same = store.network()->contacts.first();
        store.saveContact(same).waitForFinished();
        store.setSetting(QStringLiteral("k"), QStringLiteral("v")).waitForFinished();
        QTRY_COMPARE(store.network()->settings.value(QStringLiteral("k")), QStringLiteral("v"));
        QCOMPARE(networkSpy.count(), 2);
    }

    void observationErrorIsPublished()
    {
        // A database without the schema: the very first fetch fails.
        Store store(AppDatabase(db::DatabaseQueue::inMemory()));
        QSignalSpy errorSpy(&store, &Store::observationErrorChanged);
        QTRY_VERIFY(!store.observationError().isEmpty());
        QCOMPARE(errorSpy.count(), 1);
        QVERIFY(!store.isLoaded());
        QVERIFY(store.network()->contacts.isEmpty());
    }

    void observationErrorAfterLoadKeepsSnapshot()
    {
        Store store(AppDatabase::inMemory());
        store.addContact(person(QStringLiteral("Ada"))).waitForFinished();
        QTRY_COMPARE(store.network()->contacts.size(), 1);
        store.write<void>([](db::Connection &c) { c.execute(QStringLiteral("DROP TABLE savedFind")); })
            .waitForFinished();
        QTRY_VERIFY(!store.observationError().isEmpty());
        QVERIFY(store.isLoaded());
        QCOMPARE(store.network()->contacts.size(), 1);
        // Writes still commit; they just no longer reach the snapshot.
        auto later = store.addContact(person(QStringLiteral("Bo")));
        later.waitForFinished();
        QVERIFY(later.result() > 0);
    }

    void recomputeRunsPerSnapshotAndPublishesChanges()
    {
        Store store(AppDatabase::inMemory());
        std::atomic_int runs = 0;
        store.setRecompute(
            [&](std::shared_ptr<const Network> network, const Derived &previous, const std::atomic_bool &) {
                ++runs;
                Derived derived = previous;
                if (!previous.ideas || previous.ideas->people != network->contacts.size())
                    derived.ideas = std::make_shared<const Ideas>(Ideas { network->contacts.size() });
                return derived;
            });
        QSignalSpy ideasSpy(&store, &Store::ideasChanged);
        QTRY_VERIFY(store.ideas());
        QCOMPARE(store.ideas()->people, 0);
        QCOMPARE(ideasSpy.count(), 1);

        store.addContact(person(QStringLiteral("Ada"))).waitForFinished();
        QTRY_COMPARE(store.ideas()->people, 1);
        QCOMPARE(ideasSpy.count(), 2);

        // A snapshot whose ideas come out equal publishes nothing.
        const int before = runs;
        store.setSetting(QStringLiteral("k"), QStringLiteral("v")).waitForFinished();
        QTRY_VERIFY(runs > before);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(ideasSpy.count(), 2);
        QVERIFY(!store.feedFits());
    }

    // A store going away cancels a running recomputation and waits for it, so
    // the engine it calls is never used after the store.
    void destructionWaitsForARunningRecompute()
    {
        std::atomic_bool started = false;
        std::atomic_bool finished = false;
        {
            Store store(AppDatabase::inMemory());
            QTRY_VERIFY(store.isLoaded());
            store.setRecompute([&](std::shared_ptr<const Network>, const Derived &previous,
                                   const std::atomic_bool &cancelled) {
                started = true;
                while (!cancelled.load())
                    QThread::yieldCurrentThread();
                QThread::msleep(20); // still busy a little after the cancellation
                finished = true;
                return previous;
            });
            QTRY_VERIFY(started.load());
        }
        QVERIFY(finished.load());
    }

    // A run under way is never started over by a newer snapshot (a write the engine does not read
    // would cost the whole first run again): it finishes and is published, and one run after it
    // takes every snapshot that came meanwhile.
    void aRunUnderWayFinishesAndOneRunTakesWhatCameMeanwhile()
    {
        Store store(AppDatabase::inMemory());
        QTRY_VERIFY(store.isLoaded());
        QSemaphore release;
        std::atomic_bool blocked = false;
        std::atomic_bool oldRunSawCancel = false;
        QMutex mutex;
        QList<qsizetype> runs;
        store.setRecompute(
            [&](std::shared_ptr<const Network> network, const Derived &, const std::atomic_bool &cancelled) {
                if (network->contacts.size() == 1) {
                    blocked = true;
                    release.acquire();
                    oldRunSawCancel = cancelled.load();
                }
                QMutexLocker lock(&mutex);
                runs.append(network->contacts.size());
                return Derived { std::make_shared<const Ideas>(Ideas { network->contacts.size() }), nullptr };
            });
        QTRY_VERIFY(store.ideas());

        store.addContact(person(QStringLiteral("Ada"))).waitForFinished();
        QTRY_VERIFY(blocked.load());
        QCOMPARE(store.ideas()->people, 0);
        QSignalSpy ideasSpy(&store, &Store::ideasChanged);
        store.addContact(person(QStringLiteral("Bo"))).waitForFinished();
        QTRY_COMPARE(store.network()->contacts.size(), 2);
        store.addContact(person(QStringLiteral("Cy"))).waitForFinished();
        QTRY_COMPARE(store.network()->contacts.size(), 3);
        QCOMPARE(store.ideas()->people, 0);

        release.release();
        QTRY_COMPARE(store.ideas() ? store.ideas()->people : 0, 3);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!oldRunSawCancel.load());
        QCOMPARE(ideasSpy.count(), 2);
        QMutexLocker lock(&mutex);
        QCOMPARE(runs, (QList<qsizetype> { 0, 1, 3 }));
    }

    // A run from nothing may hand over what it has before it is done: the store publishes it at
    // once and the run's own ideas after it. A snapshot that comes meanwhile waits for the run and
    // is worked out after it; a person's new lines wait for ideas that are not early.
    void earlyIdeasComeFirstAndTheRunsOwnReplaceThem()
    {
        EncryptedStore data;
        QVERIFY(data.loaded());
        Store &store = *data.store;
        const Contact ada = data.add(person(QStringLiteral("Ada")));
        QSemaphore gate;
        QMutex mutex;
        QList<std::pair<qsizetype, bool>> published;
        connect(&store, &Store::ideasChanged, &store, [&] {
            published.append({ store.ideas()->people, store.ideas()->early });
        });
        store.setRecompute([&](std::shared_ptr<const Network> network, const Derived &previous,
                               const RecomputeRun &run) {
            const qsizetype people = network->contacts.size();
            // As the engine does: only a run with nothing complete shown hands over early.
            if (!previous.ideas || previous.ideas->early) {
                run.publishEarly(Derived { std::make_shared<const Ideas>(Ideas { people, true }), nullptr });
                gate.tryAcquire(1, 60000);
            }
            return Derived { std::make_shared<const Ideas>(Ideas { people }), nullptr };
        });
        store.setPersonLines([](const Ideas &ideas, qint64) {
            QMap<QString, QString> lines;
            if (!ideas.early)
                lines.insert(QStringLiteral("intro:1-2"), QStringLiteral("line"));
            return lines;
        });
        QTRY_VERIFY(store.ideas() && store.ideas()->early);
        QCOMPARE(store.ideas()->people, 1);
        QVERIFY(!store.isWorkingOutFirstIdeas());

        // A write while the run is under way: the early ideas stay, and the person's new lines wait.
        const QFuture<QList<Store::IdeaLine>> lines = store.connections(nullptr, *ada.id);
        data.add(person(QStringLiteral("Bo")));
        QCOMPARE(store.network()->contacts.size(), 2);
        QVERIFY(store.ideas()->early);
        QVERIFY(!lines.isFinished());

        gate.release();
        QTRY_COMPARE(published.size(), 3);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(published, (QList<std::pair<qsizetype, bool>> { { 1, true }, { 1, false }, { 2, false } }));
        QCOMPARE(await(lines).size(), 1);
    }

    // Early ideas belong to the run under way: those of a run the store no longer waits for (its
    // engine was replaced) never replace the ideas of the run after it, early or not.
    void earlyIdeasOfAnOlderRunAreDropped()
    {
        EncryptedStore data;
        QVERIFY(data.loaded());
        Store &store = *data.store;
        data.add(person(QStringLiteral("Ada")));
        QSemaphore oldGate;
        QSemaphore newGate;
        std::atomic_bool blocked = false;
        std::atomic_bool handedOver = false;
        store.setRecompute([&](std::shared_ptr<const Network>, const Derived &, const RecomputeRun &run) {
            blocked = true;
            oldGate.tryAcquire(1, 60000);
            run.publishEarly(Derived { std::make_shared<const Ideas>(Ideas { 99, true }), nullptr });
            handedOver = true;
            return Derived { std::make_shared<const Ideas>(Ideas { 99 }), nullptr };
        });
        QTRY_VERIFY(blocked.load());
        QList<std::pair<qsizetype, bool>> published;
        connect(&store, &Store::ideasChanged, &store, [&] {
            published.append({ store.ideas()->people, store.ideas()->early });
        });
        store.setRecompute(
            [&](std::shared_ptr<const Network> network, const Derived &, const RecomputeRun &run) {
                const qsizetype people = network->contacts.size();
                run.publishEarly(Derived { std::make_shared<const Ideas>(Ideas { people, true }), nullptr });
                newGate.tryAcquire(1, 60000);
                return Derived { std::make_shared<const Ideas>(Ideas { people }), nullptr };
            });
        QTRY_VERIFY(store.ideas());

        // The old run hands over while the new one is under way.
        oldGate.release();
        QTRY_VERIFY(handedOver.load());
        QCoreApplication::processEvents();
        QCOMPARE(store.ideas()->people, 1);

        newGate.release();
        QTRY_VERIFY(!store.ideas()->early);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(published, (QList<std::pair<qsizetype, bool>> { { 1, true }, { 1, false } }));
    }

    void searchAndPeople()
    {
        Store store(AppDatabase::inMemory());
        Contact ann = person(QStringLiteral("Ann"));
        ann.lastName = QStringLiteral("Lee");
        const qint64 annId = store.addContact(ann).result();
        const qint64 boId = store.addContact(person(QStringLiteral("Bo"))).result();
        store.logTouches({ Store::Touch { boId, Interaction::Kind::call, QStringLiteral("Annual review") } })
            .waitForFinished();
        QTRY_COMPARE(store.network()->contacts.size(), 2);
        QTRY_COMPARE(store.network()->historyByContact.size(), 1);

        QCOMPARE(store.search(QStringLiteral("  \n")).size(), 2);
        const QList<Contact> found = store.search(QStringLiteral("ann"));
        QCOMPARE(found.size(), 2); // Ann by name, Bo by a note
        QCOMPARE(store.search(QStringLiteral("lee")).size(), 1);
        QVERIFY(store.search(QStringLiteral("?!")).isEmpty());
        QCOMPARE(store.people({ boId }).size(), 1);
        QCOMPARE(store.people({ annId, boId, 999 }).size(), 2);

        store.closeDatabase();
        QVERIFY(store.search(QStringLiteral("ann")).isEmpty());
    }

    void keepWarmItem_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind"); // -1 none, 0 intro, 1 project
        QTest::addColumn<qint64>("project");
        QTest::newRow("intro") << "intro:3-17" << 0 << qint64(0);
        QTest::newRow("ask") << "ask:4:17" << 1 << qint64(4);
        QTest::newRow("ask empty pieces") << "ask::4:17" << 1 << qint64(4);
        QTest::newRow("signed") << "ask:-4:17" << 1 << qint64(-4);
        QTest::newRow("not a number") << "ask:x:17" << -1 << qint64(0);
        QTest::newRow("two pieces") << "ask:4" << -1 << qint64(0);
        QTest::newRow("four pieces") << "ask:4:17:2" << -1 << qint64(0);
        QTest::newRow("invite") << "invite:4:17" << -1 << qint64(0);
        QTest::newRow("intro ask") << "introAsk:intro:3-17:5" << -1 << qint64(0);
        QTest::newRow("job") << "job:2" << -1 << qint64(0);
        QTest::newRow("out of range") << "ask:99999999999999999999:1" << -1 << qint64(0);
        QTest::newRow("space") << "ask: 4:1" << -1 << qint64(0);
    }

    void keepWarmItem()
    {
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(qint64, project);
        const auto target = Store::keepWarmItem(key);
        if (kind < 0) {
            QVERIFY(!target);
            return;
        }
        QVERIFY(target);
        if (kind == 0) {
            QCOMPARE(target->kind, Store::BoardTarget::Kind::intro);
            QCOMPARE(target->introKey, key);
        } else {
            QCOMPARE(target->kind, Store::BoardTarget::Kind::project);
            QCOMPARE(target->projectId, project);
        }
    }

    void normalizedTags()
    {
        const QStringList tags = { QStringLiteral(" Design"), QStringLiteral("design "), QString(),
            QStringLiteral("AI"), QStringLiteral("ai"), QStringLiteral("  ") };
        QCOMPARE(
            Store::normalizedTags(tags), (QStringList { QStringLiteral("design"), QStringLiteral("ai") }));
    }

    void connectionsReportOnlyNewKeysInKeyOrder()
    {
        Store store(AppDatabase::inMemory());
        useFakeEngine(store, nullptr);
        const auto before = std::make_shared<const Ideas>(Ideas { 1 });
        await(store.addContact(person(QStringLiteral("A"))));
        await(store.addContact(person(QStringLiteral("B"))));
        await(store.addContact(person(QStringLiteral("C"))));
        // Asked right after the write: the answer comes from the store's own run over a snapshot
        // that holds it.
        const QList<Store::IdeaLine> lines = await(store.connections(before, 3));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).key, QStringLiteral("ask:10:3"));
        QCOMPARE(lines.at(1).key, QStringLiteral("ask:4:3"));
        QCOMPARE(store.ideas()->people, 3);

        // Without an engine there is nothing new.
        Store bare(AppDatabase::inMemory());
        QVERIFY(await(bare.connections(nullptr, 1)).isEmpty());
    }

    // The answer waits for the run after the write, however long the engine takes.
    void connectionsWaitForTheRunAfterTheWrite()
    {
        Store store(AppDatabase::inMemory());
        QSemaphore gate;
        useFakeEngine(store, &gate);
        const auto before = std::make_shared<const Ideas>(Ideas { 1 });
        await(store.addContact(person(QStringLiteral("A"))));
        await(store.addContact(person(QStringLiteral("B"))));
        QTRY_COMPARE(store.ideas() ? store.ideas()->people : 0, 2);
        await(store.addContact(person(QStringLiteral("C"))));
        const QFuture<QList<Store::IdeaLine>> lines = store.connections(before, 3);
        flush();
        QVERIFY(!lines.isFinished());
        gate.release();
        QCOMPARE(await(lines).size(), 2);

        // A store that goes while one waits answers no lines.
        auto doomed = std::make_unique<Store>(AppDatabase::inMemory());
        useFakeEngine(*doomed, &gate);
        await(doomed->addContact(person(QStringLiteral("A"))));
        await(doomed->addContact(person(QStringLiteral("B"))));
        await(doomed->addContact(person(QStringLiteral("C"))));
        const QFuture<QList<Store::IdeaLine>> unanswered = doomed->connections(before, 3);
        gate.release(2);
        doomed.reset();
        QVERIFY(unanswered.isFinished());
        QVERIFY(await(unanswered).isEmpty());
    }

private:
    // A fake engine: one line per stored person, keyed by the first name. With a gate, a run over
    // three or more people waits for the gate.
    static void useFakeEngine(Store &store, QSemaphore *gate)
    {
        store.setRecompute(
            [gate](std::shared_ptr<const Network> network, const Derived &, const std::atomic_bool &) {
                if (gate && network->contacts.size() >= 3)
                    gate->acquire();
                return Derived { std::make_shared<const Ideas>(Ideas { network->contacts.size() }), nullptr };
            });
        store.setPersonLines([](const Ideas &ideas, qint64) {
            QMap<QString, QString> lines;
            static const QStringList keys
                = { QStringLiteral("intro:1-2"), QStringLiteral("ask:4:3"), QStringLiteral("ask:10:3") };
            for (qsizetype i = 0; i < std::min<qsizetype>(ideas.people, keys.size()); ++i)
                lines.insert(keys.at(i), QStringLiteral("line %1").arg(i));
            return lines;
        });
    }
};

VELKA_TEST_GUILESS_MAIN(TestStore)
} // namespace tst_store
#include "tst_store.moc"
