/*
 * Runs Appearance against a portal settings object that the test itself puts on a private session
 * bus. initTestCase() starts the daemon, points the process at it and registers the object; after
 * that a change goes out as a SettingChanged signal and arrives through the event loop, so the
 * tests wait for it with the QTRY macros. Qt Test runs the functions in declaration order and they
 * share one Appearance, so each starts from the state the one before left.
 */
#include "support/testmain.h"
#include "ui/appearance.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace tst_appearance {

using Namespaces = QMap<QString, QVariantMap>;

// A stand-in for the desktop portal's settings on a private session bus.
class FakePortalSettings : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakePortalSettings(QObject *parent)
        : QDBusAbstractAdaptor(parent)
    { }

    // With these values readsThePortalAtStart() finds dark and high contrast on and reduced motion
    // off.
    QVariantMap values { { "color-scheme", QVariant::fromValue(QDBusVariant(uint(1))) },
        { "contrast", QVariant::fromValue(QDBusVariant(uint(1))) },
        { "reduced-motion", QVariant::fromValue(QDBusVariant(uint(0))) } };

public Q_SLOTS:
    Namespaces ReadAll(const QStringList &namespaces)
    {
        Namespaces result;
        if (namespaces.contains(QStringLiteral("org.freedesktop.appearance")))
            result.insert(QStringLiteral("org.freedesktop.appearance"), values);
        return result;
    }

Q_SIGNALS:
    void SettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);
};

class TestAppearance : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    QObject m_portal;
    FakePortalSettings *m_settings = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed");
        // --nofork keeps the daemon as the direct child, so kill() in cleanupTestCase() reaches
        // it; --print-address=1 writes the address to standard output, where readLine() picks it
        // up.
        m_bus.start(QStringLiteral("dbus-daemon"), { "--session", "--nofork", "--print-address=1" });
        QVERIFY(m_bus.waitForReadyRead(5000));
        const QByteArray address = m_bus.readLine().trimmed();
        // Before the first use of the session bus in this process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // QtDBus cannot marshal the nested map of ReadAll() until its type is registered, so this
        // precedes registerObject().
        qDBusRegisterMetaType<Namespaces>();
        auto bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        // The adaptor has to exist before its parent object is registered, and m_portal owns it.
        // The service name comes last, so whoever sees the name finds the object in place.
        m_settings = new FakePortalSettings(&m_portal);
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void cleanupTestCase()
    {
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void readsThePortalAtStart()
    {
        const Appearance::State state = Appearance::shared().state();
        QVERIFY(state.dark);
        QVERIFY(state.highContrast);
        QVERIFY(!state.reduceMotion);
    }

    void followsChanges()
    {
        QSignalSpy spy(&Appearance::shared(), &Appearance::changed);
        Q_EMIT m_settings->SettingChanged(QStringLiteral("org.freedesktop.appearance"),
            QStringLiteral("color-scheme"), QDBusVariant(uint(2)));
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(!Appearance::shared().isDark());
        Q_EMIT m_settings->SettingChanged(QStringLiteral("org.freedesktop.appearance"),
            QStringLiteral("reduced-motion"), QDBusVariant(uint(1)));
        QTRY_VERIFY(Appearance::shared().reducesMotion());
        // Another namespace changes nothing.
        Q_EMIT m_settings->SettingChanged(QStringLiteral("org.gnome.desktop.interface"),
            QStringLiteral("color-scheme"), QDBusVariant(uint(1)));
        // The bus delivers in order: once the change sent after it has arrived, so has that one.
        Q_EMIT m_settings->SettingChanged(QStringLiteral("org.freedesktop.appearance"),
            QStringLiteral("reduced-motion"), QDBusVariant(uint(0)));
        QTRY_VERIFY(!Appearance::shared().reducesMotion());
        // Had the signal of the other namespace been taken, its value 1 would have made this dark
        // again.
        QVERIFY(!Appearance::shared().isDark());
    }

    void overrideWins()
    {
        // followsChanges() left dark off and high contrast on; the override turns both round, so
        // each check below can tell it from the portal's state.
        Appearance::shared().setOverride(Appearance::State { true, false, false });
        QVERIFY(Appearance::shared().isDark());
        QVERIFY(!Appearance::shared().isHighContrast());
        // Without an override the portal's contrast of 1 counts again, which no test has changed.
        Appearance::shared().setOverride(std::nullopt);
        QVERIFY(Appearance::shared().isHighContrast());
    }
};

VELKA_TEST_GUILESS_MAIN(TestAppearance)
} // namespace tst_appearance
#include "tst_appearance.moc"
