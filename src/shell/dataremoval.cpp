#include "shell/dataremoval.h"

#include "aiapps/aiappconnector.h"
#include "platform/datafolder.h"
#include "platform/keychain.h"
#include "platform/loginitem.h"
#include "platform/whenfinished.h"
#include "shell/shelllog.h"
#include "store/appdatabase.h"
#include "store/databasekey.h"
#include "store/formername.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>

#include <atomic>
#include <memory>

namespace {

std::atomic_bool removing { false };

bool removeTree(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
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

    void next()
    {
        while (!m_targets.isEmpty()) {
            const AIAppTarget target = m_targets.takeFirst();
            if (!hasOurEntry(target))
                continue;
            whenFinished(AIAppConnector::disconnect(m_environment, target), this,
                [this, target](QFuture<void> future) {
                    try {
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
    homes.autostartFolder = LoginItem::defaultAutostartFolder();
    return homes;
}

std::optional<QString> DataRemoval::folderFor(const QString &base, const QString &id)
{
    if (base.isEmpty() || id.isEmpty() || id.contains(u'/') || id == QLatin1String(".")
        || id == QLatin1String("..") || id.contains(QChar(0)))
        return std::nullopt;
    return QDir(base).filePath(id);
}

DataRemoval::Places DataRemoval::places(
    const Homes &homes, const QString &dataFolder, const QString &id, const QString &formerId)
{
    Places places;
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
    places.folders.removeDuplicates();
    places.files.append(LoginItem(homes.autostartFolder).entryPath());
    // Where the user placed the desktop widgets: a file beside the settings folder, named after it.
    if (const auto settings = folderFor(homes.configHome, id))
        places.files.append(*settings + QStringLiteral(".widgets.json"));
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

QStringList DataRemoval::removeFiles(const Places &places, Keychain &keychain)
{
    QStringList leftovers;
    for (const QString &folder : places.folders) {
        if (!removeTree(folder)) {
            qCWarning(lcShell) << "Couldn't remove" << folder;
            leftovers.append(folder);
        }
    }
    for (const QString &file : places.files) {
        if (!removeTree(file)) {
            qCWarning(lcShell) << "Couldn't remove" << file;
            leftovers.append(file);
        }
    }
    // A missing item is no failure; a keyring that won't answer is.
    if (!DatabaseKey::remove(keychain, places.keychainService, places.keychainAccount))
        leftovers.append(keyItemText);
    DatabaseKey::remove(keychain, places.formerKeychainService, places.formerKeychainAccount);
    return leftovers;
}

QFuture<DataRemoval::Report> DataRemoval::removeEverything(
    const Places &places, Keychain &keychain, const AIAppEnvironment &apps, const Services &services)
{
    removing.store(true);
    auto promise = std::make_shared<QPromise<Report>>();
    promise->start();
    QFuture<Report> result = promise->future();
    // Nothing may write while the files go: the listener, the readers and the nudges stop first.
    if (services.stop)
        services.stop();
    auto *disconnection
        = new AppDisconnection(apps, [places, &keychain, services, promise](QStringList failed) {
              if (services.closeDatabase)
                  services.closeDatabase();
              Report report;
              report.leftovers = removeFiles(places, keychain);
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
        items.append(QStringLiteral("Velka’s entry in ") + app + QStringLiteral("’s settings"));
    if (items.isEmpty())
        return QString();
    return QStringLiteral("Velka couldn’t remove ") + items.join(QStringLiteral(", "))
        + QStringLiteral(". You can delete ")
        + (items.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")) + QStringLiteral(" yourself.");
}
