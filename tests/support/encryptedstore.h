#pragma once

// A real encrypted store in a temporary folder, as the tests of everything over the Store use it:
// people put in and waited for, writes drained, the snapshot caught up with what was committed,
// and tables made to refuse their writes.

#include "support/eventloop.h"
#include "support/refusedwrites.h"

#include "store/appdatabase.h"
#include "store/contact.h"
#include "store/store.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Adds the person, waits until the store's snapshot holds them and the reactions to that snapshot
// have run, and returns them as stored.
Contact storePerson(Store &store, const Contact &contact);
// Delivers the events already posted, then waits until the snapshot holds every write committed or
// started so far (it is fetched after each commit, off the main thread) and the reactions to it
// have run; false when it does not. A test shows that a write did not happen by catching up.
bool catchUp(Store &store);
// Lets the writes started so far commit and their follow-ups run, then catches the snapshot up.
void drainWrites(Store &store);

class EncryptedStore
{
public:
    // Opens velka.sqlite in a fresh temporary folder and waits for the first snapshot.
    EncryptedStore();

    // The database at path, encrypted with the tests' key (the same file opens again with it).
    static AppDatabase open(const QString &path);
    static QByteArray key();

    // Waits until the first snapshot has arrived; false when it does not come.
    bool loaded() const;

    // As storePerson(), drainWrites() and catchUp() above, on this store.
    Contact add(const Contact &contact) const { return storePerson(*store, contact); }
    void drain() const { drainWrites(*store); }
    bool catchUp() const { return ::catchUp(*store); }

    // From now on, every write of those kinds to each table fails with SQLite's error.
    void refuse(const QStringList &tables, const QStringList &events = RefusedWrites::allEvents(),
        const QString &sentence = RefusedWrites::diskRefused()) const;
    // Lets the tables take those writes again.
    void allow(const QStringList &tables, const QStringList &events = RefusedWrites::allEvents()) const;

    template <typename F> static bool settle(F done) { return ::settle(done); }

    QTemporaryDir dir;
    std::unique_ptr<Store> store;
};
