/*
 * Registers with the sheet presenter how the welcome, import and circle sheets are built. Each
 * builder receives an empty dialog and the window's workspace and store, puts its sheet in a
 * layout without margins, and connects the sheet's ending to the dialog's. The builders run after
 * install() has returned, so what they need beyond their arguments is captured, and objects that
 * may be gone by then are held through QPointer.
 */
#include "window/views/windowsheets.h"

#include "import/views/importsheetview.h"
#include "people/views/circlesheet.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/onboarding.h"
#include "ui/views/welcomesheet.h"
#include "window/personactions.h"
#include "window/views/sheetpresenter.h"
#include "window/workspace.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace {

void installWelcome(SheetPresenter *sheets)
{
    // Visibility is asked for through a function rather than stored, so Onboarding holds the only
    // copy. Closing the sheet sets its flag to false, and each change of the flag makes the
    // presenter update.
    sheets->setWelcome([]() { return Onboarding::shared().showsWelcome(); });
    QObject::connect(sheets, &SheetPresenter::welcomeClosed, &Onboarding::shared(),
        [] { Onboarding::shared().setShowsWelcome(false); });
    QObject::connect(
        &Onboarding::shared(), &Onboarding::showsWelcomeChanged, sheets, &SheetPresenter::update);
    // The welcome sheet is its own dialog; the presenter's dialog carries it as plain content.
    sheets->setBuilder(
        SheetPresenter::Sheet::welcomeSheet, [](QDialog *dialog, Workspace *workspace, Store *store) {
            // The line about the made-up people follows the people while the welcome is up.
            const auto samples = [store]() {
                // Without a store or a loaded network the count is 0. The lambda is used twice:
                // for the first value and again after each network change.
                const auto network = store ? store->network() : nullptr;
                return network ? WelcomeSheet::sampleLineCount(
                           int(network->sampleCount()), int(network->contacts.size()))
                               : 0;
            };
            QPointer<Workspace> target(workspace);
            auto *welcome = new WelcomeSheet(
                Onboarding::shared(), samples(),
                [target]() {
                    if (target)
                        target->setImporting(true);
                },
                dialog);
            // The sheet is the connection's context, so the updates stop when it is destroyed.
            if (store)
                QObject::connect(store, &Store::networkChanged, welcome,
                    [welcome, samples]() { welcome->setSampleCount(samples()); });
            // A QDialog is a top-level window by default, even with a parent. Qt::Widget turns it
            // into an ordinary child that the layout can hold.
            welcome->setWindowFlags(Qt::Widget);
            auto *content = new QVBoxLayout(dialog);
            content->setContentsMargins(0, 0, 0, 0);
            content->addWidget(welcome);
            // Forwards the result code, so the outer dialog ends with the same result as the inner
            // one.
            QObject::connect(welcome, &QDialog::finished, dialog, &QDialog::done);
        });
}

void installImport(SheetPresenter *sheets)
{
    sheets->setBuilder(
        SheetPresenter::Sheet::importSheet, [](QDialog *dialog, Workspace *workspace, Store *store) {
            auto *sheet
                = new ImportSheetView(store, workspace, ImportSheet::Services::desktop(store), dialog);
            auto *content = new QVBoxLayout(dialog);
            content->setContentsMargins(0, 0, 0, 0);
            // Ties the dialog's size to the content's size hint: it grows and shrinks with the
            // sheet, and the user cannot resize it.
            content->setSizeConstraint(QLayout::SetFixedSize);
            content->addWidget(sheet);
            dialog->setWindowTitle(ImportSheetView::tr("Import Contacts"));
            // Connected before the pending import is taken, so a finish signalled during that call
            // still closes the dialog.
            QObject::connect(sheet, &ImportSheetView::finished, dialog, &QDialog::accept);
            // A file dropped on the window or opened with Velka goes straight to its preview.
            sheet->takePendingImport();
        });
}

void installCircle(SheetPresenter *sheets, PersonActions *personActions)
{
    // The presenter keeps the builder, so the actions are guarded in case they are destroyed
    // first.
    QPointer<PersonActions> actions = personActions;
    sheets->setBuilder(
        SheetPresenter::Sheet::circleSheet, [actions](QDialog *dialog, Workspace *workspace, Store *store) {
            // Without a request the sheet starts with an empty name and nobody picked.
            const CircleRequest request = workspace->circleRequest().value_or(CircleRequest {});
            auto *sheet = new CircleSheet(request.name, request.picked, store, dialog);
            auto *content = new QVBoxLayout(dialog);
            content->setContentsMargins(0, 0, 0, 0);
            content->addWidget(sheet);
            dialog->setWindowTitle(sheet->model()->title());
            QObject::connect(sheet, &CircleSheet::cancelled, dialog, &QDialog::reject);
            // The write completes through a callback, and the user may have closed the dialog by
            // then. Both ends are therefore held weakly.
            QPointer<CircleSheet> weakSheet(sheet);
            QPointer<QDialog> weakDialog(dialog);
            QObject::connect(sheet, &CircleSheet::commitRequested, dialog,
                [actions, weakSheet, weakDialog](
                    const QString &circle, const QSet<qint64> &picked, const QList<qint64> &newcomers) {
                    if (!actions || !weakSheet)
                        return;
                    // Set before the write starts, so the completion callback, however early it
                    // comes, runs after it.
                    weakSheet->setBusy(true);
                    actions->addToCircle(circle, picked, newcomers,
                        [weakSheet, weakDialog](const std::optional<QString> &failure) {
                            // A value here is the sentence to show, and the dialog stays open with
                            // the user's entries. No value means the write succeeded, and only
                            // then is the dialog accepted.
                            if (failure) {
                                if (weakSheet)
                                    weakSheet->showFailure(*failure);
                            } else if (weakDialog) {
                                weakDialog->accept();
                            }
                        });
                });
        });
}

} // namespace

void WindowSheets::install(SheetPresenter *sheets, PersonActions *actions)
{
    installWelcome(sheets);
    installImport(sheets);
    installCircle(sheets, actions);
}
