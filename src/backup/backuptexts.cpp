#include "backup/backuptexts.h"

#include "store/backuperror.h"
#include "store/db/databaseerror.h"
#include "store/failuresentence.h"

#include <sqlite3.h>

#include <cerrno>

namespace {

const QString noSpace = noSpaceSentence();
const QString cannotWrite = QStringLiteral("Velka can’t write there — pick a folder you can save to.");

QString somethingWrong(const QString &description)
{
    return QStringLiteral("Something went wrong with the file (") + description + QStringLiteral(").");
}

} // namespace

QString backupProblemText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const BackupError &backup) {
        return backup.description();
    } catch (const BackupFileError &file) {
        // The system's own words, but for the two failures the sheets name plainly.
        switch (file.code()) {
        case ENOSPC:
        case EDQUOT:
            return noSpace;
        case EACCES:
        case EPERM:
        case EROFS:
            return cannotWrite;
        default:
            return file.description();
        }
    } catch (const db::DatabaseError &database) {
        switch (database.code() & 0xff) {
        case SQLITE_FULL:
            return noSpace;
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return cannotWrite;
        default:
            return somethingWrong(database.message());
        }
    } catch (const std::exception &other) {
        return somethingWrong(QString::fromStdString(other.what()));
    } catch (...) { }
    return somethingWrong(QStringLiteral("an unknown error"));
}

QString suggestedBackupName(const QDateTime &now)
{
    return QStringLiteral("Velka Backup ") + now.toUTC().date().toString(Qt::ISODate)
        + QStringLiteral(".velkabackup");
}
