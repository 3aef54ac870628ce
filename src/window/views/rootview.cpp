#include "window/views/rootview.h"

#include "commands/recentfinds.h"
#include "commands/sidebarpins.h"
#include "history/automatichistory.h"
#include "history/eventmode.h"
#include "history/handoffs.h"
#include "history/views/handoffprompt.h"
#include "history/views/historypane.h"
#include "import/views/importsheetview.h"
#include "keepwarm/board/keepwarmboardsource.h"
#include "keepwarm/linkedinreminder.h"
#include "keepwarm/views/keepwarmdetail.h"
#include "keepwarm/views/keepwarmlist.h"
#include "notes/notesintake.h"
#include "notes/views/notesofferview.h"
#include "people/peopleselection.h"
#include "people/personform.h"
#include "people/views/circlesheet.h"
#include "people/views/peoplelistview.h"
#include "people/views/personeditor.h"
#include "people/views/personpageview.h"
#include "people/views/selectionsummaryview.h"
#include "platform/clock.h"
#include "platform/whenfinished.h"
#include "projects/projectdrop.h"
#include "projects/views/projectdetail.h"
#include "share/sharelog.h"
#include "share/views/sharepage.h"
#include "sources/sourcesreader.h"
#include "sources/views/managesourcespresenter.h"
#include "sources/views/sourcespage.h"
#include "sources/views/startercatalogview.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/onboarding.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/undo.h"
#include "ui/views/appfonts.h"
#include "ui/views/setuplist.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "ui/views/welcomesheet.h"
#include "window/peopleactions.h"
#include "window/personactions.h"
#include "window/personsave.h"
#include "window/pinning.h"
#include "window/rootreactions.h"
#include "window/views/commandbarlayer.h"
#include "window/views/donenotice.h"
#include "window/views/eventmodeplace.h"
#include "window/views/ideasforyouview.h"
#include "window/views/panedivider.h"
#include "window/views/placeholderpane.h"
#include "window/views/sheetpresenter.h"
#include "window/views/sidebar.h"
#include "window/windowdrop.h"
#include "window/workspace.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/defaults.h"
#include "ui/views/plainmessagebox.h"

#include <algorithm>
#include <array>
#include <cmath>

// Gives the focus back to the view that had it before the command bar opened, and checks three
// more times shortly afterwards that it kept it.
class WidgetFocusKeeper : public Workspace::FocusKeeper
{
public:
    QObject *focusedView() const override
    {
        QWidget *window = QApplication::activeWindow();
        return window ? window->focusWidget() : nullptr;
    }

    bool refocus(QObject *view) override
    {
        auto *widget = qobject_cast<QWidget *>(view);
        if (!widget || !widget->window() || !widget->isVisible())
            return false;
        widget->setFocus(Qt::OtherFocusReason);
        return true;
    }

    void handFocusBack(QObject *view, Workspace *workspace) override
    {
        auto *widget = qobject_cast<QWidget *>(view);
        if (!widget)
            return;
        check(QPointer<QWidget>(widget), QPointer<QWidget>(widget->window()), QPointer<Workspace>(workspace),
            0);
    }

private:
    static void check(
        QPointer<QWidget> view, QPointer<QWidget> window, QPointer<Workspace> workspace, int round)
    {
        static constexpr std::array delays { 120, 250, 450 };
        if (!workspace)
            return;
        if (round >= int(delays.size()) || !view || !view->isVisible() || view->window() != window) {
            // Nothing holds the focus after the checks: ask the list on screen to take it.
            if (window && workspace && !window->focusWidget())
                workspace->setListWantsFocus(true);
            return;
        }
        workspace->neighbours().later(std::chrono::milliseconds(delays[round]), workspace, [=]() {
            if (view && window && !window->focusWidget())
                view->setFocus(Qt::OtherFocusReason);
            check(view, window, workspace, round + 1);
        });
    }
};

// The share page's writes: the window's store and hand-offs, each logged send one step on the
// window's undo stack, a failed write's sentence shown by the window. Finds are ranked with the
// ranking index of the store's ideas.
static ShareContext shareContext(Store *store, Workspace *workspace)
{
    ShareContext context;
    context.store = store;
    context.handoffs = &Handoffs::shared();
    context.index = ShareContext::rankingOf(store);
    context.registerUndo = [](const QString &name, std::function<void()> redo, std::function<void()> undo,
                               const QString &secondName) {
        pushTwoWayUndo(mainUndoStack(), name, std::move(redo), std::move(undo), secondName);
    };
    context.failed = [workspace = QPointer<Workspace>(workspace)](const QString &sentence) {
        qCWarning(lcShare) << "share write failed:" << sentence;
        if (workspace)
            workspace->setFailureNotice(sentence);
    };
    return context;
}

