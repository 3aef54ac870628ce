/*
 * Exercises the database layer over SQLite with SQLCipher: encryption, transactions, snapshots for
 * readers, queued writes, commit observers and the size of the write-ahead log. Work is handed
 * over as a closure that receives the connection; a write commits when the closure returns and
 * rolls back when it throws. Tests of behaviour common to both writers run once on an encrypted
 * file pool and once on an in-memory queue. Each test builds its own database, and a temporary
 * folder is declared before the writer that uses it so that it is removed last.
 */
#include "store/db/database.h"
#include "support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <future>
#include <thread>

namespace tst_database {

using namespace db;

namespace {

// Adds the position to each byte, so the key is not one repeated value. Starting from 'k' (107),
// the last byte is 107 + 31 = 138, outside ASCII, so the key cannot pass for plain text. Keys with
// different fills differ at every position.
QByteArray testKey(char fill = 'k')
{
    QByteArray key(32, fill);
    for (int i = 0; i < key.size(); ++i)
        key[i] = char(key[i] + i);
    return key;
}

// Sets the key and leaves the rest at its defaults. Given an empty array it describes a database
// opened without a key, which encryptedFileNeedsItsKey uses.
Configuration keyed(const QByteArray &key = testKey())
{
    Configuration config;
    config.key = key;
    return config;
}

// Creates both tables in one call. The tests lean on two constraints: NOT NULL on the name gives a
// statement that fails on demand, and the cascade lets one delete change two tables.
void createPeople(Connection &c)
{
    c.execute(QStringLiteral(
        "CREATE TABLE person (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);"
        "CREATE TABLE pet (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "personId INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE, name TEXT NOT NULL);"));
}

// Table names cannot be bound as arguments, so the name is joined into the statement; pass fixed
// names here. The count goes through a read, so on a pool it shows what has been committed.
qint64 count(DatabaseWriter &writer, const QString &table)
{
    return writer.read<qint64>([&](Connection &c) {
        return c.fetchValue(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
    });
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which would pass a check that some text is absent.
    // encryptedFileNeedsItsKey therefore checks the size first.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The writers under test: a keyed file pool and the in-memory queue.
std::shared_ptr<DatabaseWriter> makeWriter(const QString &kind, const QTemporaryDir &dir)
{
    // Any kind other than "pool" gives the queue, which ignores the folder.
    if (kind == QLatin1String("pool"))
        return DatabasePool::open(dir.filePath(QStringLiteral("test.sqlite")), keyed());
    return DatabaseQueue::inMemory();
}

} // namespace

// Qt Test calls a slot ending in _data to get the rows for the test of the same name. No state is
// kept in the class, so the tests do not depend on their order.
class TestDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encryptedFileNeedsItsKey();
    void sqlcipherCommandLineReadsFileWithRawKey();
    void poolRunsInWriteAheadLogMode();
    void foreignKeysAreEnforced_data();
    void foreignKeysAreEnforced();
    void writeRollsBackOnException_data();
    void writeRollsBackOnException();
    void readersSeeOnlyCommittedState();
    void readsCannotWrite_data();
    void readsCannotWrite();
    void asyncWritesRunInOrderAndCarryResults_data();
    void asyncWritesRunInOrderAndCarryResults();
    void asyncWriteCarriesException();
    void commitObserversSeeChangedTables_data();
    void commitObserversSeeChangedTables();
    void failingObserverIsLoggedAndCommitStands_data();
    void failingObserverIsLoggedAndCommitStands();
    void commitObserversSeeChangedRows_data();
    void commitObserversSeeChangedRows();
    void argumentsAreBoundNotSpliced();
    void argumentCountMustMatch();
    void nestedWriteIsRefused();
    void closedDatabaseRefusesAccess();
    void plainQueueLeavesJournalModeAlone();
    void plainFileExportsIntoAnEncryptedCopy();
    void writeAheadLogStaysBounded_data();
    void writeAheadLogStaysBounded();
};

void TestDatabase::encryptedFileNeedsItsKey()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velka.sqlite"));
    {
        // The scope lets go of the pool before the file's bytes are read.
        auto pool = DatabasePool::open(path, keyed());
        pool->write<void>([](Connection &c) {
            createPeople(c);
            c.execute(QStringLiteral("INSERT INTO person (name) VALUES (?1)"), { QStringLiteral("Ada") });
        });
    }
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.size() >= 4096);
    // A plain SQLite file begins with these 15 characters and a zero byte. The length is given so
    // that the zero is compared as well.
    QVERIFY(!bytes.startsWith(QByteArray("SQLite format 3\0", 16)));
    QVERIFY(!bytes.contains("Ada"));
    QVERIFY(!bytes.contains("CREATE TABLE"));

