#pragma once

#include "store/store.h"
#include "window/workspace.h"

#include <QDialog>
#include <QMessageBox>

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// Turns the workspace's sheet requests into window-modal dialogs: one request field, one dialog
// (import, circle, project, restore or back-up, welcome), and the confirmation for deleting people.
// Closing a dialog, by its own button or by the window system, sets its field back. The sheets'
// own content lives with the subsystems that own them; until a builder is installed the dialog
// names the sheet.
//
// When two requests arrive together (say a routed backup file while the circle sheet is asked for),
// the first in the order import, circle, project, backup, welcome is shown and the other waits: a
// window carries one sheet at a time, so the next one comes up as soon as the first has closed.
class SheetPresenter : public QObject
{
    Q_OBJECT

public:
    enum class Sheet {
        none,
        importSheet,
        circleSheet,
        projectSheet,
        restoreSheet,
        backupSheet,
        welcomeSheet
    };

    SheetPresenter(Workspace *workspace, Store *store, QWidget *window);

    // Builds a sheet's content into `dialog`; the dialog closes itself with accept() or reject().
    using Builder = std::function<void(QDialog *dialog, Workspace *workspace, Store *store)>;
    void setBuilder(Sheet sheet, Builder builder);
    // Whether the welcome sheet is asked for: a query the onboarding state answers, read whenever the
    // presenter looks at the requests. Its closing is said with welcomeClosed().
    void setWelcome(std::function<bool()> shows);

    Sheet current() const { return m_current; }
    QDialog *dialog() const { return m_dialog; }
    QMessageBox *deleteConfirmation() const { return m_confirmation; }
    // What the presenter would show now.
    Sheet wanted() const;

    // Looks at the requests again (coalesced after the current turn).
    void update();
    void confirmDelete(const QList<Contact> &people);

Q_SIGNALS:
    // The welcome sheet closed: the receiver lowers the request, before the presenter looks at the
    // requests again.
    void welcomeClosed();

private:
    void present();
    void closed(Sheet sheet);
    void presentDeleteConfirmation();

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    QPointer<QWidget> m_window;
    QHash<int, Builder> m_builders;
    std::function<bool()> m_showsWelcome;
    Sheet m_current = Sheet::none;
    QPointer<QDialog> m_dialog;
    QPointer<QMessageBox> m_confirmation;
    bool m_pending = false;
};
