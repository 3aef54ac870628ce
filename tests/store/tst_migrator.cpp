/*
 * Exercises the migrator itself on a small schema of a parent and a child table, apart from the
 * application's real migrations. The tests register steps, run them, and then check three things:
 * which steps ran, which identifiers the database has recorded, and what is left in the tables.
 * Most build on parentsAndChildren() and add a further step that fails, breaks a foreign key or
 * rebuilds a table. Several also check that foreign key enforcement is on again after migrating,
 * because the steps run without it.
 */
#include "store/db/migrator.h"
#include "support/testmain.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace tst_migrator {

using namespace db;

namespace {

qint64 scalar(DatabaseWriter &writer, const QString &sql)
{
    return writer.read<qint64>([&](Connection &c) { return c.fetchValue(sql).toLongLong(); });
}

bool hasTable(DatabaseWriter &writer, const QString &table)
{
    return writer.read<bool>([&](Connection &c) { return c.tableExists(table); });
}

// The steps write to log when they run, not when they are registered, so it shows the real order
// of execution. The lambdas keep a copy of the pointer, so the list must outlive the returned
// migrator. Without a log they only create the tables.
Migrator parentsAndChildren(QStringList *log = nullptr)
{
    Migrator migrator;
    migrator.registerMigration(QStringLiteral("v1"), [log](Connection &c) {
        if (log)
            log->append(QStringLiteral("v1"));
        c.execute(
            QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL)"));
    });
    migrator.registerMigration(QStringLiteral("v2-child"), [log](Connection &c) {
        if (log)
            log->append(QStringLiteral("v2-child"));
        // The cascade is what makes this pair useful: deleting a parent while keys are enforced
        // also deletes its children, which rebuildingATableCascadesNothing() depends on.
        c.execute(QStringLiteral("CREATE TABLE child (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "parentId INTEGER NOT NULL REFERENCES parent(id) ON DELETE CASCADE)"));
    });
    return migrator;
}

} // namespace

// Every test opens its own database and there are no members, so the tests can run alone or in any
// order.
class TestMigrator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsMissingMigrationsInOrderOnce();
    void laterMigrationsRunOnAnOlderDatabase();
    void failedMigrationRollsBackAndIsRetried();
    void foreignKeysAreCheckedAtTheEnd_data();
    void foreignKeysAreCheckedAtTheEnd();
    void rebuildingATableCascadesNothing();
    void duplicateIdentifierIsRefused();
    void migratesAnEncryptedPool();
};

void TestMigrator::runsMissingMigrationsInOrderOnce()
{
    auto queue = DatabaseQueue::inMemory();
    QStringList log;
    const Migrator migrator = parentsAndChildren(&log);
    QVERIFY(!migrator.hasCompletedMigrations(*queue));
    // Asking a database that was never migrated gives an empty list, not an error.
    QCOMPARE(queue->read<QStringList>(Migrator::appliedIdentifiers), QStringList());

    migrator.migrate(*queue);
    QCOMPARE(log, (QStringList { QStringLiteral("v1"), QStringLiteral("v2-child") }));
    QCOMPARE(queue->read<QStringList>(Migrator::appliedIdentifiers), migrator.identifiers());
    QVERIFY(migrator.hasCompletedMigrations(*queue));
    // The connection enforces foreign keys again afterwards.
    QCOMPARE(scalar(*queue, QStringLiteral("PRAGMA foreign_keys")), 1);

    // Migrating an up-to-date database runs nothing and changes nothing.
    int commits = 0;
    // Added after the first run, so the count covers the second call alone.
    queue->addCommitObserver([&](const Commit &) { ++commits; });
    migrator.migrate(*queue);
    QCOMPARE(log.size(), 2);
    QCOMPARE(commits, 0);
}

