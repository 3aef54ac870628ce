/*
 * Fetches the database key from the keyring, or makes and stores one when there is neither an item
 * nor encrypted data. key() drives the rest: it tries read(), then the item under the former name,
 * then looks at the database file, and only then asks the random source. Failures in reading,
 * storing and making a key are logged and become a KeyError with a kind, a status and a translated
 * sentence; remove() reports a failure by its return value instead.
 */
#include "store/databasekey.h"

#include "platform/hexstring.h"
#include "platform/keychain.h"
#include "platform/securerandom.h"
#include "store/appdatabase.h"
#include "store/formername.h"
#include "store/storelog.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The texts a person reads, translated under this name.
struct DatabaseKeyTexts
{
    Q_DECLARE_TR_FUNCTIONS(DatabaseKeyTexts)
};

} // namespace

// The keyring's own status for "no such item", used when the data exists but
// no item holds its key.
static constexpr int itemNotFound = -25300;

// The system's own message is preferred, then the status number; a status of 0 means there is no
// number to show.
static QString keychainSentence(const QString &systemMessage, int status)
{
    QString detail = systemMessage;
    if (detail.isEmpty())
        detail = status != 0 ? DatabaseKeyTexts::tr("error %1").arg(status)
                             : DatabaseKeyTexts::tr("the keyring gave no reason");
    return DatabaseKeyTexts::tr("The keyring wouldn’t give Velka the key to your data (%1).").arg(detail);
}

// Three reasons have their own sentence with advice on what to do; any other keeps the keyring's
// message and code.
static DatabaseKey::KeyError fromKeychain(const KeychainError &error)
{
    if (error.reason() == KeychainError::Reason::locked)
        return DatabaseKey::KeyError::locked();
    if (error.reason() == KeychainError::Reason::noKeyring)
        return DatabaseKey::KeyError::noKeyring();
    if (error.reason() == KeychainError::Reason::noService)
        return DatabaseKey::KeyError::noService();
    return DatabaseKey::KeyError::keychain(error.message(), error.code());
}

