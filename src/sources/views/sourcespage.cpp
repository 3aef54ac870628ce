/*
 * Shows either the feed list with its detail pane or the catalogue, and keeps them in step with
 * the store. The user's choices (filter, browsing, selection) live in m_state; redraw() combines
 * them with inputs() and pushes the result into the toolbar, the model and the detail. Outside
 * changes go through scheduleRedraw(), which merges bursts and waits while the page is hidden,
 * whereas the two toggles redraw at once. Selection runs both ways between list and state, with
 * m_selecting marking the page's own changes. Sharing and saving take an id and look the item up
 * afresh in the store's network.
 */
#include "sources/views/sourcespage.h"

#include "capture/articleshelf.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "share/savedfinds.h"
#include "sources/sourceslog.h"
#include "sources/sourcesreader.h"
#include "sources/views/feeditemdetail.h"
#include "sources/views/sourceitemdelegate.h"
#include "sources/views/sourceitemmodel.h"
#include "store/store.h"
#include "store/whencommitted.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *toolButton(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    // The colour goes in as a function bound to the button rather than as a fixed value, so it is
    // worked out from the button when it is asked for.
    button->setIcon(symbolIcon(symbol, [button] { return textColor(TextStyle::primary, button); }));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    setScaledFont(button, 12);
    return button;
}

// The pane's placeholder while nothing is selected: a faint symbol, a title and a line.
QWidget *nothingSelected(QWidget *parent)
{
    auto *pane = new QWidget(parent);
    auto *layout = new QVBoxLayout(pane);
    layout->addStretch(1);
    auto *symbol = new SymbolView(
        QStringLiteral("dot.radiowaves.up.forward"), 36,
        [pane] { return textColor(TextStyle::tertiary, pane); }, pane);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *title = new QLabel(SourcesPage::tr("Nothing Selected"), pane);
    setScaledFont(title, 17, QFont::DemiBold);
    applyTextStyle(title, TextStyle::secondary);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto *description
        = new QLabel(SourcesPage::tr("Pick something to see who it fits, then share it."), pane);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    setScaledFont(description, 13);
    applyTextStyle(description, TextStyle::secondary);
    layout->addWidget(description);
    layout->addStretch(1);
    return pane;
}

} // namespace

