#pragma once

#include "store/derived.h"

#include <QString>

#include <functional>
#include <memory>

class AppDatabase;
class Store;
namespace db {
class Connection;
}

// The result of opening the user's data at start-up: ready with the one Store of this process, or
// failed with the sentence the failure screen shows. Opening never throws and never ends the process.
class Launch
{
public:
    // What opening uses; the defaults are the real ones.
    struct Options
    {
        // A run that must leave no trace (a contained run): the in-memory database.
        bool throwaway = false;
        // Opens the stored database (AppDatabase::open unless replaced).
        std::function<AppDatabase()> openDatabase;
        // Makes the in-memory database of a test or throwaway run (AppDatabase::inMemory unless
        // replaced).
        std::function<AppDatabase()> openInMemory;
        // Runs inside one write transaction: when the setting "sampleNetworkSeeded" is absent, stores
        // it (inserting the sample network into an empty database) and answers true.
        std::function<bool(db::Connection &)> seedIfNeeded;
    };

    static Launch ready(std::shared_ptr<Store> store);
    static Launch failed(const QString &message);

    // Opens the data once: in memory for a throwaway run, else the encrypted database; seeds the
    // sample network the first time; makes the Store. Main thread.
    static Launch open(bool throwaway = false);
    static Launch open(const Options &options);

    bool isReady() const { return bool(m_store); }
    Store *store() const { return m_store.get(); }
    std::shared_ptr<Store> sharedStore() const { return m_store; }
    QString message() const { return m_message; }

    // True when this launch opened a database without the sample-network marker, outside a throwaway
    // run: the welcome is then owed. Written only by open().
    static bool isFirstRun();
    static bool sampleJustSeeded() { return isFirstRun(); }
    // For tests of the start-up sequence.
    static void resetFirstRun();

    // The ideas and feed fits the store of this application works out after each snapshot. Once a
    // run hands over a ranking index, the word sets of whole texts kept for ranking without one
    // (every person's texts and conversations, when a find was ranked before the first run ended)
    // are let go: every later ranking goes through the index.
    static Recompute recompute();

private:
    std::shared_ptr<Store> m_store;
    QString m_message;
};

// The Store of a ready launch, for code outside the view tree; nullptr after a failed launch. Set once
// by the application entry.
Store *currentStore();
void setCurrentStore(Store *store);
