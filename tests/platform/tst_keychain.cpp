#include "platform/keychain.h"
#include "support/keyringsession.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_keychain {

namespace {

const QString service = QStringLiteral("com.tavemoor.velka.test");
const QString account = QStringLiteral("database-key");

// The behaviour every keychain shares, run against the fake and the real one.
void exerciseKeychain(Keychain &keychain)
{
    const QByteArray key = QByteArray::fromHex("00ff10ee20dd30cc40bb50aa60997088"
                                               "00ff10ee20dd30cc40bb50aa60997088");
    QCOMPARE(keychain.read(service, account), std::nullopt);

    keychain.add(service, account, QStringLiteral("Velka database key"), key);
    QCOMPARE(keychain.read(service, account), std::optional<QByteArray>(key));
    // Another account of the same service is another item.
    QCOMPARE(keychain.read(service, QStringLiteral("other")), std::nullopt);

    // Adding never replaces.
    QVERIFY_THROWS_EXCEPTION(
        KeychainError, keychain.add(service, account, QStringLiteral("again"), QByteArray(32, 'x')));
    QCOMPARE(keychain.read(service, account), std::optional<QByteArray>(key));

    keychain.update(service, account, QByteArray(32, '\0'));
    QCOMPARE(keychain.read(service, account), std::optional<QByteArray>(QByteArray(32, '\0')));
    QVERIFY_THROWS_EXCEPTION(KeychainError, keychain.update(service, QStringLiteral("missing"), key));

    keychain.remove(service, account);
    QCOMPARE(keychain.read(service, account), std::nullopt);
    keychain.remove(service, account); // removing what is not there is fine
}

// Reading an item of a locked keyring whose unlock nobody grants fails as
// locked, never as "no such item".
void verifyLockedRead(Keychain &keychain)
{
    try {
        const std::optional<QByteArray> data = keychain.read(service, account);
        QFAIL(data ? "a locked item gave its secret" : "a locked item read as missing");
    } catch (const KeychainError &error) {
        QCOMPARE(error.reason(), KeychainError::Reason::locked);
        QCOMPARE(error.message(),
            QStringLiteral(
                "your keyring is locked, and unlocking it was cancelled or couldn’t be asked for"));
    }
}

// Locks the default collection through the Secret Service itself, as the
// desktop does when the screen locks or the keyring times out.
bool lockDefaultCollection()
{
    QDBusInterface secrets(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusReply<QDBusObjectPath> alias
        = secrets.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    if (!alias.isValid() || alias.value().path() == QLatin1String("/"))
        return false;
    const QDBusMessage reply
        = secrets.call(QStringLiteral("Lock"), QVariant::fromValue(QList<QDBusObjectPath> { alias.value() }));
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

class TestKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void memoryKeychainBehavesLikeAKeychain();
    void memoryKeychainKeepsLabelsAndFails();
    void memoryKeychainLocked();
    void secretServiceInItsOwnSession();
    void secretServiceWithoutDefaultCollection();
    void memoryKeychainTellsOfRemovals();
};

void TestKeychain::memoryKeychainBehavesLikeAKeychain()
{
    MemoryKeychain keychain;
    exerciseKeychain(keychain);
    QCOMPARE(keychain.itemCount(), 0);
}

void TestKeychain::memoryKeychainKeepsLabelsAndFails()
{
    MemoryKeychain keychain;
    keychain.add(service, account, QStringLiteral("Velka database key"), QByteArray(32, 'k'));
    QCOMPARE(keychain.item(service, account)->label, QStringLiteral("Velka database key"));

    keychain.failNextRead(QStringLiteral("User interaction is not allowed."), -25308);
    try {
        keychain.read(service, account);
        QFAIL("the simulated failure did not happen");
    } catch (const KeychainError &error) {
        QCOMPARE(error.message(), QStringLiteral("User interaction is not allowed."));
        QCOMPARE(error.code(), -25308);
    }
    // Only the next call fails.
    QVERIFY(keychain.read(service, account).has_value());

    keychain.failNextAdd(QStringLiteral("no"));
    QVERIFY_THROWS_EXCEPTION(
        KeychainError, keychain.add(service, QStringLiteral("b"), QString(), QByteArray()));
    QCOMPARE(keychain.itemCount(), 1);
    keychain.failNextRemove(QStringLiteral("no"));
    QVERIFY_THROWS_EXCEPTION(KeychainError, keychain.remove(service, account));
    QCOMPARE(keychain.itemCount(), 1);
}

void TestKeychain::memoryKeychainLocked()
{
    MemoryKeychain keychain;
    keychain.add(service, account, QStringLiteral("Velka database key"), QByteArray(32, 'k'));
    keychain.setLocked(true);
    verifyLockedRead(keychain);
    // A missing item is still missing: a search finds nothing to unlock.
    QCOMPARE(keychain.read(service, QStringLiteral("other")), std::nullopt);
    try {
        keychain.add(service, QStringLiteral("other"), QString(), QByteArray(32, 'n'));
        QFAIL("a locked keyring stored an item");
    } catch (const KeychainError &error) {
        QCOMPARE(error.reason(), KeychainError::Reason::locked);
    }
    QCOMPARE(keychain.itemCount(), 1);

    keychain.setLocked(false);
    QCOMPARE(keychain.read(service, account), std::optional<QByteArray>(QByteArray(32, 'k')));
}

void TestKeychain::secretServiceInItsOwnSession()
{
    if (KeyringSession::isInside()) {
        SecretServiceKeychain keychain;
        exerciseKeychain(keychain);
        QVERIFY(!keychain.contains(service, account));

        // No display in this session, so the unlock prompt can't be shown:
        // the item stays locked and must say so.
        keychain.add(service, account, QStringLiteral("Velka database key"), QByteArray(32, 'k'));
        QVERIFY(lockDefaultCollection());
        verifyLockedRead(keychain);
        // A locked item is still there.
        QVERIFY(keychain.contains(service, account));
        return;
    }
    if (!KeyringSession::run(KeyringSession::Keyring::unlockedLogin))
        QSKIP(
            "dbus-run-session or gnome-keyring-daemon is not installed, so the real keyring is not tested.");
}

// A fresh account whose keyring was started by hand has no default
// collection. Storing asks the keyring to make one; with no display its
// password prompt can't be shown, and the error says so in plain words,
// without the bus's object paths.
void TestKeychain::secretServiceWithoutDefaultCollection()
{
    if (KeyringSession::isInside()) {
        SecretServiceKeychain keychain;
        QCOMPARE(keychain.read(service, account), std::nullopt);
        try {
            keychain.add(service, account, QStringLiteral("Velka database key"), QByteArray(32, 'k'));
            QFAIL("an item was stored without a collection to keep it in");
        } catch (const KeychainError &error) {
            QCOMPARE(error.reason(), KeychainError::Reason::noKeyring);
            QCOMPARE(error.message(), KeychainError::noKeyring().message());
            QVERIFY2(!error.message().contains(QLatin1String("/org/")), qPrintable(error.message()));
        }
        QVERIFY(!keychain.contains(service, account));
        return;
    }
    if (!KeyringSession::run(KeyringSession::Keyring::withoutDefaultCollection))
        QSKIP(
            "dbus-run-session or gnome-keyring-daemon is not installed, so the real keyring is not tested.");
}

// The fake tells its watcher of each removal, as the Secret Service's signal
// does, after the call that removed.
void TestKeychain::memoryKeychainTellsOfRemovals()
{
    MemoryKeychain keychain;
    int told = 0;
    QObject context;
    keychain.watchRemovals(&context, [&told] { ++told; });
    keychain.add(service, account, QString(), QByteArray(32, 'k'));
    QVERIFY(keychain.contains(service, account));
    keychain.remove(service, account);
    QCOMPARE(told, 0);
    QTRY_COMPARE(told, 1);
    QVERIFY(!keychain.contains(service, account));
    keychain.watchRemovals(nullptr, {});
    keychain.remove(service, account);
    QCoreApplication::processEvents();
    QCOMPARE(told, 1);
}

VELKA_TEST_GUILESS_MAIN(TestKeychain)
} // namespace tst_keychain
#include "tst_keychain.moc"
