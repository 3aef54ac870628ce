// The File menu's import of the web app's backup, below its chooser and alert: what the alert
// says for a file that adds people, one whose people are all here, one that is no backup, one that
// can't be read and a write that fails, and that only a successful import writes.

#include "import/webbackupfileimport.h"
#include "store/network.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Needed for Outcome to be a test column and to be fetched with QFETCH. The macro specialises a Qt
// template, so it must stand outside the test's namespace and before the first use.
Q_DECLARE_METATYPE(WebBackupFileImport::Outcome)

namespace tst_webbackupfileimport {

using Outcome = WebBackupFileImport::Outcome;

// Shared by the rows for a file that was read but holds no backup. The curly apostrophe and the
// arrow are part of the expected text, so the source must stay UTF-8.
const QString notABackup = QStringLiteral(
    "That file isn’t a Velka backup. In Velka for the web, use More → Back up data, then import the file it "
    "downloads.");

class TestWebBackupFileImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Runs after every data row, as init() runs before it, so no row sees the people or files of
    // another.
    void cleanup() { m_fixture.reset(); }
    void outcome_data();
    void outcome();
    void failedWriteIsWarned();

private:
    // Puts the file into the fixture's own folder. A short write is fatal, since a half-written
    // file would test something other than the row says. The QFile closes when the function
    // returns, so the bytes are on disk before the import opens the path.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_fixture->dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("can't write the test file");
        return path;
    }

    std::unique_ptr<EncryptedStore> m_fixture;
};

// Ana is the one person stored before each row. Hence the expected counts: 1 where nobody is
// added, 2 where Ben joins her.
void TestWebBackupFileImport::init()
{
    m_fixture = std::make_unique<EncryptedStore>();
    // A failed check here makes Qt Test skip the test function, so outcome() can rely on a loaded
    // store.
    QVERIFY(m_fixture->loaded());
    Contact ana;
    ana.firstName = QStringLiteral("Ana");
    ana.email = QStringLiteral("ana@b.org");
    m_fixture->add(ana);
}

void TestWebBackupFileImport::outcome_data()
{
    QTest::addColumn<QString>("name"); // a folder when it ends in "/"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<int>("people"); // stored afterwards

    QTest::newRow("one person and one touch")
        << QStringLiteral("backup.json") << QByteArray(R"({"contacts": [{"id": 1, "firstName": "Ben"}],
            "interactions": [{"contactId": 1, "date": "2024-01-01T00:00:00Z", "note": "hi"}]})")
        << Outcome { false, QStringLiteral("Your network is here"),
               QStringLiteral("Added 1 person and 1 history entry.") }
        << 2;
    // The address differs from the stored one in letter case alone, and Ana is still recognised.
    QTest::newRow("everyone already here")
        << QStringLiteral("backup.json")
        << QByteArray(R"({"contacts": [{"firstName": "Ana", "email": "ANA@b.org"}], "interactions": []})")
        << Outcome { false, QStringLiteral("Nothing new to import"),
               QStringLiteral("Added 0 people and 0 history entries. 1 were already here, so they were left "
                              "as they are.") }
        << 1;
    // The title follows the people, not the history: two touches are added and it still says that
    // nothing is new. The id 3 merely ties the touches to the record in the file, which is matched
    // to Ana by name and e-mail.
    QTest::newRow("history but nobody new")
        << QStringLiteral("backup.json")
        << QByteArray(R"({"contacts": [{"id": 3, "firstName": "Ana", "email": "ana@b.org"}],
            "interactions": [{"contactId": 3, "note": "a"}, {"contactId": 3, "note": "b"}]})")
        << Outcome { false, QStringLiteral("Nothing new to import"),
               QStringLiteral(
                   "Added 0 people and 2 history entries. 1 were already here, so they were left as "
                   "they are.") }
        << 1;
    // Well-formed JSON without the two required lists gets the same sentence as a file with no
    // bytes at all.
    QTest::newRow("JSON that is no backup")
        << QStringLiteral("package.json") << QByteArray(R"({"name": "velka", "version": "1.0.0"})")
        << Outcome { true, QStringLiteral("Couldn’t import that file"), notABackup } << 1;
    QTest::newRow("empty file") << QStringLiteral("empty.json") << QByteArray()
                                << Outcome { true, QStringLiteral("Couldn’t import that file"), notABackup }
                                << 1;
    // The slash tells outcome() to make a folder; it is taken off again, so the sentence shows the
    // bare name.
    QTest::newRow("a folder") << QStringLiteral("Backups/") << QByteArray()
                              << Outcome { true, QStringLiteral("Couldn’t import that file"),
                                     QStringLiteral("“Backups” is a folder. Choose a file instead.") }
                              << 1;
    // An empty name stands for a path that is never created, and the sentence names the file that
    // outcome() chooses.
    QTest::newRow("missing file") << QStringLiteral("") << QByteArray()
                                  << Outcome { true, QStringLiteral("Couldn’t import that file"),
                                         QStringLiteral("The file “gone.json” couldn’t be opened.") }
                                  << 1;
}

void TestWebBackupFileImport::outcome()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(Outcome, expected);
    QFETCH(int, people);

    QString path;
    if (name.isEmpty()) {
        path = m_fixture->dir.filePath(QStringLiteral("gone.json"));
    } else if (name.endsWith(u'/')) {
        path = m_fixture->dir.filePath(name.chopped(1));
        QVERIFY(QDir().mkpath(path));
    } else {
        path = write(name, bytes);
    }
    // Must be set before the import runs. Qt Test also fails the row if the message never comes,
    // so every outcome marked as a warning has to be logged too.
    if (expected.warning)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("web app's backup was not")));
    QCOMPARE(await(WebBackupFileImport::run(*m_fixture->store, path)), expected);
    // The stored people are counted after catchUp(), so that the count reflects what the import
    // wrote.
    QVERIFY(m_fixture->catchUp());
    QCOMPARE(m_fixture->store->network()->contacts.size(), people);
}

void TestWebBackupFileImport::failedWriteIsWarned()
{
    // Refusing inserts is enough because Ben is new and needs one. With Ana in the file the import
    // would recognise her and might never reach the refusal.
    m_fixture->refuse({ QStringLiteral("contact") }, { QStringLiteral("INSERT") });
    const QString path
        = write(QStringLiteral("backup.json"), R"({"contacts": [{"firstName": "Ben"}], "interactions": []})");
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("web app's backup was not imported")));
    // The alert passes on the database's own sentence, so a failed write is not taken for a file
    // that is no backup.
    QCOMPARE(await(WebBackupFileImport::run(*m_fixture->store, path)),
        (Outcome { true, QStringLiteral("Couldn’t import that file"), RefusedWrites::diskRefused() }));
    QVERIFY(m_fixture->catchUp());
    // Ana from init() is still the only person.
    QCOMPARE(m_fixture->store->network()->contacts.size(), 1);
}

VELKA_TEST_GUILESS_MAIN(TestWebBackupFileImport)
} // namespace tst_webbackupfileimport
#include "tst_webbackupfileimport.moc"
