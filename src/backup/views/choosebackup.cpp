#include "backup/views/choosebackup.h"

#include "window/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QUrl>

namespace {

// The file chooser's texts are translated in the context "ChooseBackup".
struct ChooseBackup
{
    Q_DECLARE_TR_FUNCTIONS(ChooseBackup)
};

} // namespace

void chooseBackupToRestore(Workspace *workspace, QWidget *parent)
{
    QFileDialog panel(parent, ChooseBackup::tr("Restore from Backup"));
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setNameFilter(ChooseBackup::tr("Velka backups (*.velkabackup)"));
    panel.setDirectory(QDir::homePath());
    panel.setWindowModality(Qt::ApplicationModal);
    // The panel has no line of its own for it; its tooltip carries the hint.
    panel.setToolTip(ChooseBackup::tr("Choose a Velka backup. You’ll need the password it was saved with."));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty() || !workspace)
        return;
    workspace->setBackupRequest(
        BackupRequest::restore(QUrl::fromLocalFile(panel.selectedFiles().constFirst())));
}
