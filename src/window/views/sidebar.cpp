/*
 * Builds the sidebar from one model shown by two lists, the fixed places above and the scrolling
 * sections below. Changes in the store, the workspace or the text scale lead to scheduleRefresh();
 * refresh() then computes the entries anew and afterwards puts hidden rows, embedded widgets and
 * selection back in place. Input takes the other direction: eventFilter() catches mouse, menu and
 * drag events on both viewports and turns them into activate(), showMenu() or dropPeople(). These
 * mostly change the workspace or the store, whose signals bring the result back into the lines.
 */
#include "window/views/sidebar.h"

#include "people/peopledrag.h"
#include "platform/clock.h"
#include "projects/projectdrop.h"
#include "store/callname.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/textsize.h"
#include "ui/undo.h"
#include "window/peopleactions.h"
#include "window/pinning.h"
#include "window/sidebarmenu.h"
#include "window/sidebarmodel.h"
#include "window/sidebarpins.h"
#include "window/sidebarrows.h"
#include "window/views/onthiscomputer.h"
#include "window/views/sidebardelegate.h"
#include "window/windowlog.h"
#include "window/workspace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Hands a failed write's sentence to the window's failure notice.
std::function<void(const QString &)> failureSink(const QPointer<Workspace> &workspace)
{
    // The workspace is captured weakly, since a write may fail after the window has gone; the
    // sentence is then dropped.
    return [workspace](const QString &sentence) {
        if (workspace)
            workspace->setFailureNotice(sentence);
    };
}

} // namespace

Sidebar::Sidebar(
    Workspace *workspace, Store *store, std::function<QList<RecentFind>()> recents, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_recents(std::move(recents))
    , m_model(new SidebarModel(this))
    , m_places(new QListView(this))
    , m_view(new QListView(this))
    , m_layout(new QVBoxLayout(this))
    , m_footer(new OnThisComputer(workspace, store, this))
{
    fitWidthRange();
    setAccessibleName(tr("Sidebar"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    // The four places sit in their own list above the one that scrolls, so they stay put however
    // far the circles, projects and finds run. Both lists show the same lines and share one
    // selection; each hides the other's.
    for (QListView *view : { m_places, m_view }) {
        view->setModel(m_model);
        view->setItemDelegate(new SidebarDelegate(view));
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The lists take no keyboard focus, so clicking a line leaves the focus where it was.
        view->setFocusPolicy(Qt::NoFocus);
        view->setMouseTracking(true);
        view->setContextMenuPolicy(Qt::DefaultContextMenu);
        view->setAccessibleName(tr("Sidebar"));
        view->viewport()->setAttribute(Qt::WA_Hover);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->setAutoFillBackground(false);
        view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        view->setSpacing(0);
        // Mouse and drag events of a scrolling view arrive at its viewport, so the filter sits
        // there; eventFilter() tells the two lists apart by it.
        view->viewport()->installEventFilter(this);
    }
    // Has to come after setModel(), which gives each view a selection model of its own. Sharing
    // works because both views show the same model.
    m_places->setSelectionModel(m_view->selectionModel());
    // This list never needs to scroll: splitPlaces() fixes its height to the sum of its rows.
    m_places->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_places->setAccessibleName(tr("Places"));
    m_layout->addWidget(m_places);
    m_layout->addWidget(m_view, 1);
    m_layout->addWidget(m_footer);

    if (store) {
        connect(store, &Store::networkChanged, this, &Sidebar::scheduleRefresh);
        connect(store, &Store::loadedChanged, this, &Sidebar::scheduleRefresh);
        connect(store, &Store::ideasChanged, this, &Sidebar::scheduleRefresh);
        connect(store, &Store::feedFitsChanged, this, &Sidebar::scheduleRefresh);
    }
    if (workspace) {
        // A new destination changes no lines, so moving the selection is enough and the entries
        // are not computed again.
        connect(workspace, &Workspace::destinationChanged, this, &Sidebar::updateSelection);
        connect(workspace, &Workspace::circlesOpenChanged, this, &Sidebar::scheduleRefresh);
        connect(workspace, &Workspace::projectsOpenChanged, this, &Sidebar::scheduleRefresh);
    }
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this]() {
        fitWidthRange();
        // Row heights follow the text scale: lay the lists out again, not just repaint them.
        m_places->doItemsLayout();
        m_view->doItemsLayout();
        scheduleRefresh();
    });
    // Called directly, not scheduled, so that with a store and a workspace the lines are there
    // when the constructor returns.
    refresh();
}

// Takes the section over by reparenting it and keeps it hidden until placeSecondSection() moves it
// into its line. `shows` is asked on each refresh that has a store and a workspace. The event
// filter is there to notice when the section's layout changes.
void Sidebar::setSecondSection(QWidget *section, std::function<bool()> shows)
{
    m_secondSection = section;
    m_showsSecondSection = std::move(shows);
    if (section) {
        section->hide();
        section->setParent(this);
        section->setContentsMargins(12, 4, 10, 4);
        section->installEventFilter(this);
    }
    scheduleRefresh();
}

void Sidebar::placeSecondSection()
{
    // The section's parent says where it is: the sidebar while it is parked, a frame while it sits
    // in a line. Another parent than the sidebar therefore means it is already placed, and
    // building a second frame would pull it out of the first.
    const QModelIndex index = m_model->indexOf(QStringLiteral("setup"));
    if (!index.isValid() || !m_secondSection || m_secondSection->parentWidget() != this)
        return;
    // The view deletes a line's widget with the line: it carries a frame, and the section goes back
    // to the sidebar before its line goes.
    auto *frame = new QWidget;
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_secondSection);
    m_secondSection->show();
    m_view->setIndexWidget(index, frame);
    fitSecondSection();
}

