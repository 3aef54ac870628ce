/*
 * Assembles the main window's content and keeps its panes in step with the workspace. Changes in
 * the workspace or the store's network arrive as signals at updatePanes, which asks PaneChoice
 * what to show, records the answer in m_body, m_listPane, m_listCircle and m_detailPane, and
 * switches the stacks. The detail stack, the person form and the person page share one slot in the
 * three-pane row, swapped by hiding and showing. Widths follow a separate path: a text size change
 * refits the sidebar and the pane minimums, and a resize refits the minimums. The constructor
 * builds the presenters before its first updatePanes, which calls them.
 */
#include "window/views/rootview.h"

#include "history/automatichistory.h"
#include "history/eventmode.h"
#include "history/handoffs.h"
#include "keepwarm/board/keepwarmboardsource.h"
#include "keepwarm/linkedinreminder.h"
#include "keepwarm/views/keepwarmdetail.h"
#include "keepwarm/views/keepwarmlist.h"
#include "notes/notesintake.h"
#include "notes/views/notesofferview.h"
#include "people/views/peoplelistview.h"
#include "people/views/personeditor.h"
#include "people/views/personpageview.h"
#include "people/views/selectionsummaryview.h"
#include "platform/defaults.h"
#include "projects/views/projectdetail.h"
#include "share/views/sharepage.h"
#include "sources/views/sourcespage.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/onboarding.h"
#include "ui/textsize.h"
#include "ui/undo.h"
#include "window/rootreactions.h"
#include "window/views/backforwardbuttons.h"
#include "window/views/commandbarlayer.h"
#include "window/views/donenotice.h"
#include "window/views/eventmodeplace.h"
#include "window/views/failurealert.h"
#include "window/views/ideasforyoupresenter.h"
#include "window/views/ideasforyouview.h"
#include "window/views/panedivider.h"
#include "window/views/peoplerequests.h"
#include "window/views/personeditorpresenter.h"
#include "window/views/personpagepresenter.h"
#include "window/views/placeholderpane.h"
#include "window/views/setupsection.h"
#include "window/views/sheetpresenter.h"
#include "window/views/sidebar.h"
#include "window/views/sourcespagepresenter.h"
#include "window/views/widgetfocuskeeper.h"
#include "window/views/windowsheets.h"
#include "window/windowdrop.h"
#include "window/windowsharecontext.h"
#include "window/workspace.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Members initialise in the order the header declares them, so m_boardSource, whether given or
// made here, is settled before the Keep Warm list and detail receive it. The workspace must not be
// null; without a boardSource the store must not be null either, since the fallback source
// dereferences it.
RootView::RootView(Workspace *workspace, Store *store, KeepWarmBoardSource *boardSource, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_reactions(new RootReactions(workspace, store, &Defaults::standard(), this))
    , m_split(new QSplitter(Qt::Horizontal, this))
    , m_sidebar(new Sidebar(
          workspace, store, [this]() { return m_reactions->recents(); }, this))
    , m_failureAlert(new FailureAlert(workspace, this))
    , m_bodyStack(new QStackedWidget(this))
    , m_sharePage(new SharePage(&workspace->share(), windowShareContext(store, workspace), this))
    , m_sourcesPage(new SourcesPage(workspace, store, windowShareContext(store, workspace), this))
    , m_threePane(new QWidget(this))
    , m_listStack(new QStackedWidget(m_threePane))
    , m_listPlaceholder(new PlaceholderPane(m_listStack))
    , m_peopleList(new PeopleListView(store, m_listStack))
    , m_boardSource(boardSource ? boardSource
                                : new KeepWarmBoardSource(*store, AutomaticHistory::shared(),
                                    Handoffs::shared(), LinkedInReminder::shared(), this))
    , m_keepWarmList(new KeepWarmList(workspace, store, m_boardSource, m_listStack))
    , m_divider(new PaneDivider([workspace]() { return workspace->listWidth(); }, m_threePane))
    , m_detailStack(new QStackedWidget(m_threePane))
    , m_detailPlaceholder(new PlaceholderPane(m_detailStack))
    , m_selectionSummary(new SelectionSummaryView(store, m_detailStack))
    , m_keepWarmDetail(new KeepWarmDetail(workspace, store, m_boardSource, m_detailStack))
    , m_commandBar(new CommandBarLayer(workspace, this))
    , m_doneNotice(new DoneNotice(workspace, this))
    , m_sheets(new SheetPresenter(workspace, store, this))
    , m_peopleRequests(new PeopleRequests(workspace, store, this))
    , m_focusKeeper(std::make_unique<WidgetFocusKeeper>())
{
    setAcceptDrops(true);
    // The workspace gets a bare pointer while this view owns the keeper, so the destructor has to
    // take it back.
    workspace->setFocusKeeper(m_focusKeeper.get());
    workspace->setWelcomeShowing([]() { return Onboarding::shared().showsWelcome(); });
    m_reactions->setUndoStack(mainUndoStack());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The sidebar and the detail column share a splitter: the sidebar takes 200 to 300 points, and
    // its width grows and shrinks with the text size.
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    m_split->setStyleSheet(QStringLiteral("QSplitter::handle { background: palette(mid); }"));
    m_split->addWidget(m_sidebar);
    layout->addWidget(m_split);

    auto *detailColumn = new QWidget(this);
    auto *column = new QVBoxLayout(detailColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_backForward = new BackForwardButtons(workspace, detailColumn);
    column->addWidget(m_backForward);

    auto *three = new QHBoxLayout(m_threePane);
    three->setContentsMargins(0, 0, 0, 0);
    three->setSpacing(0);
    m_listStack->addWidget(m_listPlaceholder);
    m_listStack->addWidget(m_peopleList);
    m_listStack->addWidget(m_keepWarmList);
    three->addWidget(m_listStack);
    three->addWidget(m_divider);
    connect(m_divider, &PaneDivider::listWidthChosen, workspace, &Workspace::setListWidth);
    m_detailStack->addWidget(m_detailPlaceholder);
    m_detailStack->addWidget(m_selectionSummary);
    // The Keep Warm pane shows the projects' pages among its own.
    m_keepWarmDetail->setShareContext(windowShareContext(store, workspace));
    m_keepWarmDetail->setPageMaker(&ProjectDetail::makePage);
    m_detailStack->addWidget(m_keepWarmDetail);
    three->addWidget(m_detailStack, 1);
    setUpEventMode();
    m_peopleRequests->serve(m_peopleList);
    // A search that hides the one person selected takes their page away, and showing them again
    // brings it back.
    connect(m_peopleList, &PeopleListView::listedChanged, this, [this] {
        // Only a flip between hidden and shown works the panes out again; other changes to the
        // listed people leave the detail pane alone. Both m_body and m_listPane are tested because
        // m_listPane keeps its last value while the share or sources page is up.
        if (m_body == Body::threePane && m_listPane == ListPane::contactsList
            && selectedHiddenBySearch() != m_selectedHidden)
            updatePanes();
    });
    m_peopleRequests->serve(m_selectionSummary);
    // The person form and the person page take the detail pane's place while they show.
    auto *editor = new PersonEditor(m_threePane);
    editor->hide();
    three->addWidget(editor, 1);
    m_personEditor = new PersonEditorPresenter(workspace, store, editor, this);
    auto *page = new PersonPageView(m_threePane);
    page->hide();
    three->addWidget(page, 1);
    m_personPage = new PersonPagePresenter(workspace, store, page, this);
    connect(m_personPage, &PersonPagePresenter::changed, this, &RootView::refreshPersonPage);
    WindowSheets::install(m_sheets, m_personPage->actions());

    connect(m_sharePage, &SharePage::newFindRequested, workspace,
        [workspace](const QSet<QString> &keys) { workspace->newFind(keys, true); });
    new SourcesPagePresenter(workspace, store, m_sourcesPage, this);
    m_bodyStack->addWidget(m_sharePage);
    m_bodyStack->addWidget(m_sourcesPage);
    m_bodyStack->addWidget(m_threePane);
    column->addWidget(m_bodyStack, 1);
    m_split->addWidget(detailColumn);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    connect(m_split, &QSplitter::splitterMoved, this, [this]() {
        // A width the user chose, kept as a width at text size 100%.
        m_sidebarBaseWidth = m_sidebar->width() / TextSize::shared().scale();
    });
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &RootView::fitSidebar);
    fitSidebar();
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &RootView::fitPaneMinimums);
    // Has to follow the creation of both presenters, because it reaches the form and the page
    // through personEditor() and personPage().
    fitPaneMinimums();

    m_setupSection = new SetupSection(workspace, store, m_sidebar, this);

    // The braced list compiles only while these signals share one member pointer type, so a signal
    // with other parameters needs a connect of its own.
    for (auto signal :
        { &Workspace::destinationChanged, &Workspace::draftChanged, &Workspace::draftOriginalChanged,
            &Workspace::draftErrorChanged, &Workspace::selectedContactIdsChanged,
            &Workspace::listWidthChanged, &Workspace::keepWarmSelectionChanged })
        connect(workspace, signal, this, &RootView::updatePanes);
    // Someone shown from elsewhere is revealed in the people list, even when already selected there.
    connect(workspace, &Workspace::personRevealRequested, this, [this](qint64 id) {
        // Goes by the list pane the last updatePanes recorded, so a reveal that arrives while that
        // is still the Keep Warm list does nothing.
        if (m_listPane == ListPane::contactsList)
            m_peopleList->reveal(id);
    });
    connect(workspace, &Workspace::showsCommandBarChanged, this, &RootView::updateCommandBar);
    if (store)
        connect(store, &Store::networkChanged, this, &RootView::updatePanes);

    // The notes offer under the composer, while the find reads as notes.
    auto *offer = new NotesOfferView(store, workspace, NotesIntake::shared());
    m_sharePage->setNotesOffer(offer, [offer](const QString &text) { offer->setText(text); });
    auto *ideas = new IdeasForYouView;
    m_sharePage->setIdeasPanel(ideas);
    m_ideasForYou = new IdeasForYouPresenter(
        workspace, store, m_boardSource, ideas, [this] { return m_body == Body::sharePage; }, this);
    countKeepWarmInTheSidebar();
    connect(workspace, &Workspace::destinationChanged, this, &RootView::updateWindowTitle);
    connect(m_sharePage, &SharePage::titleChanged, this, &RootView::updateWindowTitle);

    // The connections above report only later changes, so the starting state is worked out by
    // hand. The first title is announced here, before an owner can have connected to
    // windowTitleTextChanged; an owner reads windowTitleText() once for itself.
    updatePanes();
    updateCommandBar();
    updateWindowTitle();
}

