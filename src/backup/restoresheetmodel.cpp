/*
 * Takes a restore from the password to the done screen. unlock() reads the backup's summary off
 * the main thread; restore() replaces the data, then resets the window, leaves one undo step on
 * the stack and has last-talked dates read again. m_working spans each run, so neither starts
 * while the other is under way. registerUndoStep() is static and holds guarded pointers of its
 * own, so the step doesn't depend on this model still being there.
 */
#include "backup/restoresheetmodel.h"

#include "backup/backuplog.h"
#include "backup/backups.h"
#include "backup/backuptexts.h"
#include "history/automatichistory.h"
#include "platform/sharedinstance.h"
#include "platform/whenfinished.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/undo.h"
#include "window/workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QUndoStack>

namespace {

QFuture<void> refreshInstalledHistory()
{
    // Without an installed history a finished future is returned, so callers can wait on the
    // result either way.
    if (AutomaticHistory *history = SharedInstance<AutomaticHistory>::installed())
        return history->refresh();
    return QtFuture::makeReadyFuture();
}

} // namespace

RestoreSheetModel::RestoreSheetModel(const QString &path, Store *store, Workspace *workspace, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_store(store)
    , m_workspace(workspace)
    , m_refresh(&refreshInstalledHistory)
{
    // The notice about unsaved edits follows the window as it changes.
    if (workspace)
        connect(workspace, &Workspace::draftChanged, this, &RestoreSheetModel::changed);
}

QString RestoreSheetModel::fileTitle() const
{
    // Drops the last extension alone: "a.b.velkabackup" gives "a.b".
    return QFileInfo(m_path).completeBaseName();
}

void RestoreSheetModel::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT changed();
}

RestoreSheetModel::Screen RestoreSheetModel::screen() const
{
    // Tested before m_unlocked, which stays set after a restore and would otherwise keep the
    // confirm screen up.
    if (m_restored)
        return Screen::done;
    if (m_unlocked)
        return Screen::confirm;
    return Screen::password;
}

bool RestoreSheetModel::canRestore() const
{
    // A restore resets the window, so unsaved edits hold it back; without a workspace there are
    // none to wait for.
    return !m_working && !(m_workspace && m_workspace->draftHasChanges());
}

std::optional<QString> RestoreSheetModel::confirmNotice() const
{
    if (m_workspace && m_workspace->draftHasChanges()) {
        const std::optional<Contact> draft = m_workspace->draft();
        // Names made of spaces count as missing, so the notice never names a blank person.
        const bool unnamed
            = !draft || (draft->firstName.trimmed().isEmpty() && draft->lastName.trimmed().isEmpty());
        const QString name = unnamed ? tr("the person you’re editing") : draft->fullName();
        return tr("Save or cancel your changes to %1 first.").arg(name);
    }
    return m_problem;
}

QString RestoreSheetModel::undoName()
{
    return tr("Restore from Backup");
}

QString RestoreSheetModel::nowSentence(const QDateTime &now) const
{
    const auto network = m_store ? m_store->network() : std::make_shared<const Network>();
    return BackupSummary::of(*network, now).sentence();
}

QString RestoreSheetModel::dateText(const QDateTime &date)
{
    // Shown in the user's time zone: 23:30 UTC on 15 December reads 00:30 on 16 December in UTC+1.
    const QDateTime local = date.toLocalTime();
    const QLocale locale;
    return locale.toString(local.date(), QLocale::ShortFormat) + u' '
        + locale.toString(local.time(), QLocale::ShortFormat);
}

QStringList RestoreSheetModel::doneLines() const
{
    if (!m_restored)
        return {};
    return { tr("%1, as of %2.").arg(m_restored->sentence(), dateText(m_restored->createdAt)),
        tr("Until you quit Velka, Edit → Undo puts back what was here before.") };
}

void RestoreSheetModel::unlock()
{
    if (!canUnlock())
        return;
    m_working = true;
    m_problem.reset();
    Q_EMIT changed();
    whenFinished(Backups::readBackupSummary(m_path, m_password), this, [this](QFuture<BackupSummary> future) {
        try {
            // Rethrows what stopped the reading. m_unlocked is then not assigned, so a first
            // attempt that fails leaves the password screen up with the problem set.
            m_unlocked = future.result();
        } catch (...) {
            m_problem = backupProblemText(std::current_exception());
            qCWarning(lcBackup).noquote() << "The backup didn't open:" << *m_problem;
        }
        m_working = false;
        Q_EMIT changed();
    });
}

