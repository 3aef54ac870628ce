/*
 * Keeps one page in step with the workspace's selection and the board. Changes of either are
 * queued by scheduleRefresh into a single refresh, which drops a page made for another entry,
 * makes a new one if needed, gives it the current board and lets display pick the widget in the
 * stack. The notice bar runs beside this: its text comes straight from the workspace, and its
 * timer is re-evaluated when the text, the pane's visibility or the window's activation changes.
 * Swapping the page maker or share context discards the page, since a page receives both when it
 * is made.
 */
#include "keepwarm/views/keepwarmdetail.h"

#include "keepwarm/board/keepwarmboardsource.h"
#include "keepwarm/keepwarmlog.h"
#include "keepwarm/views/colddetail.h"
#include "keepwarm/views/everyonecovered.h"
#include "keepwarm/views/followupdetail.h"
#include "keepwarm/views/founddetail.h"
#include "keepwarm/views/healthydetail.h"
#include "keepwarm/views/introdetail.h"
#include "keepwarm/views/jobchangedetail.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/linkedindetail.h"
#include "keepwarm/views/meetingbriefdetail.h"
#include "keepwarm/views/nothingselected.h"
#include "keepwarm/views/reviewpage.h"
#include "keepwarm/views/waitingpage.h"
#include "people/views/inlinenotice.h"
#include "store/store.h"
#include "ui/textsize.h"
#include "window/workspace.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The card stops growing here; the padding around it applies at any width.
constexpr int cardMaxWidth = 420;
constexpr int cardPadding = 28;
// The space above the notice bar's line.
constexpr int noticeTop = 14;
} // namespace

KeepWarmDetail::KeepWarmDetail(
    Workspace *workspace, Store *store, KeepWarmBoardSource *boardSource, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_source(boardSource)
    , m_makePage(&KeepWarmDetail::makePage)
    , m_noticeRow(new QWidget(this))
    , m_notice(new InlineNotice(m_noticeRow))
    , m_stack(new QStackedWidget(this))
    , m_blank(new QWidget(m_stack))
    , m_placeholder(new NothingSelected(QStringLiteral("flame"), tr("Nothing Selected"),
          tr("Pick someone to see why now and the message to send."), m_stack))
    , m_cardFrame(new QWidget(m_stack))
    , m_celebration(new EveryoneCovered(
          tr("Everyone’s warm."), tr("Nobody’s past their stay-in-touch target. Nice work."), m_cardFrame))
    , m_leadingKey(new QShortcut(Leads::key(), this))
{
    m_context.store = store;
    m_context.workspace = workspace;
    m_context.boardSource = boardSource;
    // Only the store is filled in; setShareContext can replace the whole share context later.
    m_context.share.store = store;
    // The pages reach Outreach through the pane, so a change reaches the pages already made.
    m_context.outreach = [this] { return m_outreach(); };
    // An empty function asks setOutreach for its default, so m_outreach is callable before the
    // first page is made below.
    setOutreach({});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *noticeLayout = new QHBoxLayout(m_noticeRow);
    noticeLayout->setContentsMargins(28, noticeTop, 28, 0);
    noticeLayout->setSpacing(0);
    noticeLayout->addWidget(m_notice, 1);
    // The bar keeps its place while no notice shows, so a notice coming or going never moves the
    // page under the pointer.
    const auto reserve = [this] { m_noticeRow->setMinimumHeight(noticeTop + InlineNotice::oneLineHeight()); };
    reserve();
    connect(&TextSize::shared(), &TextSize::scaleChanged, m_noticeRow, reserve);
    column->addWidget(m_noticeRow);
    column->addWidget(m_stack, 1);

    // The card is as wide as the pane allows up to its own width, centred both ways.
    auto *cardColumn = new QVBoxLayout(m_cardFrame);
    cardColumn->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    auto *cardRow = new QHBoxLayout;
    m_celebration->setMaximumWidth(cardMaxWidth);
    m_celebration->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    cardRow->addStretch(1);
    // The stretch of 100 against 1 on each side gives the card nearly the whole row until its
    // maximum width is reached, and the side stretches share what is left. In a pane 856 wide the
    // padding leaves 800: the card takes 420 and each side gets 190.
    cardRow->addWidget(m_celebration, 100);
    cardRow->addStretch(1);
    cardColumn->addStretch(1);
    cardColumn->addLayout(cardRow);
    cardColumn->addStretch(1);
    m_stack->addWidget(m_blank);
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_cardFrame);
    m_stack->setCurrentWidget(m_blank);

    m_leadingKey->setContext(Qt::WindowShortcut);
    connect(m_leadingKey, &QShortcut::activated, this, [this] { runLeadingAction(); });

    if (workspace) {
        // Selection and board changes go through the queue, but the notice is updated at once: it
        // only touches the bar and cannot destroy a page whose button is still running.
        connect(workspace, &Workspace::keepWarmSelectionChanged, this, &KeepWarmDetail::scheduleRefresh);
        connect(workspace, &Workspace::warmClearedChanged, this, &KeepWarmDetail::scheduleRefresh);
        connect(workspace, &Workspace::keepWarmNoticeChanged, this, &KeepWarmDetail::updateNotice);
        connect(workspace, &Workspace::warmPulseChanged, this, &KeepWarmDetail::celebrateIfRaised);
    }
    if (boardSource)
        connect(boardSource, &KeepWarmBoardSource::boardChanged, this, &KeepWarmDetail::scheduleRefresh);
    // Called directly rather than queued, so the pane already shows the right thing when the
    // constructor returns.
    refresh();
    updateNotice();
}

