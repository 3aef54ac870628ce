#include "platform/keychain.h"

#include <QMutexLocker>

#include <libsecret/secret.h>

KeychainError::KeychainError(const QString &message, int code, Reason reason)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_code(code)
    , m_reason(reason)
{ }

KeychainError KeychainError::locked()
{
    return KeychainError(
        QStringLiteral("your keyring is locked, and unlocking it was cancelled or couldn’t be asked for"), 0,
        Reason::locked);
}

// ---------------------------------------------------------------------------
// SecretServiceKeychain

namespace {

const SecretSchema *genericSchema()
{
    static const SecretSchema schema = {
        "org.freedesktop.Secret.Generic",
        SECRET_SCHEMA_NONE,
        {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

// Turns a GError into KeychainError, freeing it.
[[noreturn]] void throwError(GError *error)
{
    if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) {
        g_error_free(error);
        throw KeychainError::locked();
    }
    const QString message = QString::fromUtf8(error->message);
    const int code = error->code;
    g_error_free(error);
    throw KeychainError(message, code);
}

} // namespace

std::optional<QByteArray> SecretServiceKeychain::read(const QString &service, const QString &account)
{
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GHashTable *attributes = secret_attributes_build(
        genericSchema(), "service", serviceText.constData(), "account", accountText.constData(), nullptr);
    GError *error = nullptr;
    // A plain lookup answers "nothing" both for a missing item and for one
    // whose keyring stayed locked; searching tells the two apart, because a
    // locked item is still found, only without its secret.
    GList *items = secret_service_search_sync(nullptr, genericSchema(), attributes,
        SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr, &error);
    g_hash_table_unref(attributes);
    if (error)
        throwError(error);
    if (!items)
        return std::nullopt;

    auto *item = static_cast<SecretItem *>(items->data);
    SecretValue *value = secret_item_get_secret(item);
    if (!value) {
        // Asking once more gives the store's own reason, when it has one.
        secret_item_load_secret_sync(item, nullptr, &error);
        value = secret_item_get_secret(item);
        if (error && !g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) {
            if (value)
                secret_value_unref(value);
            g_list_free_full(items, g_object_unref);
            throwError(error);
        }
        if (error)
            g_error_free(error);
    }
    g_list_free_full(items, g_object_unref);
    if (!value)
        throw KeychainError::locked();
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    QByteArray data(bytes, qsizetype(length));
    secret_value_unref(value);
    return data;
}

void SecretServiceKeychain::add(
    const QString &service, const QString &account, const QString &label, const QByteArray &data)
{
    // The Secret Service silently replaces an item with equal attributes; a
    // keychain add must not, so an existing item is refused here.
    if (read(service, account))
        throw KeychainError(QStringLiteral("The item already exists in the keyring."));

    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const QByteArray labelText = label.toUtf8();
    SecretValue *value = secret_value_new(data.constData(), gssize(data.size()), "application/octet-stream");
    GError *error = nullptr;
    const gboolean stored = secret_password_store_binary_sync(genericSchema(), SECRET_COLLECTION_DEFAULT,
        labelText.constData(), value, nullptr, &error, "service", serviceText.constData(), "account",
        accountText.constData(), nullptr);
    secret_value_unref(value);
    if (error)
        throwError(error);
    if (!stored)
        throw KeychainError(QStringLiteral("The keyring did not store the item."));
}

void SecretServiceKeychain::update(const QString &service, const QString &account, const QByteArray &data)
{
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GHashTable *attributes = secret_attributes_build(
        genericSchema(), "service", serviceText.constData(), "account", accountText.constData(), nullptr);
    GError *error = nullptr;
    GList *items = secret_service_search_sync(
        nullptr, genericSchema(), attributes, SECRET_SEARCH_UNLOCK, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error)
        throwError(error);
    if (!items) {
        throw KeychainError(QStringLiteral("The item could not be found in the keyring."));
    }
    // Only the secret changes; the item keeps its label and attributes.
    SecretValue *value = secret_value_new(data.constData(), gssize(data.size()), "application/octet-stream");
    secret_item_set_secret_sync(static_cast<SecretItem *>(items->data), value, nullptr, &error);
    secret_value_unref(value);
    g_list_free_full(items, g_object_unref);
    if (error)
        throwError(error);
}

void SecretServiceKeychain::remove(const QString &service, const QString &account)
{
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError *error = nullptr;
    secret_password_clear_sync(genericSchema(), nullptr, &error, "service", serviceText.constData(),
        "account", accountText.constData(), nullptr);
    if (error)
        throwError(error);
}

// ---------------------------------------------------------------------------
// MemoryKeychain

void MemoryKeychain::throwIfFailing(std::optional<Failure> &failure)
{
    if (failure) {
        const Failure f = *failure;
        failure.reset();
        throw KeychainError(f.message, f.code);
    }
}

std::optional<QByteArray> MemoryKeychain::read(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_mutex);
    throwIfFailing(m_readFailure);
    const auto it = m_items.constFind(Key(service, account));
    if (it == m_items.constEnd())
        return std::nullopt;
    if (m_locked)
        throw KeychainError::locked();
    return it->data;
}

void MemoryKeychain::add(
    const QString &service, const QString &account, const QString &label, const QByteArray &data)
{
    QMutexLocker locker(&m_mutex);
    throwIfFailing(m_addFailure);
    if (m_locked)
        throw KeychainError::locked();
    if (m_items.contains(Key(service, account)))
        throw KeychainError(QStringLiteral("The item already exists in the keyring."));
    m_items.insert(Key(service, account), Item { label, data });
}

void MemoryKeychain::update(const QString &service, const QString &account, const QByteArray &data)
{
    QMutexLocker locker(&m_mutex);
    throwIfFailing(m_updateFailure);
    if (m_locked)
        throw KeychainError::locked();
    const auto it = m_items.find(Key(service, account));
    if (it == m_items.end())
        throw KeychainError(QStringLiteral("The item could not be found in the keyring."));
    it->data = data;
}

void MemoryKeychain::remove(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_mutex);
    throwIfFailing(m_removeFailure);
    m_items.remove(Key(service, account));
}

std::optional<MemoryKeychain::Item> MemoryKeychain::item(const QString &service, const QString &account) const
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_items.constFind(Key(service, account));
    if (it == m_items.constEnd())
        return std::nullopt;
    return *it;
}

int MemoryKeychain::itemCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_items.size());
}

void MemoryKeychain::failNextRead(const QString &message, int code)
{
    QMutexLocker locker(&m_mutex);
    m_readFailure = Failure { message, code };
}

void MemoryKeychain::failNextAdd(const QString &message, int code)
{
    QMutexLocker locker(&m_mutex);
    m_addFailure = Failure { message, code };
}

void MemoryKeychain::failNextUpdate(const QString &message, int code)
{
    QMutexLocker locker(&m_mutex);
    m_updateFailure = Failure { message, code };
}

void MemoryKeychain::failNextRemove(const QString &message, int code)
{
    QMutexLocker locker(&m_mutex);
    m_removeFailure = Failure { message, code };
}

void MemoryKeychain::setLocked(bool locked)
{
    QMutexLocker locker(&m_mutex);
    m_locked = locked;
}