RootView::RootView(Workspace *workspace, Store *store, KeepWarmBoardSource *boardSource, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_reactions(new RootReactions(workspace, store, &Defaults::standard(), this))
    , m_split(new QSplitter(Qt::Horizontal, this))
    , m_sidebar(new Sidebar(
          workspace, store, [this]() { return m_reactions->recents(); }, this))
    , m_bodyStack(new QStackedWidget(this))
    , m_sharePage(new SharePage(&workspace->share(), shareContext(store, workspace), this))
    , m_sourcesPage(new SourcesPage(workspace, store, shareContext(store, workspace), this))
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
    , m_back(new QToolButton(this))
    , m_forward(new QToolButton(this))
    , m_commandBar(new CommandBarLayer(workspace, this))
    , m_doneNotice(new DoneNotice(workspace, this))
    , m_sheets(new SheetPresenter(workspace, store, this))
    , m_focusKeeper(std::make_unique<WidgetFocusKeeper>())
{
    setAcceptDrops(true);
    workspace->setFocusKeeper(m_focusKeeper.get());
    workspace->setWelcomeShowing([]() { return Onboarding::shared().showsWelcome(); });
    m_sheets->setWelcome([]() { return Onboarding::shared().showsWelcome(); });
    connect(m_sheets, &SheetPresenter::welcomeClosed, &Onboarding::shared(),
        [] { Onboarding::shared().setShowsWelcome(false); });
    connect(&Onboarding::shared(), &Onboarding::showsWelcomeChanged, m_sheets, &SheetPresenter::update);
    // The welcome sheet is its own dialog; the presenter's dialog carries it as plain content.
    m_sheets->setBuilder(
        SheetPresenter::Sheet::welcomeSheet, [](QDialog *dialog, Workspace *workspace, Store *store) {
            // The line about the made-up people follows the people while the welcome is up.
            const auto samples = [store]() {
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
            if (store)
                QObject::connect(store, &Store::networkChanged, welcome,
                    [welcome, samples]() { welcome->setSampleCount(samples()); });
            welcome->setWindowFlags(Qt::Widget);
            auto *content = new QVBoxLayout(dialog);
            content->setContentsMargins(0, 0, 0, 0);
            content->addWidget(welcome);
            QObject::connect(welcome, &QDialog::finished, dialog, &QDialog::done);
        });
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
    auto *toolbar = new QWidget(detailColumn);
    auto *tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(8, 6, 8, 6);
    tools->setSpacing(2);
    m_back->setIcon(
        symbolIcon(QStringLiteral("chevron.left"), [this] { return textColor(TextStyle::primary, this); }));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setToolTip(QStringLiteral("Back ") + shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)));
    m_back->setAutoRaise(true);
    m_forward->setIcon(
        symbolIcon(QStringLiteral("chevron.right"), [this] { return textColor(TextStyle::primary, this); }));
    m_forward->setAccessibleName(QStringLiteral("Forward"));
    m_forward->setToolTip(
        QStringLiteral("Forward ") + shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_BracketRight)));
    m_forward->setAutoRaise(true);
    tools->addWidget(m_back);
    tools->addWidget(m_forward);
    tools->addStretch(1);
    column->addWidget(toolbar);
    connect(
        m_back, &QToolButton::clicked, this, [workspace]() { workspace->step(Workspace::Direction::back); });
    connect(m_forward, &QToolButton::clicked, this,
        [workspace]() { workspace->step(Workspace::Direction::forward); });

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
    m_keepWarmDetail->setShareContext(shareContext(store, workspace));
    m_keepWarmDetail->setPageMaker(&ProjectDetail::makePage);
    m_detailStack->addWidget(m_keepWarmDetail);
    three->addWidget(m_detailStack, 1);
    setUpPeopleList();
    setUpSelectionSummary();
    setUpPersonEditor();
    setUpPersonPage();
    setUpCircleSheet();
    setUpImportSheet();

    connect(m_sharePage, &SharePage::newFindRequested, workspace,
        [workspace](const QSet<QString> &keys) { workspace->newFind(keys, true); });
    // The Sources page's list is as wide as the other lists: it has a divider of its own on the
    // same width.
    auto *sourcesDivider = new PaneDivider([workspace]() { return workspace->listWidth(); }, m_sourcesPage);
    connect(sourcesDivider, &PaneDivider::listWidthChosen, workspace, &Workspace::setListWidth);
    m_sourcesPage->setDivider(sourcesDivider);
    if (store)
        setUpSources(store);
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
    fitPaneMinimums();

    // The setup checklist: the sidebar's second section while a listed step is still open.
    QPointer<Store> weakStore(store);
    m_setupList = new SetupList(Onboarding::shared(),
        [weakStore]() { return weakStore ? weakStore->network()->contacts : QList<Contact>(); });
    SetupActions *setup = m_setupList->actions();
    connect(setup, &SetupActions::importRequested, workspace, [workspace] { workspace->setImporting(true); });
    connect(setup, &SetupActions::settingsRequested, workspace, [workspace](SetupActions::SettingsTab tab) {
        workspace->setSettingsTab(
            tab == SetupActions::SettingsTab::keepWarm ? SettingsTab::keepWarm : SettingsTab::aiApps);
    });
    connect(setup, &SetupActions::messagesRequested, this, [this](std::function<void()> finished) {
        whenFinished(AutomaticHistory::shared().setMessages(true), this, [finished](const QFuture<void> &) {
            if (finished)
                finished();
        });
    });
    connect(setup, &SetupActions::intelligenceSettingsRequested, this, [] { OnDeviceModel::openSettings(); });
    m_sidebar->setSecondSection(m_setupList, [this]() { return showsSetupList(); });
    for (auto signal : { &Onboarding::showsListChanged, &Onboarding::skippedChanged,
             &Onboarding::triedCaptureChanged, &Onboarding::versionChanged })
        connect(&Onboarding::shared(), signal, this, &RootView::updateSetupList);
    if (store) {
        connect(store, &Store::networkChanged, this, &RootView::updateSetupList);
        connect(store, &Store::loadedChanged, this, &RootView::updateSetupList);
    }
    updateSetupList();

    for (auto signal :
        { &Workspace::destinationChanged, &Workspace::draftChanged, &Workspace::draftOriginalChanged,
            &Workspace::draftErrorChanged, &Workspace::selectedContactIdsChanged,
            &Workspace::listWidthChanged, &Workspace::keepWarmSelectionChanged })
        connect(workspace, signal, this, &RootView::updatePanes);
    // Someone shown from elsewhere is revealed in the people list, even when already selected there.
    connect(workspace, &Workspace::personRevealRequested, this, [this](qint64 id) {
        if (m_listPane == ListPane::contactsList)
            m_peopleList->reveal(id);
    });
    connect(workspace, &Workspace::backStackChanged, this, &RootView::updateToolbar);
    connect(workspace, &Workspace::forwardStackChanged, this, &RootView::updateToolbar);
    connect(workspace, &Workspace::showsCommandBarChanged, this, &RootView::updateCommandBar);
    connect(workspace, &Workspace::failureNoticeChanged, this, &RootView::showFailure);
    if (store)
        connect(store, &Store::networkChanged, this, &RootView::updatePanes);

    setUpIdeasForYou();
    connect(workspace, &Workspace::destinationChanged, this, &RootView::updateWindowTitle);
    connect(m_sharePage, &SharePage::titleChanged, this, &RootView::updateWindowTitle);

    updatePanes();
    updateToolbar();
    updateCommandBar();
    updateWindowTitle();
}