// The caller gets a page parented to the given widget, or null. There is no default case, so
// compilers that check enum switches can point out a new kind that was not handled here.
KeepWarmPage *KeepWarmDetail::makePage(
    const KeepWarmItem &item, const KeepWarmPageContext &context, QWidget *parent)
{
    // One line per kind; a kind without a page of its own shows an empty pane.
    switch (item.kind()) {
    case KeepWarmItem::Kind::review:
        return new ReviewPage(item, context, parent);
    case KeepWarmItem::Kind::waiting:
        return new WaitingPage(item, context, parent);
    case KeepWarmItem::Kind::meeting:
        return new MeetingBriefDetail(item, context, parent);
    case KeepWarmItem::Kind::cold:
        return new ColdDetail(item, context, parent);
    case KeepWarmItem::Kind::followUp:
        return new FollowUpDetail(item, context, parent);
    case KeepWarmItem::Kind::jobChange:
        return new JobChangeDetail(item, context, parent);
    case KeepWarmItem::Kind::found:
        return new FoundDetail(item, context, parent);
    case KeepWarmItem::Kind::linkedIn:
        return new LinkedInDetail(item, context, parent);
    case KeepWarmItem::Kind::intro:
        return new IntroDetail(item, context, parent);
    case KeepWarmItem::Kind::project:
        // The project's page lives with the projects, above this pane: ProjectDetail::makePage.
        return nullptr;
    case KeepWarmItem::Kind::healthy:
        return new HealthyDetail(item, context, parent);
    }
    return nullptr;
}

// The default captures guarded pointers by value instead of the pane itself. It dereferences the
// store and workspace each time it is called, so both must be alive whenever a page's button asks
// for an Outreach.
void KeepWarmDetail::setOutreach(std::function<Outreach()> outreach)
{
    if (!outreach) {
        QPointer<Store> store = m_store;
        QPointer<Workspace> workspace = m_workspace;
        QPointer<KeepWarmBoardSource> source = m_source;
        outreach
            = [store, workspace, source] { return Outreach::forApplication(*store, *workspace, source); };
    }
    m_outreach = std::move(outreach);
}

// The page showing was made with the old context, so it is dropped and made again. State held only
// in that page, such as its scroll position, goes with it.
void KeepWarmDetail::setShareContext(const ShareContext &context)
{
    m_context.share = context;
    dropPage();
    refresh();
}

