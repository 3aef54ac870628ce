#include "shell/views/dataremovalalert.h"

#include "shell/mainwindow.h"
#include "ui/views/plainmessagebox.h"
#include "window/workspace.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
struct DataRemovalAlert
{
    Q_DECLARE_TR_FUNCTIONS(DataRemovalAlert)
};
} // namespace

void confirmDataRemoval(QWidget *parent, Workspace &workspace, const std::function<void()> &removeEverything)
{
    QMessageBox box(parent);
    plainMessageBox(&box);
    box.setIcon(QMessageBox::Critical);
    box.setText(DataRemovalAlert::tr("Remove everything Velka keeps on this computer?"));
    box.setInformativeText(
        DataRemovalAlert::tr("Your people, notes, history, projects, and settings are deleted, "
                             "with the key that encrypts them. AI apps "
                             "you connected are disconnected, and Velka quits. This can’t be "
                             "undone. A backup you’ve saved stays where "
                             "you put it."));
    QPushButton *remove
        = box.addButton(DataRemovalAlert::tr("Remove Everything"), QMessageBox::DestructiveRole);
    QPushButton *backUp = box.addButton(DataRemovalAlert::tr("Back Up First…"), QMessageBox::ActionRole);
    QPushButton *cancel = box.addButton(DataRemovalAlert::tr("Cancel"), QMessageBox::RejectRole);
    // Return must not remove everything.
    remove->setAutoDefault(false);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == static_cast<QAbstractButton *>(remove)) {
        removeEverything();
    } else if (box.clickedButton() == static_cast<QAbstractButton *>(backUp)) {
        showMainWindow();
        workspace.setBackupRequest(BackupRequest::backUp());
    }
}

void showRemovalSummary(const QString &title, const QString &text)
{
    QMessageBox box;
    box.setObjectName(QStringLiteral("removalSummary"));
    plainMessageBox(&box);
    box.setText(title);
    box.setInformativeText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
