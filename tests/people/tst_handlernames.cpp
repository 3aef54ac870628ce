// Naming the program that opens a link: xdg-mime's default handler and its desktop entry's Name,
// read with a private configuration and data folder.

#include "people/handlernames.h"
#include "platform/clock.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_handlernames {

// XdgHandlerNames is asked about files that initTestCase() writes into m_home, and one test swaps
// the source behind HandlerNames::current(). Tests share those files and that source, so whichever
// test changes one of them puts it back at its end.
class TestHandlerNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void entryName_data();
    void entryName();
    void theDesktopsHandlerIsNamed();
    void noneInstalledNamesNothing();
    void aDefaultChangedMeanwhileIsNamed();

private:
    // Being a member, the folder lasts as long as the test object and is removed with it.
    QTemporaryDir m_home;
};

void TestHandlerNames::initTestCase()
{
    QVERIFY(m_home.isValid());
    // xdg-mime's generic mode reads the defaults from the configuration folder; the entry is found
    // in the data folder's applications.
    qunsetenv("XDG_CURRENT_DESKTOP");
    // With a desktop named in the environment, xdg-mime may hand the question to that desktop's
    // own tool, which would not stay within these files.
    qunsetenv("DESKTOP_SESSION");
    const QString config = m_home.filePath(QStringLiteral("config"));
    const QString data = m_home.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(config));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/applications/org")));
    // Programs started later inherit the environment, so these must be set before xdg-mime first
    // runs.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    // This folder is never made. Leaving the two variables unset would bring back the standard
    // system folders, and the machine's own handlers could answer.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_home.filePath(QStringLiteral("none"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_home.filePath(QStringLiteral("none"))));

    QFile defaults(config + QStringLiteral("/mimeapps.list"));
    QVERIFY(defaults.open(QIODevice::WriteOnly));
    // Three cases: an entry directly in applications, one in a subfolder, and one, gone.desktop,
    // that is never written.
    defaults.write("[Default Applications]\n"
                   "x-scheme-handler/sms=texter.desktop\n"
                   "x-scheme-handler/mailto=org-mailer.desktop\n"
                   "x-scheme-handler/tel=gone.desktop\n");
    defaults.close();
    QFile texter(data + QStringLiteral("/applications/texter.desktop"));
    QVERIFY(texter.open(QIODevice::WriteOnly));
    // The action has a Name of its own, which must not be taken for the program's.
    texter.write("[Desktop Entry]\nType=Application\nName=Texter\nExec=true %u\n"
                 "[Desktop Action New]\nName=New Text\n");
    texter.close();
    // A "-" in a desktop file id may stand for a subfolder.
    QFile mailer(data + QStringLiteral("/applications/org/mailer.desktop"));
    QVERIFY(mailer.open(QIODevice::WriteOnly));
    mailer.write("[Desktop Entry]\nType=Application\nName=Post Office\nExec=true %u\n");
    mailer.close();
}

void TestHandlerNames::entryName_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");

    // The Name wanted stands among lines that could be mistaken for it: a GenericName before it,
    // two translations, and an action's Name after it.
    const QString entry = QStringLiteral("# A comment\n[Desktop Entry]\nType=Application\n"
                                         "GenericName=Mail Client\nName=Thunderbird\n"
                                         "Name[de]=Donnervogel\nName[pt_BR]=Trovão\n"
                                         "[Desktop Action Compose]\nName=Write a Message\n");
    // There is no Name for en_US or en, so the plain one is used.
    QTest::newRow("plain") << entry << "en_US"
                           << "Thunderbird";
    // There is no Name[de_AT] either, so the country is dropped and Name[de] is found.
    QTest::newRow("language") << entry << "de_AT"
                              << "Donnervogel";
    QTest::newRow("language and country") << entry << "pt_BR"
                                          << "Trovão";
    // The action comes first here, so taking the first Name in the text would give "Write".
    QTest::newRow("an action's name is not the program's")
        << QStringLiteral("[Desktop Action Compose]\nName=Write\n[Desktop Entry]\nName=Mailer\n") << "C"
        << "Mailer";
    QTest::newRow("no name") << QStringLiteral("[Desktop Entry]\nType=Application\n") << "C"
                             << "";
    QTest::newRow("nothing") << QString() << "C"
                             << "";
}