void TestMigrator::laterMigrationsRunOnAnOlderDatabase()
{
    auto queue = DatabaseQueue::inMemory();
    // Plays the part of an older release that knew only v1. The identifier and the table are the
    // same as in parentsAndChildren(), whose v1 therefore counts as applied.
    Migrator first;
    QStringList log;
    first.registerMigration(QStringLiteral("v1"), [&](Connection &c) {
        log.append(QStringLiteral("v1"));
        c.execute(
            QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL)"));
    });
    first.migrate(*queue);
    queue->write<void>(
        [](Connection &c) { c.execute(QStringLiteral("INSERT INTO parent (name) VALUES ('kept')")); });

    // Emptied so that the log holds only what the second migrator runs. It must not run v1 again,
    // since creating the parent table twice would fail.
    log.clear();
    const Migrator full = parentsAndChildren(&log);
    QVERIFY(!full.hasCompletedMigrations(*queue));
    full.migrate(*queue);
    QCOMPARE(log, QStringList { QStringLiteral("v2-child") });
    QCOMPARE(scalar(*queue, QStringLiteral("SELECT count(*) FROM parent")), 1);
    QVERIFY(full.hasCompletedMigrations(*queue));
}

void TestMigrator::failedMigrationRollsBackAndIsRetried()
{
    auto queue = DatabaseQueue::inMemory();
    // Captured by reference, so the step registered once can fail on the first run and succeed on
    // the second.
    bool broken = true;
    Migrator migrator = parentsAndChildren();
    migrator.registerMigration(QStringLiteral("v3-broken"), [&](Connection &c) {
        // The step does some valid work before it fails. That gives the rollback a table and a row
        // to remove, as SQLite undoes CREATE TABLE together with the data.
        c.execute(QStringLiteral("CREATE TABLE half (id INTEGER)"));
        c.execute(QStringLiteral("INSERT INTO parent (name) VALUES ('half')"));
        if (broken)
            c.execute(QStringLiteral("INSERT INTO parent (name) VALUES (NULL)"));
    });
    migrator.registerMigration(QStringLiteral("v4-after"),
        [](Connection &c) { c.execute(QStringLiteral("CREATE TABLE later (id INTEGER)")); });

    try {
        // Caught by hand instead of with QVERIFY_THROWS_EXCEPTION, because the error code is
        // needed as well as the type.
        migrator.migrate(*queue);
        QFAIL("the broken migration succeeded");
    } catch (const DatabaseError &error) {
        QCOMPARE(error.code(), SQLITE_CONSTRAINT_NOTNULL);
    }
    // The migrations before it stay; it and everything after it are absent.
    QCOMPARE(queue->read<QStringList>(Migrator::appliedIdentifiers),
        (QStringList { QStringLiteral("v1"), QStringLiteral("v2-child") }));
    QVERIFY(hasTable(*queue, QStringLiteral("child")));
    QVERIFY(!hasTable(*queue, QStringLiteral("half")));
    QVERIFY(!hasTable(*queue, QStringLiteral("later")));
    // The row named 'half' was inserted without error, yet it goes too: a failed step leaves
    // nothing behind.
    QCOMPARE(scalar(*queue, QStringLiteral("SELECT count(*) FROM parent")), 0);
    // Enforcement must also return when a migration fails, or later writes on this connection
    // could store orphan rows.
    QCOMPARE(scalar(*queue, QStringLiteral("PRAGMA foreign_keys")), 1);

    broken = false;
    // The retry starts at v3-broken and creates the table half again, which would fail if the
    // first attempt had left it there. The NULL insert is now skipped, so the parent table ends
    // with one row.
    migrator.migrate(*queue);
    QVERIFY(migrator.hasCompletedMigrations(*queue));
    QCOMPARE(queue->read<QStringList>(Migrator::appliedIdentifiers), migrator.identifiers());
    QCOMPARE(scalar(*queue, QStringLiteral("SELECT count(*) FROM parent")), 1);
}

void TestMigrator::foreignKeysAreCheckedAtTheEnd_data()
{
    // Both rows insert a child whose parent does not exist yet; they differ in whether the parent
    // follows before the step ends.
    QTest::addColumn<bool>("fixedBeforeTheEnd");
    QTest::newRow("violation repaired within the migration") << true;
    QTest::newRow("violation left at the end") << false;
}

