#include "window/views/sidebar.h"

#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/undo.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"
#include "commands/sidebarpins.h"
#include "ideas/ideas.h"
#include "people/circles.h"
#include "keepwarm/touchstatus.h"
#include "platform/clock.h"
#include "store/network.h"
#include "store/store.h"
#include "window/pinning.h"
#include "window/views/onthiscomputer.h"
#include "window/views/sectionheader.h"
#include "window/workspace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString placePrefix = QStringLiteral("place:");
const QString pinPrefix = QStringLiteral("pin:");
const QString circlePrefix = QStringLiteral("circle:");
const QString projectPrefix = QStringLiteral("project:");
const QString findPrefix = QStringLiteral("find:");

QString peopleCount(qint64 count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" person") : QStringLiteral(" people"));
}

// A project's name as the sidebar shows it: first character upper-cased, the rest unchanged.
QString projectTitle(const QString &name)
{
    if (name.isEmpty())
        return name;
    const QString first = name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
    return first.toUpper() + name.mid(first.size());
}

SidebarRowData circleRow(const QString &key, const Circles::Summary &circle)
{
    SidebarRowData data;
    data.key = key;
    data.destination = Destination::circle(circle.name);
    data.title = circle.name;
    data.symbol = QStringLiteral("person.2");
    data.count = circle.members.size();
    data.countHelp = peopleCount(circle.members.size());
    data.acceptsPeople = true;
    return data;
}

SidebarRowData projectRow(const QString &key, const Project &project, const Store *store)
{
    SidebarRowData data;
    data.key = key;
    data.destination = Destination::project(*project.id);
    data.title = projectTitle(project.name);
    qint64 count = 0;
    if (store && store->ideas()) {
        const auto &map = project.isEvent ? store->ideas()->invites : store->ideas()->fits;
        count = map.value(*project.id).size();
    }
    data.count = count;
    if (project.isEvent) {
        data.symbol = QStringLiteral("person.3");
        data.smallSymbol = true;
        data.countHelp = QString::number(count) + QStringLiteral(" to invite");
        data.tooltip = QStringLiteral("Drag people here to add them to the invite list");
    } else {
        data.symbol = QStringLiteral("folder");
        data.countHelp = QString::number(count) + QStringLiteral(" could help");
        data.tooltip = QStringLiteral("Drag people here to add them as people who could help with it");
    }
    data.acceptsPeople = true;
    return data;
}

SidebarRowData personRow(const QString &key, const Contact &contact, const Network &network)
{
    SidebarRowData data;
    data.key = key;
    data.destination = Destination::person(*contact.id);
    data.title = contact.fullName();
    data.person = contact;
    if (const auto status = TouchStatus::make(contact, Clock::now(), network);
        status && status->overdueBy >= 1) {
        const qint64 n = status->overdueBy;
        data.markHelp = QString::number(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days"))
            + QStringLiteral(" past your stay-in-touch target");
    }
    return data;
}

} // namespace

Sidebar::Sidebar(
    Workspace *workspace, Store *store, std::function<QList<RecentFind>()> recents, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_recents(std::move(recents))
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_list(new QVBoxLayout(m_content))
    , m_footer(new OnThisComputer(workspace, store, this))
    , m_search(new QLineEdit(m_content))
    , m_noMatch(new QLabel(QStringLiteral("No finds match"), m_content))
    , m_showAll(new QPushButton(m_content))
{
    setMinimumWidth(200);
    setMaximumWidth(300);
    setAccessibleName(QStringLiteral("Sidebar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    m_list->setContentsMargins(0, 6, 0, 6);
    m_list->setSpacing(0);
    m_list->addStretch(1);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_footer);

    m_search->setPlaceholderText(QStringLiteral("Search finds"));
    m_search->setAccessibleName(QStringLiteral("Search Recent Finds"));
    m_search->setClearButtonEnabled(false);
    m_search->hide();
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textEdited, this, &Sidebar::setFindQuery);
    auto *escape = new QAction(m_search);
    escape->setShortcut(Qt::Key_Escape);
    escape->setShortcutContext(Qt::WidgetShortcut);
    m_search->addAction(escape);
    connect(escape, &QAction::triggered, this, [this]() {
        if (m_searchingFinds)
            toggleFindSearch();
    });
    m_noMatch->setTextFormat(Qt::PlainText);
    m_noMatch->setContentsMargins(26, 2, 0, 2);
    applyTextStyle(m_noMatch, TextStyle::secondary);
    m_noMatch->hide();
    m_showAll->setFlat(true);
    m_showAll->setStyleSheet(QStringLiteral("text-align: left; padding-left: 26px;"));
    m_showAll->hide();
    connect(m_showAll, &QPushButton::clicked, this, &Sidebar::toggleShowAllFinds);

    if (store) {
        connect(store, &Store::networkChanged, this, &Sidebar::scheduleRefresh);
        connect(store, &Store::loadedChanged, this, &Sidebar::scheduleRefresh);
        connect(store, &Store::ideasChanged, this, &Sidebar::scheduleRefresh);
        connect(store, &Store::feedFitsChanged, this, &Sidebar::scheduleRefresh);
    }
    if (workspace) {
        connect(workspace, &Workspace::destinationChanged, this, &Sidebar::updateSelection);
        connect(workspace, &Workspace::circlesOpenChanged, this, &Sidebar::scheduleRefresh);
        connect(workspace, &Workspace::projectsOpenChanged, this, &Sidebar::scheduleRefresh);
    }
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &Sidebar::scheduleRefresh);
    refresh();
}

