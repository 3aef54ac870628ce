#include "platform/keychain.h"
#include "store/appdatabase.h"
#include "store/databasekey.h"
#include "store/keykeeper.h"
#include "support/encryptedstore.h"
#include "support/keyringsession.h"
#include "support/testmain.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_keykeeper {

namespace {

const QByteArray heldKey
    = QByteArray::fromHex("0011223344556677889900aabbccddeeff0011223344556677889900aabbccdd");

Contact someone(const QString &first)
{
    Contact contact;
    contact.firstName = first;
    return contact;
}

} // namespace

// While Velka runs it holds the key: an item removed from the keyring is stored again, with the same
// bytes and label, and the user is told; a keyring that refuses is told once and tried again.
class TestKeyKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removedItemIsStoredAgain();
    void refusedStoreIsToldOnceAndTriedAgain();
    void nextWriteCatchesASilentRemoval();
    void itemThereIsLeftAlone();
    void secretServiceItemDeletedWhileTheStoreIsOpen();
};

void TestKeyKeeper::removedItemIsStoredAgain()
{
    MemoryKeychain keychain;
    DatabaseKey::store(keychain, heldKey);
    KeyKeeper keeper(keychain, heldKey);
    keeper.watch(nullptr);
    QSignalSpy told(&keeper, &KeyKeeper::told);

    keychain.remove(DatabaseKey::service, DatabaseKey::account);
    QVERIFY(told.wait());
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().first().toString(), KeyKeeper::storedAgainSentence());
    const auto item = keychain.item(DatabaseKey::service, DatabaseKey::account);
    QVERIFY(item);
    QCOMPARE(item->data, heldKey);
    QCOMPARE(item->label, DatabaseKey::label);
}

void TestKeyKeeper::refusedStoreIsToldOnceAndTriedAgain()
{
    MemoryKeychain keychain;
    KeyKeeper keeper(keychain, heldKey);
    QSignalSpy told(&keeper, &KeyKeeper::told);

    keychain.failNextAddWithoutKeyring();
    keeper.check();
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().first().toString(),
        KeyKeeper::notStoredSentence(DatabaseKey::KeyError::noKeyring().description()));
    QCOMPARE(keychain.itemCount(), 0);

    // Refused again: said once only.
    keychain.failNextAdd(QStringLiteral("no"));
    keeper.check();
    QCOMPARE(told.count(), 1);

    keeper.check();
    QCOMPARE(told.count(), 2);
    QCOMPARE(told.last().first().toString(), KeyKeeper::storedAgainSentence());
    QCOMPARE(keychain.item(DatabaseKey::service, DatabaseKey::account)->data, heldKey);
}

// A keyring that says nothing of a removal (restarted, or one that sends no signal): the next change
// of the data finds the key gone.
void TestKeyKeeper::nextWriteCatchesASilentRemoval()
{
    EncryptedStore encrypted;
    QVERIFY(encrypted.loaded());
    MemoryKeychain keychain;
    DatabaseKey::store(keychain, heldKey);
    KeyKeeper keeper(keychain, heldKey);
    keeper.watch(encrypted.store.get());
    keychain.watchRemovals(nullptr, {});
    QSignalSpy told(&keeper, &KeyKeeper::told);

    keychain.remove(DatabaseKey::service, DatabaseKey::account);
    QCoreApplication::processEvents();
    QCOMPARE(told.count(), 0);
    encrypted.add(someone(QStringLiteral("Ada")));
    QTRY_COMPARE(told.count(), 1);
    QCOMPARE(keychain.item(DatabaseKey::service, DatabaseKey::account)->data, heldKey);
}

void TestKeyKeeper::itemThereIsLeftAlone()
{
    MemoryKeychain keychain;
    DatabaseKey::store(keychain, heldKey);
    // Locked or not, an item that is there is never written again.
    keychain.setLocked(true);
    KeyKeeper keeper(keychain, heldKey);
    QSignalSpy told(&keeper, &KeyKeeper::told);
    keeper.check();
    QCOMPARE(told.count(), 0);
    QCOMPARE(keychain.itemCount(), 1);

    // The in-memory data of a test run holds no key, and nothing is stored for it.
    MemoryKeychain empty;
    KeyKeeper none(empty, QByteArray());
    none.check();
    QCOMPARE(empty.itemCount(), 0);
}

// The real Secret Service in a private session: the data is opened (its key made and stored), the
// item is deleted from outside Velka while the store is open, and the keeper puts it back, so the
// data opens again with the keyring's key.
void TestKeyKeeper::secretServiceItemDeletedWhileTheStoreIsOpen()
{
    if (!KeyringSession::isInside()) {
        if (!KeyringSession::run(KeyringSession::Keyring::unlockedLogin))
            QSKIP("dbus-run-session or gnome-keyring-daemon is not installed, so the real keyring is not "
                  "tested.");
        return;
    }
    const QString secretTool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
    if (secretTool.isEmpty())
        QSKIP("secret-tool is not installed.");

    QTemporaryDir support;
    QVERIFY(support.isValid());
    SecretServiceKeychain keychain;
    AppDatabase::Environment environment;
    environment.keychain = &keychain;
    environment.supportFolder = support.path();
    environment.isFormerAppRunning = [] { return false; };
    Store store(AppDatabase::open(environment));
    const QByteArray key = store.database().heldKey();
    QCOMPARE(key.size(), DatabaseKey::keyLength);
    QCOMPARE(DatabaseKey::read(keychain), std::optional<QByteArray>(key));

    KeyKeeper keeper(keychain, key);
    keeper.watch(&store);
    QSignalSpy told(&keeper, &KeyKeeper::told);
    QCOMPARE(QProcess::execute(secretTool,
                 { QStringLiteral("clear"), QStringLiteral("service"), DatabaseKey::service,
                     QStringLiteral("account"), DatabaseKey::account }),
        0);
    QVERIFY(told.wait(20000));
    QCOMPARE(told.first().first().toString(), KeyKeeper::storedAgainSentence());
    QCOMPARE(DatabaseKey::read(keychain), std::optional<QByteArray>(key));

    // The next start finds the key and opens the same data.
    store.closeDatabase();
    const AppDatabase again = AppDatabase::open(environment);
    QCOMPARE(again.heldKey(), key);
}

VELKA_TEST_GUILESS_MAIN(TestKeyKeeper)
} // namespace tst_keykeeper
#include "tst_keykeeper.moc"
