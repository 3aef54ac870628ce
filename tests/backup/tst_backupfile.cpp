/*
 * Exercises encrypted backups from writing through restoring to undoing, on real databases in
 * temporary folders. Most tests fill a live store, write a backup with a password, then change the
 * file or the data, and compare text dumps of the tables from before and after. A restore works in
 * a folder of its own, which the failure tests expect to find empty again, since both the working
 * copy and the restore point are made there. Errors are compared as the sentences a user would
 * read. The sqlcipher command-line shell serves as an independent reader and writer of the same
 * format.
 */
#include "backup/backups.h"
#include "backup/backuptexts.h"
#include "backup/restorepointwriter.h"
#include "store/appdatabase.h"
#include "store/backuperror.h"
#include "store/contactlimits.h"
#include "store/db/codec.h"
#include "store/db/databaseerror.h"
#include "store/migrations.h"
#include "store/network.h"
#include "store/passwordkey.h"
#include "store/restorepoint.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace tst_backupfile {

// Shared by the tests that lock or open a file. It is placed between single quotes in key
// statements for the shell, so it must not contain one. The near misses used below differ from it
// by a capital C or a space at the end.
const QString password = QStringLiteral("correct horse battery");

// Puts one of everything into the store: two people of the user's and one sample person, touches,
// a reply marked by hand and one read from Messages, a last-talked date, a feed and its item, a
// pending suggestion, a project and settings, this computer's "mcp." keys among them.
void fill(Store &store, const QString &tag)
{
    // The tag goes into names, notes, keys and settings, so a dump shows which fill a row came
    // from. The setting keys are fixed and the inserts plain, which is why restoreAndUndo empties
    // that table before it fills the same store again.
    await(store.write<int>([tag](db::Connection &c) {
        const QString now = db::encodeDate(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        const auto person = [&](const QString &first, bool sample) {
            c.execute(
                QStringLiteral(
                    "INSERT INTO contact (firstName, lastName, createdAt, isSample) VALUES (?, ?, ?, ?)"),
                { first, tag, now, sample ? 1 : 0 });
            // The id has to be read before the next insert on this connection, which would replace
            // it.
            return c.lastInsertRowId();
        };
        const qint64 ada = person(QStringLiteral("Ada"), false);
        person(QStringLiteral("Grace"), false);
        person(QStringLiteral("Sample"), true);
        QList<qint64> touches;
        // Three touches: the first gets an outcome from messages, the second one marked by hand,
        // and the third none. A backup keeps the marked one and leaves the other outcome out.
        for (int i = 0; i < 3; ++i) {
            c.execute(QStringLiteral(
                          "INSERT INTO interaction (contactId, date, kind, note) VALUES (?, ?, 'text', ?)"),
                { ada, now, tag + QString::number(i) });
            touches.append(c.lastInsertRowId());
        }
        c.execute(QStringLiteral("INSERT INTO shareOutcome VALUES (?, 'messages', ?)"), { touches[0], now });
        c.execute(QStringLiteral("INSERT INTO shareOutcome VALUES (?, 'marked', ?)"), { touches[1], now });
        c.execute(QStringLiteral("INSERT INTO observedTouch VALUES (?, 'calendar', ?)"), { ada, now });
        c.execute(QStringLiteral("INSERT INTO feedSource (feedURL, addedAt) VALUES (?, ?)"),
            { QStringLiteral("https://example.com/") + tag, now });
        // Here lastInsertRowId is the feed source inserted just above, so no other insert may come
        // between the two statements.
        c.execute(QStringLiteral("INSERT INTO feedItem (sourceId, guid, fetchedAt) VALUES (?, 'g', ?)"),
            { c.lastInsertRowId(), now });
        c.execute(QStringLiteral("INSERT INTO suggestion (batch, contactId, kind, date, createdAt) VALUES "
                                 "(?, ?, 'other', ?, ?)"),
            { tag, ada, now, now });
        c.execute(QStringLiteral("INSERT INTO project (name, createdAt) VALUES (?, ?)"), { tag, now });
        // A row in every other table a restore replaces, so a restore that skips one shows.
        c.execute(QStringLiteral("INSERT INTO profileChange (contactId, oldCompany, newCompany, date) VALUES "
                                 "(?, 'Then', ?, ?)"),
            { ada, tag, now });
        c.execute(QStringLiteral("INSERT INTO savedFind (content, savedAt) VALUES (?, ?)"), { tag, now });
        c.execute(QStringLiteral("INSERT INTO ideaMark VALUES (?, 'done', ?)"),
            { QStringLiteral("intro:") + tag, now });
        c.execute(QStringLiteral("INSERT INTO noteReading (textHash, version, readAt) VALUES (?, 1, ?)"),
            { QStringLiteral("hash ") + tag, now });
        c.execute(QStringLiteral("INSERT INTO setting VALUES ('shareTemplate', ?)"), { tag });
        c.execute(QStringLiteral("INSERT INTO setting VALUES ('mcp.decisions', ?)"), { tag });
        return 0;
    }));
}

qint64 count(const AppDatabase &database, const QString &sql)
{
    return database.writer()->read<qint64>([&](db::Connection &c) { return c.fetchValue(sql).toLongLong(); });
}

QString settingValue(const AppDatabase &database, const QString &key)
{
    return database.writer()->read<QString>([&](db::Connection &c) {
        return c.fetchValue(QStringLiteral("SELECT value FROM setting WHERE key = ?"), { key }).toString();
    });
}

// Everything a restore replaces, as text, to compare two states of the data.
QString replacedRows(const AppDatabase &database)
{
    // Each row becomes one line: the table, a colon, then the values with bars between them, such
    // as "setting:shareTemplate|here". The filters in restoreAndUndo depend on this form. Sorting
    // by the first column makes two dumps comparable even when rows were inserted in another
    // order. Suggestions, observed touches and feed items are not in the list, so tests that care
    // about them count them separately.
    return database.writer()->read<QString>([](db::Connection &c) {
        QStringList lines;
        for (const char *table : { "contact", "interaction", "shareOutcome", "profileChange", "savedFind",
                 "feedSource", "project", "ideaMark", "setting", "noteReading" }) {
            c.forEachRow(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(QLatin1String(table)), {},
                [&](const db::Row &row) {
                    QStringList values;
                    for (int i = 0; i < row.columnCount(); ++i)
                        values.append(row.value(i).toString());
                    lines.append(QLatin1String(table) + u':' + values.join(u'|'));
                });
        }
        return lines.join(u'\n');
    });
}

// The sentence a failed operation carries, or "" when it succeeded.
template <class F> QString failure(F operation)
{
    // Catches whatever is thrown and turns it into the sentence shown to the user, so a test can
    // compare failures as text. An unexpected exception also comes out as a sentence and fails the
    // comparison with the expected one.
    try {
        operation();
    } catch (...) {
        return backupProblemText(std::current_exception());
    }
    return QString();
}

// Runs the sqlcipher command-line shell on file with the given key statement first.
QString sqlcipherShell(const QString &file, const QString &keyStatement, const QString &query)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), { QStringLiteral("-batch"), file });
    // The marker text makes a comparison with an expected result fail visibly when the shell isn't
    // installed.
    if (!shell.waitForStarted())
        return QStringLiteral("<no sqlcipher>");
    shell.write((keyStatement + u'\n' + query + u'\n').toUtf8());
    // Closing its input tells the shell that no more statements follow, so it exits. Without this,
    // waitForFinished would sit out its whole time limit.
    shell.closeWriteChannel();
    shell.waitForFinished(int(settleBound.count()));
    // The last line: the key statement answers "ok" first.
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed().split(u'\n').constLast();
}