void TestMigrator::foreignKeysAreCheckedAtTheEnd()
{
    QFETCH(bool, fixedBeforeTheEnd);
    auto queue = DatabaseQueue::inMemory();
    // Applies the first two steps beforehand, so the run under test has only v3-children-first to
    // do.
    parentsAndChildren().migrate(*queue);

    Migrator migrator = parentsAndChildren();
    migrator.registerMigration(QStringLiteral("v3-children-first"), [&](Connection &c) {
        // A child before its parent is fine as long as the parent exists when
        // the migration ends.
        c.execute(QStringLiteral("INSERT INTO child (parentId) VALUES (7)"));
        // Parent 7 arrives after its child. With keys enforced statement by statement the child's
        // insert would already have failed.
        if (fixedBeforeTheEnd)
            c.execute(QStringLiteral("INSERT INTO parent (id, name) VALUES (7, 'late')"));
    });
    if (fixedBeforeTheEnd) {
        migrator.migrate(*queue);
        QCOMPARE(scalar(*queue, QStringLiteral("SELECT count(*) FROM child")), 1);
        QVERIFY(migrator.hasCompletedMigrations(*queue));
    } else {
        try {
            migrator.migrate(*queue);
            QFAIL("an orphan row was committed");
        } catch (const DatabaseError &error) {
            // The check at the end reports the same SQLite code as a violation in an ordinary
            // statement.
            QCOMPARE(error.code(), SQLITE_CONSTRAINT_FOREIGNKEY);
        }
        // The orphan child is rolled back with the step, and the step stays unrecorded, so it
        // remains pending.
        QCOMPARE(scalar(*queue, QStringLiteral("SELECT count(*) FROM child")), 0);
        QVERIFY(!migrator.hasCompletedMigrations(*queue));
    }
    QCOMPARE(scalar(*queue, QStringLiteral("PRAGMA foreign_keys")), 1);
}

void TestMigrator::rebuildingATableCascadesNothing()
{
    auto queue = DatabaseQueue::inMemory();
    Migrator migrator = parentsAndChildren();
    // The migrator is used twice: first for the two known steps, and again below once a third has
    // been registered. The second run does only the new one.
    migrator.migrate(*queue);
    queue->write<void>([](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO parent (id, name) VALUES (1, 'p')"));
        c.execute(QStringLiteral("INSERT INTO child (parentId) VALUES (1)"));
    });
    // The usual way to change a column: copy, drop, rename. With foreign keys
    // enforced the drop would delete every child.
    migrator.registerMigration(QStringLiteral("v3-rebuild-parent"), [](Connection &c) {
        // The replacement table gets the name parent at the end, which is the name the child table
        // refers to, so the reference holds again without touching child. Ids are copied along,
        // because the child points to parent 1 by id.
        c.execute(QStringLiteral(
            "CREATE TABLE parent_new (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
            "city TEXT NOT NULL DEFAULT '');"
            "INSERT INTO parent_new (id, name) SELECT id, name FROM parent;"
            "DROP TABLE parent;"
            "ALTER TABLE parent_new RENAME TO parent;"));
    });
    migrator.migrate(*queue);
    QCOMPARE(scalar(*queue, QStringLiteral("SELECT count(*) FROM child")), 1);
    // Deleting the parent now must remove the child. This shows that the reference leads to the
    // rebuilt table and that keys are enforced again; the count of 1 before it shows that the drop
    // itself removed nothing.
    queue->write<void>([](Connection &c) { c.execute(QStringLiteral("DELETE FROM parent")); });
    QCOMPARE(scalar(*queue, QStringLiteral("SELECT count(*) FROM child")), 0);
}

void TestMigrator::duplicateIdentifierIsRefused()
{
    Migrator migrator = parentsAndChildren();
    // The refusal comes at registration, before a database is involved.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, migrator.registerMigration(QStringLiteral("v1"), [](Connection &) {}));
    // The rejected step leaves no trace in the list, so the migrator still holds its first two.
    QCOMPARE(migrator.identifiers(), (QStringList { QStringLiteral("v1"), QStringLiteral("v2-child") }));
}

void TestMigrator::migratesAnEncryptedPool()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velka.sqlite"));
    Configuration config;
    config.key = QByteArray(32, '\x5a');
    {
        // The pool lives only inside this block and is gone before the file is opened again with
        // the same key.
        auto pool = DatabasePool::open(path, config);
        parentsAndChildren().migrate(*pool);
    }
    auto pool = DatabasePool::open(path, config);
    // This migrator is a new object that has run nothing, so its answer must come from the
    // identifiers stored in the file.
    QVERIFY(parentsAndChildren().hasCompletedMigrations(*pool));
    QVERIFY(hasTable(*pool, QStringLiteral("child")));
}

VELKA_TEST_GUILESS_MAIN(TestMigrator)
} // namespace tst_migrator
#include "tst_migrator.moc"
