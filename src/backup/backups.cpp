#include "backup/backups.h"

#include "backup/backuplog.h"
#include "backup/restorepointwriter.h"
#include "store/backuperror.h"
#include "store/restorepoint.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QPromise>

#include <atomic>
#include <type_traits>

namespace {

std::atomic_bool busy { false };

// Holds the one-at-a-time flag for as long as the work runs.
class Turn
{
public:
    Turn()
        : m_held(!busy.exchange(true))
    { }
    ~Turn()
    {
        if (m_held)
            busy.store(false);
    }
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;
    bool held() const { return m_held; }

private:
    bool m_held;
};

template <class T> QFuture<T> refused()
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(BackupError(BackupError::Case::busy)));
}

// Runs work on the thread pool; its exception reaches the future as it was thrown (QtConcurrent's own
// run would wrap every type but QException).
template <class T, class F> QFuture<T> runCarrying(F work)
{
    return QtConcurrent::run(
        QThreadPool::globalInstance(), [work = std::move(work)](QPromise<T> &promise) mutable {
            try {
                if constexpr (std::is_void_v<T>)
                    work();
                else
                    promise.addResult(work());
            } catch (...) {
                promise.setException(std::current_exception());
            }
        });
}

// Runs work while holding the turn, which is taken now, on the caller's thread, so a second request
// made before the first has started is already told to wait.
template <class T, class F> QFuture<T> inTurn(F work)
{
    auto turn = std::make_shared<Turn>();
    if (!turn->held())
        return refused<T>();
    return runCarrying<T>([turn, work = std::move(work)]() mutable {
        // Given back as the work ends, before its future reports: whoever sees it finished may start
        // the next one.
        struct GiveBack
        {
            std::shared_ptr<Turn> &turn;
            ~GiveBack() { turn.reset(); }
        } giveBack { turn };
        return work();
    });
}

} // namespace

bool Backups::isBusy()
{
    return busy.load();
}

QFuture<BackupSummary> Backups::readBackupSummary(const QString &path, const QString &password)
{
    return runCarrying<BackupSummary>(
        [path, password]() { return AppDatabase::openBackup(path, BackupKey::password(password)); });
}

QFuture<Backups::Restored> Backups::restoreWithUndo(
    const AppDatabase &database, const QString &path, const QString &password)
{
    QString folder;
    try {
        folder = RestorePoint::folder();
    } catch (...) {
        return QtFuture::makeExceptionalFuture<Restored>(std::current_exception());
    }
    return restoreWithUndo(database, path, password, folder);
}

QFuture<Backups::Restored> Backups::restoreWithUndo(
    const AppDatabase &database, const QString &path, const QString &password, const QString &workFolder)
{
    return inTurn<Restored>([database, path, password, workFolder]() {
        const RestorePoint point = RestorePoint::make(workFolder);
        try {
            // The point is written beside the restore, from a snapshot taken before anything is
            // replaced; the restore commits only once the point is written.
            const RestorePointWriter pointWriter(database, point);
            pointWriter.waitForSnapshot();
            const BackupSummary summary = database.restoreBackup(path, BackupKey::password(password),
                AppDatabase::RestoreSource::backup, workFolder, [&]() { pointWriter.waitUntilWritten(); });
            return Restored { summary, point };
        } catch (...) {
            // The point's thread has ended here.
            AppDatabase::removeDatabaseFiles(point.path);
            throw;
        }
    });
}

QFuture<BackupSummary> Backups::backUp(
    const AppDatabase &database, const QString &destination, const QString &password)
{
    return inTurn<BackupSummary>([database, destination, password]() {
        // The scratch folder is noted beside the restore points, whose folder the next start clears.
        QString notes;
        try {
            notes = RestorePoint::folder();
        } catch (const std::exception &error) {
            qCWarning(lcBackup) << "The backup's scratch folder isn't noted:" << error.what();
        }
        // The creation time is taken when the work starts.
        return database.writeBackup(
            destination, BackupKey::password(password), QDateTime::currentDateTimeUtc(), notes);
    });
}

QFuture<void> Backups::undoRestore(const AppDatabase &database, const RestorePoint &point)
{
    return inTurn<void>([database, point]() {
        database.restoreBackup(point.path, point.key, AppDatabase::RestoreSource::restorePoint,
            QFileInfo(point.path).absolutePath());
        AppDatabase::removeDatabaseFiles(point.path);
    });
}
