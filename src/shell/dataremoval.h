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
        // The lists of default applications Velka's own registration wrote itself into.
        QStringList defaultsLists;
        // Where the registration's files were, so the desktop's caches are brought up to date.
        QString dataHome;
        // Written when a removal starts and removed when it has ended: a start that finds it knows
        // a removal was cut short (the process killed, the computer off) and finishes it first.
        QString marker;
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
        QStringList removed; // what was there and is gone: paths, or the key item's description

        bool isEmpty() const { return leftovers.isEmpty() && failedApps.isEmpty(); }
    };

    // How the database key's keyring item is named in the removal's sentences.
    static QString keyItemText();

    // A folder named id inside base, or none for an id that is empty, names no folder of its own
    // ("." or "..") or holds a "/": no id may point a removal anywhere else.
    static std::optional<QString> folderFor(const QString &base, const QString &id);

    static Places places(
        const Homes &homes, const QString &dataFolder, const QString &id, const QString &formerId);
    // This computer's.
    static Places places();

    // Set once a removal has started in this process; never cleared.
    static bool isRemoving();

    // Deletes the folders, files and the keyring item and takes Velka out of the lists of default
    // applications; returns what is left, and adds what was there and went to removed.
    static QStringList removeFiles(const Places &places, Keychain &keychain, QStringList *removed = nullptr);

    // Whether a removal was cut short before it ended (its marker is still there).
    static bool wasInterrupted(const Places &places);
    // Finishes a removal that was cut short: everything removeEverything removes once the services
    // are stopped, then the marker. Only at start, before the data is opened.
    static Report finishInterrupted(const Places &places, Keychain &keychain);
    // Takes the marker away once a removal has ended.
    static void removeMarker(const Places &places);

    // The whole removal: services stopped, AI apps disconnected (each awaited), database closed,
    // files, key and settings removed. Never fails; the report names what is left. Main thread.
    static QFuture<Report> removeEverything(
        const Places &places, Keychain &keychain, const AIAppEnvironment &apps, const Services &services);

    // The final alert's text: "Velka couldn’t remove …. You can delete it yourself."; empty when
    // nothing is left.
    static QString leftoversText(const Report &report);
    // What the removal took away, one place a line after "Velka removed:"; empty when nothing was
    // there.
    static QString removedText(const Report &report);
    // The alert's heading and text after a removal, in full.
    static QString summaryTitle(const Report &report);
    static QString summaryText(const Report &report);
    // The sentences a start that finished a cut-short removal says.
    static QString finishedTitle();
};