void Sidebar::fitSecondSection()
{
    if (!m_secondSection)
        return;
    // A parked section has the sidebar as its parent and no frame to fit.
    QWidget *frame = m_secondSection->parentWidget();
    if (!frame || frame == this)
        return;
    frame->setMaximumWidth(m_view->viewport()->width());
}

void Sidebar::scheduleRefresh()
{
    // Any number of changes in one turn lead to a single rebuild: the first call starts the timer,
    // the others return here until refresh() lowers the flag.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, &Sidebar::refresh);
}

void Sidebar::refresh()
{
    // Lowered first, so that a change signalled during the rebuild schedules another one. A direct
    // call also lowers it; a timer already running then merely rebuilds once more.
    m_refreshPending = false;
    if (!m_store || !m_workspace)
        return;
    // Holding the shared pointer keeps this network alive until the rebuild ends, even if the
    // store moves on to another one.
    const std::shared_ptr<const Network> network = m_store->network();
    SidebarRows::Inputs inputs;
    inputs.now = Clock::now();
    inputs.circlesOpen = m_workspace->circlesOpen();
    inputs.projectsOpen = m_workspace->projectsOpen();
    inputs.recents = m_recents ? m_recents() : QList<RecentFind>();
    inputs.searchingFinds = m_searchingFinds;
    inputs.findQuery = m_findQuery;
    inputs.showsAllFinds = m_showsAllFinds;
    if (keepWarmCount)
        inputs.keepWarm = keepWarmCount();
    inputs.feedFits = feedFitCount ? feedFitCount() : 0;
    inputs.showsSetup = m_secondSection && m_showsSecondSection && m_showsSecondSection();
    // Has to happen before setEntries() drops the setup line: the view deletes the line's frame,
    // and a section still inside would go with it. Back under the sidebar, it can be placed again
    // later.
    if (!inputs.showsSetup && m_secondSection && m_secondSection->parentWidget() != this) {
        m_secondSection->hide();
        m_secondSection->setParent(this);
    }
    const std::shared_ptr<const Ideas> ideas = m_store->ideas();
    m_model->setEntries(SidebarRows::compute(*network, ideas.get(), inputs));
    // These steps look rows up by key or number in the new entries, so they must follow
    // setEntries(). The rows are divided between the lists first, then the widgets are put in and
    // the selection is matched to the destination.
    splitPlaces();
    placeSearchField();
    placeSecondSection();
    updateSelection();
    m_footer->refresh();
}

