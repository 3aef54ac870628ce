/*
 * Checks the code that reads the Messages history by running it on real SQLite files in a
 * throwaway folder. init() makes that folder anew before each test. Most tests then write a
 * ChatDatabase at chatPath(), close it, read it back through MessagesHistory and compare the rows
 * or the Failure that comes back. lastMessages() returns a variant that tells what went wrong,
 * while lastSent() and incoming() give just no result, so the failure table is built around the
 * first. The tables of stored dates and error codes need no database.
 */
#include "chatdatabase.h"
#include "history/messageshistory.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <sys/stat.h>

namespace tst_messageshistory {

using MessagesHistory::Failure;
using MessagesHistory::Row;

namespace {

// The zero point of stored dates: a stored 0 is expected to read as this moment. It is in UTC, so
// the expected values don't shift with the time zone of the machine.
const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

// Writes an expected date as the count of seconds after the reference, so it can be compared by
// eye with a value stored in seconds.
QDateTime seconds(qint64 count)
{
    return reference.addSecs(count);
}

// The queries have no ORDER BY, so SQLite may return rows in any order. Sorting by handle makes
// lists comparable; the list is taken by value, so the caller's own stays as it was.
QList<Row> sorted(QList<Row> rows)
{
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.handle < b.handle; });
    return rows;
}

// Turns a failure into an empty list after logging its sentence. Compare the result with a
// non-empty list, since an empty one can't be told from a failed read.
QList<Row> rowsOf(const MessagesHistory::Result &result)
{
    if (const auto *failure = std::get_if<Failure>(&result))
        qWarning() << "read failed:" << failure->sentence();
    return std::holds_alternative<QList<Row>>(result) ? sorted(std::get<QList<Row>>(result)) : QList<Row>();
}

// Tries to open the folder instead of looking at its permission bits, because root can list a
// folder whose mode is 0. The handle is closed at once; only whether it opened matters.
bool canList(const QString &folder)
{
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (directory)
        ::closedir(directory);
    return directory != nullptr;
}

} // namespace

} // namespace tst_messageshistory
// The macro specialises a Qt template and has to stand at global scope, which is why the namespace
// is closed before it and opened again after. Without it Failure couldn't be a column type in the
// data tables.
Q_DECLARE_METATYPE(tst_messageshistory::Failure)
namespace tst_messageshistory {

// Qt Test calls init() before each test function and again before each row of its table. A slot
// ending in _data isn't a test itself: it fills the table for the slot of the same name.
class TestMessagesHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void queriesAreExactlyThese();
    void lastMessagesOfOneToOneChats();
    void lastSentCountsOnlyTheUsersMessages();
    void incomingAfterADate();
    void datesInSecondsOrNanoseconds_data();
    void datesInSecondsOrNanoseconds();
    void writeAheadLogIsRead();
    void readingLeavesTheFileAlone();
    void failures_data();
    void failures();
    void databaseErrorsByCode_data();
    void databaseErrorsByCode();
    void lockedDatabaseIsUnreadable();
    void pathIsInTheHomeFolder();

private:
    // Follows the current m_dir, so it can be used only once init() has run, and gives another
    // path for each test.
    QString chatPath() const { return m_dir->filePath(QStringLiteral("Library/Messages/chat.db")); }

    // Owns the folder on disk: replacing the pointer in init() destroys the previous
    // QTemporaryDir, which removes its folder with everything a test left there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMessagesHistory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // SQLite creates a database file but not the folders above it. The file itself isn't made
    // here, and the "no file" row in failures_data() relies on that.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Library/Messages")));
}