SourcesPage::SourcesPage(Workspace *workspace, Store *store, const ShareContext &context, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_context(context)
    , m_filter(toolButton(tr("Fits Someone"), QStringLiteral("line.3.horizontal.decrease"), this))
    , m_refresh(toolButton(tr("Refresh"), QStringLiteral("arrow.clockwise"), this))
    , m_suggestions(toolButton(tr("Suggestions"), QStringLiteral("sparkles.rectangle.stack"), this))
    , m_manage(toolButton(tr("Sources"), QStringLiteral("plus"), this))
    , m_screens(new QStackedWidget(this))
    , m_feed(new QWidget(m_screens))
    , m_catalogueSlot(new QWidget(m_screens))
    , m_listColumn(new QWidget(m_feed))
    , m_header(new QWidget(m_listColumn))
    , m_status(new MonoNums(QString(), 11, m_header))
    , m_empty(new QLabel(m_listColumn))
    , m_list(new QListView(m_listColumn))
    , m_model(new SourceItemModel(this))
    , m_delegate(new SourceItemDelegate(m_model, m_list))
    , m_dividerSlot(new QWidget(m_feed))
    , m_detailStack(new QStackedWidget(m_feed))
    , m_nothingSelected(nothingSelected(m_detailStack))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The toolbar.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 6, 12, 6);
    bar->setSpacing(4);
    auto *title = new QLabel(tr("Sources"), this);
    setScaledFont(title, 13, QFont::DemiBold);
    bar->addWidget(title);
    bar->addStretch(1);
    m_filter->setCheckable(true);
    const QKeySequence refreshKey(Qt::CTRL | Qt::Key_R);
    const QKeySequence manageKey(Qt::CTRL | Qt::Key_N);
    m_refresh->setToolTip(tr("Read every source again now (%1)").arg(shortcutText(refreshKey)));
    m_manage->setToolTip(tr("Add or remove sources (%1)").arg(shortcutText(manageKey)));
    for (QToolButton *button : { m_filter, m_refresh, m_suggestions, m_manage })
        bar->addWidget(button);
    layout->addLayout(bar);
    layout->addWidget(m_screens, 1);

    connect(m_filter, &QToolButton::toggled, this, &SourcesPage::setOnlyFits);
    connect(m_refresh, &QToolButton::clicked, this, &SourcesPage::refreshRead);
    connect(m_suggestions, &QToolButton::clicked, this, [this] { setBrowsing(!m_state.browsing); });
    connect(m_manage, &QToolButton::clicked, this, &SourcesPage::manageSourcesRequested);
    auto *refreshShortcut = new QShortcut(refreshKey, this);
    // Limits the key to times when the focus is inside this page, so the same keys stay free for
    // other parts of the window.
    refreshShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut belongs to the page, not to the button, so a disabled button would not stop it;
    // hence the check.
    connect(refreshShortcut, &QShortcut::activated, this, [this] {
        if (m_refresh->isEnabled())
            refreshRead();
    });
    auto *manageShortcut = new QShortcut(manageKey, this);
    manageShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(manageShortcut, &QShortcut::activated, this, &SourcesPage::manageSourcesRequested);

    // The feed screen: the list column, the window's divider, the detail.
    auto *feed = new QHBoxLayout(m_feed);
    feed->setContentsMargins(0, 0, 0, 0);
    feed->setSpacing(0);
    auto *column = new QVBoxLayout(m_listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(14, 6, 14, 4);
    header->setSpacing(6);
    setScaledFont(m_status, 11);
    applyTextStyle(m_status, TextStyle::secondary);
    // The column is narrow and the text can be large: the status wraps beside "Manage…".
    m_status->setWordWrap(true);
    header->addWidget(m_status, 1);
    auto *manageLink = new QPushButton(tr("Manage…"), m_header);
    manageLink->setFlat(true);
    manageLink->setCursor(Qt::PointingHandCursor);
    manageLink->setAutoDefault(false);
    setScaledFont(manageLink, 11, QFont::Medium);
    connect(manageLink, &QPushButton::clicked, this, &SourcesPage::manageSourcesRequested);
    header->addWidget(manageLink);
    column->addWidget(m_header);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(14, 4, 14, 4);
    setScaledFont(m_empty, 12);
    applyTextStyle(m_empty, TextStyle::secondary);
    column->addWidget(m_empty);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(tr("Items"));
    // Lets eventFilter() see the list's key presses before the list does.
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);
    feed->addWidget(m_listColumn);
    // The slot starts with an empty layout because setDivider() adds to layout() without checking
    // for one; the catalogue's slot below gets its layout for the same reason.
    new QHBoxLayout(m_dividerSlot);
    m_dividerSlot->layout()->setContentsMargins(0, 0, 0, 0);
    feed->addWidget(m_dividerSlot);
    m_detailStack->addWidget(m_nothingSelected);
    m_detailStack->setMinimumWidth(420);
    feed->addWidget(m_detailStack, 1);
    auto *catalogue = new QVBoxLayout(m_catalogueSlot);
    catalogue->setContentsMargins(0, 0, 0, 0);
    m_screens->addWidget(m_feed);
    m_screens->addWidget(m_catalogueSlot);

    // This has to come after setModel(), which gives the view a new selection model; a connection
    // made earlier would be tied to the old one.
    connect(
        m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &SourcesPage::selectionChosen);
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            share(m_model->row(index.row()).id());
    });
    connect(m_list, &QListView::customContextMenuRequested, this, &SourcesPage::popUpRowMenu);

    if (m_store) {
        connect(m_store, &Store::networkChanged, this, &SourcesPage::scheduleRedraw);
        connect(m_store, &Store::feedFitsChanged, this, &SourcesPage::scheduleRedraw);
        connect(m_store, &Store::loadedChanged, this, &SourcesPage::scheduleRedraw);
    }
    connect(&SourcesReader::shared(), &SourcesReader::isReadingChanged, this, &SourcesPage::scheduleRedraw);
    connect(&ArticleShelf::shared(), &ArticleShelf::iconsChanged, this, &SourcesPage::scheduleRedraw);
    if (m_workspace)
        connect(m_workspace, &Workspace::listWidthChanged, this, &SourcesPage::scheduleRedraw);
    // A new scale changes the row heights but not necessarily the rows, and refresh() stays silent
    // about rows that compare equal. The list is therefore told to lay itself out again.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this] {
        m_list->doItemsLayout();
        scheduleRedraw();
    });
    // Called directly, since scheduleRedraw() on a page not yet visible would only mark it stale.
    // The accessors thus have a screen and a status text to report before the first show.
    redraw();
}