    // Another key, and no key at all, both fail before anything is written.
    for (const QByteArray &key : { testKey('z'), QByteArray() }) {
        // Just the opening stands in the try block, so a wrong key must be noticed there and not
        // at the first query. With a wrong key the first page decrypts to nonsense, which SQLite
        // reports as not being a database.
        try {
            auto pool = DatabasePool::open(path, keyed(key));
            QFAIL("opened with the wrong key");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.code(), SQLITE_NOTADB);
        }
        // The comparison covers the whole file, so a failed opening must leave it byte for byte as
        // it was.
        QCOMPARE(readFile(path), bytes);
    }

    // The right key still works after the failed attempts.
    auto pool = DatabasePool::open(path, keyed());
    QCOMPARE(pool->read<QString>([](Connection &c) {
        return c.fetchValue(QStringLiteral("SELECT name FROM person")).toString();
    }),
        QStringLiteral("Ada"));
}

void TestDatabase::sqlcipherCommandLineReadsFileWithRawKey()
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    // The shell is an outside program, so the test is skipped where it is missing.
    if (cli.isEmpty())
        QSKIP("The sqlcipher command-line shell is not installed.");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velka.sqlite"));
    {
        auto pool = DatabasePool::open(path, keyed());
        pool->write<void>([](Connection &c) {
            createPeople(c);
            c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Grace')"));
        });
    }
    // Feeds the script through standard input. Closing the write channel marks its end, so the
    // shell can quit instead of waiting for more. Both output streams are joined because the
    // refusal is looked for in the same text as the rows.
    auto runCli = [&](const QByteArray &script) {
        QProcess process;
        process.start(cli, { path });
        process.write(script);
        process.closeWriteChannel();
        process.waitForFinished(30000);
        return process.readAllStandardOutput() + process.readAllStandardError();
    };
    // The x'...' form hands SQLCipher the key itself: 32 bytes as 64 hex digits, with no
    // passphrase derivation. Reading the row this way shows that the pool uses its key as raw
    // bytes too.
    const QByteArray keyStatement = "PRAGMA key = \"x'" + testKey().toHex() + "'\";\n";
    QVERIFY(runCli(keyStatement + "SELECT name FROM person;\n").contains("Grace"));
    const QByteArray withoutKey = runCli("SELECT name FROM person;\n");
    QVERIFY(!withoutKey.contains("Grace"));
    // The absent name alone would also fit a shell that failed to start; the message shows that
    // the file was reached and refused.
    QVERIFY(withoutKey.contains("not a database"));
}

void TestDatabase::poolRunsInWriteAheadLogMode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velka.sqlite"));
    auto pool = DatabasePool::open(path, keyed());
    pool->write<void>(createPeople);
    // Both values are returned as text so that the same closure can run on the writing and the
    // reading side.
    const auto pragmas = [](Connection &c) {
        return QStringList { c.fetchValue(QStringLiteral("PRAGMA journal_mode")).toString(),
            c.fetchValue(QStringLiteral("PRAGMA synchronous")).toString() };
    };
    // SQLite reports the synchronous level as a number, and 1 is NORMAL. The read below checks the
    // journal mode and leaves this level out.
    QCOMPARE(pool->write<QStringList>(pragmas), (QStringList { QStringLiteral("wal"), QStringLiteral("1") }));
    QCOMPARE(pool->read<QStringList>(pragmas).first(), QStringLiteral("wal"));
    QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
    // Only the owner may read the database and its log.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt reports the current user's rights beside the owner's. Those bits are masked out, so what
    // remains must be exactly the owner's, and a right for the group or others fails the test.
    for (const QString &file : { path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm") })
        QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);

    // When its last connection closes, SQLite copies the log into the main file and removes both
    // side files.
    pool->close();
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    QVERIFY(!QFile::exists(path + QStringLiteral("-shm")));
}

