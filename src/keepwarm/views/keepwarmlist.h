#pragma once

#include "keepwarm/pages/boardlist.h"
#include "window/keepwarmmenu.h"
#include "window/outreach.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class KeepWarmBoardSource;
class KeepWarmListModel;
class QLabel;
class QListView;
class QMenu;
class QToolButton;
class Store;
class Workspace;

// The middle pane while the window shows Keep Warm: the board as one list in its sections, whose
// selection is the window's Keep Warm selection, with a menu of each row's actions, the New Project
// button, and an empty state for a network without people. The list keeps no board: it reads the
// application's board source whenever that changes and rebuilds its lines from it, keeping only
// which long sections show every row.
class KeepWarmList : public QWidget
{
    Q_OBJECT

public:
    // The three must outlive the list.
    KeepWarmList(
        Workspace *workspace, Store *store, KeepWarmBoardSource *boardSource, QWidget *parent = nullptr);

    // How the menus reach Outreach; the application's by default.
    void setOutreach(std::function<Outreach()> outreach);

    KeepWarmListModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    QWidget *emptyState() const { return m_empty; }
    QToolButton *newProjectButton() const { return m_newProject; }
    const BoardList::ShowAll &showAll() const { return m_showAll; }

    // The menu of the line at `row`, built from the board of the moment; null for a line without one.
    QMenu *menuFor(int row, QWidget *parent);
    // Presses the line at `row` as a click would (show-all, "Add a Project…", "New Project…").
    void activateLine(int row);

    // Keeps the selection on `board` (after it changed, or when the list comes on screen).
    void syncSelection(const KeepWarmBoard &board);
    void newProject();

public Q_SLOTS:
    // Reads the board now and shows it.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleRefresh();
    void showSelection();
    void userSelected();
    // Runs a menu entry that was chosen.
    void runMenuEntry(const Outreach &outreach, const KeepWarmMenu &menu, const KeepWarmMenu::Entry &entry);
    void confirmDelete(const Project &project);
    void openProfile(const Contact &contact);

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    QPointer<KeepWarmBoardSource> m_source;
    std::function<Outreach()> m_outreach;

    KeepWarmListModel *m_model;
    QListView *m_view;
    QWidget *m_empty;
    QToolButton *m_newProject;
    BoardList::ShowAll m_showAll;
    KeepWarmOrder m_order;
    bool m_refreshQueued = false;
    bool m_showingSelection = false;
};
