// What `velka --share` hands to quick capture: links, texts and files turned into one capture address
// that the running Velka's route reads back exactly, files it won't take refused with a sentence, and
// the program itself handing a link to a running copy.

#include "support/eventloop.h"
#include "support/testmain.h"
#include "surfaces/sharehandoff.h"

#include "shell/singleinstance.h"
#include "shell/urlroute.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace tst_sharehandoff {

namespace {

// The folder comes from the build as a string literal, which the compiler joins to the name.
const QString program = QStringLiteral(VELKA_BIN_DIR "/velka");

// Gives the full path, or an empty string when the file can't be opened, which the callers check.
// The file is closed on return, so its bytes are there for the next reader.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return file.fileName();
}

} // namespace

class TestShareHandOff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captureAddress_data();
    void captureAddress();
    void refusedFiles_data();
    void refusedFiles();
    void handsALinkToTheRunningVelka();
};

void TestShareHandOff::captureAddress_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("link"); // "-": none
    QTest::addColumn<QString>("text"); // "-": none

    // The link has its own question mark, ampersand and hash. Unless they are escaped inside the
    // capture address, “c=2” would be read as a part of that address and the link would end early.
    QTest::newRow("a link with its text")
        << QStringList { "https://example.com/a?b=1&c=2#top", "--text", "Look at this" }
        << "https://example.com/a?b=1&c=2#top"
        << "Look at this";
    QTest::newRow("only text, kept exactly")
        << QStringList { "Spaces, & = + # and ünïcödé\nover two lines" } << "-"
        << "Spaces, & = + # and ünïcödé\nover two lines";
    // A capture has one place for a link, so a further link isn't dropped but goes into the text.
    QTest::newRow("the first link wins, the second is text")
        << QStringList { "https://one.example/", "http://two.example/" } << "https://one.example/"
        << "http://two.example/";
    // The file written below starts with a comment line and ends its lines with CR LF; neither may
    // show up in the link.
    QTest::newRow("a link file gives its link") << QStringList { "@links.uri" } << "https://example.org/story"
                                                << "-";
    // The line break at the end of the file is part of the text and is kept.
    QTest::newRow("a text file gives its text") << QStringList { "@note.txt" } << "-"
                                                << "Met Ana at the fair.\n";
    QTest::newRow("a text given wins over a file's")
        << QStringList { "file://@note.txt", "--text", "Mine" } << "-"
        << "Mine";
    // An empty text and no text are different results: the first comes back as an empty string,
    // the second as “-”.
    QTest::newRow("an empty text is still sent")
        << QStringList { "https://a.example/", "--text", "" } << "https://a.example/"
        << "";
    QTest::newRow("nothing at all") << QStringList {} << "-"
                                    << "-";
}

void TestShareHandOff::captureAddress()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, link);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(!writeFile(dir, QStringLiteral("links.uri"), "# from a browser\r\nhttps://example.org/story\r\n")
                 .isEmpty());
    QVERIFY(!writeFile(dir, QStringLiteral("note.txt"), "Met Ana at the fair.\n").isEmpty());
    for (QString &argument : arguments) {
        argument.replace(QStringLiteral("file://@"), QStringLiteral("file://") + dir.path() + u'/');
        if (argument.startsWith(u'@'))
            argument = argument.mid(1); // relative to the working folder
    }

    // The address is read back by the same parser the running program uses, so writer and reader
    // are tested against each other and not against a fixed spelling.
    const QString address = ShareHandOff::fromArguments(arguments, dir.path()).captureAddress();
    const UrlRoute route = UrlRoute::parse(address);
    QCOMPARE(route.kind, UrlRoute::Kind::capture);
    QCOMPARE(route.link.value_or(QStringLiteral("-")), link);
    QCOMPARE(route.text.value_or(QStringLiteral("-")), text);
    if (link == u"-" && text == u"-")
        QCOMPARE(address, QStringLiteral("velka://capture"));
}

