/*
 * Stores secrets under a service and an account, either in the desktop's Secret Service through
 * libsecret or in a mutex-guarded map in memory. The libsecret side collects failures in a GError,
 * which throwError() frees and turns into a KeychainError; since it never returns, C objects must
 * be released before it is called or be held by a GObjectRef. Adding reads first to refuse a
 * duplicate, then gets the default collection unlocked and creates the item there. The in-memory
 * side throws the same error type, from failures set beforehand.
 */
#include "platform/keychain.h"

#include "platform/keyringremovals.h"
#include "platform/platformlog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QMutexLocker>

#include <libsecret/secret.h>

namespace {

// The texts a person reads, translated under this name.
struct KeychainTexts
{
    Q_DECLARE_TR_FUNCTIONS(KeychainTexts)
};

} // namespace

// The base class gets a UTF-8 copy for what(); m_message keeps the QString that message() returns.
KeychainError::KeychainError(const QString &message, int code, Reason reason)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_code(code)
    , m_reason(reason)
{ }

// The code is 0 even when libsecret gave one, so tell this error by its reason().
KeychainError KeychainError::locked()
{
    return KeychainError(
        KeychainTexts::tr("your keyring is locked, and unlocking it was cancelled or couldn’t be asked for"),
        0, Reason::locked);
}

KeychainError KeychainError::noKeyring()
{
    return KeychainError(KeychainTexts::tr("your keyring has no default collection to keep it in, and making "
                                           "one was cancelled or its password couldn’t be asked for"),
        0, Reason::noKeyring);
}

KeychainError KeychainError::noService()
{
    return KeychainError(KeychainTexts::tr("no keyring is running for your account"), 0, Reason::noService);
}

// ---------------------------------------------------------------------------
// SecretServiceKeychain

namespace {

// With SECRET_SCHEMA_NONE the schema's name is part of what a search matches, so changing it would
// leave items stored earlier unfound. The entry with a null name ends the attribute list, and the
// static keeps the returned pointer valid for the whole run.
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

// Whether the error says nothing keeps secrets on the session bus (or there
// is no session bus at all).
bool isNoService(const GError *error)
{
    // Error codes mean something only within their domain, so the domain is compared first. Bus
    // errors not listed here, such as a denied access, don't count as a missing service.
    if (error->domain == G_DBUS_ERROR)
        return error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER
            || error->code == G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND
            || error->code == G_DBUS_ERROR_SPAWN_EXEC_FAILED || error->code == G_DBUS_ERROR_SPAWN_CHILD_EXITED
            || error->code == G_DBUS_ERROR_FILE_NOT_FOUND || error->code == G_DBUS_ERROR_NO_SERVER;
    // A GIO error, such as a refused connection to the bus, counts whatever its code.
    return error->domain == G_IO_ERROR;
}

// Turns a GError into KeychainError, freeing it. A bus's own texts name object
// paths and interfaces, which tell a person nothing: they go to the log, and
// the error says what happened in plain words.
[[noreturn]] void throwError(GError *error)
{
    // Tested first, because a locked keyring has its own reason and must not reach the caller as a
    // plain failure.
    if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) {
        g_error_free(error);
        throw KeychainError::locked();
    }
    // All that is needed later is copied out here, as the GError is freed before the throws below.
    const QString message = QString::fromUtf8(error->message);
    const int code = error->code;
    const bool noService = isNoService(error);
    // The text is searched too, since an error from another domain can still quote a bus path or
    // interface.
    const bool fromTheBus = error->domain == G_DBUS_ERROR || message.contains(QLatin1String("/org/"))
        || message.contains(QLatin1String("org.freedesktop."));
    g_error_free(error);
    // Comes before the test of fromTheBus: G_DBUS_ERROR_SERVICE_UNKNOWN satisfies both, and the
    // more exact reason has to win.
    if (noService) {
        qCWarning(lcPlatform) << "No keyring answers:" << message;
        throw KeychainError::noService();
    }
    if (fromTheBus) {
        qCWarning(lcPlatform) << "The keyring failed:" << message;
        throw KeychainError(KeychainTexts::tr("the keyring reported an error it didn’t explain"), code);
    }
    throw KeychainError(message, code);
}

// Owns one reference to a GObject and drops it at the end of the scope, also when a KeychainError
// passes through. Copying is barred because two owners would drop the same reference twice.
template <typename T> struct GObjectRef
{
    explicit GObjectRef(T *object = nullptr)
        : pointer(object)
    { }
    ~GObjectRef()
    {
        // g_object_unref complains about null, which libsecret returns on failure.
        if (pointer)
            g_object_unref(pointer);
    }
    GObjectRef(const GObjectRef &) = delete;
    GObjectRef &operator=(const GObjectRef &) = delete;
    T *pointer;
};

