/*
 * Subscribes to the Secret Service's signals for deleted items and deleted collections, and leads
 * both to one slot that calls the stored function.
 */
#include "platform/keyringremovals.h"

#include "platform/platformlog.h"

namespace {

const QString secretsService = QStringLiteral("org.freedesktop.secrets");

} // namespace

KeyringRemovals::KeyringRemovals(const QDBusConnection &bus, std::function<void()> removed, QObject *parent)
    : QObject(parent)
    , m_removed(std::move(removed))
{
    // connect() isn't const, hence the copy; copies of a QDBusConnection share the same
    // connection.
    QDBusConnection connection = bus;
    // Any collection's path: the item may live in whichever collection is the default one.
    const bool items
        = connection.connect(secretsService, QString(), QStringLiteral("org.freedesktop.Secret.Collection"),
            QStringLiteral("ItemDeleted"), this, SLOT(removal()));
    const bool collections = connection.connect(secretsService, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("CollectionDeleted"), this,
        SLOT(removal()));
    // A failed subscription is only logged; the object stays usable, but deletions of that kind go
    // unreported.
    if (!items || !collections)
        qCDebug(lcPlatform) << "The keyring's removals can't be watched on this bus";
}

void KeyringRemovals::removal()
{
    qCDebug(lcPlatform) << "The keyring deleted an item or a collection";
    if (m_removed)
        m_removed();
}

#include "moc_keyringremovals.cpp"
