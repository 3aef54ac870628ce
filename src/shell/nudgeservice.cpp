#include "shell/nudgeservice.h"

#include "history/handoffs.h"
#include "keepwarm/nudges.h"
#include "keepwarm/touchstatus.h"
#include "platform/clock.h"
#include "platform/dbusnotifications.h"
#include "platform/launcherbadge.h"
#include "platform/notificationcenter.h"
#include "platform/systemevents.h"
#include "shell/mainwindow.h"
#include "store/network.h"
#include "store/store.h"
#include "window/nudgeresponder.h"

#include <QGuiApplication>

NudgeService::NudgeService(Store &store, Workspace &workspace, Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_notifications(std::make_unique<DBusNotifications>(
          QDBusConnection::sessionBus(), QGuiApplication::desktopFileName()))
    , m_events(std::make_unique<SystemEvents>())
    , m_center(std::make_unique<NotificationCenter>(*m_notifications, defaults, m_events.get()))
    , m_badge(std::make_unique<UnityLauncherBadge>(
          QDBusConnection::sessionBus(), QGuiApplication::desktopFileName()))
    , m_nudges(std::make_unique<Nudges>(*m_center, *m_badge, defaults))
{
    // Nothing is planned yet: each scheduling clears the requests of an earlier run.
    m_nudges->setPlanner([](const QDateTime &) { return QList<NotificationRequest>(); });
    // The people past their stay-in-touch target now.
    m_nudges->setColdCount([&store]() -> std::optional<qint64> {
        const std::shared_ptr<const Network> network = store.network();
        if (!network)
            return std::nullopt;
        qint64 cold = 0;
        for (const TouchStatus &status : TouchStatus::all(*network, Clock::now()))
            cold += status.isGoingCold() ? 1 : 0;
        return cold;
    });
    m_nudges->setResponder(NudgeResponder(
        workspace, [&store] { return store.network(); }, [] { showMainWindow(); }));
    m_nudges->watch(*m_events);
    connect(&store, &Store::networkChanged, m_nudges.get(), &Nudges::refresh);
    connect(&store, &Store::ideasChanged, m_nudges.get(), &Nudges::refresh);
    connect(&store, &Store::feedFitsChanged, m_nudges.get(), &Nudges::refresh);
    connect(&Handoffs::shared(), &Handoffs::allChanged, m_nudges.get(), &Nudges::refresh);
}

NudgeService::~NudgeService() = default;

void NudgeService::start()
{
    m_events->start();
    m_center->start();
    m_nudges->start();
}
