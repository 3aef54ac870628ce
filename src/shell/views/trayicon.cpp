/*
 * Keeps a tray icon in step with the "menuBar.show" key and with a board of people going cold, and
 * turns its menu rows into actions or signals. refresh() creates the icon and menu the first time
 * they are wanted, and afterwards only shows or hides them. attach() supplies the store, the
 * workspace and the function that builds a board; until then the menu holds just its fixed last
 * rows. Each opening goes through fillMenu(), which reads a new board, so the row actions hold
 * copies of what they need, not references into it.
 */
#include "shell/views/trayicon.h"

#include "capture/quick/quickcapture.h"
#include "capture/quickcaptureshortcut.h"
#include "history/relativedaylabel.h"
#include "keepwarm/views/overduepill.h"
#include "people/routeopener.h"
#include "people/schemehandlers.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/urlopener.h"
#include "shell/shelllog.h"
#include "store/callname.h"
#include "store/store.h"
#include "ui/shortcuttext.h"
#include "ui/undo.h"
#include "window/outreach.h"
#include "window/touchactions.h"
#include "window/workspace.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(bool readyLaunch, Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_readyLaunch(readyLaunch)
    , m_defaults(defaults)
{
    m_defaults.onChange(QStringLiteral("menuBar.show"), this, [this] { refresh(); });
    refresh();
}

TrayIcon::~TrayIcon()
{
    // The menu has no parent and the icon does not take ownership of it, so it is deleted here.
    // The icon is a child of this object and goes with it.
    delete m_menu;
}

bool TrayIcon::wantsToShow() const
{
    return m_readyLaunch && m_defaults.boolValue(QStringLiteral("menuBar.show"), true);
}

std::optional<QString> TrayIcon::closeNote(Defaults &defaults, bool iconShown)
{
    // A close while the icon is hidden leaves the key unset, so the note is still owed for a later
    // close.
    if (!iconShown || defaults.boolValue(closeNoteKey))
        return std::nullopt;
    defaults.setBool(closeNoteKey, true);
    return tr("Velka keeps running in the tray. Quit from its menu or with %1.")
        .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Q)));
}

void TrayIcon::noteWindowClosed()
{
    // closeNote() returns a sentence only when isShown() is true, which also means that m_icon is
    // not null here.
    if (const std::optional<QString> note = closeNote(m_defaults, isShown()))
        m_icon->showMessage(tr("Velka"), *note, QIcon(QStringLiteral(":/velka.svg")), 8000);
}

bool TrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void TrayIcon::refresh()
{
    if (!wantsToShow()) {
        // The icon is hidden, not deleted, so turning the key on again reuses it together with its
        // menu and connections.
        if (m_icon)
            m_icon->hide();
        return;
    }
    if (!m_icon) {
        m_menu = new QMenu;
        // Built afresh each time it opens, from the board as it is then.
        connect(m_menu, &QMenu::aboutToShow, this, [this] { fillMenu(m_menu); });
        fillMenu(m_menu);

        m_icon = new QSystemTrayIcon(m_label.icon(), this);
        m_icon->setToolTip(m_label.toolTip());
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Other reasons, such as the request for the context menu, must not bring up the main
            // window.
            if (reason == QSystemTrayIcon::Trigger)
                Q_EMIT openVelkaRequested();
        });
    }
    m_icon->show();
}

void TrayIcon::attach(Store *store, Workspace *workspace, std::function<KeepWarmBoard()> board)
{
    m_store = store;
    m_workspace = workspace;
    m_board = std::move(board);
    updateLabel();
    if (m_menu)
        fillMenu(m_menu);
}

void TrayIcon::updateLabel()
{
    // m_store turns null when the store is destroyed; from then on the icon keeps the last label
    // it was given.
    if (m_store && m_board)
        showLabel(TrayLabel::of(m_board()));
}

void TrayIcon::showLabel(const TrayLabel &label)
{
    // Painting the icon again only when the count moved keeps the panel from flickering.
    if (label == m_label)
        return;
    // Stored even when there is no icon yet, because refresh() takes its first picture and tooltip
    // from m_label.
    m_label = label;
    if (m_icon) {
        m_icon->setIcon(m_label.icon());
        m_icon->setToolTip(m_label.toolTip());
    }
}

