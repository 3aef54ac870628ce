/*
 * Shows the Keep Warm board as one list and keeps the list's selection and the workspace's in
 * step. Board and store signals pass through scheduleRefresh to refresh, which turns the newest
 * board into lines, fills the model, restores the scroll and then settles the selection. A row the
 * user picks goes out through userSelected; the workspace's own changes come in through
 * showSelection, and m_showingSelection keeps the second from setting off the first. The model
 * must hold the new lines before showSelection looks up a row in it. Row menus act through an
 * Outreach taken from m_outreach when the menu is built.
 */
#include "keepwarm/views/keepwarmlist.h"

#include "history/plannednudge.h"
#include "ideas/textlines.h"
#include "keepwarm/board/keepwarmboardsource.h"
#include "keepwarm/linkedinreminder.h"
#include "keepwarm/pages/keepwarmlistmodel.h"
#include "keepwarm/views/boardrowdelegate.h"
#include "keepwarm/views/sendlabel.h"
#include "people/routeopener.h"
#include "people/sendroute.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "store/callname.h"
#include "store/store.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/plainmessagebox.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

using Line = BoardList::Line;

} // namespace

KeepWarmList::KeepWarmList(
    Workspace *workspace, Store *store, KeepWarmBoardSource *boardSource, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_source(boardSource)
    , m_model(new KeepWarmListModel(this))
    , m_view(new QListView(this))
    , m_empty(new QWidget(this))
    , m_newProject(new QToolButton(this))
{
    // An empty function selects the default. The initialiser list has already set the pointers
    // that the default captures.
    setOutreach({});
    setAccessibleName(tr("Keep Warm"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 10, 4);
    auto *title = new QLabel(tr("Keep Warm"), this);
    setScaledFont(title, 13, QFont::DemiBold);
    title->setMinimumWidth(0);
    bar->addWidget(title, 1);
    m_newProject->setIcon(symbolIcon(
        QStringLiteral("folder.badge.plus"), [this] { return textColor(TextStyle::primary, this); }));
    m_newProject->setAutoRaise(true);
    m_newProject->setAccessibleName(tr("New Project"));
    const QKeySequence newKey(Qt::CTRL | Qt::Key_N);
    m_newProject->setToolTip(
        tr("New Project… — tell Velka what you’re working on (%1)").arg(shortcutText(newKey)));
    connect(m_newProject, &QToolButton::clicked, this, &KeepWarmList::newProject);
    bar->addWidget(m_newProject);
    layout->addLayout(bar);

    // The context limits the key to times when the focus is in this list or one of its children,
    // so Ctrl+N stays free for the window's other panes.
    auto *shortcut = new QShortcut(newKey, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &KeepWarmList::newProject);

    m_view->setModel(m_model);
    m_view->setItemDelegate(new BoardRowDelegate(m_view));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setMouseTracking(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setAccessibleName(tr("Keep Warm"));
    // A scroll area gets its mouse events on the viewport, so clicks are watched there. Its
    // resizes are watched on the view itself, by a second installation of the same filter below.
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view, 1);
    // Row heights follow the text size: lay the rows out again, not just repaint them.
    connect(&TextSize::shared(), &TextSize::scaleChanged, m_view, [view = m_view] { view->doItemsLayout(); });
    // The point comes in viewport coordinates: indexAt takes it as it is, and the viewport, not
    // the view, has to map it to the screen.
    connect(m_view, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_view->indexAt(at);
        if (!index.isValid())
            return;
        if (QMenu *menu = menuFor(index.row(), this)) {
            // popup() returns at once, so the menu has to live on the heap and delete itself when
            // it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_view->viewport()->mapToGlobal(at));
        }
    });
    // Both signals lead to userSelected because the current row and the selected rows can change
    // separately. When one click raises both, the second call only sets the same item again.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { userSelected(); });
    connect(
        m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { userSelected(); });

    // The empty state, over the list.
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setAlignment(Qt::AlignCenter);
    auto *symbol = new SymbolView(
        QStringLiteral("flame"), 28, [this] { return textColor(TextStyle::secondary, this); }, m_empty);
    emptyLayout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *emptyTitle = new QLabel(tr("Nothing to Keep Warm Yet"), m_empty);
    setScaledFont(emptyTitle, 15, QFont::DemiBold);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyTitle);
    auto *emptyText = new QLabel(
        tr("Add people and give them a stay-in-touch target — this is where you’ll see who’s going cold."),
        m_empty);
    setScaledFont(emptyText, 12);
    applyTextStyle(emptyText, TextStyle::secondary);
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    auto *import = new QPushButton(tr("Import Contacts…"), m_empty);
    connect(import, &QPushButton::clicked, this, [this] {
        if (m_workspace)
            m_workspace->setImporting(true);
    });
    emptyLayout->addWidget(import, 0, Qt::AlignHCenter);
    m_empty->hide();
    // The empty state is no part of the layout: it is a sibling laid over the view, so eventFilter
    // copies the view's geometry to it on each resize.
    m_view->installEventFilter(this);

    // Both signals are queued rather than handled at once, so a store load and a board change in
    // the same turn of the event loop cost one rebuild.
    if (m_source)
        connect(m_source, &KeepWarmBoardSource::boardChanged, this, &KeepWarmList::scheduleRefresh);
    if (m_store)
        connect(m_store, &Store::loadedChanged, this, &KeepWarmList::scheduleRefresh);
    if (m_workspace) {
        connect(m_workspace, &Workspace::keepWarmSelectionChanged, this, [this] {
            // Any selection ends the cleared state. While that state lasts and nothing is
            // selected, syncSelection does not pick the first item by itself.
            if (m_workspace->keepWarmSelection())
                m_workspace->setWarmCleared(false);
            showSelection();
        });
    }
    // The signals above report only later changes, so the board as it stands now is read here.
    refresh();
}