int Sidebar::leastWidth(double scale)
{
    // At scale 1.0 this is minimumWidth itself. At 0.8 the product falls below it and is raised
    // back, so small text does not narrow the sidebar; a large scale stops at maximumWidth, which
    // keeps the minimum from passing the maximum set in fitWidthRange().
    return std::clamp(int(std::lround(minimumWidth * scale)), minimumWidth, maximumWidth);
}

void Sidebar::fitWidthRange()
{
    // Larger text needs a wider sidebar: the least width grows with it, within the sidebar's range,
    // so a small window squeezes the other panes rather than cutting the sidebar's names.
    setMinimumWidth(leastWidth(TextSize::shared().scale()));
    setMaximumWidth(maximumWidth);
}

bool Sidebar::isPlaceRow(int row) const
{
    return m_model->entry(row).key.startsWith(tr("place:"));
}

void Sidebar::splitPlaces()
{
    // Each row is hidden in one list and shown in the other. Only the places add to the height:
    // four rows with a hint of 30 pixels each, say, give a list fixed at 120, leaving the rest of
    // the room to the scrolling list.
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const bool place = isPlaceRow(row);
        m_places->setRowHidden(row, !place);
        m_view->setRowHidden(row, place);
        if (place)
            height += m_places->sizeHintForRow(row);
    }
    m_places->setFixedHeight(height);
}

void Sidebar::placeSearchField()
{
    const QModelIndex index = m_model->indexOf(QStringLiteral("finds:search"));
    if (!index.isValid())
        return;
    if (m_search && m_view->indexWidget(index) == m_search)
        return;
    // The view owns the field while its line is there and deletes it with the line.
    auto *search = new QLineEdit;
    search->setPlaceholderText(tr("Search finds"));
    search->setAccessibleName(tr("Search Recent Finds"));
    search->setClearButtonEnabled(false);
    // A newly built field starts with the query kept in the sidebar, so what was typed outlives
    // the widget.
    search->setText(m_findQuery);
    // textEdited reports the user's typing only. The setText() in setFindQuery() does not raise
    // it, so the two cannot call each other in a circle.
    connect(search, &QLineEdit::textEdited, this, &Sidebar::setFindQuery);
    auto *escape = new QAction(search);
    escape->setShortcut(Qt::Key_Escape);
    // WidgetShortcut limits Escape to the time the field itself has the focus; elsewhere in the
    // window the key keeps its other uses.
    escape->setShortcutContext(Qt::WidgetShortcut);
    search->addAction(escape);
    connect(escape, &QAction::triggered, this, [this]() {
        if (m_searchingFinds)
            toggleFindSearch();
    });
    auto *frame = new QWidget;
    auto *margins = new QVBoxLayout(frame);
    margins->setContentsMargins(18, 2, 12, 2);
    margins->addWidget(search);
    m_view->setIndexWidget(index, frame);
    m_search = search;
}

void Sidebar::updateSelection()
{
    const std::optional<Destination> current = m_workspace ? m_workspace->destination() : std::nullopt;
    const int row = current ? m_model->rowOf(*current) : -1;
    QItemSelectionModel *selection = m_view->selectionModel();
    // No destination, or one without a line at present, leaves nothing selected in either list, as
    // they share the selection model.
    if (row < 0) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row);
    if (!selection->isSelected(index))
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

QStringList Sidebar::entryKeys() const
{
    return m_model->keys();
}

std::optional<SidebarEntry> Sidebar::entry(const QString &key) const
{
    return m_model->entry(key);
}

std::optional<Destination> Sidebar::dropTarget() const
{
    return m_model->dropTarget();
}

bool Sidebar::sectionOpen(SidebarEntry::Section section) const
{
    if (!m_workspace)
        return false;
    if (section == SidebarEntry::Section::circles)
        return m_workspace->circlesOpen();
    if (section == SidebarEntry::Section::projects)
        return m_workspace->projectsOpen();
    // Only circles and projects can be closed; any other section counts as open.
    return true;
}

