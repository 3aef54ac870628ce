#pragma once

// Removing everything Velka keeps on this computer: the database and its folder, the keyring's key,
// the settings, the restore points, the autostart entry and what the former name left, after the
// services have stopped and the AI apps have been disconnected. What could not be removed is
// reported; the application quits afterwards.

#include "aiapps/aiappenvironment.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Keychain;

class DataRemoval
{
public:
    // The folders that hold Velka's places: ".local/share", ".config", ".cache" and the autostart
    // folder of this account (tests pass temporary ones).
    struct Homes
    {
        QString dataHome;
        QString configHome;
        QString cacheHome;
        QString autostartFolder;

        static Homes system();
    };

    struct Places
    {
        QStringList folders; // removed with everything in them
        QStringList files;
        QString keychainService;
        QString keychainAccount;
        QString formerKeychainService;
        QString formerKeychainAccount;
    };

    // What the removal does to the running application, installed by it: stop the MCP listener,
    // the readers, the nudges and their notifications and the launcher count; close the database.
    struct Services
    {
        std::function<void()> stop;
        std::function<void()> closeDatabase;
    };

    struct Report
    {
        QStringList leftovers; // paths, or the key item's description
        QStringList failedApps; // AI apps whose entry could not be taken out

        bool isEmpty() const { return leftovers.isEmpty() && failedApps.isEmpty(); }
    };

    static inline const QString keyItemText = QStringLiteral("the “Velka database key” item in your keyring");

    // A folder named id inside base, or none for an id that is empty, names no folder of its own
    // ("." or "..") or holds a "/": no id may point a removal anywhere else.
    static std::optional<QString> folderFor(const QString &base, const QString &id);

    static Places places(
        const Homes &homes, const QString &dataFolder, const QString &id, const QString &formerId);
    // This computer's.
    static Places places();

    // Set once a removal has started in this process; never cleared.
    static bool isRemoving();

    // Deletes the folders, files and the keyring item; returns what is left.
    static QStringList removeFiles(const Places &places, Keychain &keychain);

    // The whole removal: services stopped, AI apps disconnected (each awaited), database closed,
    // files, key and settings removed. Never fails; the report names what is left. Main thread.
    static QFuture<Report> removeEverything(
        const Places &places, Keychain &keychain, const AIAppEnvironment &apps, const Services &services);

    // The final alert's text: "Velka couldn’t remove …. You can delete it yourself."; empty when
    // nothing is left.
    static QString leftoversText(const Report &report);
};