void Sidebar::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, &Sidebar::refresh);
}

SidebarRow *Sidebar::ensureRow(const SidebarRowData &data, QList<Entry> &entries)
{
    auto *row = qobject_cast<SidebarRow *>(m_widgets.value(data.key));
    if (row) {
        row->setData(data);
    } else {
        row = new SidebarRow(data, m_content);
        const QString key = data.key;
        connect(row, &SidebarRow::clicked, this, [this, key]() {
            if (auto *r = this->row(key))
                select(r->data().destination);
        });
        connect(row, &SidebarRow::menuRequested, this,
            [this, key](const QPoint &position) { showMenu(key, position); });
        row->onPeopleDropped = [this, key](const QSet<qint64> &ids) { return dropPeople(key, ids); };
        row->onDragHover = [this, key](bool over) {
            if (auto *r = this->row(key); r && r->data().destination)
                dragHover(*r->data().destination, over);
        };
        m_widgets.insert(data.key, row);
    }
    row->setDropOutline(m_dropTarget && data.destination && *m_dropTarget == *data.destination);
    entries.append({ data.key, row });
    return row;
}

SectionHeader *Sidebar::ensureHeader(const QString &key, const QString &title, QList<Entry> &entries)
{
    auto *header = qobject_cast<SectionHeader *>(m_widgets.value(key));
    if (!header) {
        header = new SectionHeader(title, m_content);
        m_widgets.insert(key, header);
    }
    header->refresh();
    entries.append({ key, header });
    return header;
}

void Sidebar::addDivider(QList<Entry> &entries, const QString &key)
{
    QWidget *gap = m_widgets.value(key);
    if (!gap) {
        gap = new QWidget(m_content);
        gap->setFixedHeight(6);
        m_widgets.insert(key, gap);
    }
    entries.append({ key, gap });
}