void TestMessagesHistory::queriesAreExactlyThese()
{
    // The handle comes from the chat and not from the message, so a message the user sent counts
    // for the person it went to. Grouping is by the text id, so several handle rows with the same
    // id end up as one result.
    const QString last
        = QStringLiteral("SELECT handle.id AS handle, MAX(message.date) AS last\n"
                         "FROM message\n"
                         "JOIN chat_message_join ON chat_message_join.message_id = message.ROWID\n"
                         "JOIN chat ON chat.ROWID = chat_message_join.chat_id\n"
                         "JOIN chat_handle_join ON chat_handle_join.chat_id = chat.ROWID\n"
                         "JOIN handle ON handle.ROWID = chat_handle_join.handle_id\n"
                         "WHERE chat.style = 45\n"
                         "GROUP BY handle.id");
    QCOMPARE(MessagesHistory::lastMessageQuery(), last);
    // The expected text is made from the first query by swapping its WHERE line, so a change to
    // the joins has to be made in one place here.
    QCOMPARE(MessagesHistory::lastSentQuery(),
        QString(last).replace(QStringLiteral("WHERE chat.style = 45\n"),
            QStringLiteral("WHERE chat.style = 45 AND message.is_from_me = 1\n")));
    // There is no MAX and no GROUP BY, so a person with several new messages comes back several
    // times. The date is bound as a parameter.
    QCOMPARE(MessagesHistory::incomingQuery(),
        QStringLiteral("SELECT handle.id AS handle, message.date AS last\n"
                       "FROM message\n"
                       "JOIN chat_message_join ON chat_message_join.message_id = message.ROWID\n"
                       "JOIN chat ON chat.ROWID = chat_message_join.chat_id\n"
                       "JOIN chat_handle_join ON chat_handle_join.chat_id = chat.ROWID\n"
                       "JOIN handle ON handle.ROWID = chat_handle_join.handle_id\n"
                       "WHERE chat.style = 45 AND message.is_from_me = 0 AND message.date > ?"));

    // Only the WHERE line differs between the last message and the last sent message.
    const QStringList a = MessagesHistory::lastMessageQuery().split(u'\n');
    const QStringList b = MessagesHistory::lastSentQuery().split(u'\n');
    // Has to pass before the loop, which reads both lists with the same index.
    QCOMPARE(a.size(), b.size());
    // Compares two truth values: a line must be equal in both queries exactly when it doesn't
    // start with WHERE. A WHERE line that became the same in both would fail too.
    for (int i = 0; i < a.size(); ++i)
        QCOMPARE(a.at(i) == b.at(i), !a.at(i).startsWith(QStringLiteral("WHERE")));
}

void TestMessagesHistory::lastMessagesOfOneToOneChats()
{
    // The temporary object writes the file with its sample messages and is closed before the read,
    // so the reader meets a database nobody else has open.
    ChatDatabase(chatPath(), true).close();
    // The group chat's later messages never count, and the handle seen only there is absent; the
    // handle without an id is skipped while the others are still read.
    const QList<Row> expected {
        { QStringLiteral("+15551234567"), seconds(700000100) },
        { QStringLiteral("ana@example.com"), seconds(710000000) },
        { QStringLiteral("nanoseconds@example.com"), seconds(1000) },
        { QStringLiteral("seconds@example.com"), seconds(1000000000000) },
    };
    // The expected rows stand in handle order, with "+" before the letters, because rowsOf() sorts
    // what was read.
    QCOMPARE(rowsOf(MessagesHistory::lastMessages(chatPath())), expected);
}

void TestMessagesHistory::lastSentCountsOnlyTheUsersMessages()
{
    ChatDatabase(chatPath(), true).close();
    const auto rows = MessagesHistory::lastSent(chatPath());
    // QVERIFY leaves the function when it fails, so the empty result is not dereferenced below.
    QVERIFY(rows);
    const QList<Row> expected {
        { QStringLiteral("+15551234567"), seconds(700000100) },
        { QStringLiteral("ana@example.com"), seconds(705000000) },
    };
    QCOMPARE(sorted(*rows), expected);
    // A missing file gives no result here; the reason can be had from lastMessages() alone.
    QVERIFY(!MessagesHistory::lastSent(m_dir->filePath(QStringLiteral("Library/Messages/none.db"))));
}

void TestMessagesHistory::incomingAfterADate()
{
    ChatDatabase(chatPath(), true).close();
    // The bound falls between the two people: 700000100 is too old and 710000000 is new, so one
    // row is left.
    const auto after = MessagesHistory::incoming(seconds(705000000), chatPath());
    QVERIFY(after);
    QCOMPARE(*after, (QList<Row> { { QStringLiteral("ana@example.com"), seconds(710000000) } }));

    // Strictly after: the message at that very date is not new.
    QVERIFY(MessagesHistory::incoming(seconds(710000000), chatPath())->isEmpty());
    // Nothing newer is an empty list, not a failure.
    const auto none = MessagesHistory::incoming(seconds(950000000), chatPath());
    QVERIFY(none);
    // Checked apart from the line above, since an empty optional and an empty list mean different
    // things to a caller.
    QVERIFY(none->isEmpty());
    // Any failure is no result.
    QVERIFY(!MessagesHistory::incoming(seconds(0), m_dir->filePath(QStringLiteral("elsewhere/chat.db"))));
}

void TestMessagesHistory::datesInSecondsOrNanoseconds_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QDateTime>("date");
    QTest::newRow("zero") << qint64(0) << reference;
    QTest::newRow("seconds") << qint64(700000000) << seconds(700000000);
    // Negative values are dates before the reference: -86400 is one day earlier, 31 December 2000.
    QTest::newRow("before 2001") << qint64(-86400) << seconds(-86400);
    QTest::newRow("10^12 is still seconds") << qint64(1000000000000) << seconds(1000000000000);
    // The unit is told from the size alone. Up to 10^12 a value is seconds; one more and it is
    // nanoseconds, so 1000000000001 is 1000 seconds, with the last nanosecond lost.
    QTest::newRow("10^12 + 1 is nanoseconds") << qint64(1000000000001) << seconds(1000);
    // 700000000123456789 splits into 700000000 seconds and 123 milliseconds. The remaining 456789
    // nanoseconds are dropped, as QDateTime keeps milliseconds.
    QTest::newRow("nanoseconds") << qint64(700000000123456789) << seconds(700000000).addMSecs(123);
}

