/*
 * Tests how the app's encrypted SQLite database is opened: finding or making its key, taking over
 * data kept under a former name, encrypting a plain file, and refusing files it can't use. Each
 * test gets its own temporary folder and in-memory keychain, which environment() hands to
 * AppDatabase::open(). Many tests open once to create the file and key, close the writer, then
 * change the key, file or mode and open again. They compare the exact sentence of the failure and
 * check that file and keychain are unchanged. The permission tests depend on initTestCase() having
 * run first.
 */
#include "platform/defaults.h"
#include "platform/keychain.h"
#include "store/appdatabase.h"
#include "store/contact.h"
#include "store/databasekey.h"
#include "store/db/migrator.h"
#include "store/formername.h"
#include "store/ideamark.h"
#include "store/interaction.h"
#include "store/migrations.h"
#include "store/project.h"
#include "store/setting.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tst_appdatabase {

namespace {

// Root passes every permission check, so read-only files would read as
// writable. Taking the override capabilities out of this thread's effective
// set (threads started later inherit it) makes root obey file modes too.
bool obeyFileModes()
{
    // An ordinary account already obeys file modes, so there is nothing to give up.
    if (::geteuid() != 0)
        return true;
    // A pid of 0 means the calling thread.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    // Version 3 of the interface carries 64 capability bits in two 32-bit halves, so the kernel
    // fills two entries. A single one would be overrun.
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Both capabilities have numbers below 32, so they sit in the first half. The others stay,
    // among them the right to change a file's owner, which unreachableDataIsNamed() needs when run
    // as root.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Gives the permission bits without the file type, so a regular file of mode 0100600 comes back as
// 0600. A path that can't be looked up gives -1, which equals no real mode.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// chmod ignores the umask, so the file gets exactly the mode asked for, even 0666 or 0777.
void setMode(const QString &path, int mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

} // namespace

class TestAppDatabase : public QObject
{
    Q_OBJECT

private:
    // Both are made anew by init() and deleted by cleanup(), so no key or file passes from one
    // test to the next.
    QTemporaryDir *m_dir = nullptr;
    MemoryKeychain *m_keychain = nullptr;

    QString support() const { return m_dir->path(); }
    QString dataFolder() const { return QDir(support()).filePath(QStringLiteral("com.tavemoor.velka")); }
    QString databaseFile() const { return QDir(dataFolder()).filePath(QStringLiteral("velka.sqlite")); }

    // The keychain is lent, not handed over, so a test can open several times with the same items.
    // The callback holds its own copy of the flag and stays valid after this function returns.
    AppDatabase::Environment environment(bool formerRunning = false) const
    {
        AppDatabase::Environment env;
        env.keychain = m_keychain;
        env.supportFolder = support();
        env.isFormerAppRunning = [formerRunning] { return formerRunning; };
        return env;
    }

    // A file that can't be opened gives an empty array, which lets a comparison with an empty
    // digest stand for "still no file", as in lockedKeyring().
    static QByteArray fileDigest(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    static qint64 count(const AppDatabase &database, const QString &table)
    {
        return database.writer()->read<qint64>([&](db::Connection &c) {
            return c.fetchValue(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong();
        });
    }

    // A plain file with one row in each of the five first tables.
    static void writePlainDatabase(const QString &path)
    {
        // Opened with a configuration that sets no key, so SQLite writes an ordinary readable
        // file.
        auto plain = db::DatabaseQueue::open(path, db::Configuration());
        schemaMigrator().migrate(*plain);
        plain->write<void>([](db::Connection &c) {
            Contact ada;
            ada.firstName = QStringLiteral("Ada");
            Table<Contact>::insert(c, ada);
            Interaction touch;
            // The insert above fills in the contact's id, so the contact has to be stored before
            // the interaction that points to it.
            touch.contactId = *ada.id;
            touch.kind = Interaction::Kind::call;
            touch.note = QStringLiteral("Talked");
            Table<Interaction>::insert(c, touch);
            Project project;
            project.name = QStringLiteral("Meetup");
            Table<Project>::insert(c, project);
            IdeaMark mark;
            mark.key = QStringLiteral("intro:1-2");
            Table<IdeaMark>::insert(c, mark);
            Table<Setting>::insert(c, Setting { QStringLiteral("shareTemplate"), QStringLiteral("Hi") });
        });
        // Closed here so that the file is complete and no connection holds it when
        // AppDatabase::open() finds it.
        plain->close();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // If root kept its override, the read-only and unreadable files of later tests would open
        // normally and those tests would fail for the wrong reason.
        QVERIFY(obeyFileModes());
        // The mode a desktop session usually gives new files: 0644.
        ::umask(022);
    }

    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        m_keychain = new MemoryKeychain;
    }

    void cleanup()
    {
        delete m_keychain;
        delete m_dir;
    }

    void firstRunMakesKeyAndEncryptedDatabase()
    {
        {
            // The inner scope ends the first database before the second opening, so the later
            // check really reads from disk.
            const AppDatabase database = AppDatabase::open(environment());
            QVERIFY(AppDatabase::migrator().hasCompletedMigrations(*database.writer()));
            database.writer()->write<void>([](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO setting (key, value) VALUES ('a', 'b')"));
            });
            database.writer()->close();
        }
        QVERIFY(QFileInfo(dataFolder()).isDir());
        QVERIFY(QFileInfo::exists(databaseFile()));
        // An encrypted file doesn't begin with SQLite's plain header, which is what
        // isPlainSQLite() looks for.
        QVERIFY(!AppDatabase::isPlainSQLite(databaseFile()));
        const auto item = m_keychain->item(DatabaseKey::service, DatabaseKey::account);
        QVERIFY(item);
        QCOMPARE(item->data.size(), 32);
        QCOMPARE(item->label, QStringLiteral("Velka database key"));
        QCOMPARE(m_keychain->itemCount(), 1);

        // The second run reads the same key and finds the data.
        const AppDatabase again = AppDatabase::open(environment());
        // Still one item: the second opening must find the stored key, since a new one couldn't
        // read the row written above.
        QCOMPARE(m_keychain->itemCount(), 1);
        QCOMPARE(m_keychain->item(DatabaseKey::service, DatabaseKey::account)->data, item->data);
        QCOMPARE(count(again, QStringLiteral("setting")), 1);
    }

    void wrongKeyFailsAndLeavesFile()
    {
        {
            const AppDatabase database = AppDatabase::open(environment());
            database.writer()->close();
        }
        const QByteArray before = fileDigest(databaseFile());
        // The key has the right length but other bytes. Calling openEncrypted() directly shows the
        // database's own error, while open() turns the same case into a KeyError, as
        // keyThatDoesNotOpenTheData() checks.
        QVERIFY_THROWS_EXCEPTION(
            db::DatabaseError, AppDatabase::openEncrypted(databaseFile(), QByteArray(32, 'x')));
        QCOMPARE(fileDigest(databaseFile()), before);
    }

    void keyItemOfWrongLength()
    {
        m_keychain->add(DatabaseKey::service, DatabaseKey::account, QStringLiteral("x"), QByteArray(5, 'k'));
        try {
            AppDatabase::open(environment());
            // Reached only if nothing was thrown. Without it, an opening that wrongly succeeds
            // would skip the catch block and pass.
            QFAIL("opening should fail");
        } catch (const DatabaseKey::KeyError &error) {
            QCOMPARE(error.kind(), DatabaseKey::KeyError::Case::keychain);
            QCOMPARE(error.description(),
                QStringLiteral("The keychain wouldn’t give Velka the key to your data (its item “Velka "
                               "database key” is damaged: it holds 5 bytes instead of 32)."));
        }
        // The damaged item is neither replaced nor removed, and no database is made with a key of
        // the wrong size.
        QCOMPARE(m_keychain->item(DatabaseKey::service, DatabaseKey::account)->data, QByteArray(5, 'k'));
        QVERIFY(!QFileInfo::exists(databaseFile()));
    }

    void keychainFailures_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("read refused")
            << "read"
            << "The keychain wouldn’t give Velka the key to your data (Access denied).";
        // The keychain is empty here, so the lookup finds nothing and the failure comes when the
        // new key is stored.
        QTest::newRow("store refused")
            << "add"
            << "The keychain wouldn’t give Velka the key to your data (Access denied).";
        // The text in brackets falls back in steps: the keychain's message if there is one, then
        // the status number, and with a status of 0 a fixed phrase.
        QTest::newRow("no message") << "read-silent"
                                    << "The keychain wouldn’t give Velka the key to your data (error -128).";
        QTest::newRow("no message, no status")
            << "read-bare"
            << "The keychain wouldn’t give Velka the key to your data (the keyring gave no reason).";
    }

    void keychainFailures()
    {
        QFETCH(QString, which);
        QFETCH(QString, expected);
        if (which == QLatin1String("read"))
            m_keychain->failNextRead(QStringLiteral("Access denied"), -128);
        else if (which == QLatin1String("add"))
            m_keychain->failNextAdd(QStringLiteral("Access denied"), -128);
        else if (which == QLatin1String("read-silent"))
            m_keychain->failNextRead(QString(), -128);
        else
            m_keychain->failNextRead(QString(), 0);
        try {
            AppDatabase::open(environment());
            QFAIL("opening should fail");
        } catch (const DatabaseKey::KeyError &error) {
            QCOMPARE(error.description(), expected);
            // The sentence has a curly apostrophe, so what() has to carry it as UTF-8 to come back
            // equal.
            QCOMPARE(QString::fromUtf8(error.what()), expected);
        }
        QCOMPARE(m_keychain->itemCount(), 0);
    }

    void randomnessFailure()
    {
        AppDatabase::Environment env = environment();
        // Replaces the source of random bytes. The keychain is empty, so open() has to ask for a
        // new key and meets this failure.
        env.random = [](int) -> QByteArray { throw DatabaseKey::KeyError::randomness(5); };
        try {
            AppDatabase::open(env);
            QFAIL("opening should fail");
        } catch (const DatabaseKey::KeyError &error) {
            QCOMPARE(error.kind(), DatabaseKey::KeyError::Case::randomness);
            QCOMPARE(error.description(),
                QStringLiteral("The system couldn’t make a new encryption key (error 5)."));
        }
        // The key is made before anything is stored, so a failure here leaves no empty or partial
        // item behind.
        QCOMPARE(m_keychain->itemCount(), 0);
    }

    // An encrypted file whose key item is gone must not get a new key: that
    // would orphan the data for good.
    void encryptedFileWithoutKeyStoresNothing()
    {
        {
            const AppDatabase database = AppDatabase::open(environment());
            database.writer()->close();
        }
        m_keychain->remove(DatabaseKey::service, DatabaseKey::account);
        // Taken after the close, when the file is at rest, so a later difference can only come
        // from the second opening.
        const QByteArray before = fileDigest(databaseFile());
        try {
            AppDatabase::open(environment());
            QFAIL("opening should fail");
        } catch (const DatabaseKey::KeyError &error) {
            QCOMPARE(error.kind(), DatabaseKey::KeyError::Case::keychain);
            QVERIFY(
                error.description().startsWith(QStringLiteral("The keychain wouldn’t give Velka the key")));
        }
        QCOMPARE(m_keychain->itemCount(), 0);
        QCOMPARE(fileDigest(databaseFile()), before);
    }

    // A locked keyring whose unlock is cancelled (or can't be asked for) says
    // so, whether or not the data is already there, and never stores a new key.
    void lockedKeyring_data()
    {
        QTest::addColumn<bool>("dataExists");
        QTest::newRow("first run") << false;
        QTest::newRow("encrypted data") << true;
    }

    void lockedKeyring()
    {
        QFETCH(bool, dataExists);
        // Stays empty on a first run. A missing file also gives an empty digest, so the last
        // comparison then checks that the locked keyring led to no file at all.
        QByteArray before;
        if (dataExists) {
            const AppDatabase database = AppDatabase::open(environment());
            database.writer()->close();
            before = fileDigest(databaseFile());
        } else {
            // On a first run the item is put there by hand, so that there is something in the
            // keyring to be locked away.
            m_keychain->add(
                DatabaseKey::service, DatabaseKey::account, DatabaseKey::label, QByteArray(32, 'k'));
        }
        // Read before locking, to compare with the item once the keyring is open again.
        const QByteArray key = m_keychain->item(DatabaseKey::service, DatabaseKey::account)->data;
        m_keychain->setLocked(true);
        try {
            AppDatabase::open(environment());
            QFAIL("opening should fail");
        } catch (const DatabaseKey::KeyError &error) {
            QCOMPARE(error.kind(), DatabaseKey::KeyError::Case::locked);
            QCOMPARE(error.description(),
                QStringLiteral("The keychain wouldn’t give Velka the key to your data (your keyring is "
                               "locked, and unlocking it was cancelled or couldn’t be asked for). Unlock "
                               "your keyring, then open Velka again."));
        }
        m_keychain->setLocked(false);
        // One item in both rows. A second one, or another key, would mean that "locked" had been
        // taken for "no key yet".
        QCOMPARE(m_keychain->itemCount(), 1);
        QCOMPARE(m_keychain->item(DatabaseKey::service, DatabaseKey::account)->data, key);
        QCOMPARE(fileDigest(databaseFile()), before);

        // Once unlocked, the same data opens.
        const AppDatabase database = AppDatabase::open(environment());
        QCOMPARE(m_keychain->item(DatabaseKey::service, DatabaseKey::account)->data, key);
    }

    // Another 32-byte key in the keyring: the key doesn't open the data, and
    // nothing is changed.
    void keyThatDoesNotOpenTheData()
    {
        {
            const AppDatabase database = AppDatabase::open(environment());
            database.writer()->close();
        }
        // Again 32 bytes, so the length check passes and the failure can only show when the key is
        // tried on the file.
        m_keychain->update(DatabaseKey::service, DatabaseKey::account, QByteArray(32, 'o'));
        const QByteArray before = fileDigest(databaseFile());
        try {
            AppDatabase::open(environment());
            QFAIL("opening should fail");
        } catch (const DatabaseKey::KeyError &error) {
            QCOMPARE(error.kind(), DatabaseKey::KeyError::Case::wrongKey);
            QCOMPARE(error.description(),
                QStringLiteral("The key in the keychain doesn’t open your data: the file was encrypted "
                               "with another key, or it is damaged."));
        }
        QCOMPARE(fileDigest(databaseFile()), before);
        // The key that doesn't fit is kept as well: the app can't tell whether the key or the file
        // is the wrong one.
        QCOMPARE(m_keychain->item(DatabaseKey::service, DatabaseKey::account)->data, QByteArray(32, 'o'));
    }

    void formerKeyIsCarriedOver()
    {
        // Carried over byte for byte, because data encrypted under the former name can't be read
        // with any other key.
        const QByteArray former(32, 'f');
        m_keychain->add(FormerName::keyService, FormerName::keyAccount, QStringLiteral("old"), former);
        const AppDatabase database = AppDatabase::open(environment());
        QCOMPARE(m_keychain->item(DatabaseKey::service, DatabaseKey::account)->data, former);
        // The old item goes once its key is stored under the current name, so a single copy
        // remains.
        QVERIFY(!m_keychain->item(FormerName::keyService, FormerName::keyAccount));
    }

    void formerKeyKeptWhenStoreFails()
    {
        const QByteArray former(32, 'f');
        m_keychain->add(FormerName::keyService, FormerName::keyAccount, QStringLiteral("old"), former);
        // Makes storing under the current name fail. The old item may be removed only after that
        // step has worked, because until then it is the one copy of the key.
        m_keychain->failNextAdd(QStringLiteral("Locked"), 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseKey::KeyError, AppDatabase::open(environment()));
        QCOMPARE(m_keychain->item(FormerName::keyService, FormerName::keyAccount)->data, former);
    }

    void formerKeyUnreadable()
    {
        // Three bytes can't be a key. The item is there, so this is reported as an unreadable
        // former key and not treated as a first run.
        m_keychain->add(
            FormerName::keyService, FormerName::keyAccount, QStringLiteral("old"), QByteArray(3, 'f'));
        try {
            AppDatabase::open(environment());
            QFAIL("opening should fail");
        } catch (const FormerName::Failure &failure) {
            QCOMPARE(failure.kind(), FormerName::Failure::Case::keyUnreadable);
            QCOMPARE(failure.description(),
                QStringLiteral(
                    "Velka found your data from Tolva, but the keychain wouldn’t hand over the key "
                    "that opens it (error 0). Open Velka again and choose Always Allow when the "
                    "system asks."));
        }
    }

    void currentKeyLeavesFormerItemAlone()
    {
        // With a key already under the current name, the former item isn't needed and must be
        // neither copied over it nor deleted.
        m_keychain->add(DatabaseKey::service, DatabaseKey::account, QStringLiteral("k"), QByteArray(32, 'c'));
        m_keychain->add(
            FormerName::keyService, FormerName::keyAccount, QStringLiteral("old"), QByteArray(32, 'f'));
        AppDatabase::open(environment());
        QVERIFY(m_keychain->item(FormerName::keyService, FormerName::keyAccount));
    }

    void plainFileIsEncryptedOnce()
    {
        QDir().mkpath(dataFolder());
        writePlainDatabase(databaseFile());
        QVERIFY(AppDatabase::isPlainSQLite(databaseFile()));
        // A leftover of an interrupted attempt goes first.
        QFile leftover(QDir(dataFolder()).filePath(QStringLiteral("velka-encrypting.sqlite")));
        // Stands in the way of the new encrypted copy under the very name that copy uses, so
        // opening has to clear it before it can write.
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("junk");
        leftover.close();

        {
            const AppDatabase database = AppDatabase::open(environment());
            // One row in each table shows that the data came through the encryption, not just the
            // schema.
            for (const QString &table : { QStringLiteral("contact"), QStringLiteral("interaction"),
                     QStringLiteral("project"), QStringLiteral("ideaMark"), QStringLiteral("setting") })
                QCOMPARE(count(database, table), 1);
            database.writer()->close();
        }
        QVERIFY(!AppDatabase::isPlainSQLite(databaseFile()));
        // After a clean close only the database is left: no working copy, no plain original and
        // none of SQLite's companion files.
        const QStringList left = QDir(dataFolder()).entryList(QDir::Files);
        QCOMPARE(left, QStringList { QStringLiteral("velka.sqlite") });

        // The next opening finds it encrypted and leaves it alone.
        const QByteArray key = m_keychain->item(DatabaseKey::service, DatabaseKey::account)->data;
        // False means that nothing was done, so calling it at every opening costs no second
        // encryption.
        QVERIFY(!AppDatabase::encryptIfNeeded(databaseFile(), key));
    }

    // A plain file that lacks some of the counted tables (here: all of them)
    // compares as zero rows on both sides, so it is encrypted instead of
    // failing every launch.
    void plainFileWithoutCountedTables()
    {
        QDir().mkpath(dataFolder());
        {
            auto plain = db::DatabaseQueue::open(databaseFile(), db::Configuration());
            // A single table outside the counted five, so the comparison of row counts has nothing
            // to find in either file.
            plain->write<void>(
                [](db::Connection &c) { c.execute(QStringLiteral("CREATE TABLE scratch (x)")); });
            plain->close();
        }
        const AppDatabase database = AppDatabase::open(environment());
        // The query works because opening also runs the migrations, which create the contact table
        // that the plain file lacked.
        QCOMPARE(count(database, QStringLiteral("contact")), 0);
        QVERIFY(!AppDatabase::isPlainSQLite(databaseFile()));
        QVERIFY(!QFileInfo::exists(QDir(dataFolder()).filePath(QStringLiteral("velka-encrypting.sqlite"))));
    }

    // The encrypted copy and the companions SQLite makes beside it are the
    // owner's only, and so is a data folder an earlier build left wider.
    void encryptedCopyIsPrivate()
    {
        QDir().mkpath(dataFolder());
        // Set by hand to be wider than wanted, whatever mode mkpath() gave the folder.
        setMode(dataFolder(), 0755);
        writePlainDatabase(databaseFile());
        setMode(databaseFile(), 0644);

        const AppDatabase database = AppDatabase::open(environment());
        // A write makes SQLite create the -wal and -shm files. The database stays open below
        // because closing it would normally remove them.
        database.writer()->write<void>([](db::Connection &c) {
            c.execute(QStringLiteral("INSERT INTO setting (key, value) VALUES ('a', 'b')"));
        });
        QVERIFY(!AppDatabase::isPlainSQLite(databaseFile()));
        QCOMPARE(modeOf(dataFolder()), 0700);
        // The empty suffix stands for the database file itself.
        for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
            QVERIFY2(QFileInfo::exists(databaseFile() + suffix), qPrintable(suffix));
            QCOMPARE(modeOf(databaseFile() + suffix), 0600);
        }
    }

    void widerModesAreNarrowedAtOpen_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        QTest::newRow("folder and file for all") << 0777 << 0666;
        QTest::newRow("readable by others") << 0755 << 0644;
        QTest::newRow("group only") << 0750 << 0640;
        // Modes that are already right have to come out unchanged.
        QTest::newRow("already private") << 0700 << 0600;
    }

