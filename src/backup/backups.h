#pragma once

// The backup and restore operations the sheets start: each runs off the main thread, and only one
// backup, restore or undo of a restore runs at a time in the process; one asked for meanwhile fails
// at once with BackupError::Case::busy.

#include "store/appdatabase.h"
#include "store/backupsummary.h"
#include "store/restorepoint.h"

#include <QFuture>
#include <QString>

class Backups
{
public:
    struct Restored
    {
        BackupSummary summary; // what was put in place
        RestorePoint point; // what was here before
    };

    // What the backup holds, read off the main thread; changes nothing.
    static QFuture<BackupSummary> readBackupSummary(const QString &path, const QString &password);

    // Replaces the live data with the backup's, writing what was here into a new restore point
    // meanwhile; the replace commits only once the point is written. On failure the restore point
    // is deleted and the data is as it was.
    static QFuture<Restored> restoreWithUndo(
        const AppDatabase &database, const QString &path, const QString &password);
    // The same with the folder of restore points and working copies given (tests).
    static QFuture<Restored> restoreWithUndo(
        const AppDatabase &database, const QString &path, const QString &password, const QString &workFolder);

    // Writes the backup file, locked with the password.
    static QFuture<BackupSummary> backUp(
        const AppDatabase &database, const QString &destination, const QString &password);

    // Puts back what the restore point holds and deletes its file; on failure the file stays for
    // another try.
    static QFuture<void> undoRestore(const AppDatabase &database, const RestorePoint &point);

    // Whether a backup, restore or undo runs now.
    static bool isBusy();
};