// The collection behind the "default" alias, unlocked. When the alias names
// none, one is made with that alias, as libsecret's own store does for its
// default: the keyring then asks for the new collection's password.
SecretCollection *unlockedDefaultCollection(SecretService *secrets)
{
    GError *error = nullptr;
    SecretCollection *collection = secret_collection_for_alias_sync(
        secrets, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    if (error)
        throwError(error);
    // Null without an error means that the alias names no collection.
    if (!collection) {
        qCInfo(lcPlatform) << "The keyring has no default collection; asking it to make one";
        collection = secret_collection_create_sync(
            // untranslated: the name keyrings give their first collection
            secrets, "Login", SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_CREATE_NONE, nullptr, &error);
        if (error) {
            // Only a missing service keeps its own reason here; other failures to create become
            // noKeyring, with their text in the log.
            if (isNoService(error))
                throwError(error);
            // A dismissed prompt, or one that couldn't be shown, ends here too.
            qCWarning(lcPlatform) << "The keyring made no default collection:" << error->message;
            g_error_free(error);
            throw KeychainError::noKeyring();
        }
        if (!collection)
            throw KeychainError::noKeyring();
    }
    // A collection that is already open is returned without a prompt. Either way the caller gets a
    // reference and must drop it.
    if (!secret_collection_get_locked(collection))
        return collection;

    // This list merely borrows the collection, so g_list_free releases its nodes alone. The list
    // of unlocked objects holds references of its own and needs g_list_free_full.
    GList *objects = g_list_append(nullptr, collection);
    GList *unlocked = nullptr;
    secret_service_unlock_sync(secrets, objects, nullptr, &unlocked, &error);
    g_list_free(objects);
    const bool opened = unlocked != nullptr;
    g_list_free_full(unlocked, g_object_unref);
    // A dismissed prompt can leave the list empty without setting an error, so both are tested;
    // the empty list alone becomes locked().
    if (error || !opened) {
        // Dropped before either throw, as the collection is no longer returned to anyone.
        g_object_unref(collection);
        if (error)
            throwError(error);
        throw KeychainError::locked();
    }
    return collection;
}

} // namespace

// Ends in one of three ways: nothing when no item matches, the bytes when the secret could be
// loaded, or an exception. A keyring that stays locked is always the last of these, never the
// first.
std::optional<QByteArray> SecretServiceKeychain::read(const QString &service, const QString &account)
{
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    // The final nullptr ends libsecret's variadic list of names and values.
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

    // Without SECRET_SEARCH_ALL the search gives at most one item, so the first is the only one.
    auto *item = static_cast<SecretItem *>(items->data);
    SecretValue *value = secret_item_get_secret(item);
    if (!value) {
        // Asking once more gives the store's own reason, when it has one.
        secret_item_load_secret_sync(item, nullptr, &error);
        value = secret_item_get_secret(item);
        // A "locked" error isn't thrown here: it is freed below, and a value that is still null
        // then ends in locked(), just as when the second try gave no error.
        if (error && !g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) {
            if (value)
                secret_value_unref(value);
            g_list_free_full(items, g_object_unref);
            throwError(error);
        }
        if (error)
            g_error_free(error);
    }
    // The value holds a reference of its own, so it outlives the item freed here.
    g_list_free_full(items, g_object_unref);
    if (!value)
        throw KeychainError::locked();
    // The length comes from the store, so zero bytes within a secret survive. QByteArray copies
    // the bytes, which belong to the value and may go with it.
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    QByteArray data(bytes, qsizetype(length));
    secret_value_unref(value);
    return data;
}

// An existing item whose keyring stays locked makes read() throw, so it too stops the add before
// anything is written.
void SecretServiceKeychain::add(
    const QString &service, const QString &account, const QString &label, const QByteArray &data)
{
    // The Secret Service silently replaces an item with equal attributes; a
    // keychain add must not, so an existing item is refused here.
    if (read(service, account))
        throw KeychainError(KeychainTexts::tr("The item already exists in the keyring."));

    GError *error = nullptr;
    // Held by a GObjectRef because unlockedDefaultCollection() and the error checks below can
    // throw.
    GObjectRef<SecretService> secrets(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error));
    if (error)
        throwError(error);
    GObjectRef<SecretCollection> collection(unlockedDefaultCollection(secrets.pointer));

    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const QByteArray labelText = label.toUtf8();
    GHashTable *attributes = secret_attributes_build(
        genericSchema(), "service", serviceText.constData(), "account", accountText.constData(), nullptr);
    // The explicit size lets data contain zero bytes; with -1 libsecret would stop at the first
    // one.
    SecretValue *value = secret_value_new(data.constData(), gssize(data.size()), "application/octet-stream");
    GObjectRef<SecretItem> item(secret_item_create_sync(collection.pointer, genericSchema(), attributes,
        labelText.constData(), value, SECRET_ITEM_CREATE_NONE, nullptr, &error));
    // Both are released before the error is looked at, since throwError() doesn't return.
    secret_value_unref(value);
    g_hash_table_unref(attributes);
    if (error)
        throwError(error);
    if (!item.pointer)
        throw KeychainError(KeychainTexts::tr("The keyring did not store the item."));
}