    void widerModesAreNarrowedAtOpen()
    {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        {
            const AppDatabase database = AppDatabase::open(environment());
            database.writer()->close();
        }
        // Widened only after the first database is closed, so it is the second opening that has to
        // narrow them again.
        setMode(dataFolder(), folderMode);
        setMode(databaseFile(), fileMode);
        const AppDatabase database = AppDatabase::open(environment());
        QCOMPARE(modeOf(dataFolder()), 0700);
        QCOMPARE(modeOf(databaseFile()), 0600);
    }

    // Data that can be read but not written stops the opening with a sentence
    // that says where, before any key is made.
    void readOnlyDataIsRefused_data()
    {
        // The word picks the path to change and is also put into the expected sentence, so it has
        // to read well there.
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("existing");
        QTest::newRow("read-only file") << "file" << true;
        QTest::newRow("read-only folder") << "folder" << true;
        QTest::newRow("read-only folder, first run") << "folder" << false;
    }

    void readOnlyDataIsRefused()
    {
        QFETCH(QString, what);
        QFETCH(bool, existing);
        if (existing) {
            const AppDatabase database = AppDatabase::open(environment());
            database.writer()->close();
        } else {
            QDir().mkpath(dataFolder());
        }
        // One item if data exists, none on a first run. The same number afterwards proves that the
        // refusal came before any key was made.
        const int items = m_keychain->itemCount();
        const QString readOnly = what == QLatin1String("file") ? databaseFile() : dataFolder();
        // The folder keeps its execute bit, so its contents can still be reached and writing is
        // all that fails.
        setMode(readOnly, what == QLatin1String("file") ? 0400 : 0500);
        try {
            AppDatabase::open(environment());
            QFAIL("opening should fail");
        } catch (const AppDatabase::ReadOnlyError &error) {
            QCOMPARE(error.kind(),
                what == QLatin1String("file") ? AppDatabase::ReadOnlyError::Case::file
                                              : AppDatabase::ReadOnlyError::Case::folder);
            const QString expected
                = QStringLiteral("Velka can’t save changes to your data because the %1 "
                                 "“%2” is read-only. Make it writable, then open Velka again.")
                      .arg(what, readOnly);
            QCOMPARE(error.description(), expected);
            QCOMPARE(QString::fromUtf8(error.what()), expected);
        }
        QCOMPARE(m_keychain->itemCount(), items);
        // Opening narrows modes that are too wide, but it must not grant itself write access that
        // the user took away.
        QCOMPARE(modeOf(readOnly), what == QLatin1String("file") ? 0400 : 0500);
        // Gives write access back so that the temporary folder can be removed in cleanup().
        setMode(readOnly, what == QLatin1String("file") ? 0600 : 0700);
    }