// Adding the widget to the layout makes the slot its parent, so it is destroyed along with the
// page.
void SourcesPage::setDivider(QWidget *divider)
{
    m_dividerSlot->layout()->addWidget(divider);
}

void SourcesPage::setCatalogueView(QWidget *catalogue)
{
    m_catalogueSlot->layout()->addWidget(catalogue);
}

// Worked out anew from the current inputs, so it can be ahead of m_screen, which records what the
// last redraw() showed.
SourcesPageState::Screen SourcesPage::screen() const
{
    return m_state.screen(inputs());
}

QString SourcesPage::statusText() const
{
    return m_status->text();
}

// Null while the placeholder is showing.
FeedItemDetail *SourcesPage::detail() const
{
    return m_detailStack->currentWidget() == m_detail ? m_detail : nullptr;
}

// The network and fits pointers are borrowed: nothing in the result keeps the objects alive, so
// use it at once and do not store it. redraw(), which needs them for longer, holds the shared
// pointers itself and puts its own pointers in.
SourcesPageState::Inputs SourcesPage::inputs() const
{
    SourcesPageState::Inputs inputs;
    if (m_store) {
        inputs.network = m_store->network().get();
        inputs.isLoaded = m_store->isLoaded();
        inputs.fits = m_store->feedFits().get();
    }
    inputs.isReading = SourcesReader::shared().isReading();
    inputs.now = Clock::now();
    return inputs;
}

// Several signals in one turn of the event loop lead to a single redraw(). A hidden page does no
// work at all: it only notes that it is stale, and showEvent() catches up.
void SourcesPage::scheduleRedraw()
{
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    if (m_redrawQueued)
        return;
    m_redrawQueued = true;
    // The flag is tested again because a direct redraw(), such as one from setBrowsing(), may have
    // run in between and cleared it; the timer then has nothing left to do. Passing this as the
    // context cancels the call if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_redrawQueued)
            redraw();
    });
}