RootView::~RootView()
{
    if (m_workspace)
        m_workspace->setFocusKeeper(nullptr);
}

int RootView::sidebarWidthFor(double baseWidth, double scale)
{
    return std::clamp(
        static_cast<int>(std::lround(baseWidth * scale)), Sidebar::minimumWidth, Sidebar::maximumWidth);
}

void RootView::fitSidebar()
{
    const int wanted = sidebarWidthFor(m_sidebarBaseWidth, TextSize::shared().scale());
    const int total = m_split->width() > 0 ? m_split->width() : width();
    m_split->setSizes({ wanted, std::max(0, total - wanted - m_split->handleWidth()) });
}

int RootView::detailMinimumWidth(double scale)
{
    // Up to a third wider: with the sidebar at its widest and the list at its least, the window's
    // first size still holds every pane at the largest text.
    return static_cast<int>(std::lround(detailMinimum * std::clamp(scale, 1.0, 4.0 / 3.0)));
}

void RootView::fitPaneMinimums()
{
    // The detail column keeps room for its text at any text size; the window grows to hold it.
    const int minimum = detailMinimumWidth(TextSize::shared().scale());
    for (QWidget *pane : { static_cast<QWidget *>(m_detailStack), static_cast<QWidget *>(m_personEditor),
             static_cast<QWidget *>(m_personPage) }) {
        if (pane)
            pane->setMinimumWidth(minimum);
    }
}

bool RootView::showsSetupList() const
{
    if (!m_store || !m_store->isLoaded())
        return false;
    const Onboarding &onboarding = Onboarding::shared();
    return SetupList::shouldShow(onboarding, onboarding.checkProgress(m_store->network()->contacts));
}

void RootView::updateSetupList()
{
    if (showsSetupList())
        m_setupList->refresh();
    m_sidebar->scheduleRefresh();
}

void RootView::showFailure()
{
    const std::optional<QString> sentence = m_workspace ? m_workspace->failureNotice() : std::nullopt;
    if (!sentence)
        return;
    m_workspace->setFailureNotice(std::nullopt);
    if (m_failureAlert)
        m_failureAlert->close();
    auto *alert
        = new QMessageBox(QMessageBox::Warning, QStringLiteral("Velka"), *sentence, QMessageBox::Ok, this);
    plainMessageBox(alert);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    m_failureAlert = alert;
    alert->open();
}

void RootView::setCommandBarPanel(std::function<QWidget *(QWidget *parent)> factory)
{
    m_commandBar->setPanelFactory(std::move(factory));
}

QWidget *RootView::commandBarLayer() const
{
    return m_commandBar;
}

void RootView::updateToolbar()
{
    m_back->setEnabled(!m_workspace->backStack().isEmpty());
    m_forward->setEnabled(!m_workspace->forwardStack().isEmpty());
}

void RootView::updateCommandBar()
{
    const bool shows = m_workspace->showsCommandBar();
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
}

