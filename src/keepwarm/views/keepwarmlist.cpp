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
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Line = BoardList::Line;

template <typename T, typename Pred> std::optional<std::pair<T, int>> findIn(const QList<T> &list, Pred pred)
{
    for (int i = 0; i < list.size(); ++i) {
        if (pred(list.at(i)))
            return std::make_pair(list.at(i), i);
    }
    return std::nullopt;
}

qint64 idOr(const std::optional<qint64> &id)
{
    return id.value_or(-1);
}

QString channelName(SendRoute::Channel channel)
{
    return SendRoute::appName(channel);
}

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
    setOutreach({});
    setAccessibleName(QStringLiteral("Keep Warm"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 10, 4);
    auto *title = new QLabel(QStringLiteral("Keep Warm"), this);
    setScaledFont(title, 13, QFont::DemiBold);
    title->setMinimumWidth(0);
    bar->addWidget(title, 1);
    m_newProject->setIcon(symbolIcon(
        QStringLiteral("folder.badge.plus"), [this] { return textColor(TextStyle::primary, this); }));
    m_newProject->setAutoRaise(true);
    m_newProject->setAccessibleName(QStringLiteral("New Project"));
    const QKeySequence newKey(Qt::CTRL | Qt::Key_N);
    m_newProject->setToolTip(
        QStringLiteral("New Project… — tell Velka what you’re working on (%1)").arg(shortcutText(newKey)));
    connect(m_newProject, &QToolButton::clicked, this, &KeepWarmList::newProject);
    bar->addWidget(m_newProject);
    layout->addLayout(bar);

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
    m_view->setAccessibleName(QStringLiteral("Keep Warm"));
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view, 1);
    // Row heights follow the text size: lay the rows out again, not just repaint them.
    connect(&TextSize::shared(), &TextSize::scaleChanged, m_view, [view = m_view] { view->doItemsLayout(); });
    connect(m_view, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_view->indexAt(at);
        if (!index.isValid())
            return;
        if (QMenu *menu = menuFor(index.row(), this)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_view->viewport()->mapToGlobal(at));
        }
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { userSelected(); });
    connect(
        m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { userSelected(); });

    // The empty state, over the list.
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setAlignment(Qt::AlignCenter);
    auto *symbol = new SymbolView(
        QStringLiteral("flame"), 28, [this] { return textColor(TextStyle::secondary, this); }, m_empty);
    emptyLayout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *emptyTitle = new QLabel(QStringLiteral("Nothing to Keep Warm Yet"), m_empty);
    setScaledFont(emptyTitle, 15, QFont::DemiBold);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyTitle);
    auto *emptyText = new QLabel(
        QStringLiteral(
            "Add people and give them a stay-in-touch target — this is where you’ll see who’s going cold."),
        m_empty);
    setScaledFont(emptyText, 12);
    applyTextStyle(emptyText, TextStyle::secondary);
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    auto *import = new QPushButton(QStringLiteral("Import Contacts…"), m_empty);
    connect(import, &QPushButton::clicked, this, [this] {
        if (m_workspace)
            m_workspace->setImporting(true);
    });
    emptyLayout->addWidget(import, 0, Qt::AlignHCenter);
    m_empty->hide();
    m_view->installEventFilter(this);

    if (m_source)
        connect(m_source, &KeepWarmBoardSource::boardChanged, this, &KeepWarmList::scheduleRefresh);
    if (m_store)
        connect(m_store, &Store::loadedChanged, this, &KeepWarmList::scheduleRefresh);
    if (m_workspace) {
        connect(m_workspace, &Workspace::keepWarmSelectionChanged, this, [this] {
            if (m_workspace->keepWarmSelection())
                m_workspace->setWarmCleared(false);
            showSelection();
        });
    }
    refresh();
}

void KeepWarmList::setOutreach(std::function<Outreach()> outreach)
{
    if (!outreach) {
        outreach = [store = m_store, workspace = m_workspace, source = m_source] {
            return Outreach::forApplication(*store, *workspace, source);
        };
    }
    m_outreach = std::move(outreach);
}

