#include "shell/launch.h"

#include "ideas/ideaengine.h"
#include "ideas/ideas.h"
#include "ideas/matcher.h"
#include "platform/datafolder.h"
#include "shell/shelllog.h"
#include "sources/feedfitsrecompute.h"
#include "store/appdatabase.h"
#include "store/failuresentence.h"
#include "store/samplenetwork.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>
#include <optional>

namespace {

// The texts a person reads, translated under this name.
struct LaunchTexts
{
    Q_DECLARE_TR_FUNCTIONS(LaunchTexts)
};

bool firstRun = false;

QPointer<Store> &currentStoreSlot()
{
    static QPointer<Store> slot;
    return slot;
}

// The user-facing sentence an error carries.
QString describe(const std::exception &error)
{
    if (const auto *encryption = dynamic_cast<const AppDatabase::EncryptionError *>(&error))
        return encryption->description();
    if (const auto *folder = dynamic_cast<const DataFolderError *>(&error))
        return folder->message();
    if (isDiskFull(error))
        return noSpaceSentence();
    return QString::fromUtf8(error.what());
}

} // namespace

Launch Launch::ready(std::shared_ptr<Store> store)
{
    Launch launch;
    launch.m_store = std::move(store);
    return launch;
}

Launch Launch::failed(const QString &message)
{
    Launch launch;
    launch.m_message = message;
    return launch;
}

Launch Launch::open(bool throwaway)
{
    Options options;
    options.throwaway = throwaway;
    options.seedIfNeeded = &SampleNetwork::seedIfNeeded;
    return open(options);
}

Launch Launch::open(const Options &options)
{
    try {
        const bool inMemory = options.throwaway;
        std::optional<AppDatabase> database;
        if (inMemory)
            database.emplace(options.openInMemory ? options.openInMemory() : AppDatabase::inMemory());
        else
            database.emplace(options.openDatabase ? options.openDatabase() : AppDatabase::open());

        bool markerWasAbsent = false;
        if (options.seedIfNeeded) {
            const auto seed = options.seedIfNeeded;
            markerWasAbsent = database->writer()->write<bool>(
                [seed](db::Connection &connection) { return seed(connection); });
        }
        // Only a real first run owes the welcome.
        firstRun = markerWasAbsent && !options.throwaway;

        auto store = std::make_shared<Store>(std::move(*database));
        // The idea engine and the feed fits rerun off the main thread after every new snapshot.
        store->setRecompute(recompute());
        store->setPersonLines(IdeaEngine::storePersonLines());
        return ready(std::move(store));
    } catch (const std::exception &error) {
        const QString message = describe(error);
        qCWarning(lcShell) << "Opening the data failed:" << message;
        return failed(message);
    } catch (...) {
        qCWarning(lcShell) << "Opening the data failed with an unknown error";
        return failed(LaunchTexts::tr("Velka couldn’t open your data."));
    }
}

Recompute Launch::recompute()
{
    const Recompute ideasAndFits = FeedFitsRecompute::around(IdeaEngine::storeRecompute());
    return [ideasAndFits](
               std::shared_ptr<const Network> network, const Derived &previous, const RecomputeRun &run) {
        Derived derived = ideasAndFits(std::move(network), previous, run);
        // Cleared here, on the pool, rather than on the main thread: at 50,000 people the sets are
        // a hundred thousand and a few hundred MiB. The store hands the freed memory back after
        // publishing the run.
        if (derived.ideas && derived.ideas->ranking && Matcher::wordSetCacheSize() > 0)
            Matcher::clearWordSetCache();
        return derived;
    };
}

bool Launch::isFirstRun()
{
    return firstRun;
}

void Launch::resetFirstRun()
{
    firstRun = false;
}

Store *currentStore()
{
    return currentStoreSlot().data();
}

void setCurrentStore(Store *store)
{
    currentStoreSlot() = store;
}
