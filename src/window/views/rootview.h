#pragma once

#include "store/store.h"
#include "window/workspace.h"

#include "window/destination.h"
#include "window/panechoice.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BackForwardButtons;
class CommandBarLayer;
class DoneNotice;
class EventMode;
class FailureAlert;
class HistoryPane;
class IdeasForYouPresenter;
class IdeasForYouView;
class KeepWarmBoardSource;
class KeepWarmDetail;
class KeepWarmList;
class PaneDivider;
class PeopleListView;
class PeopleRequests;
class PersonActions;
class PersonEditor;
class PersonEditorPresenter;
class PersonPagePresenter;
class PersonPageView;
class PlaceholderPane;
class QMimeData;
class QSplitter;
class QStackedWidget;
class QToolButton;
class RootReactions;
class SelectionSummaryView;
class SetupList;
class SetupSection;
class SharePage;
class SheetPresenter;
class Sidebar;
class SourcesPage;
class WidgetFocusKeeper;

// The main window's content: the sidebar column and the detail column, the width each keeps at any
// text size, and which page the detail column shows (the share page, the sources page, or the
// three-pane body of list pane, divider and detail pane, as PaneChoice works it out). It puts
// together the parts that do the rest: the Back and Forward buttons, the setup checklist, the
// presenters of the person page, the person form, the people list and "Ideas for you", the command
// bar layer, the sheets, the failure alert, the drop of files, links and text on the window, and the
// reactions that keep place, selection and sidebar in step. It sets no window size of its own.
class RootView : public QWidget
{
    Q_OBJECT

public:
    // What the detail column shows.
    using Body = PaneChoice::Body;
    using ListPane = PaneChoice::ListPane;
    using DetailPane = PaneChoice::DetailPane;

    // `boardSource` is the application's Keep Warm board (it must outlive the view); none: the view
    // keeps one of its own.
    RootView(Workspace *workspace, Store *store, KeepWarmBoardSource *boardSource = nullptr,
        QWidget *parent = nullptr);
    ~RootView() override;

    Workspace *workspace() const { return m_workspace; }
    Sidebar *sidebar() const { return m_sidebar; }
    RootReactions *reactions() const { return m_reactions; }
    PaneDivider *divider() const { return m_divider; }
    SheetPresenter *sheets() const { return m_sheets; }
    // The person page, shown as the detail pane while one person is selected.
    PersonPageView *personPage() const;
    PersonActions *personActions() const;
    // The History section of the person page.
    HistoryPane *historyPane() const;
    QToolButton *backButton() const;
    QToolButton *forwardButton() const;
    QWidget *commandBarLayer() const;
    // What the command bar shows each time it opens, made by the application.
    void setCommandBarPanel(std::function<QWidget *(QWidget *parent)> factory);
    DoneNotice *doneNotice() const { return m_doneNotice; }
    // The person form, shown in the detail pane while the workspace holds a draft.
    PersonEditor *personEditor() const;
    QSplitter *splitter() const { return m_split; }
    // The people list (the list pane of every place but Keep Warm and the projects) and the summary
    // the detail pane shows for two or more selected people.
    PeopleListView *peopleList() const { return m_peopleList; }
    SelectionSummaryView *selectionSummary() const { return m_selectionSummary; }
    // Event mode of this window: the automatic history hands it the events under way.
    EventMode *eventMode() const { return m_eventMode; }
    // The setup checklist and whether its rule shows it now. The window answers its requests for
    // import, settings and the Messages history; the morning reminders and quick capture live above
    // the window, whose owner connects them (setupList()->actions()).
    SetupList *setupList() const;
    bool showsSetupList() const;
    // The alert showing the last failed write's sentence, while it is open.
    QMessageBox *failureAlert() const;
    // The sidebar's width for a width chosen at text size 100%, at text scale `scale`.
    static int sidebarWidthFor(double baseWidth, double scale);
    // The detail column's least width: 420 points at text size 100%, grown with larger text up to 560.
    static constexpr double detailMinimum = 420;
    static int detailMinimumWidth(double scale);
    // The window's least height at any text size; the panes scroll below it.
    static constexpr int leastHeight = 560;

    // The panes' least widths side by side (sidebar, list, detail column), never what they show: a
    // long name, a wide table or a long sentence wraps, elides or scrolls inside its pane rather than
    // widening the window.
    QSize minimumSizeHint() const override;

    Body body() const { return m_body; }
    ListPane listPane() const { return m_listPane; }
    DetailPane detailPane() const { return m_detailPane; }
    // The circle the people list is limited to, if any.
    std::optional<QString> listCircle() const { return m_listCircle; }
    QString detailPaneTitle() const;
    // The main window's title: the place's own ("Contacts", a circle's name, "Keep Warm"…).
    QString windowTitleText() const;
    int listPaneWidth() const;
    KeepWarmList *keepWarmList() const { return m_keepWarmList; }
    // The blank share page's "Ideas for you".
    IdeasForYouView *ideasForYou() const;
    KeepWarmDetail *keepWarmDetail() const { return m_keepWarmDetail; }

    // Works the panes out again from the workspace and the data.
    void updatePanes();
    // A drop on the window: a file goes to the import, a link or text to the composer. Returns
    // whether the drop was accepted.
    bool acceptDrop(const QMimeData *mime);

Q_SIGNALS:
    void windowTitleTextChanged(const QString &title);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateWindowTitle();
    void updateCommandBar();
    void fitSidebar();
    void countKeepWarmInTheSidebar();
    void fitPaneMinimums();
    void setUpEventMode();
    void showPersonPage(const std::optional<Contact> &person);
    bool selectedHiddenBySearch() const;
    void refreshPersonPage();

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    QString m_windowTitle;
    RootReactions *m_reactions;
    QSplitter *m_split;
    Sidebar *m_sidebar;
    double m_sidebarBaseWidth = 230;
    FailureAlert *m_failureAlert;
    SetupSection *m_setupSection = nullptr;
    QStackedWidget *m_bodyStack;
    SharePage *m_sharePage;
    SourcesPage *m_sourcesPage;
    QWidget *m_threePane;
    QStackedWidget *m_listStack;
    PlaceholderPane *m_listPlaceholder;
    PeopleListView *m_peopleList;
    KeepWarmBoardSource *m_boardSource;
    KeepWarmList *m_keepWarmList;
    EventMode *m_eventMode = nullptr;
    PaneDivider *m_divider;
    QStackedWidget *m_detailStack;
    PlaceholderPane *m_detailPlaceholder;
    SelectionSummaryView *m_selectionSummary;
    KeepWarmDetail *m_keepWarmDetail;
    BackForwardButtons *m_backForward = nullptr;
    CommandBarLayer *m_commandBar;
    DoneNotice *m_doneNotice;
    SheetPresenter *m_sheets;
    PeopleRequests *m_peopleRequests;
    PersonEditorPresenter *m_personEditor = nullptr;
    PersonPagePresenter *m_personPage = nullptr;
    IdeasForYouPresenter *m_ideasForYou = nullptr;
    std::unique_ptr<WidgetFocusKeeper> m_focusKeeper;
    Body m_body = Body::sharePage;
    ListPane m_listPane = ListPane::contactsList;
    DetailPane m_detailPane = DetailPane::noSelection;
    // The one person selected is hidden by the people list's search, so no page shows them.
    bool m_selectedHidden = false;
    std::optional<QString> m_listCircle;
};
