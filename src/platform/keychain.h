#pragma once

// Generic password items kept by the desktop's secret store. An item is
// found by its service and account; it carries a label the user sees in the
// keyring manager and opaque bytes.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>
#include <stdexcept>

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
    };

    explicit KeychainError(const QString &message, int code = 0, Reason reason = Reason::failed);
    // The error of an item whose keyring stayed locked, with its sentence.
    static KeychainError locked();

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
};

// The Secret Service (gnome-keyring, KWallet) through libsecret, in the
// default collection, with the attributes "service" and "account".
class SecretServiceKeychain : public Keychain
{
public:
    std::optional<QByteArray> read(const QString &service, const QString &account) override;
    void add(const QString &service, const QString &account, const QString &label,
        const QByteArray &data) override;
    void update(const QString &service, const QString &account, const QByteArray &data) override;
    void remove(const QString &service, const QString &account) override;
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

    std::optional<Item> item(const QString &service, const QString &account) const;
    int itemCount() const;

    void failNextRead(const QString &message, int code = 0);
    void failNextAdd(const QString &message, int code = 0);
    void failNextUpdate(const QString &message, int code = 0);
    void failNextRemove(const QString &message, int code = 0);
    void setLocked(bool locked);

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
};