// The first check uses the row; the second is the way back and is the same for each row.
// 705000000.25 seconds become 705000000250000000, well above 10^12, so the value would be read as
// nanoseconds again.
void TestMessagesHistory::datesInSecondsOrNanoseconds()
{
    QFETCH(qint64, stored);
    QFETCH(QDateTime, date);
    QCOMPARE(MessagesHistory::dateFromStored(stored), date);
    // Dates go into a query as nanoseconds.
    QCOMPARE(MessagesHistory::storedFromDate(seconds(705000000).addMSecs(250)), qint64(705000000250000000));
}

void TestMessagesHistory::writeAheadLogIsRead()
{
    // Messages keeps its history in write-ahead mode: a message still only in the log is read.
    ChatDatabase chat(chatPath(), true);
    chat.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    // Stops SQLite from copying the log into the main file by itself, which would make the new
    // message readable without the log.
    chat.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    chat.addMessage(QStringLiteral("late@example.com"), seconds(930000000), true);
    // Guards the test's own premise: with an empty log the read below would prove nothing about
    // write-ahead mode.
    QVERIFY(QFileInfo(chatPath() + QStringLiteral("-wal")).size() > 0);

    const auto rows = MessagesHistory::lastSent(chatPath());
    QVERIFY(rows);
    QVERIFY(rows->contains(Row { QStringLiteral("late@example.com"), seconds(930000000) }));
    // Must come after the read. Closing the last connection normally moves the log into the main
    // file and deletes it.
    chat.close();
}

