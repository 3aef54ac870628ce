/*
 * Shows the workspace's pending requests as dialogs, one sheet at a time. A change signal leads to
 * update(), which waits for the event loop and then runs present() and
 * presentDeleteConfirmation(). present() compares wanted() with the open dialog and opens a sheet,
 * leaves it alone, or rejects one whose request is gone. A finished sheet goes through closed(),
 * which resets its request and calls update() again, so that a waiting request follows. The delete
 * confirmation runs beside this chain and has its own pointer.
 */
#include "window/views/sheetpresenter.h"

#include "backup/views/backupsheet.h"
#include "backup/views/restoresheet.h"
#include "people/views/deleteconfirmation.h"
#include "projects/views/projectsheet.h"
#include "window/peopleactions.h"

#include "store/store.h"
#include "ui/undo.h"
#include "ui/views/appfonts.h"
#include "window/windowlog.h"
#include "window/workspace.h"
#include "window/writefailure.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString sheetTitle(SheetPresenter::Sheet sheet)
{
    // There is no default label, so a compiler can warn when a sheet is added to the enum without
    // a title here.
    switch (sheet) {
    case SheetPresenter::Sheet::importSheet:
        return SheetPresenter::tr("Import");
    case SheetPresenter::Sheet::circleSheet:
        return SheetPresenter::tr("Circle");
    case SheetPresenter::Sheet::projectSheet:
        return SheetPresenter::tr("Project");
    case SheetPresenter::Sheet::restoreSheet:
        return SheetPresenter::tr("Restore from Backup");
    case SheetPresenter::Sheet::backupSheet:
        return SheetPresenter::tr("Back Up");
    case SheetPresenter::Sheet::welcomeSheet:
        return SheetPresenter::tr("Welcome to Velka");
    case SheetPresenter::Sheet::none:
        break;
    }
    return QString();
}

} // namespace

SheetPresenter::SheetPresenter(Workspace *workspace, Store *store, QWidget *window)
    : QObject(window)
    , m_workspace(workspace)
    , m_store(store)
    , m_window(window)
{
    // One slot serves these signals: the deferred pass reads the requests afresh, so it need not
    // know which one changed.
    for (auto signal :
        { &Workspace::importingChanged, &Workspace::circleRequestChanged, &Workspace::projectRequestChanged,
            &Workspace::backupRequestChanged, &Workspace::peopleToDeleteChanged })
        connect(workspace, signal, this, &SheetPresenter::update);
    // The project sheet adds the request's project, or edits it; the request is cleared on closing.
    setBuilder(Sheet::projectSheet, [](QDialog *dialog, Workspace *workspace, Store *store) {
        const ProjectRequest request = workspace->projectRequest().value_or(ProjectRequest {});
        auto *sheet = new ProjectSheet(
            request.project, ProjectSheetSave { store, mainUndoStack(), workspace }, dialog);
        auto *content = new QVBoxLayout(dialog);
        content->setContentsMargins(0, 0, 0, 0);
        // SetFixedSize ties the dialog to its content's size hint: it follows when the sheet grows
        // or shrinks, and the user cannot resize it.
        content->setSizeConstraint(QLayout::SetFixedSize);
        content->addWidget(sheet);
        // Replaces the general title that present() sets before it calls the builder.
        dialog->setWindowTitle(sheet->model().title());
        QObject::connect(sheet, &ProjectSheet::saved, dialog, &QDialog::accept);
        QObject::connect(sheet, &ProjectSheet::cancelled, dialog, &QDialog::reject);
    });
    // The back-up and restore sheets refuse to close while their work runs.
    setBuilder(Sheet::backupSheet, [](QDialog *dialog, Workspace *, Store *store) {
        auto *sheet = new BackupSheet(store, dialog);
        auto *content = new QVBoxLayout(dialog);
        content->setContentsMargins(0, 0, 0, 0);
        content->setSizeConstraint(QLayout::SetFixedSize);
        content->addWidget(sheet);
        // As an event filter the sheet sees the dialog's events, a close attempt among them,
        // before the dialog does.
        dialog->installEventFilter(sheet);
        QObject::connect(sheet, &BackupSheet::closeRequested, dialog, &QDialog::reject);
    });
    setBuilder(Sheet::restoreSheet, [](QDialog *dialog, Workspace *workspace, Store *store) {
        const std::optional<BackupRequest> request = workspace->backupRequest();
        const QString path = request ? request->file.toLocalFile() : QString();
        auto *sheet = new RestoreSheet(path, store, workspace, dialog);
        auto *content = new QVBoxLayout(dialog);
        content->setContentsMargins(0, 0, 0, 0);
        content->setSizeConstraint(QLayout::SetFixedSize);
        content->addWidget(sheet);
        dialog->installEventFilter(sheet);
        QObject::connect(sheet, &RestoreSheet::closeRequested, dialog, &QDialog::reject);
    });
    update();
}

void SheetPresenter::setBuilder(Sheet sheet, Builder builder)
{
    // Keyed by the enum's number. Installing a second builder for a sheet replaces the first; a
    // dialog already open keeps its content.
    m_builders.insert(static_cast<int>(sheet), std::move(builder));
}