void RootView::updatePanes()
{
    updatePersonEditor();
    const std::optional<Destination> place = m_workspace->destination();
    const auto is = [&](Destination::Kind kind) { return place && place->is(kind); };

    if (!place || is(Destination::Kind::Share) || is(Destination::Kind::Find)) {
        showPersonPage(std::nullopt);
        m_body = Body::sharePage;
        m_bodyStack->setCurrentWidget(m_sharePage);
        refreshIdeasForYou();
        return;
    }
    if (is(Destination::Kind::Sources)) {
        showPersonPage(std::nullopt);
        m_body = Body::sourcesPage;
        m_bodyStack->setCurrentWidget(m_sourcesPage);
        return;
    }
    m_body = Body::threePane;
    m_bodyStack->setCurrentWidget(m_threePane);
    m_listStack->setFixedWidth(qRound(m_workspace->listWidth()));

    const bool keepWarm = is(Destination::Kind::KeepWarm) || is(Destination::Kind::Project);
    m_listCircle.reset();
    if (keepWarm) {
        m_listPane = ListPane::keepWarmList;
        m_listPlaceholder->setContent(QStringLiteral("flame"), QStringLiteral("Keep Warm"));
    } else {
        m_listPane = ListPane::contactsList;
        if (is(Destination::Kind::Circle))
            m_listCircle = place->text();
        m_listPlaceholder->setContent(QStringLiteral("person.crop.rectangle.stack"),
            m_listCircle ? *m_listCircle : QStringLiteral("Contacts"));
    }
    m_listStack->setCurrentWidget(keepWarm ? static_cast<QWidget *>(m_keepWarmList) : m_peopleList);
    if (!keepWarm) {
        m_peopleList->setCircle(m_listCircle);
        m_peopleList->setSelectedIds(m_workspace->selectedContactIds());
    }

    const QSet<qint64> selected = m_workspace->selectedContactIds();
    std::optional<Contact> person;
    if (selected.size() == 1 && m_store)
        person = m_store->network()->contact(*selected.cbegin());

    if (keepWarm) {
        m_detailPane = DetailPane::keepWarmDetail;
        m_detailPlaceholder->setContent(QStringLiteral("flame"), QStringLiteral("Keep Warm"));
    } else if (const auto draft = m_workspace->draft()) {
        m_detailPane = DetailPane::contactEditor;
        m_detailPlaceholder->setContent(QStringLiteral("person.crop.circle"),
            m_workspace->draftOriginal() ? draft->fullName() : QStringLiteral("New Person"));
    } else if (selected.size() >= 2) {
        m_detailPane = DetailPane::selectionSummary;
        m_detailPlaceholder->setContent(
            QStringLiteral("person.2"), QString::number(selected.size()) + QStringLiteral(" People"));
        m_selectionSummary->setSelection(selected, m_listCircle);
    } else if (person) {
        m_detailPane = DetailPane::contactDetail;
        m_detailPlaceholder->setContent(QStringLiteral("person.crop.circle"), person->fullName());
    } else {
        m_detailPane = DetailPane::noSelection;
        m_detailPlaceholder->setContent(QStringLiteral("person.crop.circle"), QStringLiteral("No Selection"),
            QStringLiteral("Pick someone to see where you met and everything you’ve "
                           "talked about."));
    }
    if (m_detailPane != DetailPane::selectionSummary)
        m_selectionSummary->setSelection({}, std::nullopt);
    m_detailStack->setCurrentWidget(m_detailPane == DetailPane::selectionSummary
            ? static_cast<QWidget *>(m_selectionSummary)
            : m_detailPane == DetailPane::keepWarmDetail ? static_cast<QWidget *>(m_keepWarmDetail)
                                                         : m_detailPlaceholder);
    const bool editing = m_detailPane == DetailPane::contactEditor;
    // Hide before showing: both at once would widen the window's least width for a moment.
    if (editing) {
        m_detailStack->hide();
        m_personEditor->show();
    } else {
        m_personEditor->hide();
        m_detailStack->show();
    }
    showPersonPage(m_detailPane == DetailPane::contactDetail ? person : std::nullopt);
}

void RootView::setUpPeopleList()
{
    PeopleListView *list = m_peopleList;
    QPointer<Workspace> w = m_workspace;
    QPointer<Store> store = m_store;
    const auto context = [w, store]() { return PeopleActions::context(w, store); };

    m_eventMode = new EventMode(m_store, &Defaults::standard(), this);
    // The events under way come from the automatic history's calendar reads.
    AutomaticHistory &history = AutomaticHistory::shared();
    m_eventMode->setHappening(history.happening());
    connect(&history, &AutomaticHistory::happeningChanged, m_eventMode,
        [mode = m_eventMode, &history] { mode->setHappening(history.happening()); });
    placeEventMode(m_eventMode, list, m_workspace);

    list->setPinnedCheck(
        [store](qint64 id) { return store && pinnedItems(*store->network()).contains(Pin::person(id)); });
    list->setDropHandlers([w](const QUrl &file) { return w && w->openImport(file); },
        [w](const QUrl &link, qint64 id) {
            if (w)
                w->shareLinkJustFor(link, id);
        });
    connect(list, &PeopleListView::selectionEdited, this, [w](const QSet<qint64> &ids) {
        if (w)
            w->setSelectedContactIds(ids);
    });
    connect(
        list, &PeopleListView::newContactRequested, this, [w, store](const std::optional<QString> &circle) {
            if (w && store)
                PeopleActions::newContact(w, store, mainUndoStack(), circle);
        });
    connect(list, &PeopleListView::editRequested, this, [w, store](qint64 id) {
        if (w && store)
            PeopleActions::edit(w, store, mainUndoStack(), id);
    });
    connect(list, &PeopleListView::importRequested, this, [w]() {
        if (w)
            w->setImporting(true);
    });
    connect(list, &PeopleListView::addPeopleRequested, this, [w](const QString &circle) {
        if (w)
            w->setCircleRequest(CircleRequest { QUuid::createUuid(), circle, {} });
    });
    connect(list, &PeopleListView::newCircleRequested, this, [w](const QSet<qint64> &ids) {
        if (w)
            w->setCircleRequest(CircleRequest { QUuid::createUuid(), QString(), ids });
    });
    connect(list, &PeopleListView::shareWithCircleRequested, this, [w](const QString &circle) {
        if (!w)
            return;
        w->share().clear();
        w->share().setCircle(circle);
        w->setDestination(Destination::share());
        w->setListWantsFocus(true);
    });
    connect(list, &PeopleListView::addToCircleRequested, this,
        [context](const QSet<qint64> &ids, const QString &circle) {
            PeopleSelection::addToCircle(ids, circle, context());
        });
    connect(list, &PeopleListView::removeFromCircleRequested, this,
        [context](const QSet<qint64> &ids, const QString &circle) {
            PeopleSelection::removeFromCircle(ids, circle, context());
        });
    connect(list, &PeopleListView::cadenceRequested, this,
        [context](const QSet<qint64> &ids, int days) { PeopleSelection::setCadence(ids, days, context()); });
    connect(list, &PeopleListView::addToProjectRequested, this,
        [w, store](const QSet<qint64> &ids, qint64 projectId) {
            if (!store)
                return;
            for (const Project &project : store->network()->projects) {
                if (project.id == projectId)
                    addPeopleToProject(ids, project, store, w, mainUndoStack());
            }
        });
    connect(
        list, &PeopleListView::pinRequested, this, [w, store](qint64 id, const QString &name, bool pinned) {
            if (store)
                setPinned(
                    Pin::person(id), name, pinned, store, mainUndoStack(), [w](const QString &sentence) {
                        if (w)
                            w->setFailureNotice(sentence);
                    });
        });
    connect(list, &PeopleListView::deleteConfirmed, this, [w, context](const QList<Contact> &people) {
        PeopleSelection::deletePeople(people, context(), PeopleActions::deleteHost(w));
    });
    connect(m_workspace, &Workspace::listWantsFocusChanged, this, [this]() {
        if (!m_workspace->listWantsFocus() || !m_peopleList->isVisible())
            return;
        m_workspace->setListWantsFocus(false);
        m_peopleList->listView()->setFocus(Qt::OtherFocusReason);
    });
}

