#pragma once

// Generic password items kept by the desktop's secret store. An item is
// found by its service and account; it carries a label the user sees in the
// keyring manager and opaque bytes.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class KeyringRemovals;
class QObject;

// The secret store refused or failed. message() is the store's own text for
// the failure; code() is its status number (0 when it gave none).
class KeychainError : public std::runtime_error
{
public:
    enum class Reason {
        failed, // the store answered with an error
        // The item is there but its keyring stayed locked: the unlock prompt
        // was cancelled, or no prompt could be shown. A search of a locked
        // keyring finds the item without its secret and without an error, so
        // this must never be read as "no such item".
        locked,
        // The Secret Service has no default collection to keep the item in,
        // and making one was refused or its password prompt couldn't be shown.
        noKeyring,
        // No Secret Service answers on the session bus.
        noService,
    };

    explicit KeychainError(const QString &message, int code = 0, Reason reason = Reason::failed);
    // The error of an item whose keyring stayed locked, with its sentence.
    static KeychainError locked();
    // No default collection, and none could be made.
    static KeychainError noKeyring();
    // Nothing on the session bus keeps secrets.
    static KeychainError noService();

    QString message() const { return m_message; }
    int code() const { return m_code; }
    Reason reason() const { return m_reason; }

private:
    QString m_message;
    int m_code;
    Reason m_reason;
};

class Keychain
{
public:
    virtual ~Keychain() = default;

    // The item's bytes, or nothing when no such item exists.
    virtual std::optional<QByteArray> read(const QString &service, const QString &account) = 0;
    // Adds a new item; fails when one with this service and account exists.
    virtual void add(
        const QString &service, const QString &account, const QString &label, const QByteArray &data)
        = 0;
    // Replaces the bytes of an existing item; fails when there is none.
    virtual void update(const QString &service, const QString &account, const QByteArray &data) = 0;
    // Removes the item; removing an item that is not there is no error.
    virtual void remove(const QString &service, const QString &account) = 0;
    // Whether the item is there, locked or not; asks for no unlock and reads
    // no secret, so it can be asked often.
    virtual bool contains(const QString &service, const QString &account) = 0;
    // Calls removed (on context's thread) whenever an item may have been
    // removed from the keyring, by Velka or by anyone else. Only the last
    // watcher is kept; an empty function stops watching.
    virtual void watchRemovals(QObject *context, std::function<void()> removed) = 0;
};

// The Secret Service (gnome-keyring, KWallet) through libsecret, in the
// default collection, with the attributes "service" and "account". A new item
// goes into the collection behind the "default" alias; when there is none yet
// (a fresh user whose keyring was started by hand), one is made the way
// libsecret's own tools do, and the keyring asks for its password.
class SecretServiceKeychain : public Keychain
{
public:
    SecretServiceKeychain();
    ~SecretServiceKeychain() override;

    std::optional<QByteArray> read(const QString &service, const QString &account) override;
    void add(const QString &service, const QString &account, const QString &label,
        const QByteArray &data) override;
    void update(const QString &service, const QString &account, const QByteArray &data) override;
    void remove(const QString &service, const QString &account) override;
    bool contains(const QString &service, const QString &account) override;
    void watchRemovals(QObject *context, std::function<void()> removed) override;

private:
    QPointer<KeyringRemovals> m_watch;
};

// An in-memory keychain for tests. failNext…() make the next call of that
// kind throw KeychainError with the given text, to exercise error paths.
// setLocked(true) acts as a locked keyring whose unlock is cancelled: reading
// an item that exists, adding and updating throw KeychainError::locked().
class MemoryKeychain : public Keychain
{
public:
    struct Item
    {
        QString label;
        QByteArray data;
    };

    std::optional<QByteArray> read(const QString &service, const QString &account) override;
    void add(const QString &service, const QString &account, const QString &label,
        const QByteArray &data) override;
    void update(const QString &service, const QString &account, const QByteArray &data) override;
    void remove(const QString &service, const QString &account) override;
    bool contains(const QString &service, const QString &account) override;
    // The watcher is told after every remove(), as the Secret Service tells
    // of a deleted item.
    void watchRemovals(QObject *context, std::function<void()> removed) override;

    std::optional<Item> item(const QString &service, const QString &account) const;
    int itemCount() const;

    void failNextRead(const QString &message, int code = 0);
    void failNextAdd(const QString &message, int code = 0);
    void failNextUpdate(const QString &message, int code = 0);
    void failNextRemove(const QString &message, int code = 0);
    void setLocked(bool locked);
    // Makes the next add() throw KeychainError::noKeyring(), as a Secret
    // Service without a default collection whose creation is refused.
    void failNextAddWithoutKeyring();

private:
    using Key = QPair<QString, QString>;
    struct Failure
    {
        QString message;
        int code = 0;
    };
    void throwIfFailing(std::optional<Failure> &failure);

    mutable QMutex m_mutex;
    QHash<Key, Item> m_items;
    std::optional<Failure> m_readFailure;
    std::optional<Failure> m_addFailure;
    std::optional<Failure> m_updateFailure;
    std::optional<Failure> m_removeFailure;
    bool m_locked = false;
    bool m_noKeyringOnAdd = false;
    QPointer<QObject> m_watchContext;
    std::function<void()> m_removed;
};
