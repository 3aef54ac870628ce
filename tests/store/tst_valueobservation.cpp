/*
 * Exercises value observations against a real SQLite database: a fetch function runs after
 * commits, and its result reaches a callback on the main thread if it differs from the last one
 * delivered. A typical test builds a writer with a small schema, starts an observation, commits
 * through the writer, then spins the event loop until the expected value arrives. Writes that
 * should produce nothing are followed by one that does, or by a second observation, so silence can
 * be checked without sleeping. Callbacks write into locals of the test, so those locals are
 * declared ahead of the observation and outlive it.
 */
#include "store/db/valueobservation.h"
#include "support/testmain.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace tst_valueobservation {

using namespace db;

namespace {

// Tests observe `item`; `other` exists so that a commit can leave the observed value untouched.
// NOT NULL on `name` is relied on to make a write fail, and AUTOINCREMENT on a fresh table gives
// ids 1, 2, 3 in insertion order, which the refetch test compares literally.
void createItems(Connection &c)
{
    c.execute(QStringLiteral("CREATE TABLE item (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);"
                             "CREATE TABLE other (id INTEGER PRIMARY KEY)"));
}

// Makes one write call per item, so two calls are two separate commits for an observation. The
// lambda holds `name` by reference and therefore has to run before `write` returns.
void insertItem(DatabaseWriter &writer, const QString &name)
{
    writer.write<void>(
        [&](Connection &c) { c.execute(QStringLiteral("INSERT INTO item (name) VALUES (?1)"), { name }); });
}

// The ORDER BY matters: SQLite promises no row order without it, and two fetches of the same rows
// must yield equal lists for duplicates to be recognised.
QStringList fetchNames(Connection &c)
{
    QStringList names;
    for (const Row &row : c.fetchAll(QStringLiteral("SELECT name FROM item ORDER BY id")))
        names.append(row.text(u"name"));
    return names;
}

// What an observation handed to the main thread.
struct Recorder
{
    QList<QStringList> values;
    QList<DatabaseError> errors;
    // Gets one entry per value, in the same order as `values`.
    QList<bool> onMainThread;

    // The returned callback captures `this`, so a Recorder must stay in place and outlive the
    // observation using it.
    std::function<void(const QStringList &)> onChange()
    {
        return [this](const QStringList &value) {
            // Compares with the thread the application object lives in, so a callback run directly
            // on a fetching thread records false.
            onMainThread.append(QThread::currentThread() == QCoreApplication::instance()->thread());
            values.append(value);
        };
    }
    std::function<void(const DatabaseError &)> onError()
    {
        return [this](const DatabaseError &error) { errors.append(error); };
    }
};

} // namespace

// Qt Test runs the private slots in declaration order and calls a matching `_data` slot first to
// supply rows. The object is also the context passed to each observation. Q_OBJECT in a .cpp file
// is why the .moc include must stay at the end.
class TestValueObservation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliversFirstValueThenOnePerCommit_data();
    void deliversFirstValueThenOnePerCommit();
    void dropsValuesEqualToTheLastDelivered();
    void deliversInOrderAndEndsOnTheFinalState_data();
    void deliversInOrderAndEndsOnTheFinalState();
    void errorEndsTheObservation();
    void cancellingStopsDeliveries();
    void cancellingWaitsForTheFetchUnderWay_data();
    void cancellingWaitsForTheFetchUnderWay();
    void sharedSnapshotsCompareByValue();
    void refetchPatchesTheLastValue_data();
    void refetchPatchesTheLastValue();