void SheetPresenter::setWelcome(std::function<bool()> shows)
{
    m_showsWelcome = std::move(shows);
    update();
}

SheetPresenter::Sheet SheetPresenter::wanted() const
{
    // The order of these tests is the priority. With a circle and a backup request both set,
    // circleSheet is returned; once closed() has cleared the circle request, the next call gets as
    // far as the backup test and its kind picks the sheet.
    if (!m_workspace)
        return Sheet::none;
    if (m_workspace->importing())
        return Sheet::importSheet;
    if (m_workspace->circleRequest())
        return Sheet::circleSheet;
    if (m_workspace->projectRequest())
        return Sheet::projectSheet;
    if (const auto backup = m_workspace->backupRequest())
        return backup->kind == BackupRequest::Kind::restore ? Sheet::restoreSheet : Sheet::backupSheet;
    if (m_showsWelcome && m_showsWelcome())
        return Sheet::welcomeSheet;
    return Sheet::none;
}

void SheetPresenter::update()
{
    // Several changes in one turn cost one pass: the first call starts the timer and later ones
    // return here until it fires. The delay also lets closed() finish resetting its request before
    // wanted() is read.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this]() {
        // Lowered before the work, so a change raised while presenting schedules another pass
        // instead of being lost.
        m_pending = false;
        present();
        presentDeleteConfirmation();
    });
}

void SheetPresenter::present()
{
    const Sheet sheet = wanted();
    // While a dialog is up, no other is opened. A rejected one comes back through closed(), whose
    // update() then shows what is wanted by that time.
    if (m_dialog) {
        // The request it shows was withdrawn from elsewhere: close it.
        if (sheet != m_current)
            m_dialog->reject();
        return;
    }
    if (sheet == Sheet::none || !m_window)
        return;
    m_current = sheet;
    auto *dialog = new QDialog(m_window);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(sheetTitle(sheet));
    if (const Builder builder = m_builders.value(static_cast<int>(sheet))) {
        builder(dialog, m_workspace, m_store);
    } else {
        auto *layout = new QVBoxLayout(dialog);
        auto *title = new QLabel(sheetTitle(sheet), dialog);
        title->setTextFormat(Qt::PlainText);
        setScaledFont(title, 17, QFont::DemiBold);
        layout->addWidget(title);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        layout->addWidget(buttons);
        dialog->resize(420, 160);
    }
    m_dialog = dialog;
    // finished comes after accept() and reject() alike, so a saved sheet resets its request just
    // as a cancelled one does.
    connect(dialog, &QDialog::finished, this, [this, sheet]() { closed(sheet); });
    dialog->open();
}

void SheetPresenter::closed(Sheet sheet)
{
    m_current = Sheet::none;
    // Cleared by hand, because WA_DeleteOnClose deletes the dialog only later: the QPointer could
    // still be set in the next pass, and present() would take the closed dialog for an open one.
    m_dialog = nullptr;
    if (m_workspace) {
        switch (sheet) {
        case Sheet::importSheet:
            m_workspace->setImporting(false);
            break;
        case Sheet::circleSheet:
            m_workspace->setCircleRequest(std::nullopt);
            break;
        case Sheet::projectSheet:
            m_workspace->setProjectRequest(std::nullopt);
            break;
        // Restore and back-up share one request field, so one reset serves both.
        case Sheet::restoreSheet:
        case Sheet::backupSheet:
            m_workspace->setBackupRequest(std::nullopt);
            break;
        case Sheet::welcomeSheet:
            // Welcome has no field in the workspace. Its query has to answer false by the time the
            // deferred pass runs, or present() opens the sheet again.
            Q_EMIT welcomeClosed();
            break;
        case Sheet::none:
            break;
        }
    }
    update(); // a request that waited behind this one comes up now
}

void SheetPresenter::presentDeleteConfirmation()
{
    // An open box blocks a second one. The confirmation is not part of wanted(), so it can appear
    // while a sheet is open.
    if (!m_workspace || !m_window || m_confirmation || !m_store)
        return;
    const std::optional<QList<Contact>> people = m_workspace->peopleToDelete();
    if (!people || people->isEmpty())
        return;
    QPointer<SheetPresenter> self(this);
    QMessageBox *box
        = confirmDeletePeople(m_window, *people, *m_store->network(), [self](const QList<Contact> &asked) {
              if (self)
                  self->confirmDelete(asked);
          });
    // Cancelling ends here too; with the request cleared, the next pass does not ask about the
    // same people again.
    connect(box, &QMessageBox::finished, this, [this]() {
        m_confirmation = nullptr;
        if (m_workspace)
            m_workspace->setPeopleToDelete(std::nullopt);
    });
    m_confirmation = box;
}

// Works on the list the box asked about, not on the workspace's request, which is cleared when the
// box finishes.
void SheetPresenter::confirmDelete(const QList<Contact> &people)
{
    if (!m_workspace || !m_store)
        return;
    // The undo step comes once the people are gone; a failed delete says why and changes nothing.
    PeopleSelection::deletePeople(
        people, PeopleActions::context(m_workspace, m_store), PeopleActions::deleteHost(m_workspace));
}

#include "moc_sheetpresenter.cpp"
