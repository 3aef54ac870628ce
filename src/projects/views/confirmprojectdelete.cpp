/*
 * Builds the question shown before a deletion and passes the answer on through callbacks, without
 * deleting anything itself. open() sets up the dialog, marks its destructive button with a
 * property and returns while the dialog is still showing; deleteButton() finds the button again by
 * that mark, whatever its translated text.
 */
#include "projects/views/confirmprojectdelete.h"

#include "projects/projectpagemodel.h"
#include "ui/shortcuttext.h"
#include "ui/views/controlstyle.h"
#include "ui/views/plainmessagebox.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
const char *const deleteProperty = "velkaDeleteButton";
}

QMessageBox *ConfirmProjectDelete::open(
    QWidget *parent, const Project &project, std::function<void()> onDelete, std::function<void()> closed)
{
    FitRowModel::KeyTexts keys;
    keys.undo = shortcutText(QKeySequence(QKeySequence::Undo));
    auto *dialog = new QMessageBox(parent);
    // The dialog frees itself on closing, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setIcon(QMessageBox::Warning);
    plainMessageBox(dialog);
    dialog->setWindowTitle(ProjectPageModel::deleteTitle(project));
    dialog->setText(ProjectPageModel::deleteTitle(project));
    dialog->setInformativeText(ProjectPageModel::deleteMessage(keys));
    fitTitle(dialog);
    QPushButton *remove = dialog->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    remove->setProperty(deleteProperty, true);
    dialog->addButton(QMessageBox::Cancel);
    // Return chooses Cancel, so a hasty key press deletes nothing.
    dialog->setDefaultButton(QMessageBox::Cancel);
    // The result number is ignored, and the clicked button is compared instead; closing with
    // Escape therefore runs only `closed`.
    QObject::connect(dialog, &QMessageBox::finished, dialog,
        [dialog, remove, onDelete = std::move(onDelete), closed = std::move(closed)](int) {
            if (dialog->clickedButton() == remove && onDelete)
                onDelete();
            if (closed)
                closed();
        });
    dialog->open();
    return dialog;
}

QPushButton *ConfirmProjectDelete::deleteButton(QMessageBox *dialog)
{
    for (QAbstractButton *button : dialog->buttons()) {
        if (button->property(deleteProperty).toBool())
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}