void TestDatabase::foreignKeysAreEnforced_data()
{
    // Other _data slots call this one to run on both writers, so a row added here reaches those
    // tests as well.
    QTest::addColumn<QString>("kind");
    QTest::newRow("pool") << QStringLiteral("pool");
    QTest::newRow("queue") << QStringLiteral("queue");
}

void TestDatabase::foreignKeysAreEnforced()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    auto writer = makeWriter(kind, dir);
    writer->write<void>([](Connection &c) {
        createPeople(c);
        c.execute(QStringLiteral("INSERT INTO person (id, name) VALUES (1, 'Ada')"));
        c.execute(QStringLiteral("INSERT INTO pet (personId, name) VALUES (1, 'Rex')"));
    });
    // SQLite keeps this setting per connection and by default leaves it off, so it has to be
    // switched on for each one. This looks at the reading side; the refused insert below tests the
    // writing side.
    QCOMPARE(writer->read<qint64>([](Connection &c) {
        return c.fetchValue(QStringLiteral("PRAGMA foreign_keys")).toLongLong();
    }),
        1);

    try {
        writer->write<void>([](Connection &c) {
            c.execute(QStringLiteral("INSERT INTO pet (personId, name) VALUES (99, 'Stray')"));
        });
        QFAIL("a pet without a person was stored");
    } catch (const DatabaseError &error) {
        // The extended code is expected, not the general constraint code, so callers can tell
        // which kind of rule was broken.
        QCOMPARE(error.code(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }

    // The pet goes through the cascade, which also works just while foreign keys are on.
    writer->write<void>([](Connection &c) { c.execute(QStringLiteral("DELETE FROM person WHERE id = 1")); });
    QCOMPARE(count(*writer, QStringLiteral("pet")), 0);
}

void TestDatabase::writeRollsBackOnException_data()
{
    foreignKeysAreEnforced_data();
}

void TestDatabase::writeRollsBackOnException()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    auto writer = makeWriter(kind, dir);
    writer->write<void>(createPeople);

    int commits = 0;
    // Registered after the tables are created, so that commit is not counted.
    writer->addCommitObserver([&](const Commit &) { ++commits; });

    // A type of the test's own, unrelated to DatabaseError, so catching it shows that the layer
    // did not wrap or replace it.
    struct Oops : std::runtime_error
    {
        Oops()
            : std::runtime_error("oops")
        { }
    };
    // The body's own exception reaches the caller unchanged.
    QVERIFY_THROWS_EXCEPTION(Oops, writer->write<void>([](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Ada')"));
        c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Grace')"));
        throw Oops();
    }));
    QCOMPARE(count(*writer, QStringLiteral("person")), 0);
    // Observers hear of commits, not attempts: a write that rolled back is not reported.
    QCOMPARE(commits, 0);

    // A failing statement inside the body also undoes the earlier ones.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, writer->write<void>([](Connection &c) {
        // This insert is valid by itself; it must vanish because the next one breaks the NOT NULL
        // rule.
        c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Ada')"));
        c.execute(QStringLiteral("INSERT INTO person (name) VALUES (NULL)"));
    }));
    QCOMPARE(count(*writer, QStringLiteral("person")), 0);

    // The connection is usable afterwards.
    writer->write<void>(
        [](Connection &c) { c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Ada')")); });
    QCOMPARE(count(*writer, QStringLiteral("person")), 1);
    // One commit after two failed writes and one good one.
    QCOMPARE(commits, 1);
}

void TestDatabase::readersSeeOnlyCommittedState()
{
    QTemporaryDir dir;
    auto pool = DatabasePool::open(dir.filePath(QStringLiteral("test.sqlite")), keyed());
    pool->write<void>(createPeople);

    // A write that has inserted but not committed yet: readers still see the
    // state before it, and are not blocked by it.
    std::promise<void> inserted;
    // The two promises hold the write open at a known point: one tells the test that the row is
    // in, the other lets the body return. The shared future can be copied into the closure, which
    // a plain one cannot.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QFuture<void> writing = pool->asyncWrite<void>([&inserted, released](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Ada')"));
        inserted.set_value();
        released.wait();
    });
    // Without this wait the count could run before the insert and would prove nothing.
    inserted.get_future().wait();
    QCOMPARE(count(*pool, QStringLiteral("person")), 0);
    // Must come before waiting for the write, whose body is blocked until then; the other order
    // would hang.
    release.set_value();
    writing.waitForFinished();
    QCOMPARE(count(*pool, QStringLiteral("person")), 1);

    // One read access sees one state even while writes commit meanwhile.
    const QList<qint64> seen = pool->read<QList<qint64>>([&](Connection &c) {
        // The first query fixes the state that this read sees. The write then commits a second row
        // while the read is open, and the second query must still count 1. Waiting for the write
        // inside the read also shows that an open reader does not block the writer.
        const qint64 before = c.fetchValue(QStringLiteral("SELECT count(*) FROM person")).toLongLong();
        pool->asyncWrite<void>([](Connection &w) {
                w.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Grace')"));
            })
            .waitForFinished();
        const qint64 after = c.fetchValue(QStringLiteral("SELECT count(*) FROM person")).toLongLong();
        return QList<qint64> { before, after };
    });
    QCOMPARE(seen, (QList<qint64> { 1, 1 }));
    // A new read sees both rows, so the write did commit in the meantime.
    QCOMPARE(count(*pool, QStringLiteral("person")), 2);
}