// An empty function brings the default back, so there is something to call after the constructor
// has run. The default captures guarded pointers but dereferences the store and the workspace when
// it is called: both must still exist then. The board source is passed on as a pointer.
void KeepWarmList::setOutreach(std::function<Outreach()> outreach)
{
    if (!outreach) {
        outreach = [store = m_store, workspace = m_workspace, source = m_source] {
            return Outreach::forApplication(*store, *workspace, source);
        };
    }
    m_outreach = std::move(outreach);
}

// Gathers several changes into one refresh on the next turn of the event loop. The timer is tied
// to this widget, so nothing fires once the list is gone.
void KeepWarmList::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, not after it: a change reported while refresh runs can then
        // queue another one instead of being lost.
        m_refreshQueued = false;
        refresh();
    });
}

// Rebuilds the lines in a fixed order: measure the old rows, replace the model's list, put the
// scroll back, then settle the selection. The measuring cannot come later, since the old rows and
// their places are gone once setList has run. Without a board source the list stays as it is.
void KeepWarmList::refresh()
{
    if (!m_source)
        return;
    // A newer board on its way refreshes the list again when it is handed over.
    const KeepWarmBoard board = m_source->latestBoard();
    // A store that is gone counts as not loaded.
    const bool loaded = m_store && m_store->isLoaded();
    const BoardList list = BoardList::make(board, m_showAll, Clock::now(), loaded);

    // The rows on screen stay where they are when lines come and go above them: the selected row
    // if it shows and stays, otherwise the first one that does, keeps its place in the view.
    QSet<QString> staying;
    for (const Line &line : list.lines)
        staying.insert(line.key);
    // The anchor is a line's key with the top of its row in the viewport. It is a key and not a
    // row number because rows shift when lines come or go.
    std::optional<std::pair<QString, int>> anchor;
    const QRect viewport = m_view->viewport()->rect();
    const int selectedRow = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QRect rect = m_view->visualRect(m_model->index(row));
        const QString &key = m_model->line(row).key;
        if (!rect.intersects(viewport) || !staying.contains(key))
            continue;
        // The first visible row that stays becomes the anchor, and the selected row replaces it if
        // reached. With rows 3 to 8 in view and row 6 selected, row 3 is taken first, then row 6,
        // and the loop ends. With row 20 selected, out of view, row 3 remains. With nothing
        // selected, selectedRow is -1 and the loop ends at the first match.
        if (!anchor || row == selectedRow)
            anchor = std::pair(key, rect.top());
        if (row >= selectedRow)
            break;
    }

    // Replacing the list can change the view's current row. The flag keeps userSelected from
    // writing that to the workspace as if the user had chosen it.
    m_showingSelection = true;
    m_model->setList(list);
    m_showingSelection = false;
    if (anchor) {
        // Lays the new rows out now, since the row positions and the scroll range read below must
        // be those of the new list.
        m_view->doItemsLayout();
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->line(row).key != anchor->first)
                continue;
            QScrollBar *bar = m_view->verticalScrollBar();
            // Scrolls by as much as the anchor moved. If the bar is at 200 and the row moved from
            // 40 to 100 because 60 pixels of lines came in above it, the bar goes to 200 + 100 -
            // 40 = 260 and the row is back at 40. The bar limits the value to its range, so near
            // the ends the row may still move.
            bar->setValue(bar->value() + m_view->visualRect(m_model->index(row)).top() - anchor->second);
            break;
        }
    }
    m_empty->setVisible(m_model->list().showsEmptyState);
    m_empty->setGeometry(m_view->geometry());
    m_empty->raise();
    // The order keeps the introductions as the board does: writing out a million of them on
    // every refresh and place switch held the window up.
    KeepWarmOrder order = board.order();
    // The selection is settled only when the order of items changed. Other refreshes, such as one
    // after a show-all press, leave the workspace's selection alone and just show it again below.
    if (order != m_order) {
        m_order = std::move(order);
        syncSelection(board);
    }
    showSelection();
}