void RootView::setUpSelectionSummary()
{
    SelectionSummaryView *summary = m_selectionSummary;
    QPointer<Workspace> w = m_workspace;
    QPointer<Store> store = m_store;
    const auto context = [w, store]() { return PeopleActions::context(w, store); };
    connect(summary, &SelectionSummaryView::addToCircleRequested, this,
        [context](const QSet<qint64> &ids, const QString &circle) {
            PeopleSelection::addToCircle(ids, circle, context());
        });
    connect(summary, &SelectionSummaryView::removeFromCircleRequested, this,
        [context](const QSet<qint64> &ids, const QString &circle) {
            PeopleSelection::removeFromCircle(ids, circle, context());
        });
    connect(summary, &SelectionSummaryView::cadenceRequested, this,
        [context](const QSet<qint64> &ids, int days) { PeopleSelection::setCadence(ids, days, context()); });
    connect(summary, &SelectionSummaryView::newCircleRequested, this, [w](const QSet<qint64> &ids) {
        if (w)
            w->setCircleRequest(CircleRequest { QUuid::createUuid(), QString(), ids });
    });
    connect(summary, &SelectionSummaryView::addToProjectRequested, this,
        [w, store](const QSet<qint64> &ids, qint64 projectId) {
            if (!store)
                return;
            for (const Project &project : store->network()->projects) {
                if (project.id == projectId)
                    addPeopleToProject(ids, project, store, w, mainUndoStack());
            }
        });
    connect(
        summary, &SelectionSummaryView::deleteConfirmed, this, [w, context](const QList<Contact> &people) {
            PeopleSelection::deletePeople(people, context(), PeopleActions::deleteHost(w));
        });
}

QString RootView::detailPaneTitle() const
{
    if (m_body == Body::sharePage)
        return m_sharePage->title();
    return m_body == Body::threePane ? m_detailPlaceholder->title()
                                     : static_cast<PlaceholderPane *>(m_bodyStack->currentWidget())->title();
}

void RootView::setUpIdeasForYou()
{
    // The notes offer under the composer, while the find reads as notes.
    auto *offer = new NotesOfferView(m_store, m_workspace, NotesIntake::shared());
    m_sharePage->setNotesOffer(offer, [offer](const QString &text) { offer->setText(text); });

    m_ideasForYou = new IdeasForYouView;
    m_sharePage->setIdeasPanel(m_ideasForYou);
    QPointer<Workspace> workspace = m_workspace;
    connect(m_ideasForYou, &IdeasForYouView::ideaChosen, this, [this, workspace](int index) {
        if (!workspace || index < 0 || index >= m_ideasForYou->ideas().size())
            return;
        const IdeasForYou::Idea::Action action = m_ideasForYou->ideas().at(index).action;
        if (const auto *person = std::get_if<Contact>(&action)) {
            // A find just for them, right here.
            workspace->shareJustFor(person->id);
            return;
        }
        // The entry on Keep Warm: selected first, then shown.
        workspace->setKeepWarmSelection(std::get<KeepWarmItem>(action));
        workspace->setDestination(Destination::keepWarm());
    });
    connect(m_ideasForYou, &IdeasForYouView::keepWarmRequested, this, [workspace] {
        if (workspace)
            workspace->setDestination(Destination::keepWarm());
    });
    if (m_boardSource)
        connect(m_boardSource, &KeepWarmBoardSource::boardChanged, this, &RootView::refreshIdeasForYou);
    if (m_store)
        connect(m_store, &Store::loadedChanged, this, &RootView::refreshIdeasForYou);
    refreshIdeasForYou();
    countKeepWarmInTheSidebar();
}