void RestoreSheetModel::restore()
{
    // Requiring m_unlocked means the password has opened this backup once before any data is
    // replaced.
    if (!canRestore() || !m_store || !m_unlocked)
        return;
    m_working = true;
    m_problem.reset();
    Q_EMIT changed();
    // With no folder set, the shorter overload asks RestorePoint::folder() for one.
    QFuture<Backups::Restored> running = m_workFolder.isEmpty()
        ? Backups::restoreWithUndo(m_store->database(), m_path, m_password)
        : Backups::restoreWithUndo(m_store->database(), m_path, m_password, m_workFolder);
    whenFinished(running, this, [this](QFuture<Backups::Restored> future) {
        std::optional<Backups::Restored> restored;
        try {
            restored = future.result();
        } catch (...) {
            // The password and m_unlocked are kept here, so the confirm screen stays and the
            // restore can be tried again.
            const QString sentence = backupProblemText(std::current_exception());
            qCWarning(lcBackup).noquote() << "The restore failed:" << sentence;
            m_problem = tr("Couldn’t restore: %1 Nothing in Velka changed.").arg(sentence);
            m_working = false;
            Q_EMIT changed();
            return;
        }
        m_password.clear();
        // Must come before the undo step is registered: the reset clears the undo stack and would
        // take the new step with it.
        if (m_workspace)
            m_workspace->reset();
        if (m_undoStack) {
            // Nothing done before the restore can be undone over the restored data.
            m_undoStack->clear();
            registerUndoStep(m_undoStack, m_store, m_workspace, restored->point, m_refresh, m_alert);
        }
        // Only the newest restore point stays.
        RestorePoint::removeLeftovers(restored->point, QFileInfo(restored->point.path).absolutePath());
        // The done screen appears from here on, while m_working stays raised until the last-talked
        // dates have been read again.
        m_restored = restored->summary;
        Q_EMIT changed();
        // An unset refresh counts as already finished, so m_working is lowered in that case too.
        whenFinished(m_refresh ? m_refresh() : QtFuture::makeReadyFuture(), this, [this](QFuture<void>) {
            m_working = false;
            Q_EMIT changed();
        });
    });
}

void RestoreSheetModel::registerUndoStep(QUndoStack *stack, Store *store, Workspace *workspace,
    const RestorePoint &point, HistoryRefresh refresh, UndoFailureAlert alert)
{
    // The retry below passes a guarded pointer, which is null if the stack has gone meanwhile.
    if (!stack)
        return;
    // The step can sit on the stack long after this call, so each object is held by a pointer that
    // turns null when it is destroyed.
    QPointer<QUndoStack> guardedStack(stack);
    QPointer<Store> guardedStore(store);
    QPointer<Workspace> guardedWorkspace(workspace);
    // Captured by value: point arrives as a reference, and its path and key are still needed when
    // Undo is chosen later.
    pushOneWayUndo(stack, undoName(), [=]() {
        // Putting the old data back resets the window, and the reset clears the undo stack this
        // step runs from: the step must not be deleted under its own feet, so the work waits until
        // the stack is done with it.
        QTimer::singleShot(0, qApp, [=]() {
            if (guardedWorkspace)
                guardedWorkspace->reset();
            if (!guardedStore)
                return;
            // The store is the context object here, as this static function has no model to tie
            // the callback to.
            whenFinished(Backups::undoRestore(guardedStore->database(), point), guardedStore.data(),
                [=](QFuture<void> future) {
                    try {
                        // Doesn't block, as the future has finished; it is called because it
                        // rethrows the failure, which a QFuture<void> has no value to reveal.
                        future.waitForFinished();
                    } catch (...) {
                        const QString sentence = backupProblemText(std::current_exception());
                        qCWarning(lcBackup).noquote() << "Putting back the data before the restore failed:"
                                                      << sentence; // untranslated: a log line
                        // The alert returns once it has been read, so the step comes back on the
                        // stack after that.
                        if (alert)
                            alert(tr("%1 Nothing changed — you can choose Edit → Undo to try again.")
                                      .arg(sentence));
                        // The same step again, so Undo can try once more.
                        registerUndoStep(guardedStack, guardedStore, guardedWorkspace, point, refresh, alert);
                        return;
                    }
                    // Nothing waits for this refresh; the old data is already back in place.
                    if (refresh)
                        refresh();
                });
        });
    });
}

#include "moc_restoresheetmodel.cpp"