// refresh skips syncSelection while the order stays the same, so a selection that went away while
// the list was hidden is made good here.
void KeepWarmList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_source)
        syncSelection(m_source->latestBoard());
}

// Leaves a selection that is still on the board untouched. Otherwise it tries, in this order, the
// row a finished hand-off came from, no selection if the user cleared it, and the first item. An
// empty board gives no selection.
void KeepWarmList::syncSelection(const KeepWarmBoard &board)
{
    if (!m_workspace)
        return;
    const KeepWarmOrder items = board.order();
    const std::optional<KeepWarmItem> selected = m_workspace->keepWarmSelection();
    if (selected && items.contains(*selected))
        return;
    // A waiting line that has gone may have left an outcome behind. Its place leads back to the
    // row the message was sent from, provided that row is still on the board; if not, the choice
    // falls through to the first item.
    if (selected && selected->kind() == KeepWarmItem::Kind::waiting) {
        if (const auto outcome = Handoffs::shared().outcome(selected->uuid())) {
            const std::optional<KeepWarmItem> from = keepWarmItem(outcome->place, board);
            if (from && items.contains(*from)) {
                m_workspace->setKeepWarmSelection(from);
                return;
            }
        }
    }
    if (m_workspace->warmCleared() && !selected)
        return;
    m_workspace->setKeepWarmSelection(
        items.isEmpty() ? std::nullopt : std::optional<KeepWarmItem>(items.at(0)));
}

// Tells whether moving from m_shown to `selected` is part of one hand-off, so that showSelection
// can leave the scroll alone. Going out, follow-up A gives way to the waiting line whose place is
// A: A is kept in m_sentFrom and the answer is true. Coming back, a step from that waiting line to
// any row that is not waiting is true as well. It compares with the previous item, so it must run
// before m_shown is overwritten.
bool KeepWarmList::handOffStep(const std::optional<KeepWarmItem> &selected)
{
    // Taken and emptied in one go, so a remembered row serves one step only. A step from one
    // waiting line to another forgets it and counts as an ordinary change.
    const std::optional<KeepWarmItem> from = std::exchange(m_sentFrom, std::nullopt);
    if (!selected || !m_shown || !m_source)
        return false;
    // Coming back from waiting, to the row it was sent from or the one after it.
    if (from && m_shown->kind() == KeepWarmItem::Kind::waiting
        && selected->kind() != KeepWarmItem::Kind::waiting)
        return true;
    if (selected->kind() != KeepWarmItem::Kind::waiting || m_shown->kind() == KeepWarmItem::Kind::waiting)
        return false;
    const KeepWarmBoard board = m_source->board();
    for (const Handoffs::Handoff &handoff : board.waiting) {
        if (KeepWarmItem::waiting(handoff.id) != *selected)
            continue;
        if (keepWarmItem(handoff.place, board) != m_shown)
            return false;
        m_sentFrom = m_shown;
        return true;
    }
    return false;
}