void Sidebar::refresh()
{
    m_refreshPending = false;
    if (!m_store || !m_workspace)
        return;
    Workspace *w = m_workspace;
    const std::shared_ptr<const Network> network = m_store->network();
    QList<Entry> entries;

    // Places.
    {
        SidebarRowData newFind;
        newFind.key = placePrefix + QStringLiteral("share");
        newFind.destination = Destination::share();
        newFind.title = QStringLiteral("New Find");
        newFind.mediumTitle = true;
        newFind.symbol = QStringLiteral("square.and.pencil");
        newFind.symbolColor = Theme::coral();
        newFind.tooltip
            = QStringLiteral("Share something you found (%1). Finds you’ve shared stay in Recent Finds.")
                  .arg(QKeySequence(Qt::CTRL | Qt::Key_1).toString(QKeySequence::NativeText));
        ensureRow(newFind, entries);

        SidebarRowData keepWarm;
        keepWarm.key = placePrefix + QStringLiteral("keepWarm");
        keepWarm.destination = Destination::keepWarm();
        keepWarm.title = QStringLiteral("Keep Warm");
        keepWarm.symbol = QStringLiteral("flame");
        if (keepWarmCount) {
            const auto [count, summary] = keepWarmCount();
            keepWarm.count = count;
            keepWarm.countHelp = summary;
        } else {
            qint64 cold = 0;
            for (const TouchStatus &status : TouchStatus::all(*network, Clock::now()))
                cold += status.isGoingCold() ? 1 : 0;
            keepWarm.count = cold;
        }
        ensureRow(keepWarm, entries);

        SidebarRowData contacts;
        contacts.key = placePrefix + QStringLiteral("contacts");
        contacts.destination = Destination::contacts();
        contacts.title = QStringLiteral("Contacts");
        contacts.symbol = QStringLiteral("person.crop.rectangle.stack");
        contacts.count = network->contacts.size();
        contacts.countHelp = peopleCount(network->contacts.size());
        ensureRow(contacts, entries);

        SidebarRowData sources;
        sources.key = placePrefix + QStringLiteral("sources");
        sources.destination = Destination::sources();
        sources.title = QStringLiteral("Sources");
        sources.symbol = QStringLiteral("dot.radiowaves.up.forward");
        const qint64 fits = feedFitCount ? feedFitCount() : 0;
        if (!network->feedSources.isEmpty() && fits > 0) {
            sources.count = fits;
            sources.countHelp = QString::number(fits) + QStringLiteral(" lately ")
                + (fits == 1 ? QStringLiteral("fits") : QStringLiteral("fit"))
                + QStringLiteral(" someone you know");
        }
        ensureRow(sources, entries);
    }

    // Pinned.
    const QList<Pin> pins = pinnedItems(*network);
    const QList<Circles::Summary> summaries = Circles::summaries(network->contacts);
    QSet<QString> pinnedCircles;
    QSet<qint64> pinnedProjects;
    for (const Pin &pin : pins) {
        if (pin.kind() == Pin::Kind::circle)
            pinnedCircles.insert(pin.name());
        else if (pin.kind() == Pin::Kind::project)
            pinnedProjects.insert(pin.id());
    }
    if (!pins.isEmpty()) {
        addDivider(entries, QStringLiteral("gap:pinned"));
        ensureHeader(QStringLiteral("header:pinned"), QStringLiteral("Pinned"), entries);
        for (const Pin &pin : pins) {
            switch (pin.kind()) {
            case Pin::Kind::person:
                if (const auto contact = network->contact(pin.id()))
                    ensureRow(
                        personRow(pinPrefix + QStringLiteral("person:%1").arg(pin.id()), *contact, *network),
                        entries);
                break;
            case Pin::Kind::circle:
                for (const Circles::Summary &summary : summaries) {
                    if (summary.name == pin.name()) {
                        ensureRow(circleRow(pinPrefix + circlePrefix + summary.name, summary), entries);
                        break;
                    }
                }
                break;
            case Pin::Kind::project:
                for (const Project &project : network->projects) {
                    if (project.id && *project.id == pin.id()) {
                        ensureRow(projectRow(pinPrefix + projectPrefix + QString::number(*project.id),
                                      project, m_store),
                            entries);
                        break;
                    }
                }
                break;
            }
        }
    }

    // Circles: shown while there are people, even when every circle is pinned.
    if (!network->contacts.isEmpty()) {
        addDivider(entries, QStringLiteral("gap:circles"));
        SectionHeader *header
            = ensureHeader(QStringLiteral("header:circles"), QStringLiteral("Circles"), entries);
        header->setButton(QStringLiteral("plus"),
            QStringLiteral("New Circle… (%1)")
                .arg(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N).toString(QKeySequence::NativeText)),
            QStringLiteral("New Circle…"));
        if (!header->property("wired").toBool()) {
            header->setProperty("wired", true);
            header->setCollapsible([w]() { return w->circlesOpen(); },
                [w](bool open) { w->setCirclesOpen(open); }, QStringLiteral("New Circle…"));
            connect(header, &SectionHeader::buttonClicked, this,
                [w]() { w->setCircleRequest(CircleRequest {}); });
        }
        if (w->circlesOpen()) {
            for (const Circles::Summary &summary : summaries) {
                if (!pinnedCircles.contains(summary.name))
                    ensureRow(circleRow(circlePrefix + summary.name, summary), entries);
            }
        }
    }

    // Projects: active, not pinned.
    QList<Project> projects;
    for (const Project &project : network->projects) {
        if (project.id && project.status == Project::Status::active && !pinnedProjects.contains(*project.id))
            projects.append(project);
    }
    if (!projects.isEmpty()) {
        addDivider(entries, QStringLiteral("gap:projects"));
        SectionHeader *header
            = ensureHeader(QStringLiteral("header:projects"), QStringLiteral("Projects"), entries);
        header->setButton(
            QStringLiteral("plus"), QStringLiteral("New Project…"), QStringLiteral("New Project…"));
        if (!header->property("wired").toBool()) {
            header->setProperty("wired", true);
            header->setCollapsible([w]() { return w->projectsOpen(); },
                [w](bool open) { w->setProjectsOpen(open); }, QStringLiteral("New Project…"));
            connect(header, &SectionHeader::buttonClicked, this,
                [w]() { w->setProjectRequest(ProjectRequest {}); });
        }
        if (w->projectsOpen()) {
            for (const Project &project : projects)
                ensureRow(
                    projectRow(projectPrefix + QString::number(*project.id), project, m_store), entries);
        }
    }

    // Recent Finds.
    const QList<RecentFind> recents = m_recents ? m_recents() : QList<RecentFind>();
    bool showSearch = false;
    bool showNoMatch = false;
    bool showAllButton = false;
    if (!recents.isEmpty()) {
        addDivider(entries, QStringLiteral("gap:finds"));
        SectionHeader *header
            = ensureHeader(QStringLiteral("header:finds"), QStringLiteral("Recent Finds"), entries);
        if (m_searchingFinds)
            header->setButton(QStringLiteral("xmark.circle"), QStringLiteral("Stop searching"),
                QStringLiteral("Stop searching Recent Finds"));
        else
            header->setButton(QStringLiteral("magnifyingglass"), QStringLiteral("Search your finds"),
                QStringLiteral("Search Recent Finds"));
        if (!header->property("wired").toBool()) {
            header->setProperty("wired", true);
            connect(header, &SectionHeader::buttonClicked, this, &Sidebar::toggleFindSearch);
        }
        if (m_searchingFinds) {
            showSearch = true;
            entries.append({ QStringLiteral("finds:search"), m_search });
        }
        // Spaces and tabs trimmed (line breaks kept), then lower-cased.
        QString query = m_findQuery;
        while (!query.isEmpty() && (query.front() == u' ' || query.front() == u'\t'))
            query.remove(0, 1);
        while (!query.isEmpty() && (query.back() == u' ' || query.back() == u'\t'))
            query.chop(1);
        query = query.toLower();
        QList<RecentFind> candidates;
        for (const RecentFind &find : recents) {
            bool match = query.isEmpty() || find.title.toLower().contains(query)
                || find.link.toLower().contains(query);
            for (const QString &name : find.names)
                match = match || name.toLower().contains(query);
            if (match)
                candidates.append(find);
        }
        const int limit = (m_showsAllFinds || !query.isEmpty()) ? 50 : 8;
        for (int i = 0; i < candidates.size() && i < limit; ++i) {
            const RecentFind &find = candidates.at(i);
            SidebarRowData data;
            data.key = findPrefix + find.key;
            data.destination = Destination::find(find.key);
            data.title = find.title;
            data.tooltip = find.statusLine();
            data.bookmark = find.savedId && find.people.isEmpty() && find.waiting == 0;
            data.waitingDot = find.waiting >= 1;
            SidebarRow *row = ensureRow(data, entries);
            row->setAccessibleDescription(data.tooltip);
        }
        if (m_searchingFinds && candidates.isEmpty()) {
            showNoMatch = true;
            entries.append({ QStringLiteral("finds:none"), m_noMatch });
        } else if (query.isEmpty() && candidates.size() >= 9) {
            showAllButton = true;
            m_showAll->setText(m_showsAllFinds ? QStringLiteral("Show Fewer") : QStringLiteral("Show All"));
            entries.append({ QStringLiteral("finds:all"), m_showAll });
        }
    }
    m_search->setVisible(showSearch);
    m_noMatch->setVisible(showNoMatch);
    m_showAll->setVisible(showAllButton);

    // Put the entries in order, reusing every widget that is still wanted.
    QStringList order;
    for (const Entry &entry : entries)
        order.append(entry.key);
    if (order != m_order) {
        while (m_list->count() > 0) {
            QLayoutItem *item = m_list->takeAt(0);
            delete item;
        }
        for (const Entry &entry : entries)
            m_list->addWidget(entry.widget);
        m_list->addStretch(1);
        const QSet<QString> wanted(order.cbegin(), order.cend());
        for (auto it = m_widgets.begin(); it != m_widgets.end();) {
            if (!wanted.contains(it.key())) {
                it.value()->deleteLater();
                it = m_widgets.erase(it);
            } else {
                ++it;
            }
        }
        m_order = order;
    }
    for (const Entry &entry : entries)
        entry.widget->show();
    updateSelection();
    m_footer->refresh();
}