void KeepWarmDetail::setPageMaker(PageMaker maker)
{
    m_makePage = maker ? std::move(maker) : PageMaker(&KeepWarmDetail::makePage);
    dropPage();
    refresh();
}

bool KeepWarmDetail::runLeadingAction()
{
    KeepWarmPage *shown = page();
    return shown && shown->runLeadingAction();
}

// Returns null while the entry is off the board, even though m_page may still be kept for its
// return. The leading key therefore cannot act on a page that is not showing.
KeepWarmPage *KeepWarmDetail::page() const
{
    return m_showing == Showing::page ? m_page.data() : nullptr;
}

QString KeepWarmDetail::notice() const
{
    return m_notice->text();
}

bool KeepWarmDetail::showsNotice() const
{
    // Asks whether the bar would show if the pane did, so the answer does not depend on the pane
    // or its window being visible.
    return m_notice->isVisibleTo(this);
}

bool KeepWarmDetail::appearsActive() const
{
    return isVisible() && window()->isActiveWindow();
}

void KeepWarmDetail::scheduleRefresh()
{
    // Changes arrive while a page's button is still running (an action moves the selection): the
    // pane follows once the turn is over, and once for many changes.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &KeepWarmDetail::refresh, Qt::QueuedConnection);
}

void KeepWarmDetail::refresh()
{
    // Cleared before any work, so a change that arrives during this refresh queues another one
    // instead of being lost.
    m_refreshQueued = false;
    const std::optional<KeepWarmItem> selection
        = m_workspace ? m_workspace->keepWarmSelection() : std::optional<KeepWarmItem>();
    // With no selection the page is dropped, and warmCleared decides between the celebration and
    // the placeholder.
    if (!selection) {
        dropPage();
        display(m_workspace && m_workspace->warmCleared() ? Showing::everyoneWarm : Showing::nothingSelected);
        return;
    }
    if (m_page && !(m_page->item() == *selection))
        dropPage();
    // An edited line is kept only while its entry is on the board: sent and logged, or gone
    // otherwise, it is forgotten.
    if (m_workspace && m_source) {
        const KeepWarmBoard board = m_source->board();
        m_workspace->keepKeepWarmLines(
            [&board](const KeepWarmItem &item) { return KeepWarmLine::onBoard(board, item); });
    }
    // The page is reused while the selection stays the same. A maker that returned null is asked
    // again at the next refresh, and the pane stays blank meanwhile.
    if (!m_page) {
        m_page = m_makePage(*selection, m_context, m_stack);
        if (m_page)
            m_stack->addWidget(m_page);
    }
    if (!m_page || !m_source) {
        display(Showing::nothing);
        return;
    }
    // A false result blanks the pane but does not drop the page, so an entry that comes back to
    // the board with the selection unchanged finds its page with its state intact.
    const bool onBoard = m_page->showBoard(m_source->board());
    // Done after showBoard on each refresh, because handing over a board can create new parts,
    // such as a hand-off prompt, that bring a shortcut of their own.
    silenceLeadingKeys(m_page);
    display(onBoard ? Showing::page : Showing::nothing);
}

void KeepWarmDetail::display(Showing showing)
{
    // Read before m_showing is overwritten. m_showing must in turn be set before celebrateIfRaised
    // runs, as that returns unless the card is the current view.
    const bool cardWasShown = m_showing == Showing::everyoneWarm;
    m_showing = showing;
    switch (showing) {
    case Showing::nothing:
        m_stack->setCurrentWidget(m_blank);
        break;
    case Showing::page:
        m_stack->setCurrentWidget(m_page);
        break;
    case Showing::nothingSelected:
        m_stack->setCurrentWidget(m_placeholder);
        break;
    case Showing::everyoneWarm:
        m_stack->setCurrentWidget(m_cardFrame);
        // Only the switch to the card checks the pulse here. A refresh that finds the card already
        // up does not, and a pulse raised meanwhile arrives through warmPulseChanged.
        if (!cardWasShown)
            celebrateIfRaised();
        break;
    }
}