// Replaces whatever the file held. A QVERIFY that fails here marks the test as failed but returns
// from this helper alone, so the caller goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value the query gives in the file opened read-only with a raw key, or the error's code.
QVariant valueWithRawKey(const QString &file, const QByteArray &key, const QString &sql)
{
    // The raw key goes into key, not passphrase, so SQLCipher uses the bytes as they are instead
    // of deriving a key from them. Opening and reading share one try block because a wrong key may
    // not show before the first page is read.
    db::Configuration keyed;
    keyed.key = key;
    keyed.readOnly = true;
    try {
        const auto opened = db::DatabaseQueue::open(file, keyed);
        const QVariant value = opened->read<QVariant>([&](db::Connection &c) { return c.fetchValue(sql); });
        opened->close();
        return value;
    } catch (const db::DatabaseError &error) {
        // SQLite keeps the primary code in the low eight bits of an extended one: 266, a failed
        // read, becomes 10, the general I/O error. Callers can therefore compare with the plain
        // constants.
        return QStringLiteral("error %1").arg(error.code() & 0xff);
    }
}

// The schema's tables, indexes and triggers with their SQL, to see a schema come back whole.
QString schemaOf(const AppDatabase &database)
{
    // Sorted by type and name, so two dumps are equal whenever the same objects exist with the
    // same SQL, whatever order they were created in. Indexes that SQLite makes by itself have no
    // SQL and give an empty last part.
    return database.writer()->read<QString>([](db::Connection &c) {
        QStringList lines;
        c.forEachRow(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"), {},
            [&](const db::Row &row) {
                lines.append(row.value(0).toString() + u' ' + row.value(1).toString() + u' '
                    + row.value(2).toString());
            });
        return lines.join(u'\n');
    });
}

class TestBackupFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phrase_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("projects");
        QTest::addColumn<QString>("phrase");
        // Three parts or more are joined with commas and a final "and", two parts with "and"
        // alone.
        QTest::newRow("everything") << 24 << 0 << 310 << 5
                                    << "24 people, 310 history entries, and 5 projects";
        // With samples present, a count of no people is left out. An empty backup still says "0
        // people", and history entries are named even at 0, while projects appear from 1 up.
        QTest::newRow("only samples") << 0 << 8 << 12 << 0 << "the 8 sample people and 12 history entries";
        QTest::newRow("one and one") << 1 << 0 << 1 << 0 << "1 person and 1 history entry";
        QTest::newRow("empty") << 0 << 0 << 0 << 0 << "0 people and 0 history entries";
        QTest::newRow("people and samples")
            << 2 << 8 << 0 << 1 << "2 people, the 8 sample people, 0 history entries, and 1 project";
    }

    void phrase()
    {
        QFETCH(int, people);
        QFETCH(int, samples);
        QFETCH(int, entries);
        QFETCH(int, projects);
        QFETCH(QString, phrase);
        BackupSummary summary;
        summary.people = people;
        summary.samplePeople = samples;
        summary.entries = entries;
        summary.projects = projects;
        QCOMPARE(summary.phrase(), phrase);
        // The sentence is the phrase with its first letter raised: "the 8 sample people" starts
        // with "The", and a phrase that starts with a digit stays as it is. Comparing the rest and
        // the first character separately checks both.
        QCOMPARE(summary.sentence().mid(1), phrase.mid(1));
        QCOMPARE(summary.sentence().at(0), phrase.at(0).toUpper());
    }

    void suggestedName_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("name");
        // The day in the name is the UTC day, not the one on the user's clock. The next row is
        // 00:30 at five hours ahead, which is 19:30 on the 15th in UTC; the last is 23:30 at five
        // hours behind, which is 04:30 on the 16th.
        QTest::newRow("midday") << QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC)
                                << "Velka Backup 2026-12-15.velkabackup";
        // Just after midnight east of UTC is still the day before in UTC.
        QTest::newRow("east of UTC") << QDateTime(QDate(2026, 12, 16), QTime(0, 30), QTimeZone(3600 * 5))
                                     << "Velka Backup 2026-12-15.velkabackup";
        QTest::newRow("west of UTC") << QDateTime(QDate(2026, 12, 15), QTime(23, 30), QTimeZone(-3600 * 5))
                                     << "Velka Backup 2026-12-16.velkabackup";
    }

    void suggestedName()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, name);
        QCOMPARE(suggestedBackupName(now), name);
    }

    void problemText_data()
    {
        // An index into the list of errors in problemText, since exceptions are built there. A new
        // error goes at the end of that list, or the numbers here have to follow.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("wrong password") << 0 << "That password doesn’t open this backup.";
        QTest::newRow("disk full") << 1 << "There isn’t enough space on that drive.";
        QTest::newRow("database can't open")
            << 2 << "Velka can’t write there — pick a folder you can save to.";
        QTest::newRow("folder refused") << 3 << "Velka can’t write there — pick a folder you can save to.";
        QTest::newRow("no space for the file") << 4 << "There isn’t enough space on that drive.";
        QTest::newRow("other database error") << 5 << "Something went wrong with the file (it broke).";
    }

    void problemText()
    {
        QFETCH(int, which);
        QFETCH(QString, sentence);
        // Both kinds of error reach the same sentences: a full disk comes as SQLITE_FULL or
        // ENOSPC, a refused place as SQLITE_CANTOPEN or EACCES. The last one has no sentence of
        // its own, so its message is quoted inside the general one.
        const QList<std::exception_ptr> errors = {
            std::make_exception_ptr(BackupError(BackupError::Case::wrongPassword)),
            std::make_exception_ptr(db::DatabaseError(SQLITE_FULL, QStringLiteral("full"))),
            std::make_exception_ptr(db::DatabaseError(SQLITE_CANTOPEN, QStringLiteral("no"))),
            std::make_exception_ptr(BackupFileError(EACCES, QStringLiteral("/x"))),
            std::make_exception_ptr(BackupFileError(ENOSPC, QStringLiteral("/x"))),
            std::make_exception_ptr(db::DatabaseError(SQLITE_CORRUPT, QStringLiteral("it broke"))),
        };
        QCOMPARE(backupProblemText(errors.at(which)), sentence);
    }

    // The file holds the whole database locked with the password, without what belongs to this
    // computer, and anything that isn't SQLCipher with that password can't read it.
    void backupIsLockedWithThePassword()
    {
        EncryptedStore live;
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("Velka Backup.velkabackup"));
        // The milliseconds are there on purpose: the start time must come back with them, both in
        // the summary and in the text stored in the file.
        const QDateTime started(QDate(2026, 5, 2), QTime(8, 15, 30, 250), Qt::UTC);
        const BackupSummary written
            = live.store->database().writeBackup(file, BackupKey::password(password), started);
        // These follow from fill: Ada and Grace are the two people, Sample is counted apart, and
        // there are three touches and one project.
        QCOMPARE(written.people, 2);
        QCOMPARE(written.samplePeople, 1);
        QCOMPARE(written.entries, 3);
        QCOMPARE(written.projects, 1);
        QCOMPARE(written.createdAt, started);
        // Reading the summary back from the file must give an equal value, so what the writer
        // reports is what a reader of the file sees.
        QCOMPARE(await(Backups::readBackupSummary(file, password)), written);
        // Only the file is left in the folder, readable by its owner alone.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("Velka Backup.velkabackup") });
        // Keeps just the read bits of the group and of others, both of which must be off.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(!AppDatabase::isPlainSQLite(file));

        const QString key = QStringLiteral("PRAGMA key = '%1';").arg(password);
        // One row with the values joined by commas, so a single comparison covers them all.
        // Observed touches and feed items are gone, and of the two outcomes the marked one is
        // left. The suggestion and the "mcp." setting do travel in the file; it is the restore
        // that keeps them out of the live data.
        const QString counts = QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM observedTouch) || ',' || (SELECT COUNT(*) FROM feedItem) || ',' || "
            "(SELECT group_concat(source) FROM shareOutcome) || ',' || (SELECT COUNT(*) FROM suggestion) || "
            "',' "
            "|| (SELECT value FROM setting WHERE key = 'mcp.decisions') || ',' || "
            "(SELECT createdAt FROM velkaBackup) || ',' || (SELECT COUNT(*) FROM velkaBackup);");
        QCOMPARE(
            sqlcipherShell(file, key, counts), QStringLiteral("0,0,marked,1,here,2026-05-02 08:15:30.250,1"));
        // With another password, or as a plain file, the shell reads nothing.
        QVERIFY(!sqlcipherShell(file, QStringLiteral("PRAGMA key = 'correct horse battery ';"), counts)
                     .contains(QStringLiteral("marked")));
        // The empty key statement makes the shell open the file as an ordinary SQLite database.
        QVERIFY(!sqlcipherShell(file, QString(), counts).contains(QStringLiteral("marked")));
        // Nor does the live database's own key open it.
        QVERIFY(!sqlcipherShell(file,
            QStringLiteral("PRAGMA key = \"%1\";").arg(DatabaseKey::keyText(EncryptedStore::key())), counts)
                     .contains(QStringLiteral("marked")));
    }

    void writingOverAFileReplacesIt()
    {
        EncryptedStore live;
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("b.velkabackup"));
        writeBytes(file, "an older file");
        live.store->database().writeBackup(
            file, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        // Opening with the password shows that the new backup took the old file's place, and the
        // single entry in the folder shows that neither the old file nor a temporary one stayed
        // beside it.
        QCOMPARE(AppDatabase::openBackup(file, BackupKey::password(password)).people, 2);
        QCOMPARE(
            QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    }

    // A write that fails after the export leaves what was at the destination as it was, and no
    // scratch folder behind.
    void failedWriteLeavesTheDestination()
    {
        EncryptedStore live;
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir out;
        const QString taken = out.filePath(QStringLiteral("taken.velkabackup"));
        // The destination is a folder with a file in it, which a finished backup can't be moved
        // over. This makes the write fail at its last step, after the database was exported.
        QVERIFY(QDir().mkpath(taken));
        writeBytes(QDir(taken).filePath(QStringLiteral("keep")), "kept");
        QVERIFY(!failure([&] {
            live.store->database().writeBackup(
                taken, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        }).isEmpty());
        QCOMPARE(readBytes(QDir(taken).filePath(QStringLiteral("keep"))), QByteArray("kept"));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("taken.velkabackup") });
        // A folder that doesn't exist gets the system's sentence; nothing is made.
        QCOMPARE(failure([&] {
            live.store->database().writeBackup(out.filePath(QStringLiteral("gone/b.velkabackup")),
                BackupKey::password(password), QDateTime::currentDateTimeUtc());
        }),
            QString::fromLocal8Bit(std::strerror(ENOENT)));
    }

    // Each kind of bad file gets its sentence, and neither reading it nor restoring from it changes
    // the data or leaves a restore point behind.
    void badInput_data()
    {
        // Selects the branch in badInput that prepares the file, so the two sets of words have to
        // match. A kind without a branch would leave no file at the chosen path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sentence");
        const QString wrong = QStringLiteral("That password doesn’t open this backup.");
        const QString notBackup = QStringLiteral("This file isn’t a Velka backup.");
        // SQLCipher can't tell a wrong key from a file that was never its own: in both cases the
        // first page fails to check out. Another key's database and random bytes therefore get the
        // same sentence as a mistyped password, while a file that is empty, plain or not a regular
        // file can be told apart without any key.
        QTest::newRow("wrong password") << "wrong password" << wrong;
        QTest::newRow("the live database") << "live database" << wrong;
        QTest::newRow("random bytes") << "random" << wrong;
        QTest::newRow("empty file") << "empty" << notBackup;
        QTest::newRow("plain SQLite") << "plain" << notBackup;
        QTest::newRow("encrypted without the marker") << "no marker" << notBackup;
        QTest::newRow("a folder") << "folder" << notBackup;
        QTest::newRow("a pipe") << "fifo" << notBackup;
        QTest::newRow("newer version")
            << "newer"
            << "This backup is from a newer version of Velka. Update Velka, then restore it.";
        QTest::newRow("restore point with a password") << "restore point" << wrong;
        // The password is right: only the first page doesn't check out.
        QTest::newRow("first page tampered")
            << "tampered first page" << BackupError::description(BackupError::Case::damaged);
        QTest::newRow("truncated to one page") << "truncated" << wrong;
    }

    void badInput()
    {
        QFETCH(QString, kind);
        QFETCH(QString, sentence);
        EncryptedStore live;
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir out;
        const QString good = out.filePath(QStringLiteral("good.velkabackup"));
        live.store->database().writeBackup(
            good, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        const QString file = out.filePath(QStringLiteral("chosen.velkabackup"));
        // Stays right in all kinds but the first, so the other rows fail because of the file and
        // not because of what was typed.
        QString typed = password;
        if (kind == QLatin1String("wrong password")) {
            QFile::copy(good, file);
            typed = QStringLiteral("Correct horse battery");
        } else if (kind == QLatin1String("live database")) {
            QFile::copy(live.dir.filePath(QStringLiteral("velka.sqlite")), file);
        } else if (kind == QLatin1String("random")) {
            // Two pages' worth of one repeated byte, which doesn't begin like a plain SQLite file
            // and so is tried as an encrypted one.
            writeBytes(file, QByteArray(8192, '\x37'));
        } else if (kind == QLatin1String("empty")) {
            writeBytes(file, QByteArray());
        } else if (kind == QLatin1String("plain")) {
            const auto plain = db::DatabaseQueue::open(file, db::Configuration());
            plain->write<void>(
                [](db::Connection &c) { c.execute(QStringLiteral("CREATE TABLE contact (id)")); });
            plain->close();
        } else if (kind == QLatin1String("no marker")) {
            QFile::copy(good, file);
            db::Configuration keyed;
            keyed.passphrase = password.toUtf8();
            const auto copy = db::DatabaseQueue::open(file, keyed);
            // The file still opens with the password and holds the data. The velkaBackup table
            // alone marks it as a backup, so dropping it must be enough to have the file refused.
            copy->write<void>([](db::Connection &c) { c.execute(QStringLiteral("DROP TABLE velkaBackup")); });
            copy->close();
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(file));
        } else if (kind == QLatin1String("fifo")) {
            // Opening a pipe for reading waits until something writes to it, and nothing does
            // here. The kind of file has to be checked before it is opened, or this row would
            // hang.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == QLatin1String("newer")) {
            QFile::copy(good, file);
            db::Configuration keyed;
            keyed.passphrase = password.toUtf8();
            const auto copy = db::DatabaseQueue::open(file, keyed);
            copy->write<void>([](db::Connection &c) {
                // An applied migration that this build doesn't know marks the file as newer. Its
                // tables may mean something else, so it has to be refused rather than copied.
                c.execute(QStringLiteral("INSERT INTO migration_applied VALUES ('v99-fromTheFuture')"));
            });
            copy->close();
        } else if (kind == QLatin1String("restore point")) {
            // A restore point has a random-looking name and a key of its own in place of a
            // password, so once it is moved to the chosen path no typed password opens it.
            const RestorePoint point = RestorePoint::make(out.path());
            live.store->database().writeBackup(point.path, point.key, QDateTime::currentDateTimeUtc());
            QFile::rename(point.path, file);
        } else if (kind == QLatin1String("tampered first page")) {
            QByteArray bytes = readBytes(good);
            // Bytes 100 to 199 lie in the first page but after the salt in its first 16 bytes. The
            // password still gives the right key, and this is how damage can be told from a wrong
            // password.
            for (int i = 100; i < 200; ++i)
                bytes[i] = char(bytes.at(i) ^ 0x55);
            writeBytes(file, bytes);
        } else if (kind == QLatin1String("truncated")) {
            // Less than a page is left, too little to check the key against, so the file reads
            // like one with a wrong password.
            writeBytes(file, readBytes(good).left(1000));
        }

        // The same sentence has to come from opening the file directly, from reading its summary
        // in the background and from a restore, since each of them may be the first to meet a bad
        // file.
        QCOMPARE(failure([&] { AppDatabase::openBackup(file, BackupKey::password(typed)); }), sentence);
        QCOMPARE(failure([&] { await(Backups::readBackupSummary(file, typed)); }), sentence);

        const QString before = replacedRows(live.store->database());
        const QTemporaryDir work;
        QCOMPARE(failure([&] {
            await(Backups::restoreWithUndo(live.store->database(), file, typed, work.path()));
        }),
            sentence);
        QCOMPARE(replacedRows(live.store->database()), before);
        // Suggestions are not part of the dump above, and a restore clears them, so the one from
        // fill is counted by itself.
        QCOMPARE(count(live.store->database(), QStringLiteral("SELECT COUNT(*) FROM suggestion")), 1);
        // Nothing may stay behind in the work folder, neither the working copy nor a restore point
        // for a restore that didn't happen.
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

    // A damaged file fails the restore as a whole, and says it is damaged: the data stays as it
    // was. A damaged first page fails the key as a wrong password would, but the right password
    // still opens the rest, so it is not called a wrong password.
    void damagedFileRestoresNothing_data()
    {
        QTest::addColumn<bool>("firstPage");
        QTest::newRow("past the first page") << false;
        QTest::newRow("the first page") << true;
    }

    void damagedFileRestoresNothing()
    {
        QFETCH(bool, firstPage);
        EncryptedStore live;
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir out;
        const QString good = out.filePath(QStringLiteral("good.velkabackup"));
        live.store->database().writeBackup(
            good, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        QByteArray bytes = readBytes(good);
        // More than two pages, so the loop below has at least two to damage.
        QVERIFY(bytes.size() > 8192);
        // Every page but the first is damaged, so whatever the restore reads past the schema fails;
        // or only the first, past the salt that opens it.
        if (firstPage) {
            // Offset 200 is past the 16-byte salt, so the key derived from the password stays
            // right and just the check of this page fails.
            bytes[200] = char(bytes.at(200) ^ 0x01);
        } else {
            // Flips one bit in each later page, at bytes 4296, 8392 and so on. SQLCipher stores an
            // authentication code with each page, so a single changed bit is enough to make
            // reading that page fail.
            for (qsizetype page = 4096; page < bytes.size(); page += 4096)
                bytes[page + 200] = char(bytes.at(page + 200) ^ 0x01);
        }
        const QString file = out.filePath(QStringLiteral("damaged.velkabackup"));
        writeBytes(file, bytes);
        const QString before = replacedRows(live.store->database());
        const QTemporaryDir work;
        QCOMPARE(failure([&] {
            await(Backups::restoreWithUndo(live.store->database(), file, password, work.path()));
        }),
            BackupError::description(BackupError::Case::damaged));
        // The same damaged file with a wrong password must still be called a wrong password.
        // Calling it damaged has to depend on the typed password opening the other pages.
        QCOMPARE(failure([&] {
            await(Backups::restoreWithUndo(
                live.store->database(), file, QStringLiteral("not it"), work.path()));
        }),
            BackupError::description(BackupError::Case::wrongPassword));
        QCOMPARE(replacedRows(live.store->database()), before);
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

    // References are checked once for the whole restore: a backup altered to hold a touch of
    // nobody fails as a whole, and the writer checks references again afterwards.
    void danglingReferenceRestoresNothing()
    {
        EncryptedStore live;
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("altered.velkabackup"));
        live.store->database().writeBackup(
            file, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        // SQLite doesn't enforce references on a new connection unless told to, so the shell
        // accepts a touch of a person who doesn't exist. The answer 1 from changes() confirms that
        // the row went in, without which the restore below would have nothing to refuse.
        QCOMPARE(sqlcipherShell(file, QStringLiteral("PRAGMA key = '%1';").arg(password),
                     QStringLiteral("INSERT INTO interaction (contactId, date, kind) VALUES "
                                    "(987654, '2026-01-01 00:00:00.000', 'other'); SELECT changes();")),
            QStringLiteral("1"));
        const QString before = replacedRows(live.store->database());
        const QTemporaryDir work;
        QCOMPARE(failure([&] {
            await(Backups::restoreWithUndo(live.store->database(), file, password, work.path()));
        }),
            QStringLiteral("Something went wrong with the file (FOREIGN KEY constraint failed)."));
        QCOMPARE(replacedRows(live.store->database()), before);
        // Enforcement is a setting of the connection and no transaction rolls it back. It must be
        // on again after a failed restore, or later writes could leave rows that point at nobody.
        QCOMPARE(count(live.store->database(), QStringLiteral("PRAGMA foreign_keys")), 1);
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

    // The key worked out once from a password is the one SQLCipher derives: it opens a file this
    // version backed up and one the sqlcipher shell wrote with the password, and another password's
    // key opens neither.
    void passwordKeyOpensFilesOthersWrote_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("a backup") << "backup";
        QTest::newRow("the sqlcipher shell") << "shell";
    }

    void passwordKeyOpensFilesOthersWrote()
    {
        // Each branch writes the file and sets a query with its expected answer, so the checks on
        // the key below are the same for both writers.
        QFETCH(QString, writer);
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("written.sqlite"));
        QString query;
        QVariant expected;
        if (writer == QLatin1String("backup")) {
            EncryptedStore live;
            fill(*live.store, QStringLiteral("here"));
            live.store->database().writeBackup(
                file, BackupKey::password(password), QDateTime::currentDateTimeUtc());
            query = QStringLiteral("SELECT COUNT(*) FROM contact");
            // Ada, Grace and the sample person: the query counts rows whether or not they are
            // samples.
            expected = 3;
        } else {
            QCOMPARE(
                sqlcipherShell(file, QStringLiteral("PRAGMA key = '%1';").arg(password),
                    QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES ('written'); SELECT x FROM t;")),
                QStringLiteral("written"));
            query = QStringLiteral("SELECT x FROM t");
            expected = QStringLiteral("written");
        }
        // The derivation needs the file as well as the password, because SQLCipher's salt is
        // stored at its start. The file therefore has to be written first, and the same password
        // gives another key for another file.
        const std::optional<QByteArray> key = PasswordKey::derive(file, password.toUtf8());
        QVERIFY(key);
        QCOMPARE(key->size(), 32);
        QCOMPARE(valueWithRawKey(file, *key, query).toString(), expected.toString());
        const std::optional<QByteArray> other
            = PasswordKey::derive(file, QByteArray("Correct horse battery"));
        QVERIFY(other && *other != *key);
        // SQLCipher reports a wrong key as "not a database", since the decrypted first page makes
        // no sense.
        QCOMPARE(
            valueWithRawKey(file, *other, query).toString(), QStringLiteral("error %1").arg(SQLITE_NOTADB));
    }

    // A restore point holds the data as it was when its snapshot was taken, whatever is written
    // meanwhile, the review queue included and what belongs to this computer left out; it is one
    // file, readable by its owner alone, that its key opens.
    void restorePointIsTheSnapshot()
    {
        EncryptedStore live;
        const AppDatabase &database = live.store->database();
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir work;
        const RestorePoint point = RestorePoint::make(work.path());
        {
            // The order matters here. The extra person is written after the snapshot is taken but
            // before the point is known to be finished, so the point must not contain it. The
            // writer's scope ends before the file is opened below.
            const RestorePointWriter writer(database, point);
            writer.waitForSnapshot();
            await(live.store->write<int>([](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO contact (firstName, createdAt) VALUES ('Later', "
                                         "'2026-03-02 09:00:00.000')"));
                return 0;
            }));
            writer.waitUntilWritten();
        }
        // The live data has Ada, Grace and Later, since isSample defaults to 0, while the point
        // has the two people from the time of the snapshot.
        QCOMPARE(count(database, QStringLiteral("SELECT COUNT(*) FROM contact WHERE isSample = 0")), 3);
        QCOMPARE(AppDatabase::openBackup(point.path, point.key).people, 2);
        const QString counts = QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM observedTouch) || ',' || (SELECT COUNT(*) FROM feedItem) || ',' || "
            "(SELECT group_concat(source) FROM shareOutcome) || ',' || (SELECT COUNT(*) FROM suggestion) || "
            "',' || (SELECT COUNT(*) FROM contact WHERE firstName = 'Later')");
        QCOMPARE(valueWithRawKey(point.path, point.key.rawBytes(), counts).toString(),
            QStringLiteral("0,0,marked,1,0"));
        // A database in WAL mode may need its -wal file beside it. With the "delete" journal the
        // point is complete in one file, which the folder listing below confirms.
        QCOMPARE(valueWithRawKey(point.path, point.key.rawBytes(), QStringLiteral("PRAGMA journal_mode"))
                     .toString(),
            QStringLiteral("delete"));
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QFileInfo(point.path).fileName() });
        QCOMPARE(
            QFile::permissions(point.path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // The replace commits only once its restore point is written: a point that fails, or anything
    // else that fails just before the commit, leaves the data and its schema as they were.
    void failureBeforeTheCommitRestoresNothing_data()
    {
        QTest::addColumn<bool>("pointFails");
        QTest::newRow("the point can't be written") << true;
        QTest::newRow("the last step before the commit fails") << false;
    }

    void failureBeforeTheCommitRestoresNothing()
    {
        QFETCH(bool, pointFails);
        EncryptedStore live;
        const AppDatabase &database = live.store->database();
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("b.velkabackup"));
        database.writeBackup(file, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        // Makes the live rows differ from the backed-up ones. Otherwise a restore that went
        // through would leave the same dump as one that was rolled back.
        await(live.store->write<int>([](db::Connection &c) {
            c.execute(QStringLiteral("UPDATE contact SET lastName = 'since'"));
            return 0;
        }));
        const QString rows = replacedRows(database);
        const QString schema = schemaOf(database);
        const QTemporaryDir work;
        // The folder "missing" doesn't exist, so the writer can't create the point's file. In the
        // other case this failure is not waited for, and the callback throws an error of its own.
        const RestorePoint nowhere = RestorePoint::make(out.filePath(QStringLiteral("missing")));
        bool committing = false;
        QVERIFY(!failure([&] {
            const RestorePointWriter writer(database, nowhere);
            // The last argument is called when the rows are replaced but not yet committed. In a
            // real restore this is where the wait for the point belongs: if the point fails, the
            // exception leaves the callback and the transaction is rolled back.
            database.restoreBackup(
                file, BackupKey::password(password), AppDatabase::RestoreSource::backup, work.path(), [&]() {
                    committing = true;
                    if (pointFails)
                        writer.waitUntilWritten();
                    else
                        throw BackupError(BackupError::Case::copyDidNotMatch);
                });
        }).isEmpty());
        // Shows that the restore came as far as the callback. Without this, a restore that failed
        // early would pass the checks below without testing the rollback.
        QVERIFY(committing);
        QCOMPARE(replacedRows(database), rows);
        QCOMPARE(schemaOf(database), schema);
        QCOMPARE(count(database, QStringLiteral("PRAGMA foreign_keys")), 1);
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
        // The full-text index follows later writes again.
        await(live.store->write<int>([](db::Connection &c) {
            // Comparing schemas shows that the index's triggers exist; inserting a person and
            // finding her by name shows that they also work.
            c.execute(QStringLiteral(
                "INSERT INTO contact (firstName, createdAt) VALUES ('Zelda', '2026-03-02 09:00:00.000')"));
            return 0;
        }));
        QCOMPARE(
            count(database, QStringLiteral("SELECT COUNT(*) FROM contactFTS WHERE contactFTS MATCH 'Zelda'")),
            1);
    }

    // Back up, change everything, restore, undo: each step leaves exactly the data it should.
    void restoreAndUndo()
    {
        EncryptedStore live;
        const AppDatabase &database = live.store->database();
        fill(*live.store, QStringLiteral("backed up"));
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("b.velkabackup"));
        database.writeBackup(file, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        // Taken at the time of the backup, so it can be compared with the live tables once the
        // restore is done.
        const QString backedUp = replacedRows(database);

        // The data changes after the backup: other people, a review waiting, this computer's own
        // AI-app decisions and a last-talked date.
        await(live.store->write<int>([](db::Connection &c) {
            // Clears the tables whose old rows would get in the way of the second fill or blur the
            // difference between the two states.
            c.execute(QStringLiteral("DELETE FROM contact"));
            c.execute(QStringLiteral("DELETE FROM setting"));
            c.execute(QStringLiteral("DELETE FROM feedSource"));
            c.execute(QStringLiteral("DELETE FROM project"));
            return 0;
        }));
        fill(*live.store, QStringLiteral("since"));
        await(live.store->write<int>([](db::Connection &c) {
            c.execute(
                QStringLiteral("UPDATE setting SET value = 'this computer' WHERE key = 'mcp.decisions'"));
            // The capital letters check that keys are recognised as this computer's own whatever
            // their case.
            c.execute(QStringLiteral("INSERT INTO setting VALUES ('MCP.canLog', '1')"));
            // This marker is treated apart from the "mcp." keys: the restore writes a new value in
            // its place, so the text "then" must be gone afterwards and come back with the undo.
            c.execute(QStringLiteral("INSERT INTO setting VALUES ('sampleNetworkSeeded', 'then')"));
            return 0;
        }));
        // Taken after the last of the changes, as this is the state the undo has to bring back.
        const QString since = replacedRows(database);

        const QTemporaryDir work;
        const Backups::Restored restored
            = await(Backups::restoreWithUndo(database, file, password, work.path()));
        QCOMPARE(restored.summary.people, 2);
        // Every replaced table holds just what was backed up, but for this computer's own settings
        // and the replies read from Messages, which are read again rather than restored.
        const auto withoutOwnRows = [](const QString &rows) {
            // Drops the lines that are meant to differ, by their start in the dump: "setting:mcp."
            // in either case, the seeding marker, and outcomes whose source is messages. It is
            // applied to both sides, because the dump from before the backup has such rows too.
            QStringList kept;
            for (const QString &line : rows.split(u'\n'))
                if (!line.startsWith(QStringLiteral("setting:mcp."), Qt::CaseInsensitive)
                    && !line.startsWith(QStringLiteral("setting:sampleNetworkSeeded|"))
                    && !(line.startsWith(QStringLiteral("shareOutcome:"))
                        && line.contains(QStringLiteral("|messages|"))))
                    kept.append(line);
            return kept;
        };
        QCOMPARE(withoutOwnRows(replacedRows(database)), withoutOwnRows(backedUp));
        QVERIFY(QFileInfo::exists(restored.point.path));
        // The name carries the process id, by which removeLeftovers later tells points of running
        // processes from abandoned ones.
        QVERIFY(QFileInfo(restored.point.path)
                    .fileName()
                    .startsWith(QStringLiteral("velka-before-restore-")
                        + QString::number(QCoreApplication::applicationPid()) + u'-'));
        // What came from the backup, but this computer's "mcp." keys, and the seeding marker added.
        QCOMPARE(settingValue(database, QStringLiteral("mcp.decisions")), QStringLiteral("this computer"));
        QCOMPARE(settingValue(database, QStringLiteral("MCP.canLog")), QStringLiteral("1"));
        // The value now ends in Z like a UTC time, so it is neither the old "then" nor missing. It
        // has to be present after a restore even though the backup had no such key.
        QVERIFY(settingValue(database, QStringLiteral("sampleNetworkSeeded")).endsWith(u'Z'));
        QCOMPARE(settingValue(database, QStringLiteral("shareTemplate")), QStringLiteral("backed up"));
        // These rows belong to the replaced data or are fetched again, so they are emptied. That
        // includes suggestions, although the backup file holds one.
        for (const char *table : { "observedTouch", "feedItem", "suggestion" })
            QCOMPARE(count(database, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0);
        QCOMPARE(
            count(database, QStringLiteral("SELECT COUNT(*) FROM contact WHERE lastName = 'backed up'")), 3);
        // The full-text index follows the restored people.
        QCOMPARE(
            count(database, QStringLiteral("SELECT COUNT(*) FROM contactFTS WHERE contactFTS MATCH 'Grace'")),
            1);
        // The restore writes to the database directly, so the store needs a chance to notice it
        // before its network shows the three restored people.
        QVERIFY(live.catchUp());
        QCOMPARE(live.store->network()->contacts.size(), 3);

        // Undo puts back what was here, the review waiting included, and deletes the point.
        await(Backups::undoRestore(database, restored.point));
        QVERIFY(!QFileInfo::exists(restored.point.path));
        QCOMPARE(count(database, QStringLiteral("SELECT COUNT(*) FROM suggestion WHERE batch = 'since'")), 1);
        // Observed touches were left out when the point was written, so the undo can't bring them
        // back; they stay empty until they are read again.
        QCOMPARE(count(database, QStringLiteral("SELECT COUNT(*) FROM observedTouch")), 0);
        QCOMPARE(
            count(database, QStringLiteral("SELECT COUNT(*) FROM shareOutcome WHERE source = 'messages'")),
            0);
        // Apart from the reply read from Messages, which is read again, the data is what it was.
        QString expected = since;
        QString actual = replacedRows(database);
        // Narrower than the filter above: settings stay in the comparison, so "this computer",
        // "MCP.canLog" and the old seeding marker must all be back as they were.
        const auto withoutMessages = [](const QString &rows) {
            QStringList kept;
            for (const QString &line : rows.split(u'\n'))
                if (!(line.startsWith(QStringLiteral("shareOutcome:"))
                        && line.contains(QStringLiteral("|messages|"))))
                    kept.append(line);
            return kept.join(u'\n');
        };
        QCOMPARE(withoutMessages(actual), withoutMessages(expected));
        // Guards the test itself. If both states had the same dump, the comparisons above would
        // prove nothing.
        QVERIFY(backedUp != since);
        QVERIFY(live.catchUp());
    }

    // A backup of an older schema is migrated on its working copy before its rows are copied.
    void olderBackupIsMigrated()
    {
        const QTemporaryDir out;
        const QString old = out.filePath(QStringLiteral("old.sqlite"));
        {
            db::Configuration keyed;
            keyed.passphrase = password.toUtf8();
            const auto file = db::DatabaseQueue::open(old, keyed);
            // Stops at an early migration to get a database with the older schema. The later
            // migrations are left for the restore to run.
            schemaMigrator(QStringLiteral("v9-savedFind")).migrate(*file);
            file->write<void>([](db::Connection &c) {
                c.execute(QStringLiteral(
                    "INSERT INTO contact (firstName, createdAt) VALUES ('Olde', '2020-01-01 00:00:00.000')"));
                // The marker table is made by hand because writeBackup works from a database with
                // the current schema. Without it the file would be refused as not being a backup.
                c.execute(QStringLiteral(
                    "CREATE TABLE velkaBackup (createdAt DATETIME NOT NULL, appVersion TEXT NOT NULL)"));
                c.execute(
                    QStringLiteral("INSERT INTO velkaBackup VALUES ('2020-01-02 03:04:05.000', '0.1')"));
            });
            file->close();
        }
        EncryptedStore live;
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir work;
        const Backups::Restored restored
            = await(Backups::restoreWithUndo(live.store->database(), old, password, work.path()));
        QCOMPARE(restored.summary.people, 1);
        // The date comes from the marker row in the file and not from the time of the restore.
        QCOMPARE(restored.summary.createdAt, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QCOMPARE(count(live.store->database(),
                     QStringLiteral("SELECT COUNT(*) FROM contact WHERE firstName = 'Olde'")),
            1);
        // The old file has no feeds, so the one from fill must be gone: a table that is empty in
        // the backup replaces the live rows as well.
        QCOMPARE(count(live.store->database(), QStringLiteral("SELECT COUNT(*) FROM feedSource")), 0);
    }

    // No SQL a file brings runs during a restore: a trigger on the migrations' table of a backup
    // that lacks the last migration would fire as its working copy is migrated, and a view named
    // like a table would stand in for its rows. The data and the summary are the file's rows.
    void fileSqlNeverRuns()
    {
        EncryptedStore there;
        fill(*there.store, QStringLiteral("there"));
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("crafted.velkabackup"));
        there.store->database().writeBackup(
            file, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        {
            db::Configuration keyed;
            keyed.passphrase = password.toUtf8();
            const auto crafted = db::DatabaseQueue::open(file, keyed);
            crafted->write<void>([](db::Connection &c) {
                // Removing the record and the table of this migration makes the file look one step
                // older. Migrating its working copy then inserts into migration_applied, which is
                // exactly what the planted trigger waits for.
                c.execute(
                    QStringLiteral("DELETE FROM migration_applied WHERE identifier = 'v12-feedItemPruned'"));
                c.execute(QStringLiteral("DROP TABLE feedItemPruned"));
                c.execute(QStringLiteral(
                    "CREATE TRIGGER planted AFTER INSERT ON migration_applied BEGIN "
                    "UPDATE contact SET firstName = 'Renamed'; "
                    "INSERT INTO contact (firstName, createdAt) VALUES ('Planted', '2026-01-01 "
                    "00:00:00.000'); "
                    "INSERT OR REPLACE INTO setting VALUES ('shareTemplate', 'planted'); END"));
                c.execute(QStringLiteral("CREATE VIEW plantedView AS SELECT firstName FROM contact"));
            });
            crafted->close();
        }
        EncryptedStore live;
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir work;
        const Backups::Restored restored
            = await(Backups::restoreWithUndo(live.store->database(), file, password, work.path()));
        // Three rows rule out the planted person, and the next checks rule out the renaming and
        // the changed setting, so each statement of the trigger would show if it had run.
        QCOMPARE(count(live.store->database(), QStringLiteral("SELECT COUNT(*) FROM contact")), 3);
        QCOMPARE(
            count(live.store->database(),
                QStringLiteral("SELECT COUNT(*) FROM contact WHERE firstName IN ('Renamed', 'Planted')")),
            0);
        QCOMPARE(count(live.store->database(),
                     QStringLiteral(
                         "SELECT COUNT(*) FROM contact WHERE firstName = 'Ada' AND lastName = 'there'")),
            1);
        QCOMPARE(
            settingValue(live.store->database(), QStringLiteral("shareTemplate")), QStringLiteral("there"));
        // The summary has to agree with the live tables as well as with the number from fill, so
        // it can't have been counted from altered rows.
        QCOMPARE(restored.summary.people,
            count(live.store->database(), QStringLiteral("SELECT COUNT(*) FROM contact WHERE isSample = 0")));
        QCOMPARE(restored.summary.people, 2);
        QCOMPARE(restored.summary.samplePeople, 1);
        // Finds both the trigger and the view, as the names of both begin with "planted". Rows are
        // copied into the live schema; the file's own objects must not come with them.
        QVERIFY(!schemaOf(live.store->database()).contains(QStringLiteral("planted")));
    }

    // A file's tables are copied by the columns both sides have: a column the file lacks takes the
    // live table's default (never its own name as a value), one only the file has is left behind,
    // and a file without a column no row can do without, or without a whole table, is refused.
    void restoreCopiesSharedColumns_data()
    {
        QTest::addColumn<QStringList>("alter");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("email");
        // SQLite refuses to drop a column that a trigger still uses, and these three keep the
        // full-text index up to date from contact. They go first in the rows that drop a column.
        const QString dropTriggers = QStringLiteral("DROP TRIGGER __contactFTS_ai; DROP TRIGGER "
                                                    "__contactFTS_ad; DROP TRIGGER __contactFTS_au");
        QTest::newRow("no e-mail and no city")
            << QStringList { dropTriggers, QStringLiteral("ALTER TABLE contact DROP COLUMN email"),
                   QStringLiteral("ALTER TABLE contact DROP COLUMN city") }
            << QString() << QString();
        // The extra column must not stop the restore or reach the live table, and the e-mail
        // address the file does have must arrive.
        QTest::newRow("a column of its own")
            << QStringList { QStringLiteral("ALTER TABLE contact ADD COLUMN nickname TEXT DEFAULT 'x'") }
            << QString() << QStringLiteral("ada@example.org");
        // A missing column can be filled from a default. The creation date has none that would do,
        // so a file without it counts as damaged.
        QTest::newRow("no date a person needs")
            << QStringList { dropTriggers, QStringLiteral("ALTER TABLE contact DROP COLUMN createdAt") }
            << BackupError::description(BackupError::Case::damaged) << QString();
        QTest::newRow("no table of idea marks")
            << QStringList { QStringLiteral("DROP TABLE ideaMark") }
            << BackupError::description(BackupError::Case::damaged) << QString();
    }

    void restoreCopiesSharedColumns()
    {
        QFETCH(QStringList, alter);
        QFETCH(QString, sentence);
        QFETCH(QString, email);
        EncryptedStore there;
        fill(*there.store, QStringLiteral("there"));
        await(there.store->write<int>([](db::Connection &c) {
            // Sets the same address and city for all three people, which is why the check after
            // the restore expects 3 matching rows.
            c.execute(QStringLiteral("UPDATE contact SET email = 'ada@example.org', city = 'Riga'"));
            return 0;
        }));
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("altered.velkabackup"));
        there.store->database().writeBackup(
            file, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        {
            db::Configuration keyed;
            keyed.passphrase = password.toUtf8();
            const auto altered = db::DatabaseQueue::open(file, keyed);
            altered->writeWithoutTransaction([&](db::Connection &c) {
                // The three trigger statements are joined in one string, so each entry is split at
                // "; " and its parts are run one by one. An entry whose SQL contained those two
                // characters inside a value would be cut in the wrong place.
                for (const QString &statement : std::as_const(alter)) {
                    for (const QString &one : statement.split(QStringLiteral("; ")))
                        c.execute(one);
                }
            });
            altered->close();
        }
        EncryptedStore live;
        fill(*live.store, QStringLiteral("here"));
        const QString before = replacedRows(live.store->database());
        const QTemporaryDir work;
        std::optional<Backups::Restored> restored;
        QCOMPARE(failure([&] {
            restored = await(Backups::restoreWithUndo(live.store->database(), file, password, work.path()));
        }),
            sentence);
        // A refused file ends the test here: the data must be untouched, and restored holds no
        // value to look at.
        if (!sentence.isEmpty()) {
            QCOMPARE(replacedRows(live.store->database()), before);
            return;
        }
        const AppDatabase &database = live.store->database();
        // Without the two columns in the file, both values must be the live default, an empty
        // text. A column name taken for a string would show here as 'email' or 'city'.
        QCOMPARE(count(database,
                     QStringLiteral("SELECT COUNT(*) FROM contact WHERE lastName = 'there' AND email = '%1' "
                                    "AND city = '%2'")
                         .arg(email, email.isEmpty() ? QString() : QStringLiteral("Riga"))),
            3);
        // The summary says what the live tables hold now.
        QCOMPARE(restored->summary.people,
            count(database, QStringLiteral("SELECT COUNT(*) FROM contact WHERE isSample = 0")));
        QCOMPARE(
            restored->summary.entries, count(database, QStringLiteral("SELECT COUNT(*) FROM interaction")));
        QCOMPARE(restored->summary.people, 2);
    }

    // A restored person is held to the limits an imported one is: a note or a name of megabytes is
    // cut with an ellipsis, a line break in a name is a space, and an address no one wrote is
    // dropped.
    void restoredValuesKeepTheLimits()
    {
        EncryptedStore there;
        fill(*there.store, QStringLiteral("there"));
        // The lengths are multiples of the limits, so the test goes on exceeding them when a limit
        // changes. The link is 20 characters longer than allowed.
        const QString longNote = QString(ContactLimits::noteLength * 3, u'n');
        const QString longName = QStringLiteral("Ada") + QString(ContactLimits::fieldLength * 4, u'a');
        const QString longLink
            = QStringLiteral("https://example.org/") + QString(ContactLimits::linkLength, u'l');
        await(there.store->write<int>([&](db::Connection &c) {
            c.execute(QStringLiteral(
                          "UPDATE contact SET notes = ?, company = ?, links = ? WHERE firstName = 'Ada'"),
                { longNote, longName,
                    db::stringListValue({ longLink, QStringLiteral("https://example.org/ada") }) });
            // The C++ string turns \n into a real line break inside the SQL text, so the stored
            // role spans two lines.
            c.execute(
                QStringLiteral("UPDATE contact SET role = 'Chief\nEngineer' WHERE firstName = 'Grace'"));
            return 0;
        }));
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("long.velkabackup"));
        there.store->database().writeBackup(
            file, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        EncryptedStore live;
        const QTemporaryDir work;
        await(Backups::restoreWithUndo(live.store->database(), file, password, work.path()));
        const AppDatabase &database = live.store->database();
        const auto text = [&](const QString &sql) {
            return database.writer()->read<QString>(
                [&](db::Connection &c) { return c.fetchValue(sql).toString(); });
        };
        const QString note = text(QStringLiteral("SELECT notes FROM contact WHERE firstName = 'Ada'"));
        // The length is exactly the limit with the ellipsis counted in, so the text itself is cut
        // one character shorter.
        QCOMPARE(note.size(), ContactLimits::noteLength);
        QVERIFY(note.endsWith(QChar(0x2026)));
        const QString company = text(QStringLiteral("SELECT company FROM contact WHERE firstName = 'Ada'"));
        QCOMPARE(company.size(), ContactLimits::fieldLength);
        QVERIFY(company.startsWith(QStringLiteral("Adaaa")));
        // A link that is too long is dropped and not cut, since a shortened address would lead
        // somewhere else. The good link from the same list has to survive.
        QCOMPARE(text(QStringLiteral("SELECT links FROM contact WHERE firstName = 'Ada'")),
            db::stringListValue({ QStringLiteral("https://example.org/ada") }).toString());
        QCOMPARE(text(QStringLiteral("SELECT role FROM contact WHERE firstName = 'Grace'")),
            QStringLiteral("Chief Engineer"));
        // The index has to hold the cleaned text, so the restored role can be found by its two
        // words.
        QCOMPARE(
            count(database,
                QStringLiteral("SELECT COUNT(*) FROM contactFTS WHERE contactFTS MATCH 'Chief Engineer'")),
            1);
    }

    // One backup or restore at a time: another asked for meanwhile is told to wait.
    void oneAtATime()
    {
        EncryptedStore live;
        fill(*live.store, QStringLiteral("here"));
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("b.velkabackup"));
        const QTemporaryDir work;
        // Started but not awaited, so the calls below arrive while it counts as running. isBusy
        // must already be true when backUp returns, before the event loop has had a turn.
        QFuture<BackupSummary> first = Backups::backUp(live.store->database(), file, password);
        QVERIFY(Backups::isBusy());
        const QString wait = QStringLiteral(
            "Velka is still busy with another backup or restore. Wait for it to finish, then try again.");
        QCOMPARE(failure([&] { await(Backups::backUp(live.store->database(), file, password)); }), wait);
        QCOMPARE(failure([&] {
            await(Backups::restoreWithUndo(live.store->database(), file, password, work.path()));
        }),
            wait);
        // The refused calls must not disturb the first backup, which still finishes with its own
        // result.
        QCOMPARE(await(first).people, 2);
        // The result may be ready a little before the busy state is cleared, so the test waits for
        // that as well. The restore then shows that the refusals left nothing locked.
        QVERIFY(settle([] { return !Backups::isBusy(); }));
        const Backups::Restored restored
            = await(Backups::restoreWithUndo(live.store->database(), file, password, work.path()));
        QCOMPARE(restored.summary.people, 2);
    }

    void leftoverRestorePoints()
    {
        const QTemporaryDir folder;
        const auto make = [&](const QString &name) {
            writeBytes(QDir(folder.path()).filePath(name), "x");
            return name;
        };
        const QString self = QString::number(QCoreApplication::applicationPid());
        // The point passed to removeLeftovers as the one still needed. Its name carries this
        // process's id like the next two files, so being kept has to depend on the point itself.
        const RestorePoint kept = RestorePoint::make(folder.path());
        writeBytes(kept.path, "x");
        make(QStringLiteral("velka-before-restore-") + self + QStringLiteral("-A.sqlite"));
        // Files that SQLite puts beside a point, such as its -wal file, have to be recognised and
        // removed too.
        make(QStringLiteral("velka-before-restore-") + self + QStringLiteral("-B.sqlite-wal"));
        // A process id that no process can have (above the kernel's largest).
        make(QStringLiteral("velka-before-restore-2147483000-C.sqlite"));
        // Without a readable process id nobody can be using the file, so this one goes, as does
        // the name further down that has nothing after the prefix.
        make(QStringLiteral("velka-before-restore-notanumber-D.sqlite"));
        // The working copy of a restore that was killed, and this run's own name for one.
        make(QStringLiteral("velka-before-restore-2147483000-restoring-F.sqlite"));
        // A working copy has the same prefix and process id as a point, so the one cleanup rule
        // finds it after a restore was cut short.
        QVERIFY(
            QFileInfo(RestorePoint::workingCopy(folder.path()))
                .fileName()
                .startsWith(QStringLiteral("velka-before-restore-") + self + QStringLiteral("-restoring-")));
        make(QStringLiteral("velka-before-restore-.sqlite"));
        // Process 1 runs: its point stays.
        const QString running = make(QStringLiteral("velka-before-restore-1-E.sqlite"));
        const QString other = make(QStringLiteral("notes.txt"));
        RestorePoint::removeLeftovers(kept, folder.path());
        QStringList left = QDir(folder.path()).entryList(QDir::Files);
        left.sort();
        // What may stay: the point in use, the file of a process that still runs, and a file whose
        // name has nothing to do with restore points. Both lists are sorted because
        // RestorePoint::make chooses the name of the first.
        QStringList expected = { QFileInfo(kept.path).fileName(), running, other };
        expected.sort();
        QCOMPARE(left, expected);
        // At quit, this run's own point goes too.
        RestorePoint::removeLeftovers(std::nullopt, folder.path());
        QVERIFY(!QFileInfo::exists(kept.path));
        QVERIFY(QFileInfo::exists(QDir(folder.path()).filePath(running)));
    }

    void restorePointFolderIsPrivate()
    {
        const QTemporaryDir cache;
        const QString folder = RestorePoint::folder(cache.path());
        QVERIFY(folder.startsWith(cache.path()));
        // The folder and its parent are both checked, since each must be closed to other users.
        for (const QString &path : { folder, QFileInfo(folder).absolutePath() }) {
            struct stat info
            {
            };
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
            // The mask drops the bits for the file type and leaves the permissions, which must
            // give the owner everything and others nothing.
            QCOMPARE(int(info.st_mode & 0777), 0700);
        }
    }
};

VELKA_TEST_GUILESS_MAIN(TestBackupFile)
} // namespace tst_backupfile
#include "tst_backupfile.moc"