void TestDatabase::readsCannotWrite_data()
{
    foreignKeysAreEnforced_data();
}

void TestDatabase::readsCannotWrite()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    auto writer = makeWriter(kind, dir);
    writer->write<void>(createPeople);
    // The statement is valid and would succeed in a write, so the refusal comes from the kind of
    // access.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, writer->read<void>([](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Ada')"));
    }));
    QCOMPARE(count(*writer, QStringLiteral("person")), 0);
    // The queue's connection writes again after the read.
    writer->write<void>(
        [](Connection &c) { c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Ada')")); });
    QCOMPARE(count(*writer, QStringLiteral("person")), 1);
}

void TestDatabase::asyncWritesRunInOrderAndCarryResults_data()
{
    foreignKeysAreEnforced_data();
}

void TestDatabase::asyncWritesRunInOrderAndCarryResults()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    auto writer = makeWriter(kind, dir);
    writer->write<void>(createPeople);

    QList<QFuture<qint64>> futures;
    for (int i = 0; i < 40; ++i) {
        // The counter is captured by value because the body may run after the loop has moved on.
        futures.append(writer->asyncWrite<qint64>([i](Connection &c) {
            c.execute(QStringLiteral("INSERT INTO person (name) VALUES (?1)"), { QString::number(i) });
            return c.lastInsertRowId();
        }));
        if (i == 20) {
            // A synchronous write waits for the queued ones before it.
            const qint64 seen = writer->write<qint64>([](Connection &c) {
                return c.fetchValue(QStringLiteral("SELECT count(*) FROM person")).toLongLong();
            });
            QCOMPARE(seen, 21);
        }
    }
    // Ids start at 1 in the new table, so write number i must get id i + 1. Had two writes swapped
    // places, their ids would be swapped too.
    for (int i = 0; i < futures.size(); ++i)
        QCOMPARE(futures[i].result(), qint64(i + 1));
    const QStringList names = writer->read<QStringList>([](Connection &c) {
        QStringList names;
        for (const Row &row : c.fetchAll(QStringLiteral("SELECT name FROM person ORDER BY id")))
            names.append(row.text(u"name"));
        return names;
    });
    QCOMPARE(names.size(), 40);
    // The names confirm the same order from the stored rows: the row with the i-th id holds the
    // text of i.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(names[i], QString::number(i));
}