void KeepWarmDetail::dropPage()
{
    if (!m_page)
        return;
    // The page may be the one whose button is running this: it goes once the turn is over.
    KeepWarmPage *old = m_page;
    // Cleared at once, so code that runs before the deletion no longer sees the old page.
    // removeWidget leaves the page a child of the stack, hence the explicit hide and the deferred
    // delete.
    m_page = nullptr;
    m_stack->removeWidget(old);
    old->hide();
    old->deleteLater();
}

void KeepWarmDetail::updateNotice()
{
    const std::optional<QString> notice
        = m_workspace ? m_workspace->keepWarmNotice() : std::optional<QString>();
    // A missing notice and an empty one are treated alike: the bar gets an empty string.
    const bool shows = notice && !notice->isEmpty();
    m_notice->setNotice(shows ? *notice : QString(), false);
    updateNoticeTimer();
}

// Works out which timer should be running and acts only if that differs from m_timer, so repeated
// events do not extend the wait. If "Copied." is up and the window loses focus, the wanted value
// goes from inFront true to false: the running timer is cancelled and none is started. On return
// it becomes true again and a full wait begins. A hidden pane wants no timer at all.
void KeepWarmDetail::updateNoticeTimer()
{
    const std::optional<QString> notice
        = m_workspace ? m_workspace->keepWarmNotice() : std::optional<QString>();
    std::optional<NoticeTimer> wanted;
    // The timer runs with the bar: while the pane shows a notice.
    if (notice && !notice->isEmpty() && isVisible())
        wanted = NoticeTimer { *notice, appearsActive() };
    if (wanted == m_timer)
        return;
    // The member is emptied before the old function is called, so a nested call cannot cancel the
    // same timer twice. The check matters because calling an empty std::function throws.
    if (m_cancelTimer)
        std::exchange(m_cancelTimer, {})();
    m_timer = wanted;
    // In the background the notice stays; the timer starts over when the window comes forward.
    if (m_timer && m_timer->inFront && m_workspace)
        m_cancelTimer = m_workspace->expireKeepWarmNotice(m_timer->notice);
}

void KeepWarmDetail::celebrateIfRaised()
{
    if (m_showing != Showing::everyoneWarm || !m_workspace)
        return;
    // The callback may run after the animation, so it holds the workspace through a guarded
    // pointer and not through this pane. Lowering the pulse there keeps the same one from being
    // celebrated again the next time the card appears.
    QPointer<Workspace> workspace = m_workspace;
    m_celebration->celebrate(m_workspace->warmPulse(), [workspace] {
        if (workspace)
            workspace->setWarmPulse(false);
    });
}

void KeepWarmDetail::silenceLeadingKeys(QWidget *page)
{
    // findChildren searches the whole tree under the page. The pane's own shortcut is a child of
    // the pane, not of the page, so it is not found and stays enabled.
    for (QShortcut *shortcut : page->findChildren<QShortcut *>()) {
        if (shortcut->key() == Leads::key() && shortcut->isEnabled()) {
            qCDebug(lcKeepwarm) << "a page part's own Ctrl+Return is switched off; the pane routes the key";
            shortcut->setEnabled(false);
        }
    }
}

bool KeepWarmDetail::event(QEvent *event)
{
    // The base class handles the event first and its result is returned unchanged; the timer
    // update only looks on.
    const bool handled = QWidget::event(event);
    // The window came forward or went to the background (children hear of it through these).
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate
        || event->type() == QEvent::ActivationChange)
        updateNoticeTimer();
    return handled;
}

void KeepWarmDetail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt has already marked the widget visible here, so a notice posted while the pane was hidden
    // starts its wait now.
    updateNoticeTimer();
}

void KeepWarmDetail::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // isVisible is already false when a hide reaches this point, so the timer is cancelled and the
    // notice waits for the pane to be shown again.
    updateNoticeTimer();
}

#include "moc_keepwarmdetail.cpp"