RootView::~RootView()
{
    // The workspace may be destroyed before the view, in which case the QPointer is null and there
    // is nothing to take back. The keeper itself is freed after this body has run, so the
    // workspace lets go of it first.
    if (m_workspace)
        m_workspace->setFocusKeeper(nullptr);
}

PersonPageView *RootView::personPage() const
{
    return m_personPage->page();
}

PersonActions *RootView::personActions() const
{
    return m_personPage->actions();
}

HistoryPane *RootView::historyPane() const
{
    return m_personPage->historyPane();
}

QToolButton *RootView::backButton() const
{
    return m_backForward->back();
}

QToolButton *RootView::forwardButton() const
{
    return m_backForward->forward();
}

PersonEditor *RootView::personEditor() const
{
    return m_personEditor->editor();
}

SetupList *RootView::setupList() const
{
    return m_setupSection->list();
}

bool RootView::showsSetupList() const
{
    return m_setupSection->shows();
}

QMessageBox *RootView::failureAlert() const
{
    return m_failureAlert->alert();
}

IdeasForYouView *RootView::ideasForYou() const
{
    return m_ideasForYou->view();
}

int RootView::sidebarWidthFor(double baseWidth, double scale)
{
    // A base width of 230 gives 276 at scale 1.2. At 1.5 the product is 345, which is cut to the
    // sidebar's maximum.
    return std::clamp(
        static_cast<int>(std::lround(baseWidth * scale)), Sidebar::minimumWidth, Sidebar::maximumWidth);
}