void TestDatabase::asyncWriteCarriesException()
{
    auto queue = DatabaseQueue::inMemory();
    queue->write<void>(createPeople);
    // The first insert succeeds before the unknown table breaks the second, so there is something
    // to undo.
    QFuture<qint64> failing = queue->asyncWrite<qint64>([](Connection &c) -> qint64 {
        c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Ada')"));
        c.execute(QStringLiteral("INSERT INTO nowhere VALUES (1)"));
        return 1;
    });
    try {
        // Asking for the result throws the stored error in this thread, with its SQLite code and
        // message intact.
        failing.result();
        QFAIL("the failed write gave a result");
    } catch (const DatabaseError &error) {
        QCOMPARE(error.code(), SQLITE_ERROR);
        QVERIFY(error.message().contains(QLatin1String("nowhere")));
    }
    QCOMPARE(count(*queue, QStringLiteral("person")), 0);
}

void TestDatabase::commitObserversSeeChangedTables_data()
{
    foreignKeysAreEnforced_data();
}

void TestDatabase::commitObserversSeeChangedTables()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    auto writer = makeWriter(kind, dir);
    writer->write<void>(createPeople);
    writer->write<void>([](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO person (id, name) VALUES (1, 'Ada')"));
        c.execute(QStringLiteral("INSERT INTO pet (personId, name) VALUES (1, 'Rex')"));
    });

    QList<QStringList> commits;
    const int id = writer->addCommitObserver([&](const Commit &commit) {
        // Sorted in a copy, so the test does not depend on the order in which the tables were
        // noted.
        QStringList tables = commit.changedTables;
        tables.sort();
        commits.append(tables);
    });

    // A write that only reads changes nothing.
    writer->write<void>([](Connection &c) { c.fetchAll(QStringLiteral("SELECT * FROM person")); });
    // The observer is not called at all, not called with an empty list.
    QVERIFY(commits.isEmpty());
    // A cascade is a change to both tables.
    writer->write<void>([](Connection &c) { c.execute(QStringLiteral("DELETE FROM person")); });
    // The statement names person alone; pet is reported because the cascade removed its row.
    QCOMPARE(commits, (QList<QStringList> { { QStringLiteral("person"), QStringLiteral("pet") } }));

    writer->removeCommitObserver(id);
    writer->write<void>(
        [](Connection &c) { c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('B')")); });
    // Still the one commit from before, since the observer was removed by the id it got when
    // added.
    QCOMPARE(commits.size(), 1);
}

void TestDatabase::failingObserverIsLoggedAndCommitStands_data()
{
    foreignKeysAreEnforced_data();
}

void TestDatabase::failingObserverIsLoggedAndCommitStands()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    auto writer = makeWriter(kind, dir);
    writer->write<void>(createPeople);

    // One observer throws a standard exception, whose text can be logged; the next throws a plain
    // int, which has none. The two take different paths to the log.
    writer->addCommitObserver([](const Commit &) { throw std::runtime_error("observer broke"); });
    writer->addCommitObserver([](const Commit &) { throw 42; });
    int heard = 0;
    // Added after the failing ones, so it is called just if their errors do not stop the round.
    writer->addCommitObserver([&](const Commit &) { ++heard; });

    // The messages must be announced before the write that causes them. Qt Test also fails the
    // test if an announced message does not arrive.
    QTest::ignoreMessage(QtWarningMsg, "A commit observer failed: observer broke");
    QTest::ignoreMessage(QtWarningMsg, "A commit observer failed with an unknown error");
    writer->write<void>(
        [](Connection &c) { c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Ada')")); });
    // Checked straight after the write, so observers must have run by the time it returns.
    QCOMPARE(heard, 1);
    QCOMPARE(count(*writer, QStringLiteral("person")), 1);
}

void TestDatabase::commitObserversSeeChangedRows_data()
{
    foreignKeysAreEnforced_data();
}

void TestDatabase::commitObserversSeeChangedRows()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    auto writer = makeWriter(kind, dir);
    writer->write<void>(createPeople);

    QList<Commit> commits;
    const int id = writer->addCommitObserver([&](const Commit &commit) { commits.append(commit); });
    // Looks into the latest commit, so it needs at least one to have been recorded. A table that
    // the commit did not touch gives an empty set.
    const auto rows = [&](const QString &table) { return commits.last().changedRows.value(table); };

    writer->write<void>([](Connection &c) {
        // Ids are given outright so that the expected sets can be written down.
        c.execute(QStringLiteral("INSERT INTO person (id, name) VALUES (1, 'Ada'), (2, 'Bo'), (3, 'Cy')"));
        c.execute(QStringLiteral("INSERT INTO pet (id, personId, name) VALUES (7, 1, 'Rex')"));
    });
    QCOMPARE(rows(QStringLiteral("person")), (QSet<qint64> { 1, 2, 3 }));
    QCOMPARE(rows(QStringLiteral("pet")), QSet<qint64> { 7 });
    QVERIFY(!commits.last().schemaChanged);

    writer->write<void>(
        [](Connection &c) { c.execute(QStringLiteral("UPDATE person SET name = 'Di' WHERE id = 2")); });
    // The new commit names the updated row and does not carry over rows from the one before.
    QCOMPARE(rows(QStringLiteral("person")), QSet<qint64> { 2 });
    // Each commit is numbered one after the one before.
    QCOMPARE(commits.last().sequence, commits.first().sequence + 1);
    QVERIFY(commits.first().sequence > 0);

    // A delete of every row (which SQLite could do without visiting them)
    // still names each row; the pet went with its person.
    writer->write<void>([](Connection &c) { c.execute(QStringLiteral("DELETE FROM pet")); });
    QCOMPARE(rows(QStringLiteral("pet")), QSet<qint64> { 7 });
    writer->write<void>([](Connection &c) { c.execute(QStringLiteral("DELETE FROM person")); });
    QCOMPARE(rows(QStringLiteral("person")), (QSet<qint64> { 1, 2, 3 }));
    QCOMPARE(count(*writer, QStringLiteral("person")), 0);

    // Schema changes are reported, and drops still happen.
    writer->write<void>([](Connection &c) {
        // The index, trigger and view are created and dropped in the same write as the table's
        // drop. The flag checked below shows that the change was reported, and the empty
        // sqlite_master count shows that the drops took effect.
        c.execute(QStringLiteral("CREATE INDEX pet_name ON pet(name); DROP INDEX pet_name; "
                                 "CREATE TRIGGER t AFTER INSERT ON pet BEGIN SELECT 1; END; DROP TRIGGER t; "
                                 "CREATE VIEW v AS SELECT 1; DROP VIEW v; DROP TABLE pet"));
    });
    QVERIFY(commits.last().schemaChanged);
    QVERIFY(!writer->read<bool>([](Connection &c) { return c.tableExists(QStringLiteral("pet")); }));
    QCOMPARE(writer->read<qint64>([](Connection &c) {
        return c
            .fetchValue(
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('pet_name', 't', 'v')"))
            .toLongLong();
    }),
        0);
    writer->removeCommitObserver(id);

    // Later commits merge into earlier ones.
    Commit merged;
    // The values are tables, rows by table, the schema flag and the sequence number. After both
    // merges "a" is listed once with rows 1 and 2, the flag is set by the second commit, and the
    // number is the later one, 5.
    merged.merge(Commit { { QStringLiteral("a") }, { { QStringLiteral("a"), { 1 } } }, false, 4 });
    merged.merge(
        Commit { { QStringLiteral("a"), QStringLiteral("b") }, { { QStringLiteral("a"), { 2 } } }, true, 5 });
    QCOMPARE(merged.changedTables, (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    QCOMPARE(merged.changedRows.value(QStringLiteral("a")), (QSet<qint64> { 1, 2 }));
    QVERIFY(merged.schemaChanged);
    QCOMPARE(merged.sequence, quint64(5));
}

void TestDatabase::argumentsAreBoundNotSpliced()
{
    auto queue = DatabaseQueue::inMemory();
    queue->write<void>(createPeople);
    // Spliced into the statement, this text would close the quoted name and drop the table. Bound
    // as an argument it is plain data.
    const QString hostile = QStringLiteral("x'); DROP TABLE person; --");
    queue->write<void>([&](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO person (name) VALUES (?1)"), { hostile });
    });
    const auto row = queue->read<std::optional<Row>>([](Connection &c) {
        return c.fetchOne(
            QStringLiteral("SELECT name, id FROM person WHERE name LIKE ?1"), { QStringLiteral("x%") });
    });
    QVERIFY(row.has_value());
    // The name comes back letter for letter, and the query itself shows that the table still
    // exists.
    QCOMPARE(row->text(u"name"), hostile);
    QCOMPARE(row->integer(u"id"), 1);
}

void TestDatabase::argumentCountMustMatch()
{
    auto queue = DatabaseQueue::inMemory();
    queue->write<void>(createPeople);
    // Two values for one placeholder.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, queue->write<void>([](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO person (name) VALUES (?1)"),
            { QStringLiteral("a"), QStringLiteral("b") });
    }));
    // No value for one placeholder. SQLite itself would treat it as NULL and quietly find no rows,
    // so the layer has to count the arguments.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, queue->read<QList<Row>>([](Connection &c) {
        return c.fetchAll(QStringLiteral("SELECT * FROM person WHERE id = ?1"));
    }));
    QCOMPARE(count(*queue, QStringLiteral("person")), 0);
}