// The order matters: the screen is chosen first, then the rows go into the model, then m_state
// hears of the listed ids and may adjust the selection, and only then does showDetail() look up
// the selected row in the refreshed model.
void SourcesPage::redraw()
{
    m_redrawQueued = false;
    m_stale = false;
    // The snapshot and the fits are held for the whole draw.
    const std::shared_ptr<const Network> network = m_store ? m_store->network() : nullptr;
    const std::shared_ptr<const FeedFits> fits = m_store ? m_store->feedFits() : nullptr;
    SourcesPageState::Inputs in = inputs();
    in.network = network.get();
    in.fits = fits.get();
    const bool hasSources = network && !network->feedSources.isEmpty();

    const SourcesPageState::Screen screen = m_state.screen(in);
    const bool showsDone = SourcesPageState::catalogueShowsDone(in);
    // The signal goes out only when the value flips, not on each redraw.
    if (m_catalogueShowsDone != showsDone) {
        m_catalogueShowsDone = showsDone;
        Q_EMIT catalogueShowsDoneChanged(showsDone);
    }
    // Must be worked out before m_screen is overwritten on the next line, or the change of screen
    // could no longer be seen.
    const bool toFeed = screen == SourcesPageState::Screen::feed && m_screen != screen;
    m_screen = screen;
    m_screens->setCurrentWidget(screen == SourcesPageState::Screen::feed ? m_feed : m_catalogueSlot);

    m_filter->setEnabled(m_state.filterEnabled(in));
    {
        // Here the button follows the state, so toggled is held back: it should report only what
        // the user does.
        const QSignalBlocker blocker(m_filter);
        m_filter->setChecked(m_state.onlyFits);
    }
    m_filter->setToolTip(m_state.filterHelp());
    m_refresh->setEnabled(SourcesPageState::refreshEnabled(in));
    m_suggestions->setEnabled(SourcesPageState::suggestionsEnabled(in));
    m_suggestions->setToolTip(m_state.suggestionsHelp());

    if (m_workspace)
        m_listColumn->setFixedWidth(qRound(m_workspace->listWidth()));
    else
        m_listColumn->setFixedWidth(340);

    const QList<FeedItem> listed = hasSources ? m_state.listed(in) : QList<FeedItem>();
    const QHash<qint64, FeedSource> sources
        = network ? SourcesPageState::sourceMap(*network) : QHash<qint64, FeedSource>();
    const QHash<qint64, QImage> &icons = ArticleShelf::shared().icons();
    QList<SourceItemModel::Row> rows;
    rows.reserve(listed.size());
    for (const FeedItem &item : listed) {
        const auto source = sources.constFind(item.sourceId);
        const std::optional<FeedSource> itemSource
            = source == sources.constEnd() ? std::nullopt : std::optional<FeedSource>(*source);
        // An item without an id, or one with no entry in the map, gets an empty list of fits.
        const QList<MatchResult> itemFits = fits && item.id ? fits->value(*item.id) : QList<MatchResult>();
        rows.append({ item, SourceItemRowLook::make(item, itemSource, itemFits, in.now),
            icons.value(item.sourceId) });
    }
    // Removing or moving rows can make the view pick another current row and emit currentChanged.
    // Without the flag selectionChosen() would take that for the user's choice: if the selected
    // row 7 went away, its neighbour would silently become the selection.
    m_selecting = true;
    m_model->refresh(rows);
    m_selecting = false;

    m_header->setVisible(hasSources);
    m_status->setText(
        hasSources ? SourcesPageState::statusText(network->feedSources, in.isReading, in.now) : QString());
    m_empty->setVisible(hasSources && listed.isEmpty());
    m_empty->setText(m_state.emptyText());

    const QList<qint64> ids = SourcesPageState::idsOf(listed);
    // Coming onto the feed screen is reported through listShown(), a mere change of the list
    // through listedIdsChanged(). The comparison includes the order, so a reshuffle counts as a
    // change. m_listedOnce lets the first list through even when it is empty and so equals the
    // initial m_listedIds.
    if (toFeed && isVisible())
        listCameOnScreen();
    else if (ids != m_listedIds || !m_listedOnce) {
        m_listedOnce = true;
        m_state.listedIdsChanged(ids);
    }
    m_listedIds = ids;
    showDetail();
}

void SourcesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. The page was not left in that case, so focus and selection stay as they are.
    if (event->spontaneous())
        return;
    // Catching up comes first, because listCameOnScreen() reads the ids from the model's rows.
    if (m_stale)
        redraw();
    listCameOnScreen();
}