    // A database file (or its -wal or -shm) that is a link is never followed: the data would be
    // written wherever it points, with that place's mode. The opening stops with a sentence that
    // names the link, before any key is made, and nothing appears where the link points.
    void linkedDatabaseIsRefused_data()
    {
        // The suffix of the linked file: empty for the database itself, "-wal" for its log. In the
        // log's row there is no database file yet.
        QTest::addColumn<QString>("linked");
        QTest::addColumn<QString>("target");
        QTest::newRow("to an empty file") << ""
                                          << "empty";
        QTest::newRow("to nothing") << ""
                                    << "missing";
        QTest::newRow("in a circle") << ""
                                     << "loop";
        QTest::newRow("its log") << "-wal"
                                 << "missing";
    }

    void linkedDatabaseIsRefused()
    {
        QFETCH(QString, linked);
        QFETCH(QString, target);
        // A second temporary folder as the place a link points to. Data written through the link
        // would turn up here.
        const QTemporaryDir elsewhere;
        QDir().mkpath(dataFolder());
        const QString link = databaseFile() + linked;
        QString pointsTo = elsewhere.filePath(QStringLiteral("velka.sqlite"));
        if (target == QLatin1String("empty")) {
            QFile empty(pointsTo);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        } else if (target == QLatin1String("loop")) {
            // The link points to itself, so following it never reaches a file.
            pointsTo = link;
        }
        QVERIFY(::symlink(QFile::encodeName(pointsTo).constData(), QFile::encodeName(link).constData()) == 0);
        const QString expected = QStringLiteral("Velka’s data file “%1” is a link to another place, and "
                                                "Velka keeps your data only in its own folder. Put the "
                                                "file itself there in place of the link, then open Velka "
                                                "again.")
                                     .arg(link);
        try {
            AppDatabase::open(environment());
            QFAIL("opening should fail");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), expected);
        }
        QCOMPARE(m_keychain->itemCount(), 0);
        // Hidden and special files are listed too, so nothing made there can be missed. The empty
        // target may stay, but nothing may join it.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            target == QLatin1String("empty") ? QStringList { QStringLiteral("velka.sqlite") }
                                             : QStringList());
        // Catches an empty target that was written to. For a target that doesn't exist Qt also
        // gives 0, so the check holds in all rows.
        QCOMPARE(QFileInfo(pointsTo).size(), 0);
    }

    // A data file the account may not read (another account's, say root's) is said to be so, not
    // called read-only; a data folder that is a link leading nowhere is named as that.
    void unreachableDataIsNamed()
    {
        {
            const AppDatabase database = AppDatabase::open(environment());
            database.writer()->close();
        }
        // Only root may give a file away, so this half is left out for an ordinary account.
        if (::geteuid() == 0) {
            // The file's mode lets its owner alone read it, and root's override was given up in
            // initTestCase(), so after this the test's own account can't open it.
            QVERIFY(::chown(QFile::encodeName(databaseFile()).constData(), 65534, 65534) == 0);
            try {
                AppDatabase::open(environment());
                QFAIL("opening should fail");
            } catch (const AppDatabase::ReadOnlyError &) {
                // This handler comes first so that a read-only refusal is reported in these words
                // and not as a sentence that doesn't match.
                QFAIL("an unreadable file is not read-only");
            } catch (const std::runtime_error &error) {
                QCOMPARE(QString::fromUtf8(error.what()),
                    QStringLiteral("Velka can’t read its data file “%1”: it belongs to another account. Make "
                                   "it yours again, then open Velka again.")
                        .arg(databaseFile()));
            }
            // Takes the file back, because the next case is about a file that is the account's own
            // but has no permission bits.
            QVERIFY(::chown(QFile::encodeName(databaseFile()).constData(), 0, 0) == 0);
        }
        // The owner is right this time, so the sentence speaks of permissions and leaves out the
        // other account.
        setMode(databaseFile(), 0);
        try {
            AppDatabase::open(environment());
            QFAIL("opening should fail");
        } catch (const AppDatabase::ReadOnlyError &) {
            QFAIL("an unreadable file is not read-only");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                QStringLiteral("Velka can’t read its data file “%1”. Let your account read and write it, "
                               "then open Velka again.")
                    .arg(databaseFile()));
        }
        setMode(databaseFile(), 0600);

        // The folder has to go first, because a link can't be made under a name that is still
        // taken.
        QVERIFY(QDir(dataFolder()).removeRecursively());
        // A link to itself exists as a name but leads nowhere, so the path counts as neither
        // missing nor a folder.
        QVERIFY(QFile::link(dataFolder(), dataFolder()));
        try {
            AppDatabase::open(environment());
            QFAIL("opening should fail");
        } catch (const AppDatabase::ReadOnlyError &) {
            QFAIL("a folder that isn't there is not read-only");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                QStringLiteral("Velka can’t use its data folder “%1”: it is a link that leads nowhere, or "
                               "not a folder. Remove it, then open Velka again.")
                    .arg(dataFolder()));
        }
    }

    // A database the system can't open says so in a sentence, not in SQLite's words.
    void unopenableDatabaseIsNamed()
    {
        {
            // The first opening stores a key, so the second gets past the keychain and fails at
            // the file.
            const AppDatabase database = AppDatabase::open(environment());
            database.writer()->close();
        }
        // A folder where the file should be: the key is there, the file can't be opened.
        QVERIFY(QFile::remove(databaseFile()));
        QVERIFY(QDir().mkpath(databaseFile()));
        try {
            AppDatabase::open(environment());
            QFAIL("opening should fail");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                QStringLiteral("Velka couldn’t open its data file “%1”. Make sure its folder is yours and "
                               "has room, then open Velka again.")
                    .arg(databaseFile()));
        }
    }

    // A file SQLite can only open for reading is refused by the pool itself,
    // instead of letting every later write fail.
    void poolRefusesAFileItCanOnlyRead()
    {
        {
            const AppDatabase database = AppDatabase::open(environment());
            database.writer()->close();
        }
        // The right key, so the file's mode is the one thing that can make this opening fail.
        const QByteArray key = m_keychain->item(DatabaseKey::service, DatabaseKey::account)->data;
        setMode(databaseFile(), 0400);
        try {
            // Called directly because open() checks the mode earlier and would throw its
            // ReadOnlyError before reaching SQLite.
            AppDatabase::openEncrypted(databaseFile(), key);
            QFAIL("opening should fail");
        } catch (const db::DatabaseError &error) {
            // SQLite's extended codes keep the primary code in the low byte.
            // SQLITE_READONLY_DIRECTORY, for example, is 1544, and 1544 & 0xff is 8, which is
            // SQLITE_READONLY.
            QCOMPARE(error.code() & 0xff, SQLITE_READONLY);
        }
        setMode(databaseFile(), 0600);
    }

    void tableCountsCountMissingAsZero()
    {
        auto queue = db::DatabaseQueue::inMemory();
        queue->write<void>([](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TABLE contact (id INTEGER PRIMARY KEY)"));
            c.execute(QStringLiteral("INSERT INTO contact DEFAULT VALUES"));
        });
        const auto counts = queue->read<QMap<QString, qint64>>(
            [](db::Connection &c) { return AppDatabase::tableCounts(c); });
        QCOMPARE(counts.value(QStringLiteral("contact")), 1);
        // All five counted tables are in the result although only one exists, so two files can be
        // compared key by key.
        QCOMPARE(counts.size(), 5);
        // The default of -1 tells a stored 0 from a missing key, which would otherwise look the
        // same.
        QCOMPARE(counts.value(QStringLiteral("setting"), -1), 0);
    }

    void encryptIfNeededLeavesOthersAlone()
    {
        QDir().mkpath(dataFolder());
        const QByteArray key(32, 'k');
        QVERIFY(!AppDatabase::encryptIfNeeded(databaseFile(), key)); // missing
        QFile shortFile(databaseFile());
        QVERIFY(shortFile.open(QIODevice::WriteOnly));
        // These 13 bytes match the start of SQLite's 16-byte header but end before it is complete,
        // so the file can't be called plain.
        shortFile.write("SQLite format");
        shortFile.close();
        QVERIFY(!AppDatabase::isPlainSQLite(databaseFile()));
        QVERIFY(!AppDatabase::encryptIfNeeded(databaseFile(), key)); // too short to tell
    }

    void formerDataFolderMoves()
    {
        const QString former = QDir(support()).filePath(QStringLiteral("com.tavemoor.tolva"));
        QDir().mkpath(former);
        writePlainDatabase(QDir(former).filePath(QStringLiteral("tolva.sqlite")));
        // Two files beside the database with different fates: the first moves along, the socket's
        // name is left behind and must not appear in the new folder.
        for (const QString &name : { QStringLiteral("mcp.on"), QStringLiteral("mcp.sock") }) {
            QFile file(QDir(former).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const AppDatabase database = AppDatabase::open(environment());
        // The row passes through the whole chain: the folder is moved, the file renamed, then
        // encrypted and opened with a new key.
        QCOMPARE(count(database, QStringLiteral("contact")), 1);
        QVERIFY(!QFileInfo::exists(former));
        QVERIFY(QFileInfo::exists(QDir(dataFolder()).filePath(QStringLiteral("mcp.on"))));
        QVERIFY(!QFileInfo::exists(QDir(dataFolder()).filePath(QStringLiteral("mcp.sock"))));
    }

    void formerFolderNamesAreMapped()
    {
        const QString former = QDir(support()).filePath(QStringLiteral("com.tavemoor.tolva"));
        QDir().mkpath(former);
        for (const QString &name : { QStringLiteral("tolva.sqlite"), QStringLiteral("tolva.sqlite-wal"),
                 QStringLiteral("notes.txt") }) {
            QFile file(QDir(former).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each file holds its old name, so its content still tells where it came from after
            // the move.
            file.write(name.toUtf8());
        }
        FormerName::moveDataFolder(databaseFile(), support(), [] { return false; });
        QStringList moved = QDir(dataFolder()).entryList(QDir::Files);
        // Sorted so that the comparison doesn't depend on the order of the listing.
        moved.sort();
        QCOMPARE(moved,
            (QStringList { QStringLiteral("notes.txt"), QStringLiteral("velka.sqlite"),
                QStringLiteral("velka.sqlite-wal") }));
        QFile wal(QDir(dataFolder()).filePath(QStringLiteral("velka.sqlite-wal")));
        QVERIFY(wal.open(QIODevice::ReadOnly));
        // The log must follow its database under the matching new name, because SQLite looks for
        // it beside the file and recent changes may exist only there.
        QCOMPARE(wal.readAll(), QByteArray("tolva.sqlite-wal"));
    }

    void formerFolderStaysWhenCurrentExists()
    {
        const QString former = QDir(support()).filePath(QStringLiteral("com.tavemoor.tolva"));
        QDir().mkpath(former);
        QDir().mkpath(dataFolder());
        for (const QString &path :
            { QDir(former).filePath(QStringLiteral("tolva.sqlite")), databaseFile() }) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The callback says that the former app is running, yet nothing is thrown: with a database
        // already in place there is nothing to move, so that doesn't matter.
        FormerName::moveDataFolder(databaseFile(), support(), [] { return true; });
        QVERIFY(QFileInfo::exists(QDir(former).filePath(QStringLiteral("tolva.sqlite"))));
    }

    void formerAppStillRunning()
    {
        const QString former = QDir(support()).filePath(QStringLiteral("com.tavemoor.tolva"));
        QDir().mkpath(former);
        QFile file(QDir(former).filePath(QStringLiteral("tolva.sqlite")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        try {
            // Passing true makes the callback report the former app as open. Its file must then
            // stay put, since it could still be written to.
            AppDatabase::open(environment(true));
            QFAIL("opening should fail");
        } catch (const FormerName::Failure &failure) {
            QCOMPARE(failure.kind(), FormerName::Failure::Case::stillRunning);
            QCOMPARE(failure.description(),
                QStringLiteral("Tolva (Velka’s old name) is still open. Quit Tolva, "
                               "then open Velka again to bring your people over."));
        }
        QVERIFY(QFileInfo::exists(file.fileName()));
        // No new database either: one made now would count as existing data and keep the former
        // folder from being moved next time.
        QVERIFY(!QFileInfo::exists(databaseFile()));
    }

    void formerSettingsAreMerged()
    {
        const QString formerPath = QDir(support()).filePath(QStringLiteral("old/defaults.json"));
        {
            // The scope ends this object before the move, so it no longer holds the file that is
            // read and removed below.
            Defaults former(formerPath);
            former.setInt(QStringLiteral("nudge.hour"), 7);
            former.setBool(QStringLiteral("menuBar.show"), false);
        }
        Defaults current;
        current.setInt(QStringLiteral("nudge.hour"), 9);
        FormerName::moveDefaults(current, formerPath);
        // A value already set under the current name wins, so 9 stays and the former 7 is dropped.
        QCOMPARE(current.intValue(QStringLiteral("nudge.hour")), 9);
        // The fallback given is true, so false can only have come from the former file.
        QCOMPARE(current.boolValue(QStringLiteral("menuBar.show"), true), false);
        QVERIFY(!QFileInfo::exists(formerPath));
    }

    void inMemoryIsMigratedAndTouchesNothing()
    {
        const AppDatabase database = AppDatabase::inMemory();
        QVERIFY(AppDatabase::migrator().hasCompletedMigrations(*database.writer()));
        QCOMPARE(database.writer()->path(), QStringLiteral(":memory:"));
        // It opens without an environment, so it has no key to look up or store.
        QCOMPARE(m_keychain->itemCount(), 0);
    }

    void plainHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("plain");
        // The length is given because the literal contains a zero byte, at which QByteArray would
        // otherwise stop. The header is 15 characters and that zero, 16 bytes, and "rest" makes
        // 20.
        QTest::newRow("header") << QByteArray("SQLite format 3\0rest", 20) << true;
        QTest::newRow("exactly 16") << QByteArray("SQLite format 3\0", 16) << true;
        // Differs from the header only in its 16th byte, a space in place of the zero, so the
        // check has to cover all 16 bytes.
        QTest::newRow("no zero byte") << QByteArray("SQLite format 3 rest") << false;
        QTest::newRow("random") << QByteArray(32, '\x9c') << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void plainHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, plain);
        const QString path = QDir(support()).filePath(QStringLiteral("probe"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out the buffered bytes, so that isPlainSQLite() sees them when it opens
        // the path itself.
        file.close();
        QCOMPARE(AppDatabase::isPlainSQLite(path), plain);
    }
};

VELKA_TEST_GUILESS_MAIN(TestAppDatabase)
} // namespace tst_appdatabase
#include "tst_appdatabase.moc"
