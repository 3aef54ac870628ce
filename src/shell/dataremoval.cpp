/*
 * Deletes what the application keeps for one user and reports what went and what stayed. places()
 * turns base folders and ids into a list of targets, and removeEverything works in a fixed order:
 * marker written, services stopped, AI apps disconnected one after another, database closed, files
 * and key removed, marker taken away, report delivered through the future. A start that finds the
 * marker can run finishInterrupted, which shares removeFiles but leaves the AI apps alone. A path
 * that can't be deleted doesn't stop the run; it goes into the Report, which the text functions
 * turn into the closing sentences.
 */
#include "shell/dataremoval.h"

#include "aiapps/aiappconnector.h"
#include "platform/autostartentry.h"
#include "platform/datafolder.h"
#include "platform/desktopregistration.h"
#include "platform/keychain.h"
#include "platform/whenfinished.h"
#include "shell/shelllog.h"
#include "store/appdatabase.h"
#include "store/databasekey.h"
#include "store/formername.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>

#include <atomic>
#include <memory>

namespace {

// The texts a person reads, translated under this name.
struct DataRemovalTexts
{
    Q_DECLARE_TR_FUNCTIONS(DataRemovalTexts)
};

// Atomic, so isRemoving can be read from another thread while a removal sets it.
std::atomic_bool removing { false };

// Answers true for a path that isn't there, since nothing is left to delete, and adds only paths
// that were there to removed.
bool removeTree(const QString &path, QStringList *removed = nullptr)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is missing looks absent; the isSymLink test
    // keeps such a link from being overlooked.
    if (!info.exists() && !info.isSymLink())
        return true;
    // Noted before the deletion is tried, so a caller that gets false has to take the path out of
    // the list again, as removeFiles does.
    if (removed)
        removed->append(path);
    // A link is removed itself, never what it points to.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

// Takes Velka's entry out of each AI app in turn, then hands over the apps that failed.
class AppDisconnection : public QObject
{
public:
    AppDisconnection(const AIAppEnvironment &environment, std::function<void(QStringList)> done)
        : m_environment(environment)
        , m_targets(AIAppConnector::targets(environment))
        , m_done(std::move(done))
    { }

    // Runs until one disconnect is under way, then returns; the continuation calls next() again,
    // so entries are taken out one at a time. With three targets of which the second has no entry,
    // the first call starts the first, the second call skips one and starts the third, and the
    // third call finds the list empty and reports. The object must live on the heap, because it
    // deletes itself after reporting.
    void next()
    {
        while (!m_targets.isEmpty()) {
            const AIAppTarget target = m_targets.takeFirst();
            if (!hasOurEntry(target))
                continue;
            whenFinished(AIAppConnector::disconnect(m_environment, target), this,
                [this, target](QFuture<void> future) {
                    try {
                        // Rethrows what the disconnect threw, so a failure lands in m_failed and
                        // the remaining apps still get their turn.
                        future.waitForFinished();
                    } catch (const std::exception &error) {
                        qCWarning(lcShell) << "Couldn't disconnect" << target.name << ":" << error.what();
                        m_failed.append(target.name);
                    }
                    next();
                });
            return;
        }
        m_done(m_failed);
        deleteLater();
    }

private:
    // Velka's own entry, whatever it names, or the former name's that starts the former helper. An
    // app whose settings can't be read is left alone.
    bool hasOurEntry(const AIAppTarget &target) const
    {
        const ConfigEntry entry
            = AIAppConnector::entryCommand(m_environment, target, AIAppConnector::entryName);
        if (entry.kind == ConfigEntry::Kind::found)
            return true;
        if (entry.kind == ConfigEntry::Kind::unreadable)
            return false;
        // Reached only when Velka's own entry is neither found nor unreadable. The former name
        // alone isn't enough: an entry under it that starts some other command stays.
        const ConfigEntry former
            = AIAppConnector::entryCommand(m_environment, target, AIAppConnector::formerEntryName);
        return former.kind == ConfigEntry::Kind::found && AIAppConnector::isFormerHelper(former.command);
    }

    AIAppEnvironment m_environment;
    QList<AIAppTarget> m_targets;
    QStringList m_failed;
    std::function<void(QStringList)> m_done;
};

} // namespace

DataRemoval::Homes DataRemoval::Homes::system()
{
    Homes homes;
    homes.dataHome = QFileInfo(dataFolder()).absolutePath();
    homes.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    homes.cacheHome = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    homes.autostartFolder = AutostartEntry::defaultAutostartFolder();
    return homes;
}