void RootView::countKeepWarmInTheSidebar()
{
    if (!m_boardSource)
        return;
    // The Keep Warm row counts who is going cold (suggested updates to review will add theirs),
    // shown also when nobody is, with the board's summary as its tooltip.
    QPointer<KeepWarmBoardSource> source = m_boardSource;
    m_sidebar->keepWarmCount = [source]() -> std::pair<qint64, QString> {
        if (!source)
            return { 0, QString() };
        const KeepWarmBoard board = source->board();
        return { board.cold.size(), board.summary() };
    };
    connect(m_boardSource, &KeepWarmBoardSource::boardChanged, m_sidebar, &Sidebar::scheduleRefresh);
    m_sidebar->scheduleRefresh();
}

void RootView::refreshIdeasForYou()
{
    // The board is read only while the share page shows; showing it reads it again.
    if (!m_ideasForYou || !m_boardSource || m_body != Body::sharePage)
        return;
    if (!m_store || !m_store->isLoaded()) {
        m_ideasForYou->setIdeas({});
        return;
    }
    const KeepWarmBoard board = m_boardSource->board();
    IdeasForYou::Board heads;
    heads.briefs = board.briefs;
    heads.cold = board.cold.mid(0, 2);
    heads.followUps = board.followUps.mid(0, 1);
    if (!board.intros.isEmpty())
        heads.intros = { board.intros.first() };
    m_ideasForYou->setIdeas(IdeasForYou::ideas(heads, Clock::now()));
}

QString RootView::windowTitleText() const
{
    const std::optional<Destination> place = m_workspace ? m_workspace->destination() : std::nullopt;
    if (!place || place->is(Destination::Kind::Share) || place->is(Destination::Kind::Find)) {
        const QString title = m_sharePage->title();
        return title.isEmpty() ? QStringLiteral("Velka") : title;
    }
    switch (place->kind()) {
    case Destination::Kind::KeepWarm:
    case Destination::Kind::Project:
        return QStringLiteral("Keep Warm");
    case Destination::Kind::Sources:
        return QStringLiteral("Sources");
    case Destination::Kind::Circle:
        // The circle's name exactly as the person holds it.
        return place->text();
    default:
        return QStringLiteral("Contacts");
    }
}