// Runs when the page is shown or the feed replaces the catalogue; with the catalogue in front it
// does nothing. It takes the ids from the model, so the model must be up to date. Recording them
// in m_listedIds keeps the next redraw() from reporting the same list again as a change.
void SourcesPage::listCameOnScreen()
{
    if (screen() != SourcesPageState::Screen::feed)
        return;
    m_list->setFocus(Qt::OtherFocusReason);
    if (m_store) {
        // An icon that arrives later comes back through iconsChanged, which schedules a redraw
        // that puts it into the rows.
        for (const FeedSource &source : m_store->network()->feedSources)
            ArticleShelf::shared().loadIcon(source);
    }
    QList<qint64> ids;
    for (int i = 0; i < m_model->rowCount(); ++i)
        ids.append(m_model->row(i).id());
    m_listedIds = ids;
    m_listedOnce = true;
    m_state.listShown(ids);
    showDetail();
}

// Carries m_state.selection over to the list and the detail pane. The two are looked up
// separately: the row in the model, the item in the store's network. An item that is selected but
// not listed, say because the filter hides it, therefore keeps its detail while the list has no
// current row.
void SourcesPage::showDetail()
{
    // The list's current row follows the selection.
    const int position = m_state.selection ? m_model->positionOf(*m_state.selection) : -1;
    m_selecting = true;
    if (position >= 0) {
        const QModelIndex index = m_model->index(position);
        if (m_list->currentIndex() != index)
            m_list->setCurrentIndex(index);
        // Selected explicitly as well, because setCurrentIndex() is skipped when the index is
        // already current, and a current row is not necessarily a selected one.
        m_list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    } else {
        // This also clears the current index and so emits currentChanged, which is why m_selecting
        // is still set here.
        m_list->selectionModel()->clear();
    }
    m_selecting = false;

    std::optional<FeedItem> item;
    if (m_store && m_state.selection)
        item = SourcesPageState::item(*m_store->network(), *m_state.selection);
    if (!item) {
        m_detailStack->setCurrentWidget(m_nothingSelected);
        if (m_detail) {
            // The widget lives on until control is back in the event loop, so a handler of its own
            // that is still running can finish. The pointer is cleared at once, so m_detail is set
            // only while a detail is in use.
            m_detail->deleteLater();
            m_detail = nullptr;
        }
        return;
    }
    // A detail already showing this id is kept, so the frequent redraws do not rebuild the pane
    // under the user's hands.
    if (m_detail && m_detail->item().id == item->id)
        return;
    if (m_detail)
        m_detail->deleteLater();
    m_detail = new FeedItemDetail(
        *item, SourcesPageState::sourceOf(*m_store->network(), *item), m_context, m_detailStack);
    // The handlers hold the id by value, so they act on the item this detail was built for,
    // whatever is selected by then.
    const qint64 id = item->id.value_or(-1);
    connect(m_detail, &FeedItemDetail::shareRequested, this, [this, id] { share(id); });
    connect(m_detail, &FeedItemDetail::saveRequested, this, [this, id] { saveForLater(id); });
    m_detailStack->addWidget(m_detail);
    m_detailStack->setCurrentWidget(m_detail);
}

// Takes the list's current row into the state, unless the page itself is moving it. No valid
// current row means no selection, which brings up the placeholder.
void SourcesPage::selectionChosen()
{
    if (m_selecting)
        return;
    const QModelIndex current = m_list->currentIndex();
    m_state.selection
        = current.isValid() ? std::optional<qint64>(m_model->row(current.row()).id()) : std::nullopt;
    showDetail();
}

// Selecting from code goes the other way round: the state is set first and showDetail() makes the
// list follow. No value clears the selection, and an id not found in the network shows the
// placeholder.
void SourcesPage::select(std::optional<qint64> id)
{
    m_state.selection = id;
    showDetail();
}

void SourcesPage::setBrowsing(bool browsing)
{
    if (m_state.browsing == browsing)
        return;
    m_state.browsing = browsing;
    redraw();
}