void TrayIcon::fillMenu(QMenu *menu)
{
    // clear() drops the rows but leaves the submenus addMenu made as the menu's children, so each
    // opening would keep the last rows' submenus alive for the life of the process.
    QList<QMenu *> submenus;
    // Gathered before clear(), since menu->actions() no longer leads to the submenus afterwards.
    // The parent check limits the deletion to submenus that this menu owns.
    for (const QAction *row : menu->actions()) {
        if (QMenu *submenu = row->menu(); submenu && submenu->parent() == menu)
            submenus.append(submenu);
    }
    menu->clear();
    qDeleteAll(submenus);
    const auto section = [menu](const QString &title) { menu->addSection(title); };
    const auto more = [this, menu](qsizetype count) {
        connect(menu->addAction(tr("%n more in Keep Warm", nullptr, int(count))), &QAction::triggered, this,
            [this] { Q_EMIT openKeepWarmRequested(std::nullopt); });
    };
    if (m_store && m_board) {
        const KeepWarmBoard board = m_board();
        // The choice rests on allCold but the number comes from cold, so the header can read 0
        // going cold when cold is empty and allCold is not.
        const QString count
            = board.allCold.isEmpty() ? tr("all warm") : tr("%n going cold", nullptr, int(board.cold.size()));
        QAction *header = menu->addAction(tr("Keep Warm · %1").arg(count));
        header->setToolTip(board.summary());
        connect(header, &QAction::triggered, this, [this] { Q_EMIT openKeepWarmRequested(std::nullopt); });
        // Uses the board just read for the rows, so the icon and the open menu agree on the count
        // without building a second board.
        showLabel(TrayLabel::of(board));

        if (!board.waiting.isEmpty()) {
            section(tr("Waiting on your Send"));
            // At most five rows: with 7 waiting, five are listed and the last row says 2 more in
            // Keep Warm.
            for (qsizetype i = 0; i < board.waiting.size() && i < 5; ++i) {
                const Handoffs::Handoff handoff = board.waiting.at(i);
                QMenu *row = menu->addMenu(tr("Sent to %1?").arg(handoff.names));
                row->setToolTip(handoff.subject + QStringLiteral(" · ") + handoff.status);
                // The actions run after the local board is gone, so they find the handoff again by
                // its id.
                const QUuid id = handoff.id;
                connect(row->addAction(tr("Mark %1 as Sent").arg(handoff.names)), &QAction::triggered, this,
                    [id] { Handoffs::shared().confirm(id, false); });
                connect(row->addAction(tr("Not Sent Yet")), &QAction::triggered, this, [id] {
                    Handoffs::shared().remove([id](const Handoffs::Handoff &h) { return h.id == id; }, false);
                });
                row->addSeparator();
                connect(row->addAction(tr("Open in Keep Warm")), &QAction::triggered, this,
                    [this, id] { Q_EMIT openKeepWarmRequested(KeepWarmItem::waiting(id)); });
            }
            if (board.waiting.size() > 5)
                more(board.waiting.size() - 5);
        }

        const QDateTime now = Clock::now();
        // Takes the first brief in the board's order whose meeting has not ended, then stops. A
        // meeting already under way still counts, because its end is compared, not its start.
        for (const MeetingBrief &brief : board.briefs) {
            if (brief.meeting.end <= now)
                continue;
            section(tr("Coming up"));
            QAction *meeting = menu->addAction(
                brief.meeting.title + QStringLiteral(" · ") + relativeDayLabel(brief.meeting.start, now));
            meeting->setToolTip(tr("Open the brief"));
            connect(meeting, &QAction::triggered, this,
                [this, id = brief.id()] { Q_EMIT openKeepWarmRequested(KeepWarmItem::meeting(id)); });
            break;
        }

        // When allCold has people but cold is empty, neither branch runs: the menu neither claims
        // that nobody is going cold nor shows an empty section.
        if (board.allCold.isEmpty()) {
            menu->addSeparator();
            menu->addAction(tr("Nobody’s going cold. You’re on top of it."))->setEnabled(false);
        } else if (!board.cold.isEmpty()) {
            section(tr("Going cold"));
            const Outreach outreach = this->outreach(board);
            for (qsizetype i = 0; i < board.cold.size() && i < 5; ++i) {
                const TouchStatus status = board.cold.at(i);
                const Contact contact = status.contact;
                QMenu *row = menu->addMenu(
                    contact.fullName() + QStringLiteral(" · ") + OverduePill::text(int(status.overdueBy)));
                // The line their Keep Warm page shows, reworded or edited there; without a page, its
                // first draft, which follows the row's position so the five rows do not all read alike.
                const KeepWarmItem item = KeepWarmItem::cold(contact.id.value_or(-1));
                // Fixed when the menu is filled, so the send rows and Copy Message of one person
                // all use the same line.
                const QString line
                    = outreach.shownLine(item).value_or(TouchActions::checkInRoutes(contact, i).second);
                const QList<SendRoute> routes = SendRoute::routes(
                    contact, line, TouchActions::checkInSubject(), SendRoute::localeRegion());
                for (const SendRoute &route : RouteOpener::offeredHere(routes)) {
                    QAction *send = row->addAction(SendRoute::label(route.channel));
                    send->setObjectName(QStringLiteral("send.") + SendRoute::storedValue(route.channel));
                    connect(send, &QAction::triggered, this,
                        [this, contact, route, line] { reachOut(contact, route, line); });
                }
                QAction *copy = row->addAction(tr("Copy Message"));
                copy->setObjectName(QStringLiteral("copyMessage"));
                // The Outreach is captured by value because the local one ends with this function,
                // long before a click.
                connect(copy, &QAction::triggered, this,
                    [outreach, item, line] { outreach.copyFor(item, line); });
                QAction *caughtUp = row->addAction(tr("Already Caught Up"));
                caughtUp->setObjectName(QStringLiteral("caughtUp"));
                connect(caughtUp, &QAction::triggered, this, [this, contact] {
                    TouchActions::markCaughtUp(
                        contact, m_store.data(), m_workspace.data(), &Handoffs::shared());
                });
                row->addSeparator();
                QAction *open = row->addAction(tr("Open in Keep Warm"));
                open->setObjectName(QStringLiteral("openInKeepWarm"));
                connect(open, &QAction::triggered, this, [this, id = contact.id.value_or(-1)] {
                    Q_EMIT openKeepWarmRequested(KeepWarmItem::cold(id));
                });
            }
            if (board.cold.size() > 5)
                more(board.cold.size() - 5);
        }
        menu->addSeparator();
        // The shortcut is only text after the tab, which the menu sets in its shortcut column; the
        // action itself is given no key.
        const QKeySequence keys
            = QuickCaptureShortcut::keySequence(QuickCaptureShortcut::current(Defaults::standard()));
        connect(menu->addAction(
                    keys.isEmpty() ? tr("Quick Capture") : tr("Quick Capture\t%1").arg(shortcutText(keys))),
            &QAction::triggered, this, [] { QuickCapture::shared().show(); });
    }
    // These rows stand outside the board check, so the application can be opened, set up and quit
    // before attach() is called.
    connect(menu->addAction(tr("Open Velka")), &QAction::triggered, this, &TrayIcon::openVelkaRequested);
    connect(menu->addAction(tr("Settings…")), &QAction::triggered, this, &TrayIcon::openSettingsRequested);
    menu->addSeparator();
    connect(menu->addAction(tr("Quit Velka")), &QAction::triggered, this, &TrayIcon::quitRequested);
}