std::optional<QString> DataRemoval::folderFor(const QString &base, const QString &id)
{
    // With the base /home/a/.config, the id x gives /home/a/.config/x, while "..", "a/b" and an
    // empty id give nothing. An empty base is refused too, because the path would then be relative
    // to the working directory.
    if (base.isEmpty() || id.isEmpty() || id.contains(u'/') || id == QLatin1String(".")
        || id == QLatin1String("..") || id.contains(QChar(0)))
        return std::nullopt;
    return QDir(base).filePath(id);
}

DataRemoval::Places DataRemoval::places(
    const Homes &homes, const QString &dataFolder, const QString &id, const QString &formerId)
{
    Places places;
    // Taken as passed, not built from dataHome and id; an empty one is left out of the list.
    if (!dataFolder.isEmpty())
        places.folders.append(dataFolder);
    for (const QString &home : { homes.configHome, homes.cacheHome }) {
        if (const auto folder = folderFor(home, id))
            places.folders.append(*folder);
    }
    for (const QString &home : { homes.dataHome, homes.configHome, homes.cacheHome }) {
        if (const auto folder = folderFor(home, formerId))
            places.folders.append(*folder);
    }
    // If formerId equals id, the config and cache folders have been added twice.
    places.folders.removeDuplicates();
    places.files.append(AutostartEntry(homes.autostartFolder).entryPath());
    // Where the user placed the desktop widgets: a file beside the settings folder, named after it.
    if (const auto settings = folderFor(homes.configHome, id))
        places.files.append(*settings + QStringLiteral(".widgets.json"));
    // What Velka's first start registered with the desktop for this user.
    if (folderFor(homes.dataHome, id)) {
        places.files.append(DesktopRegistration::userFiles(homes.dataHome));
        places.defaultsLists = DesktopRegistration::defaultsLists(homes.configHome, homes.dataHome);
        places.dataHome = homes.dataHome;
    }
    // Beside the folder named id rather than in it, so deleting that folder doesn't take the
    // marker along before the removal has ended. For the id x it is x.removing.
    if (const auto marker = folderFor(homes.dataHome, id + QStringLiteral(".removing")))
        places.marker = *marker;
    places.keychainService = DatabaseKey::service;
    places.keychainAccount = DatabaseKey::account;
    places.formerKeychainService = FormerName::keyService;
    places.formerKeychainAccount = FormerName::keyAccount;
    return places;
}

DataRemoval::Places DataRemoval::places()
{
    QString data;
    try {
        data = dataFolder();
    } catch (const std::exception &error) {
        qCWarning(lcShell) << "No data folder to remove:" << error.what();
    }
    return places(Homes::system(), data, AppDatabase::folderName, FormerName::folderName);
}

bool DataRemoval::isRemoving()
{
    return removing.load();
}

// Carries on after a failure, so one stubborn path doesn't keep the rest. Paths that weren't there
// land in neither list, which lets finishInterrupted go over a half-finished removal again.
QStringList DataRemoval::removeFiles(const Places &places, Keychain &keychain, QStringList *removed)
{
    QStringList leftovers;
    QStringList gone;
    for (const QString &folder : places.folders) {
        if (!removeTree(folder, &gone)) {
            qCWarning(lcShell) << "Couldn't remove" << folder;
            // A folder that failed may have lost part of its contents, but it counts as left, not
            // as gone.
            gone.removeOne(folder);
            leftovers.append(folder);
        }
    }
    bool registrationGone = false;
    for (const QString &file : places.files) {
        const qsizetype before = gone.size();
        if (!removeTree(file, &gone)) {
            qCWarning(lcShell) << "Couldn't remove" << file;
            gone.removeOne(file);
            leftovers.append(file);
        }
        // The list has grown only if the file was there and was deleted: an absent file isn't
        // added, and a failed one has been taken out again. A deletion outside dataHome doesn't
        // call for a refresh of the desktop's caches.
        registrationGone |= gone.size() != before && file.startsWith(places.dataHome + u'/');
    }
    for (const QString &list : places.defaultsLists) {
        bool failed = false;
        if (DesktopRegistration::removeFromDefaults(list, &failed))
            gone.append(DataRemovalTexts::tr("Velka’s entries in %1").arg(list));
        if (failed)
            leftovers.append(DataRemovalTexts::tr("Velka’s entries in %1").arg(list));
    }
    if (registrationGone && !places.dataHome.isEmpty())
        DesktopRegistration::refreshAfterRemoval(places.dataHome);
    // A missing item is no failure; a keyring that won't answer is.
    const bool hadKey = [&] {
        try {
            // Asked before the removal, since afterwards a deleted item and one that never existed
            // look the same.
            return keychain.read(places.keychainService, places.keychainAccount).has_value();
        } catch (const std::exception &) {
            // A keyring that can't be read counts as no key seen, so the item isn't claimed as
            // removed; the remove call below decides whether it is listed as left.
            return false;
        }
    }();
    if (!DatabaseKey::remove(keychain, places.keychainService, places.keychainAccount))
        leftovers.append(keyItemText());
    else if (hadKey)
        gone.append(keyItemText());
    DatabaseKey::remove(keychain, places.formerKeychainService, places.formerKeychainAccount);
    if (removed)
        removed->append(gone);
    return leftovers;
}

