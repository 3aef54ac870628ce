#include "shell/nudgeservice.h"

#include "history/automatichistory.h"
#include "history/handoffs.h"
#include "keepwarm/board/keepwarmboardsource.h"
#include "keepwarm/board/nudgeplanner.h"
#include "keepwarm/linkedinreminder.h"
#include "keepwarm/nudges.h"
#include "keepwarm/nudgesettings.h"
#include "people/routeopener.h"
#include "people/schemehandlers.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dbusnotifications.h"
#include "platform/launcherbadge.h"
#include "platform/notificationcenter.h"
#include "platform/systemevents.h"
#include "platform/urlopener.h"
#include "shell/shelllog.h"
#include "store/callname.h"
#include "store/network.h"
#include "store/store.h"
#include "window/nudgeresponder.h"
#include "window/touchactions.h"
#include "window/workspace.h"

#include <QGuiApplication>
#include <QPointer>

namespace { } // namespace

NudgeService::NudgeService(Store &store, Workspace &workspace, Defaults &defaults, QObject *parent)
    : NudgeService(store, workspace, defaults, Desktop(), nullptr, parent)
{ }

NudgeService::NudgeService(
    Store &store, Workspace &workspace, Defaults &defaults, KeepWarmBoardSource *board, QObject *parent)
    : NudgeService(store, workspace, defaults, Desktop(), board, parent)
{ }

NudgeService::NudgeService(
    Store &store, Workspace &workspace, Defaults &defaults, Desktop desktop, QObject *parent)
    : NudgeService(store, workspace, defaults, std::move(desktop), nullptr, parent)
{ }

NudgeService::NudgeService(Store &store, Workspace &workspace, Defaults &defaults, Desktop desktop,
    KeepWarmBoardSource *board, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_workspace(workspace)
    , m_desktop(std::move(desktop))
    , m_notifications(
          std::make_unique<DBusNotifications>(m_desktop.sessionBus, QGuiApplication::desktopFileName()))
    , m_events(std::make_unique<SystemEvents>(m_desktop.systemBus))
    , m_center(std::make_unique<NotificationCenter>(*m_notifications, defaults, m_events.get()))
    , m_badge(std::make_unique<UnityLauncherBadge>(m_desktop.sessionBus, QGuiApplication::desktopFileName()))
    , m_nudges(std::make_unique<Nudges>(*m_center, *m_badge, defaults))
    , m_ownBoard(board ? nullptr
                       : std::make_unique<KeepWarmBoardSource>(
                           store, AutomaticHistory::shared(), Handoffs::shared(), LinkedInReminder::shared()))
    , m_board(board ? board : m_ownBoard.get())
{
    if (!m_desktop.schemeHandlers)
        m_desktop.schemeHandlers = SchemeHandlers::shared();

    // Each run plans from the settings and the data of that moment and replaces the whole plan.
    m_nudges->setPlanner([&store, &defaults, handlers = m_desktop.schemeHandlers](const QDateTime &now) {
        NudgePlanner::Inputs inputs = NudgePlanner::inputsOf(&store);
        inputs.offered = [handlers](const QList<SendRoute> &routes) {
            return RouteOpener(UrlOpener::shared(), *handlers).offered(routes);
        };
        return NudgePlanner::requests(
            NudgePlanner::planGoingColdNudge(inputs, NudgeSettings::read(defaults), now));
    });
    // The people going cold the Keep Warm board offers to reach out to.
    m_nudges->setColdCount([this]() -> std::optional<qint64> {
        if (!m_store.network())
            return std::nullopt;
        return m_board->board().cold.size();
    });
    // The board also moves with the clock (someone going cold in the afternoon): so does the count.
    connect(m_board, &KeepWarmBoardSource::boardChanged, m_nudges.get(), &Nudges::updateBadge);
    m_nudges->setResponder(NudgeResponder(
        workspace, [&store] { return store.network(); }, [this] { Q_EMIT mainWindowRequested(); },
        [this](const Contact &person) { checkIn(person); }));
    m_nudges->watch(*m_events);
    m_board->watch(*m_events);
    // A new day or a wake reads the calendar and Messages again; the plan follows their changes.
    connect(m_nudges.get(), &Nudges::todayChanged, this, [] { AutomaticHistory::refreshShared(); });
    // The count follows the board, which is made again off the main thread after each of these and
    // tells the badge when it is handed over: reading it here, before then, made it on the spot.
    connect(&store, &Store::networkChanged, m_nudges.get(), &Nudges::replan);
    connect(&store, &Store::ideasChanged, m_nudges.get(), &Nudges::replan);
    connect(&store, &Store::feedFitsChanged, m_nudges.get(), &Nudges::replan);
    connect(&AutomaticHistory::shared(), &AutomaticHistory::upcomingChanged, m_nudges.get(), &Nudges::replan);
    connect(&Handoffs::shared(), &Handoffs::allChanged, m_nudges.get(), &Nudges::replan);
    // Coming forward, Velka asks again whether notifications can be seen: a notification server
    // may have started or stopped meanwhile.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, m_nudges.get(),
            [nudges = m_nudges.get()](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    nudges->checkPermission();
            });
    }
}

