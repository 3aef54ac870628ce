/*
 * Turns a failure into one sentence for the sheets and proposes a backup's file name. The
 * exception is rethrown so the catch clauses can sort it by type; lack of space and lack of
 * permission get the same two sentences whether the system or SQLite reported them.
 */
#include "backup/backuptexts.h"

#include "store/backuperror.h"
#include "store/db/databaseerror.h"
#include "store/failuresentence.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cerrno>

namespace {

struct BackupTexts
{
    // Gives the free functions here a tr() with a translation context of its own.
    Q_DECLARE_TR_FUNCTIONS(BackupTexts)
};

QString cannotWrite()
{
    return BackupTexts::tr("Velka can’t write there — pick a folder you can save to.");
}

QString somethingWrong(const QString &description)
{
    return BackupTexts::tr("Something went wrong with the file (%1).").arg(description);
}

} // namespace

QString backupProblemText(std::exception_ptr error)
{
    try {
        // Rethrowing a null pointer is undefined, so null skips the throw and ends at the unknown
        // error below.
        if (error)
            std::rethrow_exception(error);
    } catch (const BackupError &backup) {
        return backup.description();
    } catch (const BackupFileError &file) {
        // The system's own words, but for the two failures the sheets name plainly.
        switch (file.code()) {
        case ENOSPC:
        case EDQUOT:
            return noSpaceSentence();
        case EACCES:
        case EPERM:
        case EROFS:
            return cannotWrite();
        default:
            return file.description();
        }
    } catch (const db::DatabaseError &database) {
        // Extended SQLite codes keep the primary code in the low byte: SQLITE_CANTOPEN_ISDIR is
        // 526, and 526 & 0xff is 14, SQLITE_CANTOPEN.
        switch (database.code() & 0xff) {
        case SQLITE_FULL:
            return noSpaceSentence();
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return cannotWrite();
        default:
            return somethingWrong(database.message());
        }
    } catch (const std::exception &other) {
        return somethingWrong(QString::fromStdString(other.what()));
    } catch (...) { }
    return somethingWrong(BackupTexts::tr("an unknown error"));
}

QString suggestedBackupName(const QDateTime &now)
{
    // At 23:30 on 14 December in UTC−5 the name already says 12-15. The extension stays outside
    // tr(), so no translation can change it.
    return BackupTexts::tr("Velka Backup %1").arg(now.toUTC().date().toString(Qt::ISODate))
        + QStringLiteral(".velkabackup");
}
