#pragma once

// Velka holds the database key while it runs. When the keyring's item goes
// (deleted in a keyring manager, by secret-tool, with its whole collection),
// the next start would find no key and the data could only be opened by
// putting the key back by hand. The keeper stores it again as soon as the
// keyring tells of a removal, and at the next change of the data, and says so.

#include <QByteArray>
#include <QObject>
#include <QString>

class Keychain;
class Store;

class KeyKeeper : public QObject
{
    Q_OBJECT

public:
    KeyKeeper(Keychain &keychain, const QByteArray &key, QObject *parent = nullptr);
    ~KeyKeeper() override;

    // Watches the keyring's removals, and checks after each change of the store's data.
    void watch(Store *store);
    // Stores the key again when the keyring has no item for it. A keyring that can't be asked
    // (not running, or the item couldn't be stored) is tried again at the next check.
    void check();

    static QString storedAgainSentence();
    static QString notStoredSentence(const QString &reason);

Q_SIGNALS:
    // The item was missing and is stored again; or it is missing and storing it failed.
    void told(const QString &sentence);

private:
    void checkSoon();

    Keychain &m_keychain;
    QByteArray m_key;
    bool m_checkQueued = false;
    // A failure is said once until the key is stored again.
    bool m_failureTold = false;
};
