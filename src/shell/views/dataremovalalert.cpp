/*
 * Asks before all data is removed and reports afterwards, each time in a modal box that holds the
 * caller until it is closed. The choice is acted on only after the box has closed, and the removal
 * itself is the caller's function, run before confirmDataRemoval() returns.
 */
#include "shell/views/dataremovalalert.h"

#include "shell/mainwindow.h"
#include "ui/views/plainmessagebox.h"
#include "window/workspace.h"

#include <QMessageBox>
#include <QPushButton>

void confirmDataRemoval(QWidget *parent, Workspace &workspace, const std::function<void()> &removeEverything)
{
    QMessageBox box(parent);
    plainMessageBox(&box);
    box.setIcon(QMessageBox::Critical);
    box.setText(QStringLiteral("Remove everything Velka keeps on this computer?"));
    box.setInformativeText(QStringLiteral("Your people, notes, history, projects, and settings are deleted, "
                                          "with the key that encrypts them. AI apps "
                                          "you connected are disconnected, and Velka quits. This can’t be "
                                          "undone. A backup you’ve saved stays where "
                                          "you put it."));
    QPushButton *remove = box.addButton(QStringLiteral("Remove Everything"), QMessageBox::DestructiveRole);
    QPushButton *backUp = box.addButton(QStringLiteral("Back Up First…"), QMessageBox::ActionRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return must not remove everything.
    remove->setAutoDefault(false);
    box.setDefaultButton(cancel);
    // Escape and closing the window count as Cancel, which matches neither branch below, so
    // nothing happens.
    box.setEscapeButton(cancel);
    box.exec();
    // With buttons of one's own, the number exec() returns does not tell which was pressed, so the
    // clicked button is compared instead.
    if (box.clickedButton() == static_cast<QAbstractButton *>(remove)) {
        removeEverything();
    } else if (box.clickedButton() == static_cast<QAbstractButton *>(backUp)) {
        // The back-up sheet belongs to the main window, so that window is brought up before the
        // request is set.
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
    // Returns only when the box is closed, so a caller that quits next leaves the user time to
    // read.
    box.exec();
}