bool DataRemoval::wasInterrupted(const Places &places)
{
    return !places.marker.isEmpty() && QFileInfo::exists(places.marker);
}

DataRemoval::Report DataRemoval::finishInterrupted(const Places &places, Keychain &keychain)
{
    removing.store(true);
    Report report;
    report.leftovers = removeFiles(places, keychain, &report.removed);
    // Done even when the report lists leftovers, so a path that can't be deleted doesn't make
    // every later start repeat the removal.
    removeMarker(places);
    return report;
}

void DataRemoval::removeMarker(const Places &places)
{
    if (!places.marker.isEmpty())
        QFile::remove(places.marker);
}

QFuture<DataRemoval::Report> DataRemoval::removeEverything(
    const Places &places, Keychain &keychain, const AIAppEnvironment &apps, const Services &services)
{
    removing.store(true);
    // Before anything goes: a removal cut short from here on is finished by the next start, never
    // taken for a first start.
    if (!places.marker.isEmpty()) {
        QDir().mkpath(QFileInfo(places.marker).absolutePath());
        QFile marker(places.marker);
        // Opening creates the file, and that is enough, as wasInterrupted tests only that it
        // exists. If it can't be created, the removal still goes on.
        if (!marker.open(QIODevice::WriteOnly))
            qCWarning(lcShell) << "Couldn't note that a removal started:" << marker.errorString();
    }
    // Shared, because QPromise can only be moved while std::function needs a callable it can copy.
    auto promise = std::make_shared<QPromise<Report>>();
    promise->start();
    QFuture<Report> result = promise->future();
    // Nothing may write while the files go: the listener, the readers and the nudges stop first.
    if (services.stop)
        services.stop();
    // keychain is captured by reference and must live until the future has finished; places,
    // services and the promise are copied. When no app has an entry to take out, this callback
    // runs inside next(), and the caller gets a future that is already finished.
    auto *disconnection
        = new AppDisconnection(apps, [places, &keychain, services, promise](QStringList failed) {
              // Waits for the last app and comes before the deletion, so the database isn't open
              // while its folder goes.
              if (services.closeDatabase)
                  services.closeDatabase();
              Report report;
              report.leftovers = removeFiles(places, keychain, &report.removed);
              removeMarker(places);
              report.failedApps = failed;
              promise->addResult(report);
              promise->finish();
          });
    disconnection->next();
    return result;
}

QString DataRemoval::leftoversText(const Report &report)
{
    QStringList items = report.leftovers;
    for (const QString &app : report.failedApps)
        items.append(DataRemovalTexts::tr("Velka’s entry in %1’s settings").arg(app));
    if (items.isEmpty())
        return QString();
    // The count selects the plural form: two leftover paths and one failed app make 3.
    return DataRemovalTexts::tr(
        "Velka couldn’t remove %1. You can delete them yourself.", nullptr, int(items.size()))
        .arg(items.join(DataRemovalTexts::tr(", ", "between the things that are left")));
}

QString DataRemoval::removedText(const Report &report)
{
    if (report.removed.isEmpty())
        return QString();
    return DataRemovalTexts::tr("Velka removed:\n%1").arg(report.removed.join(u'\n'));
}

QString DataRemoval::summaryTitle(const Report &report)
{
    return report.isEmpty() ? DataRemovalTexts::tr("Everything Velka kept on this computer is gone")
                            : DataRemovalTexts::tr("Most of it is gone, but not all");
}

QString DataRemoval::summaryText(const Report &report)
{
    QStringList parts;
    if (!report.isEmpty())
        parts.append(leftoversText(report));
    if (!report.removed.isEmpty())
        parts.append(removedText(report));
    // Joining only the parts that have text puts the blank line between two texts and nowhere
    // else. The result is empty when nothing was left and nothing had been there.
    return parts.join(QStringLiteral("\n\n"));
}

QString DataRemoval::keyItemText()
{
    return DataRemovalTexts::tr("the “Velka database key” item in your keyring");
}

QString DataRemoval::finishedTitle()
{
    return DataRemovalTexts::tr("Velka finished removing everything it kept");
}
