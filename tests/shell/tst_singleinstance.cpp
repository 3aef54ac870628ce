#include "shell/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Two real copies of Velka in a scratch home. The first cannot reach a keyring, so it shows the
// failure screen; the single-instance rule comes before the data is opened, so it still serves.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyHandsOverAndEnds();
    void staleSocketIsReplaced();

private:
    QProcessEnvironment scratchEnvironment(const QTemporaryDir &home) const;
};

QProcessEnvironment TestSingleInstance::scratchEnvironment(const QTemporaryDir &home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XCTestConfigurationFilePath"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

void TestSingleInstance::secondCopyHandsOverAndEnds()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString program = QStringLiteral(VELKA_BIN_DIR "/velka");
    const QString socketPath = home.filePath(QStringLiteral("run/com.tavemoor.velka.instance"));

    QProcess first;
    first.setProcessEnvironment(scratchEnvironment(home));
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    // Waits for the first copy to listen (a condition, not a deadline).
    QVERIFY(QTest::qWaitFor(
        [&] { return QFile::exists(socketPath) || first.state() == QProcess::NotRunning; }, 20000));
    QCOMPARE(first.state(), QProcess::Running);

    // The first copy takes an address and answers with its process id.
    QLocalSocket client;
    client.connectToServer(socketPath);
    QVERIFY(client.waitForConnected(5000));
    client.write("{\"open\":[\"velka://keepwarm\"],\"cwd\":\"/\"}\n");
    QVERIFY(QTest::qWaitFor(
        [&] { return client.canReadLine() || client.state() != QLocalSocket::ConnectedState; }, 5000));
    const QJsonObject answer = QJsonDocument::fromJson(client.readLine()).object();
    QCOMPARE(qint64(answer.value(QStringLiteral("pid")).toDouble()), first.processId());
    QCOMPARE(answer.value(QStringLiteral("accepted")).toInt(), 1);

    // The second copy writes the message with the first copy's pid and ends with status 0.
    QProcess second;
    second.setProcessEnvironment(scratchEnvironment(home));
    second.start(program, { QStringLiteral("velka://intro?key=intro:1-2") });
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(second.readAllStandardError()),
        SingleInstance::alreadyRunningMessage(first.processId()) + u'\n');
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(10000))
        first.kill();
}

void TestSingleInstance::staleSocketIsReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance"));
    {
        SingleInstance gone(path);
        QVERIFY(gone.listen());
    }
    // Nothing listens now: no copy is found, and a new copy can take the name.
    SingleInstance next(path);
    QVERIFY(!next.forward({ QStringLiteral("velka://keepwarm") }, QString(), 500));
    QVERIFY(next.listen());
    SingleInstance taken(path);
    QVERIFY(!taken.listen());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