// Also reached from the button's toggled signal. The early return makes setting the same value
// again free of a redraw.
void SourcesPage::setOnlyFits(bool on)
{
    if (m_state.onlyFits == on)
        return;
    m_state.onlyFits = on;
    redraw();
}

// True means that the item was found, even if there is no workspace to hand its text to.
// eventFilter() uses the result to decide whether Return has been dealt with.
bool SourcesPage::share(qint64 id)
{
    if (!m_store)
        return false;
    const std::optional<FeedItem> item = SourcesPageState::item(*m_store->network(), id);
    if (!item)
        return false;
    if (m_workspace)
        m_workspace->shareText(item->shareText());
    return true;
}

void SourcesPage::saveForLater(qint64 id)
{
    if (!m_store)
        return;
    const std::optional<FeedItem> item = SourcesPageState::item(*m_store->network(), id);
    if (!item)
        return;
    // The callback holds the id, not the widget: when a failure is reported the pane may show
    // another item or none. The message is passed on in either case, but saveFailed() goes only to
    // a detail still showing this id.
    whenFailed(SavedFinds::saveFeedItem(*m_store, *item), this, lcSources, tr("Saving a feed item for later"),
        [this, id](const QString &sentence) {
            if (m_context.failed)
                m_context.failed(sentence);
            // Nothing was saved: the detail's "Saved" must not be the last word.
            if (m_detail && m_detail->item().id == id)
                m_detail->saveFailed();
        });
}

// Lists the same entries as rowMenu() without building a menu, with a blank entry where the menu
// has its separator. An item with a web address yields five entries, others two, and a position
// out of range none. Change both methods together.
QStringList SourcesPage::rowMenuTitles(int position) const
{
    if (position < 0 || position >= m_model->rowCount())
        return {};
    QStringList titles { tr("Share…"), tr("Save for Later") };
    if (SourcesPageState::webAddress(m_model->row(position).item.link))
        titles << QString() << tr("Open in Browser") << tr("Copy Link");
    return titles;
}

// The position must be valid, as it is not checked here; popUpRowMenu() makes sure of that. The
// menu deletes itself when it closes, so callers must not hold on to it. The item is copied
// because the rows may be refreshed while the menu is open.
QMenu *SourcesPage::rowMenu(int position)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const FeedItem item = m_model->row(position).item;
    const qint64 id = item.id.value_or(-1);
    menu->addAction(tr("Share…"), this, [this, id] { share(id); });
    menu->addAction(tr("Save for Later"), this, [this, id] { saveForLater(id); });
    if (const std::optional<QUrl> address = SourcesPageState::webAddress(item.link)) {
        menu->addSeparator();
        menu->addAction(tr("Open in Browser"), this, [address] {
            if (!UrlOpener::shared().open(*address))
                qCWarning(lcSources) << "the browser did not take a feed item's link";
        });
        // Copies the link's text as stored in the item, not the parsed address that the browser
        // gets.
        const QString link = item.link;
        menu->addAction(tr("Copy Link"), this, [link] { Clipboard::shared().setText(link); });
    }
    return menu;
}

void SourcesPage::popUpRowMenu(const QPoint &where)
{
    const QModelIndex index = m_list->indexAt(where);
    if (!index.isValid())
        return;
    // The list reports the point in its viewport's coordinates, so the viewport does the mapping.
    // popup() returns at once, which is why the menu has to look after its own lifetime.
    rowMenu(index.row())->popup(m_list->viewport()->mapToGlobal(where));
}

void SourcesPage::refreshRead()
{
    SourcesReader::shared().readAll();
}

// Returning true keeps the key from the list. If the selected item has left the network, share()
// returns false and the key passes on just as it does with no selection.
bool SourcesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() == Qt::NoModifier) {
            // Return shares the selected item; with none it passes on.
            if (m_state.selection && share(*m_state.selection))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_sourcespage.cpp"
