#pragma once

// What was here before a restore: a backup file locked with a random key that exists only in this
// process's memory, kept in Velka's private folder so the restore can be undone until Velka quits.
// Leftovers of processes that have ended are removed at launch and at quit.

#include "store/backupkey.h"

#include <QString>

#include <optional>

struct RestorePoint
{
    QString path;
    BackupKey key;

    static inline const QString prefix = QStringLiteral("velka-before-restore-");

    // A new point (no file yet) in folder: "velka-before-restore-<pid>-<UUID>.sqlite".
    static RestorePoint make(const QString &folder = RestorePoint::folder());
    // Where a restore copies the chosen backup while it checks it, in folder. It is named like a
    // restore point of this process ("velka-before-restore-<pid>-restoring-<UUID>.sqlite"), so the
    // copy left by a killed restore goes with the leftover points.
    static QString workingCopy(const QString &folder);

    // The private folder of restore points and of the working copies of a restore, in the user's
    // cache folder; made (only its owner may enter it) when missing. Throws BackupFileError.
    static QString folder();
    // The same under a given cache folder (tests).
    static QString folder(const QString &cacheFolder);

    // Deletes every restore point in folder whose process is this one, is no longer running, or
    // can't be read from the name; keeps `keep`. Every failure is ignored.
    static void removeLeftovers(const std::optional<RestorePoint> &keep, const QString &folder);
    static void removeLeftovers(const std::optional<RestorePoint> &keep = std::nullopt);
};