namespace {

// The keyring's items of one service and account (a list the caller frees); throws what the
// keyring says when the search fails.
GList *searchItems(const QString &service, const QString &account, SecretSearchFlags flags)
{
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GHashTable *attributes = secret_attributes_build(
        genericSchema(), "service", serviceText.constData(), "account", accountText.constData(), nullptr);
    GError *error = nullptr;
    // Null without an error means no match. The flags decide whether the keyring may prompt and
    // whether secrets are loaded.
    GList *items = secret_service_search_sync(nullptr, genericSchema(), attributes, flags, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error)
        throwError(error);
    return items;
}

} // namespace

void SecretServiceKeychain::update(const QString &service, const QString &account, const QByteArray &data)
{
    // Unlocking is asked for because a locked item can't take a new secret; the old secret isn't
    // needed, so it isn't loaded.
    GList *items = searchItems(service, account, SECRET_SEARCH_UNLOCK);
    GError *error = nullptr;
    // An empty GList is a null pointer, so there is nothing to free before this throw.
    if (!items) {
        throw KeychainError(KeychainTexts::tr("The item could not be found in the keyring."));
    }
    // Only the secret changes; the item keeps its label and attributes.
    SecretValue *value = secret_value_new(data.constData(), gssize(data.size()), "application/octet-stream");
    secret_item_set_secret_sync(static_cast<SecretItem *>(items->data), value, nullptr, &error);
    secret_value_unref(value);
    g_list_free_full(items, g_object_unref);
    if (error)
        throwError(error);
}

// When nothing matches, libsecret returns false without an error. The result is ignored and only
// the error counts, which makes removing a missing item silent.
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

bool SecretServiceKeychain::contains(const QString &service, const QString &account)
{
    // Neither unlocking nor loading: a locked item is there all the same.
    GList *items = searchItems(service, account, SECRET_SEARCH_NONE);
    const bool found = items != nullptr;
    // Valid for null as well, which is simply an empty list.
    g_list_free_full(items, g_object_unref);
    return found;
}

SecretServiceKeychain::SecretServiceKeychain() = default;

// The watcher's parent is the context given to watchRemovals(), not this object, so it has to be
// deleted here. If the context went first, the QPointer is null and the delete does nothing.
SecretServiceKeychain::~SecretServiceKeychain()
{
    delete m_watch.data();
}

// The old watcher goes first in every case, so a null context stops watching just as an empty
// function does.
void SecretServiceKeychain::watchRemovals(QObject *context, std::function<void()> removed)
{
    delete m_watch.data();
    // The watcher becomes a child of context, and a QObject must share its parent's thread, so
    // call this on the thread context lives in.
    if (removed && context)
        m_watch = new KeyringRemovals(QDBusConnection::sessionBus(), std::move(removed), context);
}

// ---------------------------------------------------------------------------
// MemoryKeychain

void MemoryKeychain::throwIfFailing(std::optional<Failure> &failure)
{
    // Copies the failure and clears it before throwing, so exactly one call fails. The caller must
    // hold m_mutex.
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
    // Tested after the lookup: a missing item gives nothing even while locked, as a locked keyring
    // still shows which items it has.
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
    // Cleared before the throw, so it works once. An add refused above, for a set failure or the
    // lock, leaves it waiting for a later one.
    if (m_noKeyringOnAdd) {
        m_noKeyringOnAdd = false;
        throw KeychainError::noKeyring();
    }
    if (m_items.contains(Key(service, account)))
        throw KeychainError(KeychainTexts::tr("The item already exists in the keyring."));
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
        throw KeychainError(KeychainTexts::tr("The item could not be found in the keyring."));
    // Writes through the iterator, so the item keeps its label.
    it->data = data;
}

// Works while locked too, since m_locked isn't looked at.
void MemoryKeychain::remove(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_mutex);
    throwIfFailing(m_removeFailure);
    // An absent key is no error, and the watcher is told all the same.
    m_items.remove(Key(service, account));
    // Queued, so the function runs later from the context's event loop, once the mutex is free.
    // Called directly, a function that used this keychain would deadlock, as QMutex isn't
    // recursive.
    if (m_watchContext && m_removed)
        QMetaObject::invokeMethod(m_watchContext.data(), m_removed, Qt::QueuedConnection);
}

// Looks at neither the lock nor a set failure, so it answers in every state.
bool MemoryKeychain::contains(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_mutex);
    return m_items.contains(Key(service, account));
}

// A call already queued by remove() has its own copy of the function and can still run after the
// watcher is replaced.
void MemoryKeychain::watchRemovals(QObject *context, std::function<void()> removed)
{
    QMutexLocker locker(&m_mutex);
    m_watchContext = context;
    m_removed = std::move(removed);
}

void MemoryKeychain::failNextAddWithoutKeyring()
{
    QMutexLocker locker(&m_mutex);
    m_noKeyringOnAdd = true;
}

// Shows what is stored, past the lock and any set failure. It returns a copy, which stays valid
// after the mutex is released.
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

// Failures don't queue up: a second call before the next read replaces the first one's text and
// code.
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

// Unlike the failures, this lasts until it is set again.
void MemoryKeychain::setLocked(bool locked)
{
    QMutexLocker locker(&m_mutex);
    m_locked = locked;
}