void RootView::fitSidebar()
{
    const int wanted = sidebarWidthFor(m_sidebarBaseWidth, TextSize::shared().scale());
    // The view's own width stands in while the splitter has none.
    const int total = m_split->width() > 0 ? m_split->width() : width();
    // With a total of 1000, a sidebar of 230 and a handle of 1, the detail column gets 769; the
    // floor of 0 covers a total too small for the sidebar. Setting sizes in code does not emit
    // splitterMoved, so a width clamped here never replaces the base width the user chose.
    m_split->setSizes({ wanted, std::max(0, total - wanted - m_split->handleWidth()) });
}

int RootView::detailMinimumWidth(double scale)
{
    // Up to a third wider: with the sidebar at its widest and the list at its least, the window's
    // first size still holds every pane at the largest text.
    return static_cast<int>(std::lround(detailMinimum * std::clamp(scale, 1.0, 4.0 / 3.0)));
}

QSize RootView::minimumSizeHint() const
{
    // Adds up the full widths for the current text size, not the reduced ones fitPaneMinimums may
    // have set for a narrow window. The list counts at the workspace's chosen width, or at the
    // standard width once the workspace is gone.
    const double scale = TextSize::shared().scale();
    const int list = qRound(m_workspace ? m_workspace->listWidth() : Workspace::standardListWidth);
    const int width = Sidebar::leastWidth(scale) + m_split->handleWidth() + list + m_divider->minimumWidth()
        + detailMinimumWidth(scale);
    return QSize(width, leastHeight);
}

