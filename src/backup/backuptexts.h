#pragma once

// The texts around backups that the sheets share: the sentence for a failure and the proposed
// file name.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <exception>

// The sentence for a failure of a backup, a restore or the undo of a restore: a backup's own
// sentence; a lack of space or of permission in words; anything else as "Something went wrong
// with the file (…).".
QString backupProblemText(std::exception_ptr error);

// "Velka Backup 2026-12-15.velkabackup", the date taken in UTC.
QString suggestedBackupName(const QDateTime &now);