// std::runtime_error takes a std::string, so the QString is kept beside it for description().
DatabaseKey::KeyError::KeyError(Case kind, int status, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_case(kind)
    , m_status(status)
    , m_description(description)
{ }

DatabaseKey::KeyError DatabaseKey::KeyError::keychain(const QString &systemMessage, int status)
{
    return KeyError(Case::keychain, status, keychainSentence(systemMessage, status));
}

// The finding is passed on as if it were the keyring's message, so it lands in the brackets of the
// usual sentence. The status is 0 because the keyring itself reported no error.
DatabaseKey::KeyError DatabaseKey::KeyError::damagedItem(qsizetype length)
{
    return KeyError(Case::keychain, 0,
        keychainSentence(DatabaseKeyTexts::tr("its item “%1” is damaged: it holds %2 bytes instead of %3")
                             .arg(label)
                             .arg(length)
                             .arg(keyLength),
            0));
}

DatabaseKey::KeyError DatabaseKey::KeyError::locked()
{
    return KeyError(Case::locked, 0,
        DatabaseKeyTexts::tr("%1 Unlock your keyring, then choose Try Again.")
            .arg(keychainSentence(KeychainError::locked().message(), 0)));
}

DatabaseKey::KeyError DatabaseKey::KeyError::noKeyring()
{
    return KeyError(Case::noKeyring, 0,
        DatabaseKeyTexts::tr(
            "Velka keeps the key to your data in your keyring, but your keyring has no default "
            "collection yet, and making one was cancelled or its password couldn’t be asked for. "
            "Choose Try Again and give the new keyring a password when it asks; if nothing asks, "
            "log in to a desktop session that starts your keyring first."));
}

DatabaseKey::KeyError DatabaseKey::KeyError::noService()
{
    return KeyError(Case::noService, 0,
        DatabaseKeyTexts::tr(
            "Velka keeps the key to your data in your keyring, but no keyring is running for your "
            "account. Start one (GNOME Keyring or KWallet), then choose Try Again."));
}

DatabaseKey::KeyError DatabaseKey::KeyError::wrongKey()
{
    return KeyError(Case::wrongKey, 0,
        DatabaseKeyTexts::tr("The key in the keyring doesn’t open your data: the file was encrypted with "
                             "another key, or it is damaged."));
}

DatabaseKey::KeyError DatabaseKey::KeyError::randomness(int status)
{
    return KeyError(Case::randomness, status,
        DatabaseKeyTexts::tr("The system couldn’t make a new encryption key (error %1).").arg(status));
}

QByteArray DatabaseKey::key(Keychain &keychain, const QString &databaseFile, const RandomSource &random)
{
    if (const std::optional<QByteArray> current = read(keychain))
        return *current;

    if (const std::optional<QByteArray> former = FormerName::readFormerKey(keychain)) {
        // Stored under the current name before the former item goes: if store() throws, the former
        // item has not been removed. A failed removal is ignored, since the next call finds the
        // current item first.
        store(keychain, *former);
        remove(keychain, FormerName::keyService, FormerName::keyAccount);
        return *former;
    }

    // An encrypted file without its key: a new key could never open it, and
    // storing one would hide the problem for good. Stop and say so instead.
    const QFileInfo file(databaseFile);
    // A missing, empty or plain SQLite file holds nothing encrypted, so those three cases go on to
    // a new key.
    if (file.exists() && file.size() > 0 && !AppDatabase::isPlainSQLite(databaseFile))
        throw KeyError::keychain(
            DatabaseKeyTexts::tr("no key item was found for your encrypted data"), itemNotFound);

    const QByteArray fresh = random(keyLength);
    // The random source is passed in by the caller, so its length is checked before the key is
    // stored.
    if (fresh.size() != keyLength)
        throw KeyError::randomness(0);
    // Stored before it is returned: if the keyring refuses it, the caller gets an exception and
    // never a key that is kept nowhere.
    store(keychain, fresh);
    return fresh;
}

// No item gives an empty optional, while a failure throws. key() depends on that difference: a
// locked keyring taken for an empty one could lead it on to making a new key.
std::optional<QByteArray> DatabaseKey::read(Keychain &keychain)
{
    std::optional<QByteArray> data;
    try {
        data = keychain.read(service, account);
    } catch (const KeychainError &error) {
        qCWarning(lcStore) << "The keyring did not give the database key:" << error.message();
        throw fromKeychain(error);
    }
    if (data && data->size() != keyLength) {
        qCWarning(lcStore) << "The database key item holds" << data->size() << "bytes instead of"
                           << keyLength;
        throw KeyError::damagedItem(data->size());
    }
    return data;
}

void DatabaseKey::store(Keychain &keychain, const QByteArray &key)
{
    try {
        keychain.add(service, account, label, key);
    } catch (const KeychainError &error) {
        qCWarning(lcStore) << "The keyring did not store the database key:" << error.message();
        throw fromKeychain(error);
    }
}

// key() calls this when the key is already stored under the current name, so a failure here must
// not stop it from returning that key.
bool DatabaseKey::remove(Keychain &keychain, const QString &service, const QString &account)
{
    try {
        keychain.remove(service, account);
        return true;
    } catch (const KeychainError &error) {
        qCWarning(lcStore) << "The keyring did not remove the item of" << service << ":" << error.message();
        return false;
    }
}

// Has the signature of RandomSource, so it can be passed to key() as it is.
QByteArray DatabaseKey::systemRandom(int count)
{
    try {
        return SecureRandom::bytes(count);
    } catch (const SecureRandomError &error) {
        qCWarning(lcStore) << "No new database key could be made, error" << error.code();
        throw KeyError::randomness(error.code());
    }
}

QString DatabaseKey::keyText(const QByteArray &key)
{
    // 32 bytes give 64 digits, so 67 characters with the x and the two quotes. The text opens the
    // database just as the bytes do, so it has to stay out of logs.
    return QStringLiteral("x'%1'").arg(hexString(key));
}