void Sidebar::updateSelection()
{
    const std::optional<Destination> current = m_workspace ? m_workspace->destination() : std::nullopt;
    for (QWidget *widget : std::as_const(m_widgets)) {
        if (auto *row = qobject_cast<SidebarRow *>(widget))
            row->setSelected(current && row->data().destination && *row->data().destination == *current);
    }
}

QStringList Sidebar::entryKeys() const
{
    return m_order;
}

SidebarRow *Sidebar::row(const QString &key) const
{
    return qobject_cast<SidebarRow *>(m_widgets.value(key));
}

SectionHeader *Sidebar::header(const QString &key) const
{
    return qobject_cast<SectionHeader *>(m_widgets.value(key));
}

void Sidebar::select(const std::optional<Destination> &destination)
{
    // The list clearing its selection leaves the place as it is.
    if (!destination || !m_workspace)
        return;
    if (destination->is(Destination::Kind::Share)) {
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
    std::optional<Destination> target = m_dropTarget;
    if (over)
        target = destination;
    else if (m_dropTarget && *m_dropTarget == destination)
        target.reset(); // the drag may already be over the next row; leave that one
    if (target == m_dropTarget)
        return;
    m_dropTarget = target;
    for (QWidget *widget : std::as_const(m_widgets)) {
        if (auto *row = qobject_cast<SidebarRow *>(widget))
            row->setDropOutline(
                m_dropTarget && row->data().destination && *row->data().destination == *m_dropTarget);
    }
}

bool Sidebar::dropPeople(const QString &key, const QSet<qint64> &ids)
{
    SidebarRow *target = row(key);
    if (!target || !target->data().destination || !m_store)
        return false;
    const Destination place = *target->data().destination;
    if (place.is(Destination::Kind::Circle))
        return addPeopleToCircle(ids, place.text()) > 0;
    if (place.is(Destination::Kind::Project) && addPeopleToProject) {
        for (const Project &project : m_store->network()->projects) {
            if (project.id == place.number())
                return addPeopleToProject(ids, project) > 0;
        }
    }
    return false;
}

int Sidebar::addPeopleToCircle(const QSet<qint64> &ids, const QString &circle)
{
    // Only the people whose circles do not hold the name yet; nobody means the drop is refused.
    QSet<qint64> adding;
    for (const Contact &contact : m_store->network()->contacts) {
        if (contact.id && ids.contains(*contact.id) && !contact.circles.contains(circle))
            adding.insert(*contact.id);
    }
    if (adding.isEmpty())
        return 0;
    QPointer<Store> store = m_store;
    if (QUndoStack *stack = mainUndoStack()) {
        pushTwoWayUndo(
            stack, QStringLiteral("Add to ") + circle,
            [store, circle, adding]() {
                if (store)
                    store->joinCircle(circle, adding);
            },
            [store, circle, adding]() {
                if (store)
                    store->leaveCircle(circle, adding);
            });
    }
    store->joinCircle(circle, adding);
    return adding.size();
}

void Sidebar::setFindQuery(const QString &query)
{
    if (query == m_findQuery)
        return;
    m_findQuery = query;
    if (m_search->text() != query)
        m_search->setText(query);
    refresh();
}

void Sidebar::toggleFindSearch()
{
    if (m_searchingFinds) {
        setFindQuery(QString());
        m_searchingFinds = false;
        refresh();
        return;
    }
    m_searchingFinds = true;
    refresh();
    m_search->setFocus(Qt::OtherFocusReason);
}

void Sidebar::toggleShowAllFinds()
{
    m_showsAllFinds = !m_showsAllFinds;
    refresh();
}

QMenu *Sidebar::menuFor(const QString &key, QWidget *parent)
{
    SidebarRow *target = row(key);
    if (!target || !target->data().destination || !m_store || !m_workspace)
        return nullptr;
    const Destination place = *target->data().destination;
    const bool pinned = key.startsWith(pinPrefix);
    QPointer<Workspace> w = m_workspace;
    QPointer<Store> store = m_store;
    auto *menu = new QMenu(parent);

    if (place.is(Destination::Kind::Circle)) {
        const QString name = place.text();
        menu->addAction(QStringLiteral("Share Something with ") + name, [w, name]() {
            if (!w)
                return;
            ShareSession &session = w->share();
            const ShareSession::Snapshot before = session.snapshot();
            const bool wasStarted = session.isStarted();
            session.clear();
            session.setCircle(name);
            if (QUndoStack *stack = mainUndoStack(); stack && wasStarted) {
                const ShareSession::Snapshot after = session.snapshot();
                QPointer<ShareSession> weak(&session);
                pushTwoWayUndo(
                    stack, QStringLiteral("Share with ") + name,
                    [weak, after]() {
                        if (weak)
                            weak->restore(after);
                    },
                    [weak, before]() {
                        if (weak)
                            weak->restore(before);
                    });
            }
            w->setDestination(Destination::share());
            w->setListWantsFocus(true);
        });
        menu->addAction(QStringLiteral("Add People…"), [w, name]() {
            if (w)
                w->setCircleRequest(CircleRequest { QUuid::createUuid(), name, {} });
        });
        menu->addSeparator();
        QAction *pin = menu->addAction(pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin to Sidebar"),
            [store, name, pinned]() { setPinned(Pin::circle(name), name, !pinned, store, mainUndoStack()); });
        pin->setEnabled(isPinnableCircleName(name));
        menu->addSeparator();
        menu->addAction(QStringLiteral("Delete Circle"), [w, store, name]() {
            if (!w || !store)
                return;
            QSet<qint64> members;
            for (const Contact &contact : store->network()->contacts) {
                if (contact.id && contact.circles.contains(name))
                    members.insert(*contact.id);
            }
            if (w->destination() == std::optional(Destination::circle(name)))
                w->setDestination(Destination::contacts());
            if (QUndoStack *stack = mainUndoStack()) {
                pushTwoWayUndo(
                    stack, QStringLiteral("Delete ") + name,
                    [store, name]() {
                        if (store)
                            store->deleteCircle(name);
                    },
                    [store, name, members]() {
                        if (store)
                            store->joinCircle(name, members);
                    });
            }
            store->deleteCircle(name);
        });
    } else if (place.is(Destination::Kind::Project)) {
        std::optional<Project> project;
        for (const Project &p : store->network()->projects) {
            if (p.id == place.number())
                project = p;
        }
        if (!project)
            return menu;
        menu->addAction(QStringLiteral("Edit…"), [w, project]() {
            if (w)
                w->setProjectRequest(ProjectRequest { QUuid::createUuid(), project });
        });
        menu->addSeparator();
        const QString title = projectTitle(project->name);
        const qint64 id = *project->id;
        menu->addAction(pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin to Sidebar"),
            [store, id, title, pinned]() {
                setPinned(Pin::project(id), title, !pinned, store, mainUndoStack());
            });
    } else if (place.is(Destination::Kind::Person)) {
        const std::optional<Contact> contact = target->data().person;
        if (!contact)
            return menu;
        const qint64 id = place.number();
        menu->addAction(QStringLiteral("Share Something with ") + contact->firstName, [w, id]() {
            if (w)
                w->shareJustFor(id);
        });
        menu->addSeparator();
        const QString name = contact->fullName();
        menu->addAction(QStringLiteral("Unpin"),
            [store, id, name]() { setPinned(Pin::person(id), name, false, store, mainUndoStack()); });
    } else if (place.is(Destination::Kind::Find)) {
        const QList<RecentFind> recents = m_recents ? m_recents() : QList<RecentFind>();
        for (const RecentFind &find : recents) {
            if (find.key != place.text())
                continue;
            if (!find.link.isEmpty()) {
                const QString link = find.link;
                menu->addAction(
                    QStringLiteral("Copy Link"), [link]() { QApplication::clipboard()->setText(link); });
            }
            if (find.savedId) {
                for (const SavedFind &saved : store->network()->savedFinds) {
                    if (saved.id != find.savedId)
                        continue;
                    menu->addAction(QStringLiteral("Remove from Saved"), [store, saved]() {
                        if (!store || !saved.id)
                            return;
                        if (QUndoStack *stack = mainUndoStack()) {
                            pushTwoWayUndo(
                                stack, QStringLiteral("Remove from Saved"),
                                [store, saved]() {
                                    if (store)
                                        store->deleteSavedFind(*saved.id);
                                },
                                [store, saved]() {
                                    if (store)
                                        store->putBackSavedFind(saved);
                                });
                        }
                        store->deleteSavedFind(*saved.id);
                    });
                    break;
                }
            }
            break;
        }
    } else {
        delete menu;
        return nullptr;
    }
    return menu;
}

void Sidebar::showMenu(const QString &key, const QPoint &globalPosition)
{
    QMenu *menu = menuFor(key, this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(globalPosition);
}