private:
    // Any kind other than "pool" yields the in-memory queue. The schema is written before the
    // writer is returned, so the first fetch of an observation already finds its tables.
    std::shared_ptr<DatabaseWriter> makeWriter(const QString &kind)
    {
        std::shared_ptr<DatabaseWriter> writer;
        if (kind == QLatin1String("pool")) {
            Configuration config;
            config.key = QByteArray(32, '\x11');
            // The counter is raised before use, giving observed-1.sqlite, then observed-2.sqlite;
            // a new name per call keeps one test's rows out of the next.
            writer = DatabasePool::open(
                m_dir.filePath(QStringLiteral("observed-%1.sqlite").arg(++m_files)), config);
        } else {
            writer = DatabaseQueue::inMemory();
        }
        writer->write<void>(createItems);
        return writer;
    }

    // Shared by the pool databases of all tests and removed with the test object, after the
    // writers held as test locals are gone.
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestValueObservation::deliversFirstValueThenOnePerCommit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pool") << QStringLiteral("pool");
    QTest::newRow("queue") << QStringLiteral("queue");
}

void TestValueObservation::deliversFirstValueThenOnePerCommit()
{
    QFETCH(QString, kind);
    auto writer = makeWriter(kind);
    // Written before the observation starts, so the first value must come from reading existing
    // rows rather than from a commit.
    insertItem(*writer, QStringLiteral("a"));

    Recorder recorder;
    ValueObservation observation = ValueObservation::start<QStringList>(
        writer, fetchNames, this, recorder.onChange(), recorder.onError());
    QVERIFY(observation.isActive());
    QTRY_COMPARE(recorder.values.size(), 1);
    QCOMPARE(recorder.values.last(), QStringList { QStringLiteral("a") });

    insertItem(*writer, QStringLiteral("b"));
    // Waiting here before the next write keeps the two commits from being folded into one value,
    // which makes an exact count possible.
    QTRY_COMPARE(recorder.values.size(), 2);
    QCOMPARE(recorder.values.last(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));

    // An asynchronous write is observed the same way.
    writer
        ->asyncWrite<void>(
            [](Connection &c) { c.execute(QStringLiteral("DELETE FROM item WHERE name = 'a'")); })
        .waitForFinished();
    // `waitForFinished` covers the write alone; the value still needs the event loop, which
    // QTRY_COMPARE runs while it retries.
    QTRY_COMPARE(recorder.values.size(), 3);
    QCOMPARE(recorder.values.last(), QStringList { QStringLiteral("b") });

    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(recorder.onMainThread, (QList<bool> { true, true, true }));
}

void TestValueObservation::dropsValuesEqualToTheLastDelivered()
{
    auto writer = makeWriter(QStringLiteral("pool"));
    Recorder recorder;
    ValueObservation observation = ValueObservation::start<QStringList>(
        writer, fetchNames, this, recorder.onChange(), recorder.onError());
    QTRY_COMPARE(recorder.values.size(), 1);
    QCOMPARE(recorder.values.first(), QStringList());

    // Commits that leave the observed value as it was: another table, a row
    // rewritten with its own values, a rolled-back write.
    writer->write<void>(
        [](Connection &c) { c.execute(QStringLiteral("INSERT INTO other (id) VALUES (1)")); });
    insertItem(*writer, QStringLiteral("x"));
    writer->write<void>([](Connection &c) { c.execute(QStringLiteral("UPDATE item SET name = name")); });
    // The NULL breaks the NOT NULL constraint, so the whole write throws and the row 'gone'
    // inserted just before it is rolled back too.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, writer->write<void>([](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO item (name) VALUES ('gone')"));
        c.execute(QStringLiteral("INSERT INTO item (name) VALUES (NULL)"));
    }));
    insertItem(*writer, QStringLiteral("y"));
    QTRY_COMPARE(recorder.values.last(), (QStringList { QStringLiteral("x"), QStringLiteral("y") }));

    // Fetches are delivered in order, so anything the unchanged commits had
    // produced would show up before the last value.
    const QList<QStringList> expected {
        {},
        { QStringLiteral("x") },
        { QStringLiteral("x"), QStringLiteral("y") },
    };
    // Only the ends are fixed. The value holding just "x" may be folded into the next one, so two
    // or three deliveries are both valid.
    QCOMPARE(recorder.values.first(), expected.first());
    QCOMPARE(recorder.values.last(), expected.last());
    for (int i = 1; i < recorder.values.size(); ++i)
        QVERIFY(recorder.values[i] != recorder.values[i - 1]);
    QVERIFY(!recorder.values.contains(QStringList { QStringLiteral("gone") }));
}