// Brings the view in line with the workspace's selection, and runs after every refresh as well as
// on a change of selection. The flag is up throughout, because both clear() and setCurrentIndex()
// raise the signals that userSelected listens to.
void KeepWarmList::showSelection()
{
    if (!m_workspace)
        return;
    const std::optional<KeepWarmItem> selected = m_workspace->keepWarmSelection();
    const int row = selected ? m_model->rowOf(*selected) : -1;
    m_showingSelection = true;
    if (row < 0) {
        // m_shown is kept here. If the same item comes back to the list later, it counts as
        // already shown and the view does not jump to it.
        m_view->selectionModel()->clear();
    } else if (selected == m_shown || handOffStep(selected)) {
        // The same item, or a step of a hand-off from the row the user was on: the rows stay
        // where the user sees them, the selection follows the item. Setting the current row
        // scrolls the view to it, so the scroll is put back.
        m_shown = selected;
        const QModelIndex index = m_model->index(row);
        const int scrolled = m_view->verticalScrollBar()->value();
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_view->verticalScrollBar()->setValue(scrolled);
        // Back from waiting on a row out of sight (a Yes moves on past the waiting line): it is
        // brought into view, no further.
        if (selected->kind() != KeepWarmItem::Kind::waiting
            && !m_view->visualRect(index).intersects(m_view->viewport()->rect()))
            m_view->scrollTo(index);
    } else {
        m_shown = selected;
        m_sentFrom.reset();
        const QModelIndex index = m_model->index(row);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // The first row of the list shows with its section's header above it.
        bool firstRow = true;
        for (int i = 0; i < row && firstRow; ++i)
            firstRow = m_model->line(i).kind == BoardList::Line::Kind::header;
        if (firstRow)
            m_view->scrollToTop();
        else
            m_view->scrollTo(index);
    }
    m_showingSelection = false;
}

// Passes the user's choice on to the workspace. An emptied selection is ignored, and so is a row
// without an item, such as a header: in both cases the workspace keeps what it had.
void KeepWarmList::userSelected()
{
    if (m_showingSelection || !m_workspace)
        return;
    const QModelIndexList rows = m_view->selectionModel()->selectedIndexes();
    if (rows.isEmpty())
        return;
    if (const auto item = m_model->itemAt(rows.first().row()))
        m_workspace->setKeepWarmSelection(item);
}

