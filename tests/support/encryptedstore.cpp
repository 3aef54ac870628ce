#include "support/encryptedstore.h"

#include "store/network.h"

EncryptedStore::EncryptedStore()
    : store(std::make_unique<Store>(open(dir.filePath(QStringLiteral("velka.sqlite")))))
{
    mustSettle([this] { return store->isLoaded(); });
}

AppDatabase EncryptedStore::open(const QString &path)
{
    return AppDatabase::openEncrypted(path, key());
}

QByteArray EncryptedStore::key()
{
    return QByteArray(32, '\x5a');
}

bool EncryptedStore::loaded() const
{
    return settle([this] { return store->isLoaded(); });
}

Contact storePerson(Store &store, const Contact &contact)
{
    const qint64 id = await(store.addContact(contact));
    mustSettle([&] { return bool(store.network()->contact(id)); });
    // The snapshot's own reactions (a board told of the change, a list updated) are queued calls:
    // they belong to this addition, not to whatever the test does next.
    flush();
    return store.network()->contact(id).value_or(Contact());
}

bool catchUp(Store &store)
{
    // Writes that reactions already queued would start go first.
    flush();
    // A snapshot read on the writer after every commit so far is what the observation delivers
    // last: it hands out the final committed state, in commit order.
    const auto committed = await(store.write<std::shared_ptr<const Network>>(
        [](db::Connection &c) { return std::make_shared<const Network>(Network::fetch(c)); }));
    const bool caughtUp = settle([&] { return *store.network() == *committed; });
    flush();
    return caughtUp;
}

void drainWrites(Store &store)
{
    for (int i = 0; i < 20; ++i) {
        await(store.write<int>([](db::Connection &) { return 0; }));
        QCoreApplication::processEvents();
    }
    catchUp(store);
}

void EncryptedStore::refuse(
    const QStringList &tables, const QStringList &events, const QString &sentence) const
{
    await(store->write<int>([=](db::Connection &c) {
        RefusedWrites::refuse(c, tables, events, sentence);
        return 0;
    }));
}

void EncryptedStore::allow(const QStringList &tables, const QStringList &events) const
{
    await(store->write<int>([=](db::Connection &c) {
        RefusedWrites::allow(c, tables, events);
        return 0;
    }));
}
