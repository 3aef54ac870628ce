#include "../platform/privatebus.h"
#include "support/testmain.h"
#include "surfaces/intentservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <optional>

#include <csignal>
#include <sys/types.h>

namespace tst_backgroundcopy {

namespace {

const QString program = QStringLiteral(VELKA_BIN_DIR "/velka");

// Stands in for a running Velka on the bus: answers GoingCold, or hangs up without answering.
class StandIn : public QDBusVirtualObject
{
public:
    StandIn(const QString &connectionName, bool hangUp)
        : m_connectionName(connectionName)
        , m_hangUp(hangUp)
    { }

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("GoingCold"))
            return false;
        if (m_hangUp) {
            const QString name = m_connectionName;
            QMetaObject::invokeMethod(
                this, [name] { QDBusConnection::disconnectFromBus(name); }, Qt::QueuedConnection);
            return true;
        }
        connection.send(message.createReply(
            QVariantList { QStringLiteral("Nobody’s going cold. You’re on top of it.") }));
        return true;
    }

private:
    QString m_connectionName;
    bool m_hangUp;
};

// The process whose environment holds the marker and whose arguments end with "--login", if any.
std::optional<pid_t> hiddenCopy(const QByteArray &marker)
{
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : processes) {
        bool number = false;
        const pid_t pid = pid_t(name.toInt(&number));
        if (!number)
            continue;
        QFile arguments(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!arguments.open(QIODevice::ReadOnly) || !environment.open(QIODevice::ReadOnly))
            continue;
        if (arguments.readAll().endsWith(QByteArrayLiteral("--login\0"))
            && environment.readAll().contains(marker))
            return pid;
    }
    return std::nullopt;
}

// Whether the process catches the signal (its handler is in place).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

} // namespace

class TestBackgroundCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_marker = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    }

    void cleanup()
    {
        // A hidden copy the intent started goes with the test.
        if (const std::optional<pid_t> pid = hiddenCopy(markerEntry())) {
            ::kill(*pid, SIGKILL);
            QTRY_VERIFY(!hiddenCopy(markerEntry()));
        }
    }

    // `velka intent` with no Velka running starts one in the background, and gives it standard
    // streams of its own: a script reading the intent's output through a pipe has it as soon as the
    // intent is done, while that Velka runs on, and Velka's warnings stay out of it.
    void intentThroughAPipeReturns()
    {
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon is not installed, so no private bus can be had.");
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("standin"));
        QVERIFY(connection.isConnected());
        StandIn standIn(QStringLiteral("standin"), false);

        QProcess script;
        script.setProcessEnvironment(environment(bus.address()));
        script.start(QStringLiteral("sh"),
            { QStringLiteral("-c"), QStringLiteral("out=$(\"$1\" intent going-cold 2>&1); echo \"[$out]\""),
                QStringLiteral("sh"), program });
        QVERIFY(script.waitForStarted());
        // The Velka the intent started takes the bus name once it runs, as the real one would.
        QTRY_VERIFY(hiddenCopy(markerEntry()).has_value());
        QVERIFY(connection.registerVirtualObject(IntentService::objectPath, &standIn));
        QVERIFY(connection.registerService(IntentService::serviceName));

        // Waited for with the event loop running: the stand-in answers on this thread.
        QTRY_VERIFY(script.state() == QProcess::NotRunning);
        QCOMPARE(script.readAllStandardOutput(), QByteArray("[Nobody’s going cold. You’re on top of it.]\n"));
        // It was not the background Velka going that let the script end.
        QVERIFY(hiddenCopy(markerEntry()).has_value());
        connection.unregisterService(IntentService::serviceName);
        QDBusConnection::disconnectFromBus(QStringLiteral("standin"));
    }

    // Velka going away in the middle of an answer is said in a sentence, not in the bus's words.
    void intentSaysVelkaQuit()
    {
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon is not installed, so no private bus can be had.");
        StandIn standIn(QStringLiteral("hangup"), true);
        {
            // Held only by its name, so the hang-up closes it.
            QDBusConnection connection
                = QDBusConnection::connectToBus(bus.address(), QStringLiteral("hangup"));
            QVERIFY(connection.registerVirtualObject(IntentService::objectPath, &standIn));
            QVERIFY(connection.registerService(IntentService::serviceName));
        }
        QProcess intent;
        intent.setProcessEnvironment(environment(bus.address()));
        intent.start(program, { QStringLiteral("intent"), QStringLiteral("going-cold") });
        QVERIFY(intent.waitForStarted());
        QTRY_VERIFY(intent.state() == QProcess::NotRunning);
        QCOMPARE(intent.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(intent.readAllStandardError()),
            QStringLiteral("Velka quit before it answered. Start Velka, then try again.\n"));
    }

    // SIGTERM (a logout) and SIGINT (Ctrl+C) end Velka as Quit does: a normal exit with status 0,
    // after the quit's own tidying, never a death by the signal.
    void signalsQuitAsQuitDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("logout") << int(SIGTERM);
        QTest::newRow("Ctrl+C") << int(SIGINT);
    }

    void signalsQuitAsQuitDoes()
    {
        QFETCH(int, signal);
        QProcess velka;
        velka.setProcessEnvironment(environment(QString()));
        velka.start(program, { QStringLiteral("--login") });
        QVERIFY(velka.waitForStarted());
        QTRY_VERIFY(catches(velka.processId(), signal));
        QVERIFY(::kill(pid_t(velka.processId()), signal) == 0);
        QTRY_VERIFY(velka.state() == QProcess::NotRunning);
        QCOMPARE(velka.exitStatus(), QProcess::NormalExit);
        QCOMPARE(velka.exitCode(), 0);
    }

private:
    QByteArray markerEntry() const { return QByteArrayLiteral("VELKA_TEST_COPY=") + m_marker + '\0'; }

    // Velka under the test harness (its data in memory, nothing of the account's touched), in a
    // home of its own, on the given bus (none when empty), marked so the test finds its copies.
    QProcessEnvironment environment(const QString &busAddress) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELKA_TEST_HARNESS"), QStringLiteral("1"));
        env.insert(QStringLiteral("VELKA_TEST_COPY"), QString::fromLatin1(m_marker));
        env.insert(QStringLiteral("HOME"), m_home->path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home->filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            busAddress.isEmpty() ? QStringLiteral("unix:path=") + m_home->filePath(QStringLiteral("no-bus"))
                                 : busAddress);
        return env;
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_marker;
};

VELKA_TEST_GUILESS_MAIN(TestBackgroundCopy)
} // namespace tst_backgroundcopy
#include "tst_backgroundcopy.moc"