void TestShareHandOff::refusedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("too big") << "big.txt"
                             << "“big.txt” is too big to send to Velka: it takes text files up to 1 MB.";
    QTest::newRow("not text") << "photo.jpg"
                              << "Velka takes links and text, and “photo.jpg” holds neither.";
    QTest::newRow("a folder") << "folder"
                              << "Velka couldn’t read “folder”.";
    // The sentence names the file alone, without its folders.
    QTest::newRow("gone") << "file:///nowhere/gone.txt"
                          << "Velka couldn’t read “gone.txt”.";
    // A file address with a host name in it points to another machine and is refused before the
    // question of whether the file exists.
    QTest::newRow("on another computer") << "file://server/share/a.txt"
                                         << "Velka can only read files on this computer.";
}

void TestShareHandOff::refusedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, sentence);
    QTemporaryDir dir;
    // One byte over the limit, the smallest file that is too big.
    QVERIFY(
        !writeFile(dir, QStringLiteral("big.txt"), QByteArray(ShareHandOff::fileLimit + 1, 'a')).isEmpty());
    // The length is given because the bytes contain a zero, where a plain C string would end.
    QVERIFY(!writeFile(dir, QStringLiteral("photo.jpg"), QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10))
                 .isEmpty());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    try {
        // The link in front is good, yet one bad file refuses the whole hand-off.
        ShareHandOff::fromArguments({ QStringLiteral("https://example.com/"), file }, dir.path());
        QFAIL("the file was taken");
    } catch (const ShareHandOff::Refused &refused) {
        QCOMPARE(refused.sentence(), sentence);
    }
}

void TestShareHandOff::handsALinkToTheRunningVelka()
{
    // A private runtime folder: the running copy here is this test, listening where Velka would.
    QTemporaryDir home;
    const QString run = home.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkdir(run));
    // The runtime folder has to be open to its owner alone, and mkdir leaves the rights to the
    // umask.
    QCOMPARE(::chmod(QFile::encodeName(run).constData(), 0700), 0);
    // The program finds this socket through XDG_RUNTIME_DIR, set below to the same folder. It must
    // be listening before the program starts, or there would be no running copy to hand to.
    SingleInstance running(run + QStringLiteral("/com.tavemoor.velka.instance"));
    QVERIFY(running.listen());
    QStringList received;
    connect(&running, &SingleInstance::received, this,
        [&received](const QStringList &addresses, const QString &) { received += addresses; });

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test may itself run under the harness, and the child would inherit that.
    env.remove(QStringLiteral("VELKA_TEST_HARNESS"));
    // Home, settings and data all point into the temporary folder, so the started program stays
    // away from the user's own.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    // No socket exists at this path, so the program can't reach the real session bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess share;
    share.setProcessEnvironment(env);
    share.start(program, { QStringLiteral("--share"), QStringLiteral("https://example.com/a+b?x=1&y=2") });
    // The running copy is in this process, so the wait has to let it receive. The program's end
    // and the arrival of the link can come in either order, and both are needed.
    QVERIFY(settle([&] { return share.state() == QProcess::NotRunning && !received.isEmpty(); }));
    QCOMPARE(share.exitCode(), 0);
    // Handed over without a word: quick capture opening is the answer.
    QVERIFY(!share.readAllStandardError().contains("already running"));
    QCOMPARE(received.size(), 1);
    const UrlRoute route = UrlRoute::parse(received.first());
    QCOMPARE(route.kind, UrlRoute::Kind::capture);
    // The plus sign must come back as a plus and not as a space.
    QCOMPARE(route.link, std::optional<QString>(QStringLiteral("https://example.com/a+b?x=1&y=2")));
    QVERIFY(!route.text);

    // A file it won't take never reaches the running copy.
    QProcess refused;
    // Under the harness the sentence goes to standard error only, without its window.
    env.insert(QStringLiteral("VELKA_TEST_HARNESS"), QStringLiteral("1"));
    refused.setProcessEnvironment(env);
    // The temporary folder itself is handed over, which can't be read as a file.
    refused.start(program, { QStringLiteral("--share"), home.path() });
    QVERIFY(refused.waitForFinished(60000));
    QCOMPARE(refused.exitCode(), 1);
    QVERIFY(refused.readAllStandardError().contains("couldn’t read"));
    // Lets anything already sent arrive first; otherwise a late address would slip past the count
    // below.
    flush();
    QCOMPARE(received.size(), 1);
}

VELKA_TEST_GUILESS_MAIN(TestShareHandOff)
} // namespace tst_sharehandoff
#include "tst_sharehandoff.moc"