void TestDatabase::nestedWriteIsRefused()
{
    auto queue = DatabaseQueue::inMemory();
    try {
        // The inner call is made from within the outer body, and its error passes through the
        // outer write to the caller.
        queue->write<void>([&](Connection &) { queue->write<void>([](Connection &) {}); });
        QFAIL("a write ran inside a write");
    } catch (const DatabaseError &error) {
        QCOMPARE(error.code(), SQLITE_MISUSE);
    }
}

void TestDatabase::closedDatabaseRefusesAccess()
{
    QTemporaryDir dir;
    auto pool = DatabasePool::open(dir.filePath(QStringLiteral("test.sqlite")), keyed());
    pool->write<void>(createPeople);
    pool->close();
    // Closing twice is allowed; the second call must not throw.
    pool->close();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, pool->write<void>([](Connection &) {}));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, pool->read<void>([](Connection &) {}));
    // Calling and waiting form one expression, so the test accepts the error whether it is thrown
    // at once or carried by the future.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, pool->asyncWrite<void>([](Connection &) {}).waitForFinished());
}

void TestDatabase::plainQueueLeavesJournalModeAlone()
{
    // A plain file opened through a queue (to be exported elsewhere) must not
    // be rewritten into another journal mode.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.sqlite"));
    {
        auto queue = DatabaseQueue::open(path, Configuration());
        queue->write<void>(createPeople);
        // SQLite's default mode is named "delete", as the rollback journal is deleted after a
        // transaction.
        QCOMPARE(queue->read<QString>([](Connection &c) {
            return c.fetchValue(QStringLiteral("PRAGMA journal_mode")).toString();
        }),
            QStringLiteral("delete"));
    }
    // With an empty configuration the file is unencrypted, so the ordinary header must be there.
    QVERIFY(readFile(path).startsWith(QByteArray("SQLite format 3\0", 16)));
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
}