// Stores the state in the workspace and touches no lines itself. The workspace's
// circlesOpenChanged or projectsOpenChanged signal schedules the refresh that shows or hides the
// rows.
void Sidebar::setSectionOpen(SidebarEntry::Section section, bool open)
{
    if (!m_workspace)
        return;
    if (section == SidebarEntry::Section::circles)
        m_workspace->setCirclesOpen(open);
    else if (section == SidebarEntry::Section::projects)
        m_workspace->setProjectsOpen(open);
}

void Sidebar::requestNew(SidebarEntry::Section section)
{
    if (!m_workspace)
        return;
    switch (section) {
    case SidebarEntry::Section::circles:
        m_workspace->setCircleRequest(CircleRequest {});
        break;
    case SidebarEntry::Section::projects:
        m_workspace->setProjectRequest(ProjectRequest {});
        break;
    // The finds have nothing to add, so their header's button opens or closes the search instead
    // of placing a request.
    case SidebarEntry::Section::finds:
        toggleFindSearch();
        break;
    case SidebarEntry::Section::none:
        break;
    }
}

void Sidebar::activate(const QString &key, bool onButton)
{
    // A copy of the entry, not a reference into the model: toggling the finds below refreshes at
    // once and replaces the entries while this method is still running.
    const std::optional<SidebarEntry> line = m_model->entry(key);
    if (!line)
        return;
    switch (line->kind) {
    case SidebarEntry::Kind::row:
        select(line->destination);
        updateSelection();
        break;
    case SidebarEntry::Kind::header:
        // The button goes before collapsing. A press in the button's area of a header without a
        // symbol counts as a press on the header and toggles a collapsible section.
        if (onButton && !line->buttonSymbol.isEmpty())
            requestNew(line->section);
        else if (line->collapsible)
            setSectionOpen(line->section, !sectionOpen(line->section));
        break;
    case SidebarEntry::Kind::showAllFinds:
        toggleShowAllFinds();
        break;
    default:
        break;
    }
}

