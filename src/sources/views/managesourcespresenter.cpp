#include "sources/views/managesourcespresenter.h"

#include "sources/views/managesourcessheet.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace ManageSourcesPresenter {

void present(Store &store, SourcesReader &reader, QWidget *window)
{
    // One sheet at a time: asking again brings the open one forward.
    static QPointer<QDialog> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto *dialog = new QDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(ManageSourcesSheet::tr("Sources"));
    auto *content = new QVBoxLayout(dialog);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSizeConstraint(QLayout::SetFixedSize);
    // Every state starts afresh each time the sheet is shown; the sheet's undo steps go onto the
    // main window's stack.
    auto *sheet = new ManageSourcesSheet(store, reader, nullptr, dialog);
    content->addWidget(sheet);
    QObject::connect(sheet, &ManageSourcesSheet::closeRequested, dialog, &QDialog::accept);
    open = dialog;
    dialog->open();
}

} // namespace ManageSourcesPresenter