void TestHandlerNames::entryName()
{
    QFETCH(QString, entry);
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QCOMPARE(XdgHandlerNames::entryName(entry, locale), name);
}

void TestHandlerNames::theDesktopsHandlerIsNamed()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        QSKIP("xdg-mime is not installed");
    const XdgHandlerNames names;
    QCOMPARE(names.name(QStringLiteral("sms")), QStringLiteral("Texter"));
    // The scheme's case does not matter: "MAILTO" finds the line for mailto.
    QCOMPARE(names.name(QStringLiteral("MAILTO")), QStringLiteral("Post Office"));
    // A handler whose entry is gone, and a scheme without one, name nothing.
    QCOMPARE(names.name(QStringLiteral("tel")), QString());
    QCOMPARE(names.name(QStringLiteral("whatsapp")), QString());
    // A space and a semicolon cannot be part of a scheme, so this names nothing.
    QCOMPARE(names.name(QStringLiteral("bad scheme;")), QString());
}

void TestHandlerNames::noneInstalledNamesNothing()
{
    // With nothing installed, current() still returns an object that can be asked; it answers with
    // an empty name.
    HandlerNames::install(nullptr);
    QCOMPARE(HandlerNames::current().name(QStringLiteral("sms")), QString());
    HandlerNames::install(std::make_shared<FixedHandlerNames>(
        QHash<QString, QString> { { QStringLiteral("sms"), QStringLiteral("Texter") } }));
    // The installed table has "sms" in lower case, and asking for "SMS" finds it.
    QCOMPARE(HandlerNames::current().name(QStringLiteral("SMS")), QStringLiteral("Texter"));
    // The installed source is shared by the whole program, so it is taken out again for the tests
    // that follow.
    HandlerNames::install(nullptr);
}

// The user makes another program the default while Velka runs: the answer is kept for a few
// seconds, then the desktop is asked again.
void TestHandlerNames::aDefaultChangedMeanwhileIsNamed()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        QSKIP("xdg-mime is not installed");
    // The age of a kept answer is measured by this clock, so the test moves time on without
    // waiting.
    FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
    const XdgHandlerNames names;
    // This first question, at 12:00:00, is the one whose answer is kept.
    QCOMPARE(names.name(QStringLiteral("sms")), QStringLiteral("Texter"));

    const QString path = m_home.filePath(QStringLiteral("config/mimeapps.list"));
    QFile defaults(path);
    QVERIFY(defaults.open(QIODevice::ReadOnly));
    const QByteArray before = defaults.readAll();
    defaults.close();
    QByteArray after = before;
    after.replace("x-scheme-handler/sms=texter.desktop", "x-scheme-handler/sms=org-mailer.desktop");
    // replace() leaves the text alone when it finds nothing, and the test would then prove nothing
    // about a changed default.
    QVERIFY(after != before);
    // The file closes as the lambda returns, so the new text is on disk before the next question.
    const auto write = [&path](const QByteArray &text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write(after);

    clock.advanceSeconds(1);
    // One second on, the file already names the other program, but the kept answer still holds.
    QCOMPARE(names.name(QStringLiteral("sms")), QStringLiteral("Texter"));
    clock.advanceSeconds(5);
    // Six seconds after the first question the answer has run out, and the new default is read.
    QCOMPARE(names.name(QStringLiteral("sms")), QStringLiteral("Post Office"));
    write(before);
}

VELKA_TEST_GUILESS_MAIN(TestHandlerNames)
} // namespace tst_handlernames
#include "tst_handlernames.moc"
