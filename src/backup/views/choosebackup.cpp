#include "backup/views/choosebackup.h"

#include "window/workspace.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>

void chooseBackupToRestore(Workspace *workspace, QWidget *parent)
{
    QFileDialog panel(parent, QStringLiteral("Restore from Backup"));
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setNameFilter(QStringLiteral("Velka backups (*.velkabackup)"));
    panel.setDirectory(QDir::homePath());
    panel.setWindowModality(Qt::ApplicationModal);
    // The panel has no line of its own for it; its tooltip carries the hint.
    panel.setToolTip(QStringLiteral("Choose a Velka backup. You’ll need the password it was saved with."));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty() || !workspace)
        return;
    workspace->setBackupRequest(
        BackupRequest::restore(QUrl::fromLocalFile(panel.selectedFiles().constFirst())));
}