void TestMessagesHistory::readingLeavesTheFileAlone()
{
    ChatDatabase(chatPath(), true).close();
    QFile file(chatPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The read has to succeed; a read that gave up early would leave the bytes unchanged as well.
    QVERIFY(std::holds_alternative<QList<Row>>(MessagesHistory::lastMessages(chatPath())));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // SQLite puts a rollback journal beside the file when it writes in its default mode, so one
    // left here would be a trace of writing.
    QVERIFY(!QFileInfo::exists(chatPath() + QStringLiteral("-journal")));
}

void TestMessagesHistory::failures_data()
{
    // These words choose a branch in failures(). One that matches no branch, such as "none",
    // leaves the folder as init() made it: present, but without a database.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("sentence");
    const Failure noAccess { Failure::Kind::noAccess, QString() };
    const QString noAccessSentence = QStringLiteral(
        "Velka needs read access to the Messages folder to see when you last texted people.");
    QTest::newRow("no file") << "none" << Failure { Failure::Kind::missing, QString() }
                             << QStringLiteral("There’s no Messages history on this computer.");
    QTest::newRow("no folder") << "no folder" << noAccess << noAccessSentence;
    QTest::newRow("the folder is a file") << "folder is a file" << noAccess << noAccessSentence;
    QTest::newRow("folder that can't be listed") << "unlistable" << noAccess << noAccessSentence;
    QTest::newRow("file that can't be opened") << "unopenable" << noAccess << noAccessSentence;
    QTest::newRow("database that is a folder")
        << "folder" << Failure { Failure::Kind::unreadable, QStringLiteral("disk I/O error") }
        << QStringLiteral(
               "Velka couldn’t read the Messages history — its format may have changed (disk I/O error).");
    // The file is 8192 bytes of "x", so it lacks the header every SQLite file starts with.
    QTest::newRow("corrupt file") << "corrupt"
                                  << Failure { Failure::Kind::unreadable,
                                         QStringLiteral("file is not a database") }
                                  << QStringLiteral("Velka couldn’t read the Messages history — its format "
                                                    "may have changed (file is not a database).");
    // A valid database whose one table is t. It opens well and fails when the query looks for its
    // first table.
    QTest::newRow("another format") << "empty"
                                    << Failure { Failure::Kind::unreadable,
                                           QStringLiteral("no such table: message") }
                                    << QStringLiteral("Velka couldn’t read the Messages history — its format "
                                                      "may have changed (no such table: message).");
}

void TestMessagesHistory::failures()
{
    QFETCH(QString, setup);
    QFETCH(Failure, failure);
    QFETCH(QString, sentence);
    QString path = chatPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (setup == QLatin1String("no folder")) {
        QVERIFY(QDir(folder).removeRecursively());
    } else if (setup == QLatin1String("folder is a file")) {
        QFile file(m_dir->filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The path now leads through a plain file, so its parent exists but isn't a folder.
        path = file.fileName() + QStringLiteral("/chat.db");
    } else if (setup == QLatin1String("unlistable")) {
        ChatDatabase(path, true).close();
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
        // Mode 0 doesn't stop root. The row is skipped then, after giving the folder its mode back
        // so that it can be removed.
        if (canList(folder)) {
            ::chmod(QFile::encodeName(folder).constData(), 0700);
            QSKIP("Running with the right to list any folder (as root): permissions don't stop it here.");
        }
    } else if (setup == QLatin1String("unopenable")) {
        ChatDatabase(path, true).close();
        // Just the file is closed off and the folder can still be listed, so hasAccess() is
        // expected to say yes although reading fails with noAccess.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("Running with the right to open any file (as root): permissions don't stop it here.");
    } else if (setup == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (setup == QLatin1String("corrupt")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    } else if (setup == QLatin1String("empty")) {
        db::DatabaseQueue::open(path, db::Configuration())->writeWithoutTransaction([](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TABLE t (x)"));
        });
    }

    const MessagesHistory::Result result = MessagesHistory::lastMessages(path);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QVERIFY(std::holds_alternative<Failure>(result));
    QCOMPARE(std::get<Failure>(result), failure);
    QCOMPARE(std::get<Failure>(result).sentence(), sentence);
    QCOMPARE(
        MessagesHistory::hasAccess(path), failure.kind != Failure::Kind::noAccess || setup == "unopenable");
    QVERIFY(!MessagesHistory::incoming(reference, path));
    QVERIFY(!MessagesHistory::lastSent(path));
}

void TestMessagesHistory::databaseErrorsByCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Failure>("failure");
    QTest::newRow("cannot open") << 14 << "unable to open database file"
                                 << Failure { Failure::Kind::noAccess, {} };
    // SQLite keeps the primary code in the low byte: 14 | (1 << 8) is 270, and 270 & 255 is 14
    // again. The extended code must therefore be treated like the plain one.
    QTest::newRow("cannot open, extended")
        << (14 | (1 << 8)) << "x" << Failure { Failure::Kind::noAccess, {} };
    QTest::newRow("not authorized") << 23 << "not authorized" << Failure { Failure::Kind::noAccess, {} };
    QTest::newRow("locked") << 5 << "database is locked"
                            << Failure { Failure::Kind::unreadable, QStringLiteral("database is locked") };
    QTest::newRow("corrupt without a message")
        << 11 << "" << Failure { Failure::Kind::unreadable, QStringLiteral("error 11") };
    // 10 | (3 << 8) is 778, yet the text names the primary code, 10. The number stands in when the
    // database gave no message.
    QTest::newRow("extended code without a message")
        << (10 | (3 << 8)) << "" << Failure { Failure::Kind::unreadable, QStringLiteral("error 10") };
}

void TestMessagesHistory::databaseErrorsByCode()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(Failure, failure);
    QCOMPARE(Failure::fromDatabase(code, message), failure);
    if (code == 11)
        QCOMPARE(Failure::fromDatabase(code, message).sentence(),
            QStringLiteral(
                "Velka couldn’t read the Messages history — its format may have changed (error 11)."));
}

void TestMessagesHistory::lockedDatabaseIsUnreadable()
{
    // Another program holds the file locked for writing: the read fails at once, nothing waits.
    ChatDatabase chat(chatPath(), true);
    // In the default journal mode an exclusive transaction keeps other connections from reading as
    // well as from writing.
    chat.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    chat.execute(QStringLiteral("INSERT INTO handle (id) VALUES ('writing@example.com')"));
    const MessagesHistory::Result result = MessagesHistory::lastMessages(chatPath());
    QVERIFY(std::holds_alternative<Failure>(result));
    QCOMPARE(std::get<Failure>(result),
        (Failure { Failure::Kind::unreadable, QStringLiteral("database is locked") }));
    chat.execute(QStringLiteral("ROLLBACK"));
    // The same read works once the lock is gone, so the lock was the cause of the failure above.
    QVERIFY(std::holds_alternative<QList<Row>>(MessagesHistory::lastMessages(chatPath())));
    chat.close();
}

void TestMessagesHistory::pathIsInTheHomeFolder()
{
    // Compares the path as text and opens nothing, so the real history of whoever runs the tests
    // is not touched.
    QCOMPARE(MessagesHistory::databasePath(), QDir::homePath() + QStringLiteral("/Library/Messages/chat.db"));
}

VELKA_TEST_GUILESS_MAIN(TestMessagesHistory)
} // namespace tst_messageshistory
#include "tst_messageshistory.moc"
