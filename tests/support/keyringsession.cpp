#include "support/keyringsession.h"

#include "support/testmain.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char *sessionMarker = "VELKA_TEST_KEYRING_SESSION";

bool runCopy(KeyringSession::Keyring keyring)
{
    const QString runSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (runSession.isEmpty() || daemon.isEmpty())
        return false;

    // A private home for the keyring files and the daemon's sockets.
    QTemporaryDir home;
    if (!home.isValid())
        return false;
    QFile::setPermissions(
        home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const bool login = keyring == KeyringSession::Keyring::unlockedLogin;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QString::fromLatin1(sessionMarker), login ? QStringLiteral("login") : QStringLiteral("none"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Under the sanitizers, allocations made inside the keyring's libraries are recorded with their
    // whole stack, so the leak suppressions that name a frame of those libraries can match (the
    // quick unwinder stops at the first library built without frame pointers).
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":fast_unwind_on_malloc=0"));
    }

    // Unlocked: the daemon makes its login collection with a throw-away password. Started by hand:
    // it has none. Then this same test program runs only the current test function inside.
    const QString start = login
        ? QStringLiteral("echo -n throwaway | \"$1\" --unlock --components=secrets >/dev/null")
        : QStringLiteral("\"$1\" --start --components=secrets >/dev/null");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(runSession,
        { QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
            start + QStringLiteral(" && exec \"$2\" \"$3\" \"$4\""), QStringLiteral("sh"), daemon,
            QCoreApplication::applicationFilePath(), TestMain::currentName(),
            QString::fromLatin1(QTest::currentTestFunction()) });
    [&] {
        QVERIFY(process.waitForFinished(120000));
        const QByteArray output = process.readAll();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output.constData());
        QVERIFY2(
            output.contains("PASS   : ") && output.contains(QByteArray(QTest::currentTestFunction()) + "()"),
            output.constData());
        QVERIFY2(!output.contains("SKIP   :"), output.constData());
    }();
    return true;
}

} // namespace

namespace KeyringSession {

bool isInside()
{
    return qEnvironmentVariableIsSet(sessionMarker);
}

Keyring inside()
{
    return qgetenv(sessionMarker) == "login" ? Keyring::unlockedLogin : Keyring::withoutDefaultCollection;
}

bool run(Keyring keyring)
{
    return runCopy(keyring);
}

} // namespace KeyringSession
