#pragma once

#include "history/handoffs.h"
#include "store/store.h"
#include "window/workspace.h"

#include "window/destination.h"

#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class IdeasForYouView;
class HistoryPane;
class KeepWarmBoardSource;
class KeepWarmDetail;
class KeepWarmList;
class PaneDivider;
class PersonEditor;
class PersonActions;
class PersonPageView;
class EventMode;
class PeopleListView;
class SelectionSummaryView;
class QMimeData;
class PlaceholderPane;
class SourcesPage;
class SharePage;
class QStackedWidget;
class QToolButton;
class RootReactions;
class SheetPresenter;

class QSplitter;
class SetupList;
class Sidebar;
class CommandBarLayer;
class DoneNotice;

// The main window's content: the sidebar column and the detail column. The detail column shows the
// share page, the sources page, or the three-pane body (list pane, divider, detail pane), chosen
// from the workspace's place, draft and selection. It also carries the Back and Forward buttons,
// the hidden text-size key, the command bar layer, the sheets, the delete confirmation, the drop of
// files, links and text on the window, and the reactions that keep place, selection and sidebar in
// step. It sets no window size of its own.
class RootView : public QWidget
{
    Q_OBJECT

public:
    // What the detail column shows.
    enum class Body { sharePage, sourcesPage, threePane };
    enum class ListPane { keepWarmList, contactsList };
    enum class DetailPane { keepWarmDetail, contactEditor, selectionSummary, contactDetail, noSelection };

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
    PersonPageView *personPage() const { return m_personPage; }
    PersonActions *personActions() const { return m_personActions; }
    // The History section of the person page.
    HistoryPane *historyPane() const { return m_historyPane; }
    QToolButton *backButton() const { return m_back; }
    QToolButton *forwardButton() const { return m_forward; }
    QWidget *commandBarLayer() const;
    // What the command bar shows each time it opens, made by the application.
    void setCommandBarPanel(std::function<QWidget *(QWidget *parent)> factory);
    DoneNotice *doneNotice() const { return m_doneNotice; }
    // The person form, shown in the detail pane while the workspace holds a draft.
    PersonEditor *personEditor() const { return m_personEditor; }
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
    SetupList *setupList() const { return m_setupList; }
    bool showsSetupList() const;
    // The alert showing the last failed write's sentence, while it is open.
    QMessageBox *failureAlert() const { return m_failureAlert; }
    // The sidebar's width for a width chosen at text size 100%, at text scale `scale`.
    static int sidebarWidthFor(double baseWidth, double scale);
    // The detail column's least width: 420 points at text size 100%, grown with larger text up to 560.
    static constexpr double detailMinimum = 420;
    static int detailMinimumWidth(double scale);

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
    IdeasForYouView *ideasForYou() const { return m_ideasForYou; }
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
    void updateToolbar();
    void updateWindowTitle();
    void setUpIdeasForYou();
    void refreshIdeasForYou();
    void updateCommandBar();
    void fitSidebar();
    void countKeepWarmInTheSidebar();
    void fitPaneMinimums();
    void showFailure();
    void updateSetupList();
    void setUpPersonEditor();
    void updatePersonEditor();
    void savePerson();
    void pasteList();
    void setUpPersonPage();
    void setUpHistoryPane();
    void takeLogRequest();
    void setUpCircleSheet();
    void setUpImportSheet();
    void setUpSources(Store *store);
    void showPersonPage(const std::optional<Contact> &person);
    // Puts the question whether the page's hello went on the person page, or takes it away. A new
    // hand-off gets a new prompt, so its "Yes" waits its own second.
    void showHandoffPrompt(const std::optional<Handoffs::Handoff> &pending);
    void refreshPersonPage();
    void expireNewIdeas(const QList<Store::IdeaLine> &connections);
    void setUpPeopleList();
    void setUpSelectionSummary();

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    QString m_windowTitle;
    IdeasForYouView *m_ideasForYou = nullptr;
    RootReactions *m_reactions;
    QSplitter *m_split;
    Sidebar *m_sidebar;
    double m_sidebarBaseWidth = 230;
    QPointer<QMessageBox> m_failureAlert;
    SetupList *m_setupList = nullptr;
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
    PersonEditor *m_personEditor = nullptr;
    SelectionSummaryView *m_selectionSummary;
    KeepWarmDetail *m_keepWarmDetail;
    QToolButton *m_back;
    QToolButton *m_forward;
    CommandBarLayer *m_commandBar;
    DoneNotice *m_doneNotice;
    SheetPresenter *m_sheets;
    PersonPageView *m_personPage = nullptr;
    PersonActions *m_personActions = nullptr;
    HistoryPane *m_historyPane = nullptr;
    // The first new idea whose notice is timed now.
    QString m_newIdeasKey;
    std::unique_ptr<class WidgetFocusKeeper> m_focusKeeper;
    Body m_body = Body::sharePage;
    ListPane m_listPane = ListPane::contactsList;
    DetailPane m_detailPane = DetailPane::noSelection;
    std::optional<QString> m_listCircle;
};