void RootView::fitPaneMinimums()
{
    // The detail column keeps room for its text at any text size; the window grows to hold it.
    const double scale = TextSize::shared().scale();
    int sidebar = Sidebar::leastWidth(scale);
    int detail = detailMinimumWidth(scale);
    // A window its screen holds narrower than that (larger text on a small screen): the sidebar and
    // the detail column give way alike, down to their least widths at the usual text size, so what
    // they show wraps or elides inside the window rather than running past its edge. A window is
    // never held narrower than the usual least widths.
    const int list = qRound(m_workspace ? m_workspace->listWidth() : Workspace::standardListWidth);
    const int room = width() - m_split->handleWidth() - list - m_divider->minimumWidth();
    const int usual = Sidebar::minimumWidth + int(detailMinimum);
    // The panes give way only when the view sits inside another window, has a width, and lacks
    // room for both scaled minimums. The last test also keeps the divisor below above zero.
    if (!isWindow() && width() > 0 && room < sidebar + detail && sidebar + detail > usual) {
        // The share is the part of the growth beyond the usual widths that still fits. Take a
        // sidebar minimum of 200, so usual is 620, with scaled widths of 260 and 560 and a room of
        // 720: the share is 100 / 200 = 0.5, giving 230 and 490, which fill the room exactly.
        // Rounding down keeps the two from adding up to more than the room. With less room than
        // usual the share is 0 and both panes stop at their usual least widths.
        const double share = std::clamp(double(room - usual) / double(sidebar + detail - usual), 0.0, 1.0);
        sidebar = Sidebar::minimumWidth + int(std::floor((sidebar - Sidebar::minimumWidth) * share));
        detail = int(detailMinimum) + int(std::floor((detail - int(detailMinimum)) * share));
    }
    m_sidebar->setMinimumWidth(sidebar);
    // The three widgets take turns in the same slot, so they need the same minimum; otherwise
    // swapping them would change the least width of the row.
    for (QWidget *pane : { static_cast<QWidget *>(m_detailStack), static_cast<QWidget *>(personEditor()),
             static_cast<QWidget *>(personPage()) })
        pane->setMinimumWidth(detail);
}

void RootView::setCommandBarPanel(std::function<QWidget *(QWidget *parent)> factory)
{
    m_commandBar->setPanelFactory(std::move(factory));
}

QWidget *RootView::commandBarLayer() const
{
    return m_commandBar;
}

void RootView::updateCommandBar()
{
    const bool shows = m_workspace->showsCommandBar();
    // The layer belongs to no layout, so its geometry is set by hand, here and in resizeEvent. It
    // is raised on each opening to lie above its sibling widgets, and takes the focus so that keys
    // reach it.
    m_commandBar->setGeometry(rect());
    m_commandBar->setVisible(shows);
    if (shows) {
        m_commandBar->raise();
        m_commandBar->setFocus(Qt::OtherFocusReason);
    }
}

void RootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_commandBar->setGeometry(rect());
    fitPaneMinimums();
}

