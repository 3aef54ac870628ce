#pragma once

// Asks before a project or event is deleted: "Delete Garden club?", that the people asked keep it
// in their history and that Ctrl+Z undoes it, and one destructive "Delete" beside Cancel. Its owner
// (the project page, the board list) keeps the project waiting for the answer and hears when the
// dialog closes, whichever way; the deletion itself is Outreach's.

#include "store/project.h"

#include <QCoreApplication>

#include <functional>

class QMessageBox;
class QPushButton;
class QWidget;

class ConfirmProjectDelete
{
    Q_DECLARE_TR_FUNCTIONS(ConfirmProjectDelete)

public:
    // Opens the window-modal dialog over `parent` and returns at once. `onDelete` runs on "Delete";
    // `closed` runs once when the dialog goes, after `onDelete` when it ran.
    static QMessageBox *open(QWidget *parent, const Project &project, std::function<void()> onDelete,
        std::function<void()> closed);
    static QPushButton *deleteButton(QMessageBox *dialog);
};
