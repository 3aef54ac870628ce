/*
 * Puts the database key back into the keyring when its item has gone, working from the copy held
 * in memory. Removal notices and store changes both lead to checkSoon(), which folds them into one
 * check() run from the event loop. check() asks the keyring, stores the key if it is absent and
 * reports the outcome through told(). Watching starts only with watch().
 */
#include "store/keykeeper.h"

#include "platform/keychain.h"
#include "store/databasekey.h"
#include "store/store.h"
#include "store/storelog.h"

#include <QCoreApplication>
#include <QTimer>

KeyKeeper::KeyKeeper(Keychain &keychain, const QByteArray &key, QObject *parent)
    : QObject(parent)
    , m_keychain(keychain)
    , m_key(key)
{ }

KeyKeeper::~KeyKeeper()
{
    // The callback given in watch() captures this, so it must not outlive the keeper.
    m_keychain.watchRemovals(nullptr, {});
    // The key leaves memory with the keeper.
    m_key.fill('\0');
}

void KeyKeeper::watch(Store *store)
{
    m_keychain.watchRemovals(this, [this] { checkSoon(); });
    if (store)
        connect(store, &Store::networkChanged, this, &KeyKeeper::checkSoon);
}

void KeyKeeper::checkSoon()
{
    // A burst of writes, or a removal that deletes several items, is one check.
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    // With this as the context, a pending check is dropped if the keeper is destroyed first. The
    // flag is cleared before check() runs, so a change that arrives during the check can queue
    // another.
    QTimer::singleShot(0, this, [this] {
        m_checkQueued = false;
        check();
    });
}

void KeyKeeper::check()
{
    // A key of any other length is never written to the keyring.
    if (m_key.size() != DatabaseKey::keyLength)
        return;
    try {
        if (m_keychain.contains(DatabaseKey::service, DatabaseKey::account))
            return;
    } catch (const KeychainError &error) {
        // No keyring to ask right now: nothing is known to be missing.
        qCDebug(lcStore) << "The keyring couldn't be asked for the database key:" << error.message();
        return;
    }
    qCWarning(lcStore) << "The database key is gone from the keyring; storing it again";
    try {
        DatabaseKey::store(m_keychain, m_key);
    } catch (const DatabaseKey::KeyError &error) {
        // The first failure is told and later ones stay silent; a successful store below clears
        // the flag, so a new failure is told again.
        if (!m_failureTold) {
            m_failureTold = true;
            const QString sentence = notStoredSentence(error.description());
            qCWarning(lcStore).noquote() << sentence;
            Q_EMIT told(sentence);
        }
        return;
    }
    m_failureTold = false;
    qCWarning(lcStore).noquote() << storedAgainSentence();
    Q_EMIT told(storedAgainSentence());
}

QString KeyKeeper::storedAgainSentence()
{
    return QCoreApplication::translate("KeyKeeper",
        "The key to your data was removed from your keyring, so Velka stored it there again. Without it, "
        "Velka couldn’t open your data the next time it starts.");
}

QString KeyKeeper::notStoredSentence(const QString &reason)
{
    return QCoreApplication::translate("KeyKeeper",
        "The key to your data was removed from your keyring, and Velka couldn’t store it again: %1 Keep "
        "Velka running; it tries again at your next change.")
        .arg(reason);
}

#include "moc_keykeeper.cpp"
