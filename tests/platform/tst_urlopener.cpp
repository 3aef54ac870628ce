// The desktop's opener with xdg-open stood in for on the path: a link counts as opened only when
// xdg-open says a program took it.

#include "platform/urlopener.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace tst_urlopener {

namespace {

// Puts a fake xdg-open running `body` first on the path for as long as the guard lives; it writes
// the link it was given to "opened" beside itself.
class FakeXdgOpen
{
public:
    explicit FakeXdgOpen(const QByteArray &body)
        : m_path(qgetenv("PATH"))
    {
        QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly))
            return;
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(openedFile()) + "'\n" + body);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    }
    ~FakeXdgOpen() { qputenv("PATH", m_path); }

    QString dir() const { return m_bin.path(); }
    QString openedFile() const { return m_bin.filePath(QStringLiteral("opened")); }
    QString opened() const
    {
        QFile file(openedFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};

} // namespace

class TestUrlOpener : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersAsXdgOpenExits_data();
    void answersAsXdgOpenExits();
    void aProgramStillRunningTookTheLink();
};

void TestUrlOpener::answersAsXdgOpenExits_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("opened");

    QTest::newRow("a program took it") << QByteArray("exit 0\n") << true;
    QTest::newRow("the program failed") << QByteArray("exit 4\n") << false;
    QTest::newRow("no program for it") << QByteArray("exit 3\n") << false;
}

void TestUrlOpener::answersAsXdgOpenExits()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, opened);
    const FakeXdgOpen xdgOpen(body);
    // A generous bound: the answer comes from the exit, not from the time it took.
    SystemUrlOpener opener(std::chrono::seconds(60));
    const QUrl link(QStringLiteral("sms:+14155550132?body=Hey%20Ana%21%20It%27s%20me"), QUrl::StrictMode);
    QCOMPARE(opener.open(link), opened);
    // The link goes to the desktop exactly as built, escapes and all.
    QCOMPARE(xdgOpen.opened(), QStringLiteral("sms:+14155550132?body=Hey%20Ana%21%20It%27s%20me"));
}

void TestUrlOpener::aProgramStillRunningTookTheLink()
{
    // Where the desktop has no opener of its own, xdg-open runs the program in the foreground.
    const FakeXdgOpen xdgOpen("while [ ! -e \"$(dirname \"$0\")/quit\" ]; do sleep 0.05; done\nexit 0\n");
    SystemUrlOpener opener(std::chrono::milliseconds(200));
    QVERIFY(opener.open(QUrl(QStringLiteral("mailto:ana@example.com"))));
    QTRY_COMPARE(xdgOpen.opened(), QStringLiteral("mailto:ana@example.com"));
    const QList<QProcess *> running = QCoreApplication::instance()->findChildren<QProcess *>();
    QCOMPARE(running.size(), 1);
    QPointer<QProcess> process = running.first();
    QFile quit(xdgOpen.dir() + QStringLiteral("/quit"));
    QVERIFY(quit.open(QIODevice::WriteOnly));
    quit.close();
    // Once the program ends, nothing of it is left behind.
    QTRY_VERIFY(!process);
}

VELKA_TEST_GUILESS_MAIN(TestUrlOpener)
} // namespace tst_urlopener
#include "tst_urlopener.moc"