void TestDatabase::plainFileExportsIntoAnEncryptedCopy()
{
    // The statements that encrypt a plain file: attach a keyed copy with the
    // key text as a bound argument, export into it, detach.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("velka.sqlite"));
    const QString copy = dir.filePath(QStringLiteral("velka-encrypting.sqlite"));
    {
        auto queue = DatabaseQueue::open(plain, Configuration());
        queue->write<void>([](Connection &c) {
            createPeople(c);
            c.execute(QStringLiteral("INSERT INTO person (name) VALUES ('Ada'), ('Grace')"));
        });
        // SQLite refuses to detach a database inside a transaction, so these statements run
        // outside one.
        queue->writeWithoutTransaction([&](Connection &c) {
            // The key text has the raw x'...' form, the same 32 bytes that the pool is given
            // below; otherwise the copy could not be opened with them.
            c.execute(QStringLiteral("ATTACH DATABASE ? AS encrypted KEY ?"),
                { copy, QStringLiteral("x'%1'").arg(QString::fromLatin1(testKey().toHex())) });
            // The export is an SQL function and is run by selecting it. It copies schema and rows
            // into the attached database.
            c.fetchAll(QStringLiteral("SELECT sqlcipher_export('encrypted')"));
            c.execute(QStringLiteral("DETACH DATABASE encrypted"));
        });
    }
    QVERIFY(!readFile(copy).startsWith(QByteArray("SQLite format 3\0", 16)));
    auto pool = DatabasePool::open(copy, keyed());
    // Opening with the key and counting two rows shows that the copy is complete and readable, not
    // just different from a plain file.
    QCOMPARE(count(*pool, QStringLiteral("person")), 2);
}