void TestValueObservation::deliversInOrderAndEndsOnTheFinalState_data()
{
    deliversFirstValueThenOnePerCommit_data();
}

void TestValueObservation::deliversInOrderAndEndsOnTheFinalState()
{
    QFETCH(QString, kind);
    auto writer = makeWriter(kind);
    // Filled on the main thread by the change callback, so it needs no lock.
    QList<qint64> counts;
    ValueObservation observation = ValueObservation::start<qint64>(
        writer,
        [](Connection &c) { return c.fetchValue(QStringLiteral("SELECT count(*) FROM item")).toLongLong(); },
        this, [&](const qint64 &count) { counts.append(count); },
        [](const DatabaseError &) { QFAIL("unexpected error"); });

    // A burst of writes while the main thread is busy: values may be folded
    // together, but arrive in commit order and always reach the final state.
    QList<QFuture<void>> writes;
    for (int i = 0; i < 60; ++i) {
        // `i` is captured by value because the write may run after the loop has moved on.
        writes.append(writer->asyncWrite<void>([i](Connection &c) {
            c.execute(QStringLiteral("INSERT INTO item (name) VALUES (?1)"), { QString::number(i) });
        }));
    }
    for (QFuture<void> &write : writes)
        write.waitForFinished();
    // The conditional keeps `last()` from being called on an empty list; -1 cannot equal a row
    // count, so the macro goes on retrying.
    QTRY_COMPARE(counts.isEmpty() ? -1 : counts.last(), 60);
    // Every write adds a row, so delivered counts must strictly rise: 0, 17, 60 passes, while 17,
    // 17 or 17, 12 fails.
    for (int i = 1; i < counts.size(); ++i)
        QVERIFY2(counts[i] > counts[i - 1], "values arrived out of order or repeated");
}

void TestValueObservation::errorEndsTheObservation()
{
    auto writer = makeWriter(QStringLiteral("queue"));
    Recorder recorder;
    ValueObservation observation = ValueObservation::start<QStringList>(
        writer,
        [](Connection &c) {
            const QStringList names = fetchNames(c);
            // The first fetch sees an empty table and succeeds; the one after "bad" is inserted
            // throws, and the exception arrives through the error callback in place of a value.
            if (names.contains(QStringLiteral("bad")))
                throw DecodingError(QStringLiteral("The row does not fit."));
            return names;
        },
        this, recorder.onChange(), recorder.onError());
    QTRY_COMPARE(recorder.values.size(), 1);

    insertItem(*writer, QStringLiteral("bad"));
    QTRY_COMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.errors.first().message(), QStringLiteral("The row does not fit."));
    QVERIFY(!observation.isActive());

    // Later commits are no longer observed; the error is not repeated.
    writer->write<void>([](Connection &c) { c.execute(QStringLiteral("DELETE FROM item")); });
    insertItem(*writer, QStringLiteral("good"));
    // The next observation (started after those writes) sees their result,
    // which also shows that nothing was pending for the ended one.
    Recorder later;
    ValueObservation next
        = ValueObservation::start<QStringList>(writer, fetchNames, this, later.onChange(), later.onError());
    QTRY_COMPARE(later.values.size(), 1);
    // Runs whatever is still queued for the main thread, so a late delivery to the ended
    // observation would show in the counts below.
    QCoreApplication::processEvents();
    QCOMPARE(recorder.values.size(), 1);
    QCOMPARE(recorder.errors.size(), 1);
}