void RootView::updateWindowTitle()
{
    const QString title = windowTitleText();
    if (title == m_windowTitle)
        return;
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

void RootView::setUpPersonEditor()
{
    m_personEditor = new PersonEditor(m_threePane);
    m_personEditor->hide();
    m_threePane->layout()->addWidget(m_personEditor);
    static_cast<QHBoxLayout *>(m_threePane->layout())->setStretchFactor(m_personEditor, 1);

    QPointer<Workspace> workspace = m_workspace;
    connect(m_personEditor, &PersonEditor::draftEdited, this, [workspace](const Contact &draft) {
        // A form that is closing never brings its draft back.
        if (workspace && workspace->draft())
            workspace->setDraft(draft);
    });
    connect(m_personEditor, &PersonEditor::saveRequested, this, &RootView::savePerson);
    connect(m_personEditor, &PersonEditor::cancelRequested, this, [this, workspace]() {
        if (!workspace)
            return;
        if (workspace->draftHasChanges())
            m_personEditor->confirmDiscard();
        else
            workspace->personDraft().clear();
    });
    connect(m_personEditor, &PersonEditor::discardRequested, this, [workspace]() {
        if (workspace)
            workspace->personDraft().clear();
    });
    connect(m_personEditor, &PersonEditor::pasteListRequested, this, &RootView::pasteList);
    connect(m_personEditor, &PersonEditor::deleteRequested, this, [workspace](const Contact &person) {
        if (workspace && person.id)
            workspace->setPeopleToDelete(QList<Contact> { person });
    });
    connect(m_personEditor, &PersonEditor::fillRequested, this, [this, workspace](PersonForm::Fill fill) {
        if (!workspace)
            return;
        if (fill == PersonForm::Fill::metFromName)
            m_personEditor->showNotice(workspace->fillMetFromName());
        else if (fill == PersonForm::Fill::websiteFromEmail)
            m_personEditor->showNotice(workspace->addWebsiteFromEmail());
    });
}

void RootView::updatePersonEditor()
{
    if (!m_personEditor || !m_workspace)
        return;
    const std::optional<Contact> draft = m_workspace->draft();
    if (draft && m_store)
        m_personEditor->setPeople(m_store->network());
    m_personEditor->setDraft(draft, !m_workspace->draftOriginal());
    m_personEditor->setSaveError(draft ? m_workspace->draftError() : std::nullopt);
}

void RootView::savePerson()
{
    savePersonDraft(m_workspace, m_store, mainUndoStack(), this);
}

void RootView::pasteList()
{
    if (!m_workspace)
        return;
    // A typed person stays in the form under the import sheet; only an untouched form closes.
    if (!m_workspace->draftHasChanges())
        m_workspace->personDraft().clear();
    m_workspace->setImporting(true);
}

void RootView::setUpPersonPage()
{
    m_personActions = new PersonActions(m_workspace, m_store, &Handoffs::shared(), this);
    m_personPage = new PersonPageView(m_threePane);
    m_personPage->hide();
    m_threePane->layout()->addWidget(m_personPage);
    static_cast<QHBoxLayout *>(m_threePane->layout())->setStretchFactor(m_personPage, 1);

    PersonPageView *page = m_personPage;
    PersonActions *actions = m_personActions;
    connect(page, &PersonPageView::shareRequested, actions, &PersonActions::share);
    connect(page, &PersonPageView::helloRequested, actions, &PersonActions::sayHello);
    connect(page, &PersonPageView::editRequested, actions, &PersonActions::edit);
    connect(page, &PersonPageView::pinRequested, actions, &PersonActions::setPinned);
    connect(page, &PersonPageView::copyRequested, actions, &PersonActions::copy);
    connect(page, &PersonPageView::deleteRequested, actions, &PersonActions::askToDelete);
    connect(page, &PersonPageView::ideaRequested, actions, &PersonActions::openIdea);
    connect(page, &PersonPageView::circleOpened, actions, &PersonActions::openCircle);
    connect(page, &PersonPageView::circleAdded, actions, &PersonActions::addCircle);
    connect(page, &PersonPageView::circleRemoved, actions, &PersonActions::removeCircle);
    connect(page, &PersonPageView::linkAdded, actions, &PersonActions::addLink);
    connect(page, &PersonPageView::linkRemoved, actions, &PersonActions::removeLink);
    connect(page, &PersonPageView::landedTagAdded, actions, &PersonActions::addLandedTag);
    connect(page, &PersonPageView::landedTagDismissed, actions, &PersonActions::dismissLandedTag);
    setUpHistoryPane();
    connect(actions, &PersonActions::pageNotice, page, [page](qint64 id, const QString &text, bool warning) {
        if (page->contactId() == id)
            page->showNotice(text, warning);
    });
    if (m_store)
        connect(m_store, &Store::ideasChanged, this, &RootView::refreshPersonPage);
    connect(&Handoffs::shared(), &Handoffs::allChanged, this, &RootView::refreshPersonPage);
    connect(m_workspace, &Workspace::contactNoticeChanged, this, &RootView::refreshPersonPage);
}

void RootView::setUpHistoryPane()
{
    // The History section of the person page: the touch composer and the person's logged touches.
    m_historyPane = new HistoryPane(m_store, &Handoffs::shared());
    m_personPage->setHistoryPane(m_historyPane);
    QPointer<PersonActions> actions = m_personActions;
    connect(m_historyPane, &HistoryPane::linkOpened, this, [actions](const QUrl &url) {
        if (actions)
            actions->openLink(url);
    });
    QPointer<Workspace> workspace = m_workspace;
    connect(m_historyPane, &HistoryPane::showInKeepWarmRequested, this,
        [workspace](const Store::BoardTarget &target) {
            if (!workspace)
                return;
            workspace->setDestination(Destination::keepWarm());
            workspace->setKeepWarmSelection(target.kind == Store::BoardTarget::Kind::intro
                    ? KeepWarmItem::intro(target.introKey)
                    : KeepWarmItem::project(target.projectId));
        });
    connect(m_workspace, &Workspace::logRequestChanged, this, &RootView::takeLogRequest);
}

void RootView::takeLogRequest()
{
    // Only the composer on screen takes a request, and only one naming its person.
    if (!m_historyPane || !m_workspace || !m_personPage || m_personPage->isHidden())
        return;
    const std::optional<LogRequest> request = m_workspace->logRequest();
    if (!request)
        return;
    if (m_historyPane->takeRequest(LogComposer::Request { request->contactId, request->kind }))
        m_workspace->setLogRequest(std::nullopt);
}

void RootView::setUpImportSheet()
{
    m_sheets->setBuilder(
        SheetPresenter::Sheet::importSheet, [](QDialog *dialog, Workspace *workspace, Store *store) {
            auto *sheet
                = new ImportSheetView(store, workspace, ImportSheet::Services::desktop(store), dialog);
            auto *content = new QVBoxLayout(dialog);
            content->setContentsMargins(0, 0, 0, 0);
            content->setSizeConstraint(QLayout::SetFixedSize);
            content->addWidget(sheet);
            dialog->setWindowTitle(QStringLiteral("Import Contacts"));
            QObject::connect(sheet, &ImportSheetView::finished, dialog, &QDialog::accept);
            // A file dropped on the window or opened with Velka goes straight to its preview.
            sheet->takePendingImport();
        });
}

void RootView::setUpCircleSheet()
{
    QPointer<PersonActions> actions = m_personActions;
    m_sheets->setBuilder(
        SheetPresenter::Sheet::circleSheet, [actions](QDialog *dialog, Workspace *workspace, Store *store) {
            const CircleRequest request = workspace->circleRequest().value_or(CircleRequest {});
            auto *sheet = new CircleSheet(request.name, request.picked, store, dialog);
            auto *content = new QVBoxLayout(dialog);
            content->setContentsMargins(0, 0, 0, 0);
            content->addWidget(sheet);
            dialog->setWindowTitle(sheet->model()->title());
            QObject::connect(sheet, &CircleSheet::cancelled, dialog, &QDialog::reject);
            QPointer<CircleSheet> weakSheet(sheet);
            QPointer<QDialog> weakDialog(dialog);
            QObject::connect(sheet, &CircleSheet::commitRequested, dialog,
                [actions, weakSheet, weakDialog](
                    const QString &circle, const QSet<qint64> &picked, const QList<qint64> &newcomers) {
                    if (!actions || !weakSheet)
                        return;
                    weakSheet->setBusy(true);
                    actions->addToCircle(circle, picked, newcomers,
                        [weakSheet, weakDialog](const std::optional<QString> &failure) {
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

void RootView::showPersonPage(const std::optional<Contact> &person)
{
    if (!m_personPage)
        return;
    if (!person) {
        m_personPage->hide();
        return;
    }
    m_detailStack->hide();
    m_personPage->show();
    PersonPage::Inputs inputs;
    inputs.ideas = m_store ? m_store->ideas() : nullptr;
    inputs.ideasComing = m_store && m_store->isWorkingOutFirstIdeas();
    inputs.now = Clock::now();
    inputs.displayTitle = &RecentFind::displayTitle;
    inputs.messagesHistory = Defaults::standard().boolValue(QStringLiteral("history.messages"));
    inputs.messagesHistoryExists = QFileInfo::exists(AutomaticHistory::shared().messagesDatabase());
    inputs.editKeys = shortcutText(QKeySequence(Qt::CTRL | Qt::Key_L));
    QPointer<PersonActions> actions = m_personActions;
    inputs.opens = [actions](const QUrl &url) { return !actions || actions->opens(url); };
    if (const auto notice = m_workspace ? m_workspace->contactNotice() : std::nullopt;
        notice && person->id && notice->id == *person->id && !notice->connections.isEmpty()) {
        for (const Store::IdeaLine &line : notice->connections)
            inputs.newIdeas.append({ line.key, line.line });
        expireNewIdeas(notice->connections);
    }
    std::optional<Handoffs::Handoff> pending;
    if (person->id)
        pending = Handoffs::shared().pendingAt(Handoffs::Place::contact(*person->id));
    inputs.handoffPending = pending.has_value();
    m_personPage->setPage(PersonPage::make(*person, m_store ? *m_store->network() : Network(), inputs));
    if (m_historyPane) {
        m_historyPane->setContact(*person);
        takeLogRequest();
    }
    showHandoffPrompt(pending);
}

void RootView::showHandoffPrompt(const std::optional<Handoffs::Handoff> &pending)
{
    if (!pending) {
        m_personPage->setHandoffPrompt(nullptr);
        return;
    }
    if (auto *shown = qobject_cast<HandoffPrompt *>(m_personPage->handoffPrompt());
        shown && shown->handoff().id == pending->id) {
        shown->setHandoff(*pending);
        return;
    }
    // The page's main question: it leads, with its second line, and binds no key of its own.
    auto *prompt = new HandoffPrompt(*pending, true, false, false);
    QPointer<PersonActions> actions = m_personActions;
    const QUuid id = pending->id;
    connect(prompt, &HandoffPrompt::yesPressed, this, [actions, id] {
        if (actions)
            actions->answerPrompt(id, true);
    });
    connect(prompt, &HandoffPrompt::notYetPressed, this, [actions, id] {
        if (actions)
            actions->answerPrompt(id, false);
    });
    m_personPage->setHandoffPrompt(prompt);
}

void RootView::expireNewIdeas(const QList<Store::IdeaLine> &connections)
{
    // Eight seconds from when the first idea appeared; a new first idea starts again. Only the
    // notice as it was then is cleared.
    if (connections.first().key == m_newIdeasKey)
        return;
    m_newIdeasKey = connections.first().key;
    QPointer<Workspace> workspace = m_workspace;
    QPointer<RootView> self(this);
    m_workspace->neighbours().later(std::chrono::seconds(8), this, [workspace, self, connections] {
        if (self && !connections.isEmpty() && self->m_newIdeasKey == connections.first().key)
            self->m_newIdeasKey.clear();
        if (workspace && workspace->contactNotice() && workspace->contactNotice()->connections == connections)
            workspace->setContactNotice(std::nullopt);
    });
}

void RootView::refreshPersonPage()
{
    if (m_detailPane == DetailPane::contactDetail)
        updatePanes();
}

void RootView::setUpSources(Store *store)
{
    // The starter catalogue is the page's screen while there is no source (or while browsing);
    // "Sources" on the page and the catalogue's "Add Your Own…" open the Manage Sources sheet.
    auto *catalogue = new StarterCatalogView(*store, SourcesReader::shared());
    m_sourcesPage->setCatalogueView(catalogue);
    connect(catalogue, &StarterCatalogView::addStarted, m_sourcesPage,
        [this] { m_sourcesPage->setBrowsing(true); });
    connect(catalogue, &StarterCatalogView::doneRequested, m_sourcesPage,
        [this] { m_sourcesPage->setBrowsing(false); });
    connect(
        catalogue, &StarterCatalogView::addOwnRequested, m_sourcesPage, &SourcesPage::manageSourcesRequested);
    connect(
        m_sourcesPage, &SourcesPage::catalogueShowsDoneChanged, catalogue, &StarterCatalogView::setShowDone);
    catalogue->setShowDone(m_sourcesPage->catalogueShowsDone());
    QPointer<Store> target(store);
    connect(m_sourcesPage, &SourcesPage::manageSourcesRequested, this, [this, target] {
        if (target)
            ManageSourcesPresenter::present(*target, SourcesReader::shared(), window());
    });
}

#include "moc_rootview.cpp"