// Handles the presses that are more than a selection. A show-all line reacts over its whole width,
// the other two only on the text that the delegate draws, with a margin of 4 pixels around it or
// at its sides. The hit areas come from BoardRowDelegate, so they follow the drawing. The event is
// passed on afterwards, and the view still sees the release.
bool KeepWarmList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        m_empty->setGeometry(m_view->geometry());
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
        if (index.isValid() && mouse->button() == Qt::LeftButton) {
            const Line &line = m_model->line(index.row());
            const QRect rect = m_view->visualRect(index);
            const QPoint at = mouse->position().toPoint();
            if (line.kind == Line::Kind::showAll
                || (line.kind == Line::Kind::projectsNote
                    && BoardRowDelegate::addProjectRect(rect, line.detail)
                           .adjusted(-4, -4, 4, 4)
                           .contains(at))
                || (line.newProjectAction
                    && BoardRowDelegate::newProjectRect(rect).adjusted(-4, 0, 4, 0).contains(at)))
                activateLine(index.row());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KeepWarmList::activateLine(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy, since refresh() replaces the model's lines while this one is still in use.
    const Line line = m_model->line(row);
    if (line.kind == Line::Kind::showAll) {
        m_showAll.flip(line.section);
        refresh();
    } else if (line.kind == Line::Kind::projectsNote || line.newProjectAction) {
        newProject();
    }
}

void KeepWarmList::newProject()
{
    if (m_workspace)
        m_workspace->setProjectRequest(ProjectRequest {});
}

void KeepWarmList::openProfile(const Contact &contact)
{
    if (m_workspace)
        m_workspace->showPerson(contact.id);
}

// Asks first, in a dialog that blocks here while events go on being handled. The Outreach is made
// after the answer, so it works on the state of that moment and not on the one in which the dialog
// opened.
void KeepWarmList::confirmDelete(const Project &project)
{
    const QString name = Outreach::displayName(project.name);
    QMessageBox box(QMessageBox::Warning, tr("Delete %1?").arg(name), tr("Delete %1?").arg(name),
        QMessageBox::Cancel, this);
    // The project's name is the user's text: never read as markup.
    plainMessageBox(&box);
    box.setInformativeText(tr("Who you asked stays in their history. You can undo this with %1.")
                               .arg(shortcutText(QKeySequence::Undo)));
    QPushButton *remove = box.addButton(tr("Delete"), QMessageBox::DestructiveRole);
    box.exec();
    if (box.clickedButton() == remove && m_outreach)
        m_outreach().deleteProject(project.id);
}

// Gives null when the row has no item, or when nothing can be done with it, so callers must check.
// The caller's `parent` owns the menu.
QMenu *KeepWarmList::menuFor(int row, QWidget *parent)
{
    const std::optional<KeepWarmItem> item = m_model->itemAt(row);
    if (!item || !m_source || !m_outreach)
        return nullptr;
    const Outreach outreach = m_outreach();
    const std::optional<KeepWarmMenu> made = KeepWarmMenu::make(*item, outreach, SendRoute::localeRegion());
    if (!made || made->entries.isEmpty())
        return nullptr;
    auto *menu = new QMenu(parent);
    for (const KeepWarmMenu::Entry &entry : made->entries) {
        if (entry.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction *action
            = entry.route ? addLabelAction(menu, routeLabel(*entry.route)) : menu->addAction(entry.text);
        // Each action holds its own copies of the Outreach, the menu's facts and the entry,
        // because the locals here are gone when it is triggered. The board may change while the
        // menu is open; the entry still acts on what the menu was built from. With the menu as
        // context, the connection ends with it.
        connect(action, &QAction::triggered, menu,
            [this, outreach, facts = *made, entry] { runMenuEntry(outreach, facts, entry); });
    }
    return menu;
}

// Each case dereferences the facts its action needs without a check. KeepWarmMenu::make therefore
// has to fill them for every entry it offers: a follow-up entry needs menu.followUp and
// entry.route, for example. A new action needs the same agreement on both sides. The workspace is
// checked because it is a guarded pointer.
void KeepWarmList::runMenuEntry(
    const Outreach &outreach, const KeepWarmMenu &menu, const KeepWarmMenu::Entry &entry)
{
    using Action = KeepWarmMenu::Action;
    switch (entry.action) {
    case Action::none:
        break;
    case Action::markSent:
        outreach.confirmWaiting(*menu.place);
        break;
    case Action::notSentYet:
        outreach.notYet(*menu.place);
        break;
    case Action::checkIn:
        outreach.reachOutCold(*entry.person, *entry.route, entry.message);
        break;
    case Action::followUp:
        outreach.followUp(*menu.followUp, *entry.route, entry.message);
        break;
    case Action::congratulate:
        outreach.congratulate(*menu.jobChange, *entry.route, entry.message);
        break;
    case Action::copyMessage:
        outreach.copyFor(*menu.item, entry.message);
        break;
    case Action::caughtUp:
        outreach.caughtUp(*entry.person);
        break;
    case Action::dismissFollowUp:
        outreach.dismiss(menu.followUp->key, *menu.item, tr("Dismiss Follow-Up"), true);
        break;
    case Action::dismissJobChange:
        outreach.dismiss(menu.jobChange->id(), menu.jobChange->item(), tr("Dismiss New Job"), true);
        break;
    case Action::shareWith:
        if (m_workspace)
            m_workspace->shareJustFor(entry.person->id);
        break;
    case Action::openProfile:
        openProfile(*entry.person);
        break;
    case Action::openExportPage:
        UrlOpener::shared().open(LinkedInReminder::exportPageURL());
        break;
    case Action::importFile:
        if (m_workspace)
            m_workspace->setImporting(true);
        break;
    case Action::snoozeLinkedIn:
        outreach.snoozeLinkedIn();
        break;
    case Action::askAboutIntro:
        outreach.askAboutIntro(*menu.intro, *entry.person, *entry.route, entry.message);
        break;
    // Both answers are recorded by one call, whose last argument is true for yes and false for no.
    case Action::saidYes:
    case Action::saidNo:
        outreach.recordIntroAnswer(*menu.intro, *entry.person, entry.action == Action::saidYes);
        break;
    case Action::introduce:
        outreach.introduce(*menu.intro);
        break;
    case Action::dismissIntro:
        outreach.dismiss(menu.intro->key, *menu.item, tr("Dismiss Intro"), true);
        break;
    case Action::editProject:
        if (m_workspace)
            m_workspace->setProjectRequest(ProjectRequest { QUuid::createUuid(), *menu.project });
        break;
    case Action::markProjectDone:
        outreach.markProjectDone(*menu.project);
        break;
    case Action::openInShare:
        // The share page takes the find's text; nothing is logged and the find stays on the board.
        if (m_workspace)
            m_workspace->shareText(menu.found->item.shareText());
        break;
    case Action::saveFind:
        outreach.saveForLater(menu.found->item);
        break;
    case Action::dismissFind:
        outreach.dismiss(menu.found->ideaKey(), *menu.item, tr("Dismiss Find"), true);
        break;
    // The project is copied into the callback, since the menu and its facts may be gone when it
    // runs.
    case Action::deleteProject:
        // Once the menu has closed.
        QTimer::singleShot(0, this, [this, project = *menu.project] { confirmDelete(project); });
        break;
    }
}

#include "moc_keepwarmlist.cpp"