void RootView::updatePanes()
{
    // Runs ahead of the early returns below, so the person form is updated even when the share or
    // sources page is about to show.
    m_personEditor->update();
    PaneChoice choice = PaneChoice::of(*m_workspace, m_store ? m_store->network().get() : nullptr);
    m_body = choice.body;
    if (m_body == Body::sharePage) {
        showPersonPage(std::nullopt);
        m_bodyStack->setCurrentWidget(m_sharePage);
        // The presenter is made near the end of the constructor, after the signals that lead here
        // are connected, so it can still be null.
        if (m_ideasForYou)
            m_ideasForYou->refresh();
        // Leaves m_listPane, m_listCircle and m_detailPane at their last three-pane values; they
        // describe what is on screen only while m_body is threePane.
        return;
    }
    if (m_body == Body::sourcesPage) {
        showPersonPage(std::nullopt);
        m_bodyStack->setCurrentWidget(m_sourcesPage);
        return;
    }
    m_bodyStack->setCurrentWidget(m_threePane);
    m_listStack->setFixedWidth(qRound(m_workspace->listWidth()));

    m_listPane = choice.listPane;
    m_listCircle = choice.listCircle;
    m_listPlaceholder->setContent(choice.list.symbol, choice.list.title, choice.list.description);
    const bool keepWarm = m_listPane == ListPane::keepWarmList;
    m_listStack->setCurrentWidget(keepWarm ? static_cast<QWidget *>(m_keepWarmList) : m_peopleList);
    if (!keepWarm) {
        m_peopleList->setCircle(m_listCircle);
        m_peopleList->setSelectedIds(m_workspace->selectedContactIds());
    }
    // The list may have cleared its search for someone chosen elsewhere: whom it hides is read now.
    m_selectedHidden = !keepWarm && selectedHiddenBySearch();
    // The second pass lets PaneChoice know whom the search hides, which could not be asked before
    // the list had its circle and selection. Only the detail side of the new answer is used: the
    // detail pane, its placeholder words and the person. The body and the list side stand as the
    // first pass set them.
    if (m_selectedHidden)
        choice = PaneChoice::of(*m_workspace, m_store ? m_store->network().get() : nullptr,
            [this](qint64 id) { return m_peopleList->hidesBySearch(id); });

    m_detailPane = choice.detailPane;
    m_detailPlaceholder->setContent(choice.detail.symbol, choice.detail.title, choice.detail.description);
    if (m_detailPane == DetailPane::selectionSummary)
        m_selectionSummary->setSelection(m_workspace->selectedContactIds(), m_listCircle);
    else
        m_selectionSummary->setSelection({}, std::nullopt);
    // The person page and the form have no page in this stack, so both cases fall through to the
    // placeholder. It stays covered, as the stack is hidden for them, unless the person page was
    // chosen without a person to show.
    m_detailStack->setCurrentWidget(m_detailPane == DetailPane::selectionSummary
            ? static_cast<QWidget *>(m_selectionSummary)
            : m_detailPane == DetailPane::keepWarmDetail ? static_cast<QWidget *>(m_keepWarmDetail)
                                                         : m_detailPlaceholder);
    const bool editing = m_detailPane == DetailPane::contactEditor;
    // Hide before showing: both at once would widen the window's least width for a moment.
    if (editing) {
        m_detailStack->hide();
        personEditor()->show();
    } else {
        personEditor()->hide();
        m_detailStack->show();
    }
    // Comes last because the stack has just been shown again above, and showing a person has to
    // hide it.
    showPersonPage(m_detailPane == DetailPane::contactDetail ? choice.person : std::nullopt);
}

bool RootView::selectedHiddenBySearch() const
{
    const QSet<qint64> selected = m_workspace->selectedContactIds();
    // The size test guards the dereference, since an empty set has no first element to read. Two
    // or more selected people count as not hidden, even if the search hides each of them.
    return selected.size() == 1 && m_peopleList->hidesBySearch(*selected.cbegin());
}

void RootView::showPersonPage(const std::optional<Contact> &person)
{
    // The page takes the detail pane's place.
    if (person)
        m_detailStack->hide();
    m_personPage->show(person);
}