bool Sidebar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_secondSection && event->type() == QEvent::LayoutRequest) {
        // The checklist grew or shrank (a card opened): its line follows.
        QTimer::singleShot(0, m_view, [view = QPointer<QListView>(m_view)]() {
            if (view)
                view->doItemsLayout();
        });
        return false;
    }
    QListView *view = watched == m_view->viewport() ? m_view
        : watched == m_places->viewport()           ? m_places
                                                    : nullptr;
    if (!view)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // A scroll bar coming or going changes the room: the checklist is never wider than what
        // shows, so its rows fit their names and details to that.
        if (view == m_view)
            fitSecondSection();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The list's selection follows the window's place only: a click asks for the place.
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = view->indexAt(mouse->position().toPoint());
        // A double click arrives as a press followed by a double-click event. Only the press acts,
        // so a section is not opened and closed again by one double click. Both are swallowed
        // below, as the view would otherwise move the selection itself.
        if (mouse->button() == Qt::LeftButton && index.isValid()
            && event->type() == QEvent::MouseButtonPress) {
            const bool onButton
                = SidebarDelegate::buttonRect(view->visualRect(index)).contains(mouse->position().toPoint());
            activate(m_model->entry(index.row()).key, onButton);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        return true;
    case QEvent::ContextMenu: {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        const QModelIndex index = view->indexAt(menuEvent->pos());
        if (index.isValid())
            showMenu(m_model->entry(index.row()).key, menuEvent->globalPos());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!drag->mimeData()->hasFormat(peopleDragFormat())) {
            drag->ignore();
            return true;
        }
        const QModelIndex index = view->indexAt(drag->position().toPoint());
        // Points into the model's entries. It stays usable after a section is opened below because
        // the sidebar answers that change with a scheduled refresh, not an immediate one.
        const SidebarEntry *line = index.isValid() ? &m_model->entry(index.row()) : nullptr;
        // A closed section opens so its rows can take the drop; its header never takes it.
        if (line && line->kind == SidebarEntry::Kind::header && line->collapsible && !line->open)
            setSectionOpen(line->section, true);
        if (line && line->acceptsPeople && line->destination) {
            dragHover(*line->destination, true);
        } else if (m_model->dropTarget()) {
            dragHover(*m_model->dropTarget(), false);
        }
        // Keep the drag coming even between rows, so the next row can still take it.
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        if (m_model->dropTarget())
            dragHover(*m_model->dropTarget(), false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The row under the pointer is looked up again at the drop. Data that cannot be decoded
        // leaves `accepted` false, and so does a drop that adds nobody; in both cases the drag's
        // source sees the drop ignored.
        const QModelIndex index = view->indexAt(drop->position().toPoint());
        bool accepted = false;
        if (index.isValid() && m_model->entry(index.row()).acceptsPeople) {
            // Every item of the drop joins one set, so a person dropped twice counts once.
            QSet<qint64> ids;
            if (const auto items = decodePeopleDrag(drop->mimeData()->data(peopleDragFormat()))) {
                for (const qint64 id : *items)
                    ids.insert(id);
                accepted = dropPeople(m_model->entry(index.row()).key, ids);
            }
        }
        // No leave event follows a drop, so the highlight has to be taken away here, whether or
        // not the drop was accepted.
        if (m_model->dropTarget())
            dragHover(*m_model->dropTarget(), false);
        if (accepted)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void Sidebar::select(const std::optional<Destination> &destination)
{
    // The list clearing its selection leaves the place as it is.
    if (!destination || !m_workspace)
        return;
    // Going to Share hands over the keys of the recent finds as they are now; other places need
    // only the destination.
    if (destination->is(Destination::Kind::share)) {
        QSet<QString> keys;
        if (m_recents) {
            for (const RecentFind &find : m_recents())
                keys.insert(find.key);
        }
        m_workspace->go(Destination::share(), keys);
        return;
    }
    m_workspace->setDestination(destination);
}

void Sidebar::dragHover(const Destination &destination, bool over)
{
    // Suppose the drag goes from circle A to circle B. Entering B makes B the target; a late call
    // saying that A was left finds B there and changes nothing. Only the current target can clear
    // itself.
    std::optional<Destination> target = m_model->dropTarget();
    if (over)
        target = destination;
    else if (target && *target == destination)
        target.reset(); // the drag may already be over the next row; leave that one
    m_model->setDropTarget(target);
}

// True means at least one person was added, and eventFilter() accepts the drop only then. If a
// circle already holds two of three dropped people, one is added and the drop is taken; if it
// holds all three, the count is 0 and the drop is refused.
bool Sidebar::dropPeople(const QString &key, const QSet<qint64> &ids)
{
    const std::optional<SidebarEntry> target = m_model->entry(key);
    if (!target || !target->destination || !target->acceptsPeople || !m_store)
        return false;
    const Destination place = *target->destination;
    if (place.is(Destination::Kind::circle))
        return addPeopleToCircle(ids, place.text()) > 0;
    if (place.is(Destination::Kind::project)) {
        for (const Project &project : m_store->network()->projects) {
            if (project.id != place.number())
                continue;
            // The member of this name is a callable that takes over when it is set. It hides the
            // free function inside the class, which is why the call below needs the leading `::`.
            if (addPeopleToProject)
                return addPeopleToProject(ids, project) > 0;
            return ::addPeopleToProject(
                       ids, project, m_store, m_workspace, mainUndoStack(), failureSink(m_workspace))
                > 0;
        }
    }
    return false;
}

int Sidebar::addPeopleToCircle(const QSet<qint64> &ids, const QString &circle)
{
    // Only the people whose circles do not hold the name yet; nobody means the drop is refused.
    return PeopleSelection::addToCircle(ids, circle, PeopleActions::context(m_workspace, m_store));
}

void Sidebar::setFindQuery(const QString &query)
{
    if (query == m_findQuery)
        return;
    m_findQuery = query;
    // The text is set only when it differs: while the user types the field already holds the
    // query, and setting it again would move the cursor to the end.
    if (m_search && m_search->text() != query)
        m_search->setText(query);
    refresh();
}

void Sidebar::toggleFindSearch()
{
    if (m_searchingFinds) {
        // Clearing the query refreshes only if there was one, and does so with the search still
        // on. The second refresh, after the flag is lowered, is the one that removes the search
        // line.
        setFindQuery(QString());
        m_searchingFinds = false;
        refresh();
        return;
    }
    m_searchingFinds = true;
    // Refreshing at once, not on a timer, creates the field in this call, so the next lines can
    // give it the focus.
    refresh();
    if (m_search)
        m_search->setFocus(Qt::OtherFocusReason);
}

void Sidebar::toggleShowAllFinds()
{
    m_showsAllFinds = !m_showsAllFinds;
    refresh();
}

// Builds the menu without showing it. The result is null for an unknown key, for a line that has
// no menu, and when the store or the workspace is gone; otherwise the menu belongs to `parent`.
QMenu *Sidebar::menuFor(const QString &key, QWidget *parent)
{
    const std::optional<SidebarEntry> target = m_model->entry(key);
    if (!target || !m_store || !m_workspace)
        return nullptr;
    // The recent finds are worked out only for a find's menu.
    const bool isFind = target->destination && target->destination->is(Destination::Kind::find);
    const QList<RecentFind> recents = isFind && m_recents ? m_recents() : QList<RecentFind>();
    const std::optional<SidebarMenu> model = SidebarMenu::make(*target, *m_store->network(), recents);
    if (!model)
        return nullptr;
    auto *menu = new QMenu(parent);
    QPointer<Sidebar> self(this);
    for (const SidebarMenu::Entry &entry : model->entries) {
        if (entry.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.text);
        action->setEnabled(entry.enabled);
        // The action keeps its own copy of the menu's model. A refresh while the menu is open may
        // replace the line, yet the choice still acts on what the menu was opened for.
        connect(action, &QAction::triggered, menu, [self, target = *model, chosen = entry.action]() {
            if (self)
                self->runMenuAction(target, chosen);
        });
    }
    return menu;
}

void Sidebar::runMenuAction(const SidebarMenu &menu, SidebarMenu::Action action)
{
    QPointer<Workspace> w = m_workspace;
    QPointer<Store> store = m_store;
    // A menu without a place has only the add action to run. From here on `place` can be read
    // without a check.
    if (!menu.place) {
        if (action == SidebarMenu::Action::addInSection)
            requestNew(menu.section);
        return;
    }
    const Destination place = *menu.place;
    switch (action) {
    case SidebarMenu::Action::none:
    case SidebarMenu::Action::addInSection:
        break;
    case SidebarMenu::Action::shareWithCircle:
        shareWithCircle(place.text());
        break;
    case SidebarMenu::Action::addPeopleToCircle:
        if (w)
            w->setCircleRequest(CircleRequest { QUuid::createUuid(), place.text(), {} });
        break;
    // Circles and projects switch to the opposite of `pinned`, which was read when the menu was
    // made. A person is passed false in any case, so this choice can only unpin one. A project
    // without an id matches no branch and nothing happens.
    case SidebarMenu::Action::togglePin:
        if (place.is(Destination::Kind::circle)) {
            setPinned(Pin::circle(place.text()), place.text(), !menu.pinned, store, mainUndoStack(),
                failureSink(w));
        } else if (place.is(Destination::Kind::project) && menu.project && menu.project->id) {
            setPinned(Pin::project(*menu.project->id), SidebarRows::projectTitle(menu.project->name),
                !menu.pinned, store, mainUndoStack(), failureSink(w));
        } else if (place.is(Destination::Kind::person) && menu.person) {
            setPinned(Pin::person(place.number()), menu.person->fullName(), false, store, mainUndoStack(),
                failureSink(w));
        }
        break;
    case SidebarMenu::Action::deleteCircle:
        deleteCircle(place.text());
        break;
    case SidebarMenu::Action::editProject:
        if (w && menu.project)
            w->setProjectRequest(ProjectRequest { QUuid::createUuid(), menu.project });
        break;
    case SidebarMenu::Action::shareWithPerson:
        if (w)
            w->shareJustFor(place.number());
        break;
    case SidebarMenu::Action::copyLink:
        QApplication::clipboard()->setText(menu.link);
        break;
    case SidebarMenu::Action::removeFromSaved:
        if (menu.saved)
            removeFromSaved(*menu.saved);
        break;
    }
}

void Sidebar::shareWithCircle(const QString &name)
{
    if (!m_workspace)
        return;
    ShareSession &session = m_workspace->share();
    // Taken before clear(), as it is what undo restores: the whole session that the circle is
    // about to replace.
    const ShareSession::Snapshot before = session.snapshot();
    const bool wasStarted = session.isStarted();
    session.clear();
    session.setCircle(name);
    // A session that had not been started leaves nothing worth going back to, so no undo step is
    // made for it. The snapshot taken after setCircle() lets redo bring back the same state
    // without running these steps again.
    if (QUndoStack *stack = mainUndoStack(); stack && wasStarted) {
        const ShareSession::Snapshot after = session.snapshot();
        QPointer<ShareSession> weak(&session);
        pushTwoWayUndo(
            stack, tr("Share with %1").arg(name),
            [weak, after]() {
                if (weak)
                    weak->restore(after);
            },
            [weak, before]() {
                if (weak)
                    weak->restore(before);
            });
    }
    m_workspace->setDestination(Destination::share());
    m_workspace->setListWantsFocus(true);
}

void Sidebar::deleteCircle(const QString &name)
{
    QPointer<Workspace> w = m_workspace;
    QPointer<Store> store = m_store;
    if (!w || !store)
        return;
    // The members are noted before the circle is deleted, because afterwards no contact carries
    // its name and undo could not tell whom to put back. Contacts without an id are left out, as
    // joinCircle() is given ids.
    QSet<qint64> members;
    for (const Contact &contact : store->network()->contacts) {
        if (contact.id && contact.circles.contains(name))
            members.insert(*contact.id);
    }
    // If the window is showing this circle, it moves to the contacts first, so it does not stay on
    // a place that is about to go.
    if (w->destination() == std::optional(Destination::circle(name)))
        w->setDestination(Destination::contacts());
    const QString action = tr("Delete %1").arg(name);
    if (QUndoStack *stack = mainUndoStack()) {
        pushTwoWayUndo(
            stack, action,
            [store, w, name, action]() {
                if (store && w)
                    w->reportFailure(store->deleteCircle(name), action);
            },
            [store, w, name, members, action]() {
                if (store && w)
                    w->reportFailure(store->joinCircle(name, members), tr("Undo %1").arg(action));
            });
    }
    w->reportFailure(store->deleteCircle(name), action);
}

void Sidebar::removeFromSaved(const SavedFind &saved)
{
    QPointer<Workspace> w = m_workspace;
    QPointer<Store> store = m_store;
    // The store deletes by id, so a find without one is left alone.
    if (!store || !w || !saved.id)
        return;
    const QString action = tr("Remove from Saved");
    if (QUndoStack *stack = mainUndoStack()) {
        // Both steps hold the whole find by value: once it is deleted, this copy is what undo
        // hands to putBackSavedFind().
        pushTwoWayUndo(
            stack, action,
            [store, w, saved, action]() {
                if (store && w)
                    w->reportFailure(store->deleteSavedFind(*saved.id), action);
            },
            [store, w, saved, action]() {
                if (store && w)
                    w->reportFailure(store->putBackSavedFind(saved), tr("Undo %1").arg(action));
            });
    }
    w->reportFailure(store->deleteSavedFind(*saved.id), action);
}

void Sidebar::showMenu(const QString &key, const QPoint &globalPosition)
{
    QMenu *menu = menuFor(key, this);
    if (!menu)
        return;
    // popup() returns while the menu is still open, so the menu has to delete itself when it
    // closes. An empty one is never shown and would never close, so it is deleted by hand below.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(globalPosition);
}

#include "moc_sidebar.cpp"