NudgeService::~NudgeService() = default;

void NudgeService::start()
{
    m_events->start();
    m_center->start();
    m_nudges->start();
}

QString NudgeService::noNotificationsSentence()
{
    return tr("Velka can’t show morning reminders: no notification service is running on this desktop.");
}

void NudgeService::turnOnReminders(std::function<void()> finished)
{
    QPointer<Workspace> workspace(&m_workspace);
    m_nudges->turnOnGoingCold([workspace, finished = std::move(finished)](bool shown) {
        if (!shown) {
            qCWarning(lcShell) << "Morning reminders were turned on, but no notification server answers";
            if (workspace)
                workspace->setFailureNotice(noNotificationsSentence());
        }
        if (finished)
            finished();
    });
}

void NudgeService::stopForRemoval()
{
    m_center->remove(m_center->pendingIdentifiers());
    m_notifications->withdrawAll();
}

void NudgeService::checkIn(const Contact &person)
{
    if (!person.id)
        return;
    // The first way of reaching them that opens here, as the nudge's button named it.
    const RouteOpener opener(UrlOpener::shared(), *m_desktop.schemeHandlers);
    auto [routes, line] = TouchActions::checkInRoutes(person, 0);
    // A line the user wrote on their Keep Warm page is the one that goes.
    if (const std::optional<KeepWarmLine> kept = m_workspace.keepWarmLine(KeepWarmItem::cold(*person.id))) {
        line = kept->text;
        routes = SendRoute::routes(person, line, TouchActions::checkInSubject(), SendRoute::localeRegion());
    }
    const QList<SendRoute> offered = opener.offered(routes);
    if (offered.isEmpty())
        return;
    const SendRoute &route = offered.first();
    if (opener.send(route, line, Clipboard::shared()) != RouteOpener::Outcome::opened) {
        // Nothing opened, so no line can have gone: no hand-off waits for an answer, and the board
        // says why instead.
        qCWarning(lcShell) << "A check-in from a notification did not open; its scheme is"
                           << route.url.scheme();
        m_workspace.setKeepWarmNotice(RouteOpener::noHandlerNote(route.channel));
        return;
    }
    const Contact contact = person;
    const SendRoute sent = route;
    QPointer<Store> store(&m_store);
    QPointer<Workspace> workspace(&m_workspace);
    const QUuid handoffId = QUuid::createUuid();
    Handoffs::shared().record(handoffId, Handoffs::Place::keepWarm(KeepWarmItem::cold(*person.id)),
        { *person.id }, callName(person), tr("A check-in"), tr("a notification"), QString(),
        Handoffs::Route::of(route), Clock::now(), [contact, sent, store, workspace, handoffId](bool) {
            TouchActions::reachOut(
                contact, sent, store.data(), workspace.data(), &Handoffs::shared(), handoffId);
        });
    m_workspace.setKeepWarmSelection(KeepWarmItem::waiting(handoffId));
}

#include "moc_nudgeservice.cpp"