void TestValueObservation::cancellingStopsDeliveries()
{
    auto writer = makeWriter(QStringLiteral("pool"));
    Recorder recorder;
    {
        ValueObservation observation = ValueObservation::start<QStringList>(
            writer, fetchNames, this, recorder.onChange(), recorder.onError());
        QTRY_COMPARE(recorder.values.size(), 1);
        // No event loop runs between this commit and the end of the scope, so a value fetched for
        // it cannot have reached the recorder before the observation is destroyed.
        insertItem(*writer, QStringLiteral("a"));
        // Going out of scope cancels even a value already on its way.
    }
    insertItem(*writer, QStringLiteral("b"));
    // Its first value shows that a fetch made after both writes has come through, giving a stray
    // delivery to the first recorder time to appear.
    Recorder witness;
    ValueObservation after = ValueObservation::start<QStringList>(
        writer, fetchNames, this, witness.onChange(), witness.onError());
    QTRY_COMPARE(witness.values.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(recorder.values.size(), 1);
    QVERIFY(recorder.errors.isEmpty());
}

void TestValueObservation::cancellingWaitsForTheFetchUnderWay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pool") << QStringLiteral("pool");
    QTest::newRow("queue") << QStringLiteral("queue");
}

// The owner of an observation destroys what its fetch reads right after cancelling it: a fetch
// still running on the pool then would read freed memory, or post to a context already gone.
void TestValueObservation::cancellingWaitsForTheFetchUnderWay()
{
    QFETCH(QString, kind);
    auto writer = makeWriter(kind);
    // Atomic because the fetch function and the test body touch these from different threads.
    std::atomic<int> fetches = 0;
    std::atomic<bool> fetchEnded = false;
    // Starts with no permits, so `acquire` blocks until the test releases one.
    QSemaphore held;
    Recorder recorder;
    ValueObservation observation = ValueObservation::start<QStringList>(
        writer,
        [&](Connection &c) {
            // Fetch 1 is the initial one and passes through; fetch 2, caused by inserting "a", is
            // held. Later fetches would not block, so a single release is enough.
            if (++fetches == 2) {
                held.acquire(); // the second fetch stays under way until the test lets it go
                fetchEnded = true;
            }
            return fetchNames(c);
        },
        this, recorder.onChange(), recorder.onError());
    QTRY_COMPARE(recorder.values.size(), 1);
    insertItem(*writer, QStringLiteral("a"));
    QTRY_COMPARE(fetches.load(), 2);

    std::atomic<bool> cancelling = false;
    std::atomic<bool> endedWhenCancelReturned = false;
    // Cancelling needs its own thread: `cancel` is expected to block until the held fetch ends,
    // and the main thread is the one that lets it end. Called from here directly, it would wait
    // forever.
    std::thread canceller([&] {
        cancelling = true;
        observation.cancel();
        // `fetchEnded` is set only after the semaphore is released, so reading true here means
        // `cancel` did not return while the fetch was still held.
        endedWhenCancelReturned = fetchEnded.load();
    });
    // Holds back the release until the other thread is about to call `cancel`; released earlier,
    // the fetch could finish first and the test would prove nothing.
    QTRY_VERIFY(cancelling.load());
    held.release();
    canceller.join();
    QVERIFY(endedWhenCancelReturned.load());
    QVERIFY(!observation.isActive());
    QCoreApplication::processEvents();
    // The held fetch did go on to read "a", yet its result must not be delivered, so the count
    // stays at the initial value.
    QCOMPARE(recorder.values.size(), 1);
}

void TestValueObservation::sharedSnapshotsCompareByValue()
{
    auto writer = makeWriter(QStringLiteral("queue"));
    QList<QStringList> delivered;
    using Snapshot = std::shared_ptr<const QStringList>;
    // Each fetch allocates a new snapshot, and `==` on shared pointers compares addresses. Equal
    // lists would then look different, so duplicates are dropped only if the pointed-to lists are
    // compared.
    ValueObservation observation = ValueObservation::start<Snapshot>(
        writer, [](Connection &c) { return std::make_shared<const QStringList>(fetchNames(c)); }, this,
        [&](const Snapshot &snapshot) { delivered.append(*snapshot); }, [](const DatabaseError &) {});
    QTRY_COMPARE(delivered.size(), 1);
    // A new but equal snapshot is not delivered again.
    writer->write<void>(
        [](Connection &c) { c.execute(QStringLiteral("INSERT INTO other (id) VALUES (1)")); });
    insertItem(*writer, QStringLiteral("a"));
    QTRY_COMPARE(delivered.last(), QStringList { QStringLiteral("a") });
    // The empty list and the one with "a"; a third entry would mean the commit to `other` was
    // delivered.
    QCOMPARE(delivered.size(), 2);
}