void KeepWarmList::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refresh();
    });
}

void KeepWarmList::refresh()
{
    if (!m_source)
        return;
    const KeepWarmBoard board = m_source->board();
    const bool loaded = m_store && m_store->isLoaded();
    m_showingSelection = true;
    m_model->setList(BoardList::make(board, m_showAll, Clock::now(), loaded));
    m_showingSelection = false;
    m_empty->setVisible(m_model->list().showsEmptyState);
    m_empty->setGeometry(m_view->geometry());
    m_empty->raise();
    // The order keeps the introductions as the board does: writing out a million of them on
    // every refresh and place switch held the window up.
    KeepWarmOrder order = board.order();
    if (order != m_order) {
        m_order = std::move(order);
        syncSelection(board);
    }
    showSelection();
}

void KeepWarmList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_source)
        syncSelection(m_source->board());
}

void KeepWarmList::syncSelection(const KeepWarmBoard &board)
{
    if (!m_workspace)
        return;
    const KeepWarmOrder items = board.order();
    const std::optional<KeepWarmItem> selected = m_workspace->keepWarmSelection();
    if (selected && items.contains(*selected))
        return;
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

void KeepWarmList::showSelection()
{
    if (!m_workspace)
        return;
    const std::optional<KeepWarmItem> selected = m_workspace->keepWarmSelection();
    const int row = selected ? m_model->rowOf(*selected) : -1;
    m_showingSelection = true;
    if (row < 0) {
        m_view->selectionModel()->clear();
    } else {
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
    if (!m_workspace)
        return;
    m_workspace->setDestination(Destination::contacts());
    m_workspace->selectContact(contact.id);
}

void KeepWarmList::copyMessage(const QString &message)
{
    Clipboard::shared().setText(message);
    if (m_workspace)
        m_workspace->setKeepWarmNotice(QStringLiteral("Copied."));
}

void KeepWarmList::confirmDelete(const Project &project)
{
    const QString name = Outreach::displayName(project.name);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Delete %1?").arg(name),
        QStringLiteral("Delete %1?").arg(name), QMessageBox::Cancel, this);
    // The project's name is the user's text: never read as markup.
    plainMessageBox(&box);
    box.setInformativeText(QStringLiteral("Who you asked stays in their history. You can undo this with %1.")
                               .arg(shortcutText(QKeySequence::Undo)));
    QPushButton *remove = box.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    box.exec();
    if (box.clickedButton() == remove && m_outreach)
        m_outreach().deleteProject(project.id);
}

QMenu *KeepWarmList::menuFor(int row, QWidget *parent)
{
    const std::optional<KeepWarmItem> item = m_model->itemAt(row);
    if (!item || !m_source || !m_outreach)
        return nullptr;
    const Outreach outreach = m_outreach();
    const KeepWarmBoard &board = outreach.board();
    const QPointer<Workspace> workspace = m_workspace;
    const std::optional<QString> region = SendRoute::localeRegion();
    auto *menu = new QMenu(parent);
    const auto add = [menu](const QString &title, std::function<void()> action) {
        QObject::connect(menu->addAction(title), &QAction::triggered, menu, std::move(action));
    };
    const auto addRoutes
        = [menu](const QList<SendRoute> &routes, std::function<void(const SendRoute &)> send) {
              // Only the routes an application here opens.
              for (const SendRoute &route : RouteOpener::offeredHere(routes))
                  QObject::connect(addLabelAction(menu, routeLabel(route)), &QAction::triggered, menu,
                      [send, route] { send(route); });
          };
    const auto share = [this, menu, add](const Contact &contact) {
        add(QStringLiteral("Share Something with ") + callName(contact), [this, contact] {
            if (m_workspace)
                m_workspace->shareJustFor(contact.id);
        });
    };
    const auto profile
        = [this, add](const Contact &contact, const QString &title = QStringLiteral("Open Profile")) {
              add(title, [this, contact] { openProfile(contact); });
          };

    switch (item->kind()) {
    case KeepWarmItem::Kind::waiting: {
        const auto handoff
            = findIn(board.waiting, [&](const Handoffs::Handoff &h) { return h.id == item->uuid(); });
        if (!handoff)
            break;
        const Handoffs::Place place = handoff->first.place;
        add(QStringLiteral("Mark ") + handoff->first.names + QStringLiteral(" as Sent"),
            [outreach, place] { outreach.confirmWaiting(place); });
        add(QStringLiteral("Not Sent Yet"), [outreach, place] { outreach.notYet(place); });
        if (handoff->first.contactIds.size() == 1) {
            if (const auto contact = board.network.contact(handoff->first.contactIds.first())) {
                menu->addSeparator();
                profile(*contact);
            }
        }
        break;
    }
    case KeepWarmItem::Kind::meeting: {
        const auto brief
            = findIn(board.briefs, [&](const MeetingBrief &b) { return b.id() == item->text(); });
        if (!brief)
            break;
        for (const MeetingBrief::Person &person : brief->first.people)
            profile(person.contact,
                QStringLiteral("Open ") + callName(person.contact) + QStringLiteral("’s Profile"));
        break;
    }
    case KeepWarmItem::Kind::cold: {
        const auto status
            = findIn(board.cold, [&](const TouchStatus &s) { return idOr(s.contact.id) == item->number(); });
        if (!status)
            break;
        const Contact contact = status->first.contact;
        const QString message = reconnectLine(contact, status->second);
        addRoutes(SendRoute::routes(contact, message, QStringLiteral("Checking in"), region),
            [outreach, contact, message](
                const SendRoute &route) { outreach.checkIn(contact, route, message); });
        add(QStringLiteral("Copy Message"), [this, message] { copyMessage(message); });
        add(QStringLiteral("Already Caught Up"), [outreach, contact] { outreach.caughtUp(contact); });
        menu->addSeparator();
        share(contact);
        profile(contact);
        break;
    }
    case KeepWarmItem::Kind::followUp: {
        const auto followUp
            = findIn(board.followUps, [&](const FollowUp &f) { return f.key == item->text(); });
        if (!followUp)
            break;
        const FollowUp entry = followUp->first;
        const QString message = outreach.followUpOpener(entry, 0);
        addRoutes(SendRoute::routes(entry.contact, message, QStringLiteral("Checking in"), region),
            [outreach, entry, message](const SendRoute &route) { outreach.followUp(entry, route, message); });
        add(QStringLiteral("Copy Message"), [this, message] { copyMessage(message); });
        const KeepWarmItem own = *item;
        add(QStringLiteral("Not Now"), [outreach, entry, own] {
            outreach.dismiss(entry.key, own, QStringLiteral("Dismiss Follow-Up"), true);
        });
        menu->addSeparator();
        profile(entry.contact);
        break;
    }
    case KeepWarmItem::Kind::jobChange: {
        const auto idea
            = findIn(board.jobChanges, [&](const JobChangeIdea &i) { return i.id() == item->text(); });
        if (!idea)
            break;
        const JobChangeIdea entry = idea->first;
        const QString message = outreach.congratulationDraft(entry, 0, true);
        addRoutes(SendRoute::routes(entry.contact, message, QStringLiteral("Congrats!"), region),
            [outreach, entry, message](
                const SendRoute &route) { outreach.congratulate(entry, route, message); });
        add(QStringLiteral("Copy Message"), [this, message] { copyMessage(message); });
        add(QStringLiteral("Not Now"), [outreach, entry] {
            outreach.dismiss(entry.id(), entry.item(), QStringLiteral("Dismiss New Job"), true);
        });
        menu->addSeparator();
        profile(entry.contact);
        break;
    }
    case KeepWarmItem::Kind::linkedIn:
        add(QStringLiteral("Open LinkedIn’s Export Page"),
            [] { UrlOpener::shared().open(LinkedInReminder::exportPageURL()); });
        add(QStringLiteral("Import the File…"), [workspace] {
            if (workspace)
                workspace->setImporting(true);
        });
        add(QStringLiteral("Not Now"), [outreach] { outreach.snoozeLinkedIn(); });
        break;
    case KeepWarmItem::Kind::intro: {
        std::optional<IntroIdea> found;
        for (const IntroIdea &idea : board.intros) {
            if (idea.key == item->text()) {
                found = idea;
                break;
            }
        }
        if (!found)
            break;
        const IntroIdea idea = *found;
        for (const Contact &person : { *idea.a, *idea.b }) {
            switch (BoardList::introAnswer(board.network, idea.key, person)) {
            case BoardList::Answer::agreed:
            case BoardList::Answer::declined:
                break;
            case BoardList::Answer::notAsked: {
                const Contact &other = person.id == idea.a->id ? *idea.b : *idea.a;
                const QString message = idea.askMessage(person);
                const QList<SendRoute> routes = RouteOpener::offeredHere(SendRoute::routes(
                    person, message, QStringLiteral("An intro to ") + callName(other) + u'?', region));
                if (!routes.isEmpty()) {
                    const SendRoute route = routes.first();
                    add(QStringLiteral("Ask ") + callName(person) + QStringLiteral(" in ")
                            + channelName(route.channel),
                        [outreach, idea, person, route, message] {
                            outreach.askAboutIntro(idea, person, route, message);
                        });
                }
                break;
            }
            case BoardList::Answer::asked:
                add(callName(person) + QStringLiteral(" Said Yes"),
                    [outreach, idea, person] { outreach.recordIntroAnswer(idea, person, true); });
                add(callName(person) + QStringLiteral(" Said No"),
                    [outreach, idea, person] { outreach.recordIntroAnswer(idea, person, false); });
                break;
            }
        }
        if (outreach.bothAgreed(idea)) {
            const std::optional<QUrl> email = Outreach::introEmailURL(idea);
            add(email && RouteOpener::opensHere(*email) ? QStringLiteral("Email the Intro")
                                                        : QStringLiteral("Copy the Intro"),
                [outreach, idea] { outreach.introduce(idea); });
        }
        const KeepWarmItem own = *item;
        add(QStringLiteral("Not a Fit"), [outreach, idea, own] {
            outreach.dismiss(idea.key, own, QStringLiteral("Dismiss Intro"), true);
        });
        menu->addSeparator();
        profile(*idea.a, QStringLiteral("Open ") + callName(*idea.a));
        profile(*idea.b, QStringLiteral("Open ") + callName(*idea.b));
        break;
    }
    case KeepWarmItem::Kind::project: {
        const auto project
            = findIn(board.projects, [&](const Project &p) { return idOr(p.id) == item->number(); });
        if (!project)
            break;
        const Project entry = project->first;
        add(QStringLiteral("Edit…"), [workspace, entry] {
            if (workspace)
                workspace->setProjectRequest(ProjectRequest { QUuid::createUuid(), entry });
        });
        add(QStringLiteral("Mark Done"), [outreach, entry] { outreach.markProjectDone(entry); });
        menu->addSeparator();
        add(entry.isEvent ? QStringLiteral("Delete Event…") : QStringLiteral("Delete Project…"),
            [this, entry] { QTimer::singleShot(0, this, [this, entry] { confirmDelete(entry); }); });
        break;
    }
    case KeepWarmItem::Kind::healthy: {
        const auto status = findIn(
            board.healthy, [&](const TouchStatus &s) { return idOr(s.contact.id) == item->number(); });
        if (!status)
            break;
        share(status->first.contact);
        profile(status->first.contact);
        break;
    }
    case KeepWarmItem::Kind::review:
    case KeepWarmItem::Kind::found:
        break;
    }
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

#include "moc_keepwarmlist.cpp"