void TestDatabase::writeAheadLogStaysBounded_data()
{
    QTest::addColumn<QString>("load");
    QTest::newRow("one large write") << "large";
    QTest::newRow("many small writes") << "small";
    QTest::newRow("writes while a read stays open") << "reading";
}

// However the log was made long (one large transaction, or reads that kept
// it from starting over), it is cut back once the reads are done.
void TestDatabase::writeAheadLogStaysBounded()
{
    QFETCH(QString, load);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.sqlite"));
    const QString log = path + QStringLiteral("-wal");
    auto pool = DatabasePool::open(path, keyed());
    pool->write<void>([](Connection &c) {
        c.execute(QStringLiteral("CREATE TABLE note (id INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    });
    // 8 MiB is 8,388,608 bytes; the loads below are chosen to write more than that.
    constexpr qint64 bound = 8 * 1024 * 1024;
    // Each insert is a transaction of its own, so there is a commit after about 4000 bytes.
    const auto writeSmall = [&pool](int times) {
        for (int i = 0; i < times; ++i) {
            pool->write<void>([](Connection &c) {
                c.execute(QStringLiteral("INSERT INTO note (body) VALUES (randomblob(4000))"));
            });
        }
    };

    if (load == QLatin1String("large")) {
        pool->write<void>([](Connection &c) {
            // 6000 rows of 4000 bytes make 24,000,000 bytes in one transaction, and the log cannot
            // start over before it commits.
            for (int i = 0; i < 6000; ++i)
                c.execute(QStringLiteral("INSERT INTO note (body) VALUES (randomblob(4000))"));
        });
    } else if (load == QLatin1String("small")) {
        // 12,000,000 bytes over 3000 commits: a log that did not start over on the way would pass
        // the bound.
        writeSmall(3000);
    } else {
        std::promise<void> reading;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // The read needs a thread of its own because its body blocks while the test goes on
        // writing.
        std::thread reader([&] {
            pool->read<void>([&](Connection &c) {
                // A snapshot begins with the first query, so without this one the open read would
                // not hold the log back.
                c.fetchValue(QStringLiteral("SELECT count(*) FROM note"));
                reading.set_value();
                released.wait();
            });
        });
        // The writes must not begin until the reader holds its snapshot.
        reading.get_future().wait();
        writeSmall(3000);
        // The open read holds an old state, so the log could only grow.
        const qint64 grown = QFileInfo(log).size();
        release.set_value();
        reader.join();
        // Checked after the join on purpose. A failed check returns from the function, and
        // destroying a thread that is still joinable ends the whole program.
        QVERIFY2(grown > bound, qPrintable(QString::number(grown)));
    }
    // One more commit with no read open gives the layer its chance to cut the log back. It also
    // adds the extra row in the count below: 6000 + 1 or 3000 + 1.
    writeSmall(1);
    QVERIFY2(QFileInfo(log).size() <= bound, qPrintable(QString::number(QFileInfo(log).size())));
    QCOMPARE(count(*pool, QStringLiteral("note")), load == QLatin1String("large") ? 6001 : 3001);
}

VELKA_TEST_GUILESS_MAIN(TestDatabase)
} // namespace tst_database
#include "tst_database.moc"