void TestValueObservation::refetchPatchesTheLastValue_data()
{
    deliversFirstValueThenOnePerCommit_data();
}

// Items by id, kept current from the rows each commit names.
void TestValueObservation::refetchPatchesTheLastValue()
{
    using Items = QMap<qint64, QString>;
    QFETCH(QString, kind);
    auto writer = makeWriter(kind);
    insertItem(*writer, QStringLiteral("a"));

    // An empty `where` reads the whole table, while "WHERE id = ?1" yields one row or none since
    // `id` is the primary key.
    const auto readItems = [](Connection &c, const QString &where, const Arguments &args) {
        Items items;
        for (const Row &row : c.fetchAll(QStringLiteral("SELECT id, name FROM item ") + where, args))
            items.insert(row.integer(u"id"), row.text(u"name"));
        return items;
    };
    std::atomic_int wholeFetches = 0;
    QList<Items> values;
    // Takes two functions: the first builds a value from scratch, the second derives the next
    // value from the previous one and the rows a commit changed.
    ValueObservation observation = ValueObservation::start<Items>(
        writer,
        [&](Connection &c) {
            ++wholeFetches;
            return readItems(c, QString(), {});
        },
        [&](Connection &c, const Items &previous, const Commit &changes) {
            Items items = previous;
            // `value` returns an empty collection when `item` is not among the changed tables, so
            // a commit to `other` returns `previous` as it was and is dropped as equal.
            for (const qint64 id : changes.changedRows.value(QStringLiteral("item"))) {
                const Items row = readItems(c, QStringLiteral("WHERE id = ?1"), { id });
                // No row under a changed id means it was deleted. Otherwise `insert` adds or
                // overwrites, covering both new and updated rows. From {1: a, 2: b, 3: c}, a
                // commit naming 1 and 2 gives {2: B, 3: c}.
                if (row.isEmpty())
                    items.remove(id);
                else
                    items.insert(id, row.value(id));
            }
            return items;
        },
        this, [&](const Items &items) { values.append(items); }, {});
    QTRY_COMPARE(values.size(), 1);

    insertItem(*writer, QStringLiteral("b"));
    insertItem(*writer, QStringLiteral("c"));
    writer->write<void>([](Connection &c) {
        c.execute(QStringLiteral("UPDATE item SET name = 'B' WHERE name = 'b'"));
        c.execute(QStringLiteral("DELETE FROM item WHERE name = 'a'"));
    });
    // A commit to another table changes nothing here: no value for it.
    writer->write<void>([](Connection &c) { c.execute(QStringLiteral("INSERT INTO other DEFAULT VALUES")); });
    // Reads the table directly through the writer, so the patched map is checked against a full
    // read made outside the observation.
    const Items final = writer->read<Items>([&](Connection &c) { return readItems(c, QString(), {}); });
    QCOMPARE(final, (Items { { 2, QStringLiteral("B") }, { 3, QStringLiteral("c") } }));
    QTRY_COMPARE(values.last(), final);
    // Only the initial value may come from the whole-table fetch; a higher count would mean a
    // commit fell back to it instead of patching.
    QCOMPARE(wholeFetches.load(), 1);
    for (qsizetype i = 1; i < values.size(); ++i)
        QVERIFY(values.at(i) != values.at(i - 1));
}

VELKA_TEST_GUILESS_MAIN(TestValueObservation)
} // namespace tst_valueobservation
#include "tst_valueobservation.moc"