// Passes on both the board the menu was filled from and the function that builds a new one, so the
// result can compare or reread at the time of a click.
Outreach TrayIcon::outreach(const KeepWarmBoard &board) const
{
    Outreach::Environment env;
    env.store = m_store;
    env.undoStack = mainUndoStack();
    env.workspace = m_workspace;
    env.handoffs = &Handoffs::shared();
    env.currentBoard = m_board;
    return Outreach(std::move(env), board);
}

// Opens the route first and records a handoff only if that worked. The person is not marked as
// reached here: that is left to the callback given to record(), which calls
// TouchActions::reachOut.
void TrayIcon::reachOut(const Contact &contact, const SendRoute &route, const QString &line)
{
    const RouteOpener opener(UrlOpener::shared(), *SchemeHandlers::shared());
    // A copy-first route gets the line on the clipboard before its app opens.
    if (opener.send(route, line, Clipboard::shared()) != RouteOpener::Outcome::opened) {
        // Nothing opened, so no line went: nothing waits, and the board says why.
        qCWarning(lcShell) << "A check-in from the tray did not open; its scheme is" << route.url.scheme();
        if (m_workspace)
            m_workspace->setKeepWarmNotice(RouteOpener::noHandlerNote(route.channel));
        return;
    }
    // A handoff is filed under the contact's id, so without one the app has opened but nothing is
    // recorded as waiting.
    if (!contact.id)
        return;
    // The callback can run much later. It holds guarded pointers and no `this`, so it depends
    // neither on the tray icon nor on the store and workspace still existing.
    QPointer<Store> store = m_store;
    QPointer<Workspace> workspace = m_workspace;
    // Made up front because the record, its callback and the selection below must all name the
    // same handoff.
    const QUuid handoffId = QUuid::createUuid();
    Handoffs::shared().record(handoffId, Handoffs::Place::keepWarm(KeepWarmItem::cold(*contact.id)),
        { *contact.id }, callName(contact), tr("A check-in"), tr("the menu bar"), QString(),
        Handoffs::Route::of(route), Clock::now(), [contact, route, store, workspace, handoffId](bool) {
            TouchActions::reachOut(
                contact, route, store.data(), workspace.data(), &Handoffs::shared(), handoffId);
        });
    // Selected after record(), so the waiting item is already there when Keep Warm is asked to
    // select it.
    if (m_workspace)
        m_workspace->setKeepWarmSelection(KeepWarmItem::waiting(handoffId));
}

#include "moc_trayicon.cpp"
