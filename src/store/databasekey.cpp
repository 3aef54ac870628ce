#include "store/databasekey.h"

#include "platform/hexstring.h"
#include "platform/keychain.h"
#include "platform/securerandom.h"
#include "store/appdatabase.h"
#include "store/formername.h"

#include <QFileInfo>

// The keyring's own status for "no such item", used when the data exists but
// no item holds its key.
static constexpr int itemNotFound = -25300;

static QString keychainSentence(const QString &systemMessage, int status)
{
    const QString detail = systemMessage.isEmpty() ? QStringLiteral("error %1").arg(status) : systemMessage;
    return QStringLiteral("The keychain wouldn’t give Velka the key to your data (%1).").arg(detail);
}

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

DatabaseKey::KeyError DatabaseKey::KeyError::randomness(int status)
{
    return KeyError(Case::randomness, status,
        QStringLiteral("The system couldn’t make a new encryption key (error %1).").arg(status));
}

QByteArray DatabaseKey::key(Keychain &keychain, const QString &databaseFile, const RandomSource &random)
{
    if (const std::optional<QByteArray> current = read(keychain))
        return *current;

    if (const std::optional<QByteArray> former = FormerName::readFormerKey(keychain)) {
        store(keychain, *former);
        remove(keychain, FormerName::keyService, FormerName::keyAccount);
        return *former;
    }

    // An encrypted file without its key: a new key could never open it, and
    // storing one would hide the problem for good. Stop and say so instead.
    const QFileInfo file(databaseFile);
    if (file.exists() && file.size() > 0 && !AppDatabase::isPlainSQLite(databaseFile))
        throw KeyError::keychain(
            QStringLiteral("no key item was found for your encrypted data"), itemNotFound);

    const QByteArray fresh = random(keyLength);
    if (fresh.size() != keyLength)
        throw KeyError::randomness(0);
    store(keychain, fresh);
    return fresh;
}

std::optional<QByteArray> DatabaseKey::read(Keychain &keychain)
{
    std::optional<QByteArray> data;
    try {
        data = keychain.read(service, account);
    } catch (const KeychainError &error) {
        throw KeyError::keychain(error.message(), error.code());
    }
    if (data && data->size() != keyLength)
        throw KeyError::keychain(QString(), 0);
    return data;
}

void DatabaseKey::store(Keychain &keychain, const QByteArray &key)
{
    try {
        keychain.add(service, account, label, key);
    } catch (const KeychainError &error) {
        throw KeyError::keychain(error.message(), error.code());
    }
}

bool DatabaseKey::remove(Keychain &keychain, const QString &service, const QString &account)
{
    try {
        keychain.remove(service, account);
        return true;
    } catch (const KeychainError &) {
        return false;
    }
}

QByteArray DatabaseKey::systemRandom(int count)
{
    try {
        return SecureRandom::bytes(count);
    } catch (const SecureRandomError &error) {
        throw KeyError::randomness(error.code());
    }
}

QString DatabaseKey::keyText(const QByteArray &key)
{
    return QStringLiteral("x'%1'").arg(hexString(key));
}
