#pragma once

// What the restore sheet shows and does, without a display: the password of the chosen backup, what
// it holds beside what Velka holds now, the restore itself off the main thread, and the undo step
// that puts the earlier data back until Velka quits.

#include "store/backupsummary.h"
#include "store/restorepoint.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QUndoStack;
class Store;
class Workspace;

class RestoreSheetModel : public QObject
{
    Q_OBJECT

public:
    enum class Screen { password, confirm, done };

    // Reads last-talked dates again after the data changed; finishes when done.
    using HistoryRefresh = std::function<QFuture<void>()>;
    // Tells the user that an undo failed and returns once they have read it.
    using UndoFailureAlert = std::function<void(const QString &informativeText)>;

    RestoreSheetModel(const QString &path, Store *store, Workspace *workspace, QObject *parent = nullptr);

    void setUndoStack(QUndoStack *stack) { m_undoStack = stack; }
    void setHistoryRefresh(HistoryRefresh refresh) { m_refresh = std::move(refresh); }
    void setUndoFailureAlert(UndoFailureAlert alert) { m_alert = std::move(alert); }
    // Where restore points and working copies go; the user's private cache folder when empty.
    void setWorkFolder(const QString &folder) { m_workFolder = folder; }

    QString path() const { return m_path; }
    // The file's name without its extension.
    QString fileTitle() const;

    QString password() const { return m_password; }
    void setPassword(const QString &password);
    bool working() const { return m_working; }
    std::optional<QString> problem() const { return m_problem; }
    std::optional<BackupSummary> unlocked() const { return m_unlocked; }
    std::optional<BackupSummary> restored() const { return m_restored; }
    Screen screen() const;

    bool canUnlock() const { return !m_password.isEmpty() && !m_working; }
    bool canRestore() const;
    // The confirm screen's notice: unsaved edits of a person first, else the last failure.
    std::optional<QString> confirmNotice() const;
    // What Velka holds now, as a sentence.
    QString nowSentence(const QDateTime &now) const;
    QStringList doneLines() const;
    static QString dateText(const QDateTime &date);

    void unlock();
    void restore();

    static QString undoName();

    // Registers the step that undoes a restore on stack: undoing it resets the window, puts back the
    // restore point's data and reads last-talked dates again; a failed put-back is told and the step
    // comes back, so Undo can try again. No redo is offered.
    static void registerUndoStep(QUndoStack *stack, Store *store, Workspace *workspace,
        const RestorePoint &point, HistoryRefresh refresh, UndoFailureAlert alert);

Q_SIGNALS:
    void changed();

private:
    QString m_path;
    QPointer<Store> m_store;
    QPointer<Workspace> m_workspace;
    QPointer<QUndoStack> m_undoStack;
    HistoryRefresh m_refresh;
    UndoFailureAlert m_alert;
    QString m_workFolder;
    QString m_password;
    bool m_working = false;
    std::optional<QString> m_problem;
    std::optional<BackupSummary> m_unlocked;
    std::optional<BackupSummary> m_restored;
};
