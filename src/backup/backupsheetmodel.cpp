/*
 * Carries a backup from the typed passwords to the done screen. The setters store the text and
 * emit changed; readiness, mismatch and notice are worked out afresh from the two strings at each
 * call. save() raises m_working and starts the work off the main thread, and finish() takes either
 * outcome, records it and lowers m_working before the last changed.
 */
#include "backup/backupsheetmodel.h"

#include "backup/backuplog.h"
#include "backup/backups.h"
#include "backup/backuptexts.h"
#include "history/messageshistory.h"
#include "platform/defaults.h"
#include "platform/graphemes.h"
#include "platform/whenfinished.h"
#include "store/network.h"
#include "store/store.h"

#include <QFileInfo>
#include <QTimeZone>

BackupSheetModel::BackupSheetModel(Store *store, Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_defaults(defaults)
{ }

void BackupSheetModel::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT changed();
}

void BackupSheetModel::setConfirm(const QString &confirm)
{
    if (m_confirm == confirm)
        return;
    m_confirm = confirm;
    Q_EMIT changed();
}

bool BackupSheetModel::isReady() const
{
    // The confirmation needs no length check of its own: equal to a password of ten or more, it is
    // long enough too.
    return graphemeCount(m_password) >= minimumPasswordLength && m_confirm == m_password;
}

bool BackupSheetModel::showsMismatch() const
{
    // Silent while the confirmation is still being typed: against "abcdefghij", "abcx" (4 of 10)
    // shows nothing, but "abcdefghix" (10 of 10) does.
    return !m_confirm.isEmpty() && m_confirm != m_password
        && graphemeCount(m_confirm) >= graphemeCount(m_password);
}

std::optional<QString> BackupSheetModel::notice() const
{
    // The mismatch covers an earlier failure without clearing it; once the two agree, m_problem
    // shows again until the next save resets it.
    if (showsMismatch())
        return tr("The passwords don’t match.");
    return m_problem;
}

QString BackupSheetModel::description(const QDateTime &now) const
{
    // m_store turns null when the store is destroyed; an empty network then stands in so the
    // sentence can still be built.
    const auto network = m_store ? m_store->network() : std::make_shared<const Network>();
    return tr(
        "Everyone in Velka — %1 — in one file, locked with a password. Keep it somewhere safe, or restore "
        "it on another computer. Last-talked dates from %2 stay on this computer.")
        .arg(BackupSummary::of(*network, now).phrase(), readHere());
}

QString BackupSheetModel::readHere()
{
    return QFileInfo::exists(MessagesHistory::databasePath()) ? tr("your calendars and text messages")
                                                              : tr("your calendars");
}

QString BackupSheetModel::placeholder()
{
    return tr("At least %1 characters").arg(minimumPasswordLength);
}

void BackupSheetModel::save(const QString &path)
{
    if (!canBackUp() || !m_store)
        return;
    m_working = true;
    m_problem.reset();
    Q_EMIT changed();
    whenFinished(Backups::backUp(m_store->database(), path, m_password), this,
        [this, path](QFuture<BackupSummary> future) {
            // result() rethrows what the work threw, including the busy error when another backup
            // or restore holds the turn, so each failure ends in finish().
            try {
                finish(future.result(), path, QString());
            } catch (...) {
                finish(std::nullopt, path, backupProblemText(std::current_exception()));
            }
        });
}

void BackupSheetModel::finish(
    const std::optional<BackupSummary> &summary, const QString &path, const QString &failure)
{
    if (summary) {
        // Seconds since 1 January 2001, as the settings read it.
        static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        // Kept with its fraction: 86,400,500 ms after the reference is stored as 86400.5.
        m_defaults.setDouble(QStringLiteral("backup.last"),
            double(reference.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0);
        // Emptied on success alone; after a failure the passwords stay, so the user can try again
        // at once.
        m_password.clear();
        m_confirm.clear();
        m_saved = Saved { *summary, path };
    } else {
        qCWarning(lcBackup).noquote() << "The backup failed:" << failure;
        m_problem = tr("Couldn’t back up: %1").arg(failure);
    }
    // Lowered after the outcome is stored, so listeners see both in a single changed.
    m_working = false;
    Q_EMIT changed();
}

QStringList BackupSheetModel::doneLines() const
{
    if (!m_saved)
        return {};
    return { tr("%1, saved to %2.").arg(m_saved->summary.sentence(), QFileInfo(m_saved->path).fileName()),
        tr("To restore it, choose File → Restore from Backup… and type its password.") };
}

#include "moc_backupsheetmodel.cpp"