void RootView::refreshPersonPage()
{
    // Takes the whole route through updatePanes, so the page is given the person PaneChoice finds
    // now and not the copy it was last shown with.
    if (m_detailPane == DetailPane::contactDetail)
        updatePanes();
}

void RootView::setUpEventMode()
{
    m_eventMode = new EventMode(m_store, &Defaults::standard(), this);
    // The events under way come from the automatic history's calendar reads.
    AutomaticHistory &history = AutomaticHistory::shared();
    // Seeds the mode with the present value, because the signal connected next tells only of later
    // changes. Passing the mode as the connection's context ends the connection when the mode is
    // destroyed.
    m_eventMode->setHappening(history.happening());
    connect(&history, &AutomaticHistory::happeningChanged, m_eventMode,
        [mode = m_eventMode, &history] { mode->setHappening(history.happening()); });
    placeEventMode(m_eventMode, m_peopleList, m_workspace);
}

QString RootView::detailPaneTitle() const
{
    if (m_body == Body::sharePage)
        return m_sharePage->title();
    return m_body == Body::threePane ? m_detailPlaceholder->title()
                                     : static_cast<PlaceholderPane *>(m_bodyStack->currentWidget())->title();
}

void RootView::countKeepWarmInTheSidebar()
{
    if (!m_boardSource)
        return;
    // The Keep Warm row counts who is going cold, shown also when nobody is, with the board's summary
    // as its tooltip.
    QPointer<KeepWarmBoardSource> source = m_boardSource;
    m_sidebar->keepWarmCount = [source]() -> std::pair<qint64, QString> {
        if (!source)
            return { 0, QString() };
        // The sidebar draws again when a newer board is handed over.
        const KeepWarmBoard board = source->latestBoard();
        return { board.cold.size(), board.summary() };
    };
    // A new board only schedules a refresh; the count is read through the function above when the
    // sidebar asks for it.
    connect(m_boardSource, &KeepWarmBoardSource::boardChanged, m_sidebar, &Sidebar::scheduleRefresh);
    m_sidebar->scheduleRefresh();
}

QString RootView::windowTitleText() const
{
    const std::optional<Destination> place = m_workspace ? m_workspace->destination() : std::nullopt;
    // With no place, or on the share and find places, the title follows the share page, which is
    // why its titleChanged also leads to updateWindowTitle.
    if (!place || place->is(Destination::Kind::share) || place->is(Destination::Kind::find)) {
        const QString title = m_sharePage->title();
        return title.isEmpty() ? tr("Velka") : title;
    }
    switch (place->kind()) {
    case Destination::Kind::keepWarm:
    case Destination::Kind::project:
        return tr("Keep Warm");
    case Destination::Kind::sources:
        return tr("Sources");
    case Destination::Kind::circle:
        // The circle's name exactly as the person holds it.
        return place->text();
    default:
        return tr("Contacts");
    }
}

void RootView::updateWindowTitle()
{
    const QString title = windowTitleText();
    if (title == m_windowTitle)
        return;
    // Stored before the signal goes out, so a slot that leads back here with the same title stops
    // at the comparison above.
    m_windowTitle = title;
    Q_EMIT windowTitleTextChanged(title);
}

int RootView::listPaneWidth() const
{
    return m_listStack->width();
}

bool RootView::acceptDrop(const QMimeData *mime)
{
    const WindowDrop drop = WindowDrop::of(mime);
    if (!drop.accepted)
        return false;
    // Handed over after the drop has finished, so an import sheet opens over a settled window.
    QPointer<Workspace> workspace = m_workspace;
    // Returning true means the delivery is queued, not done. With the view as context, Qt drops
    // the queued call if the view is destroyed first, and the guarded pointer covers a workspace
    // that goes away in the meantime.
    QMetaObject::invokeMethod(
        this,
        [workspace, drop]() {
            if (workspace)
                drop.deliver(*workspace);
        },
        Qt::QueuedConnection);
    return true;
}

void RootView::dragEnterEvent(QDragEnterEvent *event)
{
    // A broad test that lets in any links or text. WindowDrop decides at the drop itself, so a
    // drag welcomed here can still be turned down there.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void RootView::dropEvent(QDropEvent *event)
{
    if (acceptDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

#include "moc_rootview.cpp"
