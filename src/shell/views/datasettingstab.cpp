/*
 * Builds the data settings page from two sections, storage with backups and the removal of all
 * data. The page carries out little itself: a backup is asked for through the workspace, a restore
 * through the backup chooser, and a removal through a signal. The date of the last backup is read
 * from Defaults when the page is made, then followed through the change signal, so a backup
 * finished while the page is open shows at once.
 */
#include "shell/views/datasettingstab.h"

#include "backup/views/choosebackup.h"

#include "people/views/inlinenotice.h"
#include "platform/defaults.h"
#include "platform/urlopener.h"
#include "shell/mainwindow.h"
#include "shell/shelllog.h"
#include "store/appdatabase.h"
#include "ui/views/formsection.h"
#include "ui/views/plainlabel.h"
#include "window/workspace.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cmath>

DataSettingsTab::DataSettingsTab(Workspace &workspace, Defaults &defaults, QWidget *parent)
    : SettingsPage(parent)
    , m_workspace(workspace)
    , m_defaults(defaults)
{
    // Makes m_lastBackup, which the handler connected below uses without a check, so it has to
    // come before that connection.
    addStorageSection();
    addRemovalSection();
    form()->addStretch();

    // The signal comes for whichever key changed, so the handler picks out the one it shows.
    connect(&m_defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String("backup.last"))
            m_lastBackup->setText(lastBackupText(m_defaults.doubleValue(key, 0)));
    });
}

QString DataSettingsTab::lastBackupText(double seconds)
{
    // Zero stands for a key that was never set. Written this way round, the test also catches a
    // value that is not a number, for which each comparison is false.
    if (!(seconds > 0))
        return tr("Not backed up yet");
    // The stored number counts seconds from the start of 2001 in UTC: 86400 is midnight UTC on 2
    // January 2001.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Rounding to whole milliseconds keeps fractions of a second. The change to local time comes
    // before the date is taken, since 23:30 UTC is already the next day two hours further east.
    const QDateTime when = reference.addMSecs(qint64(std::llround(seconds * 1000))).toLocalTime();
    return tr("Last backed up %1").arg(QLocale().toString(when.date(), QLocale::ShortFormat));
}

void DataSettingsTab::addStorageSection()
{
    const FormSection section = addFormSection(form(), tr("Your data"));
    QHBoxLayout *stored = addLabelledRow(section.rows, tr("Stored on this computer"));
    auto *showInFiles = new QPushButton(tr("Show in Files"), this);
    showInFiles->setObjectName(QStringLiteral("showInFiles"));
    // One notice serves each outcome of the button: a failure fills it, and a later success
    // empties it again.
    m_showNote = new InlineNotice(this);
    connect(showInFiles, &QPushButton::clicked, this, [this] {
        // Finding the data file may throw, and an exception must not leave a slot and pass through
        // Qt's event loop, so it ends here as a log line and a notice.
        try {
            if (UrlOpener::shared().reveal(AppDatabase::fileURL())) {
                m_showNote->setNotice(QString(), false);
                return;
            }
            // The file's place is known in this case, but nothing could show it; the catch below
            // covers the case where the lookup itself fails.
            qCWarning(lcShell) << "No file manager showed the data file";
            m_showNote->setNotice(tr("No file manager on this computer can show the folder."), true);
        } catch (const std::exception &error) {
            qCWarning(lcShell) << "The data file can't be shown:" << error.what();
            m_showNote->setNotice(tr("Velka can’t tell where its data is kept."), true);
        }
    });
    stored->addWidget(showInFiles);
    section.rows->addWidget(m_showNote);

    // Read with 0 as the fallback, so a missing key gives the "Not backed up yet" text.
    m_lastBackup
        = newFormLabel(lastBackupText(m_defaults.doubleValue(QStringLiteral("backup.last"), 0)), this, true);
    QHBoxLayout *backups = addLabelledRow(section.rows, tr("Backups"), m_lastBackup);
    m_restore = new QPushButton(tr("Restore…"), this);
    m_backUp = new QPushButton(tr("Back Up…"), this);
    m_backUp->setObjectName(QStringLiteral("backUp"));
    connect(m_restore, &QPushButton::clicked, this, [this] {
        // The main window comes up first, but the chooser is still handed the window this page is
        // in.
        showMainWindow();
        chooseBackupToRestore(&m_workspace, window());
    });
    connect(m_backUp, &QPushButton::clicked, this, [this] {
        showMainWindow();
        // Only leaves a request with the workspace; the backup is not made in this handler.
        m_workspace.setBackupRequest(BackupRequest::backUp());
    });
    backups->addWidget(m_restore);
    backups->addWidget(m_backUp);
    section.rows->addWidget(newFormLabel(
        tr("Everything stays on this computer, encrypted with a key kept in your login keyring — the "
           "file alone is unreadable, even in a backup of your files. A backup you make here is locked "
           "with its own password instead, so it opens on any computer. Velka has no server and sends "
           "nothing anywhere on its own. An AI app you connect in AI Apps sends what it reads to the "
           "company behind it."),
        this, true));
}

void DataSettingsTab::addRemovalSection()
{
    // The section has no title; the text given here tells the user that the data has to go before
    // the program does.
    const FormSection section = addFormSection(
        form(), QString(), tr("To uninstall Velka, remove its data here, then delete the Velka program."));
    auto *second = newFormLabel(tr("Your people, notes, history, and settings, with the key that "
                                   "encrypts them. Velka quits afterwards."),
        this, true);
    QHBoxLayout *row = addLabelledRow(section.rows, tr("Remove all of Velka’s data"), second);
    // The removal of all data is not built yet: the button is there but cannot be pressed.
    m_removeAll = new QPushButton(tr("Remove All Data…"), this);
    m_removeAll->setObjectName(QStringLiteral("removeAllData"));
    connect(m_removeAll, &QPushButton::clicked, this, &DataSettingsTab::removeAllDataRequested);
    row->addWidget(m_removeAll);
}

#include "moc_datasettingstab.cpp"
