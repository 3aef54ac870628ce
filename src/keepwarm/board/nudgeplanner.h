#pragma once

// The nudge plan: which notifications should be pending after a planning run — the morning
// going-cold nudge, the reminder the user asked for an hour after one, and the brief and
// after-meeting nudges of the meetings coming up. Plain values: the plan writes nothing, keeps
// nothing between runs, and a run replaces the whole plan. The nudge service turns it into
// notification requests and decides when to plan.

#include "history/plannednudge.h"
#include "history/upcomingmeeting.h"
#include "keepwarm/nudgesettings.h"
#include "people/sendroute.h"
#include "platform/notificationcenter.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

class Store;
struct FeedFits;
struct Ideas;
struct Network;

class NudgePlanner
{
public:
    // What one run reads: the store's network and ideas, the meetings coming up, and the number of
    // things the user's sources found that fit people going cold.
    struct Inputs
    {
        // None while the store holds no data: nothing is planned.
        std::shared_ptr<const Network> network;
        std::shared_ptr<const Ideas> ideas;
        QList<UpcomingMeeting> upcoming;
        // What the user's sources found and whom it fits; none: nothing found.
        std::shared_ptr<const FeedFits> feedFits;
        // Keeps the ways of reaching a person that open on this computer, so that a going-cold
        // nudge offers to reach its person only by a way that opens; none: every way counts.
        std::function<QList<SendRoute>(const QList<SendRoute> &routes)> offered;
    };

    // The user's calendar: where the day and the hour are read, which days are the weekend, and
    // the region that decides the ways to reach a person.
    struct Calendar
    {
        QTimeZone zone = QTimeZone::systemTimeZone();
        QLocale locale;
        std::optional<QString> region = SendRoute::localeRegion();
    };

    // The run started at `now`: the going-cold nudge, the later reminder, then the meeting nudges,
    // each only where there is one.
    static QList<PlannedNudge> planGoingColdNudge(
        const Inputs &inputs, const NudgeSettings &settings, const QDateTime &now, const Calendar &calendar);
    // The same in the user's own calendar.
    static QList<PlannedNudge> planGoingColdNudge(
        const Inputs &inputs, const NudgeSettings &settings, const QDateTime &now);

    // What the running application plans from: the store's data (none without a store) and the
    // meetings the shared automatic history keeps.
    static Inputs inputsOf(const Store *store);

    // The finds saved for later and not yet sent to anyone.
    static qint64 savedFinds(const Network &network);

    // The notification request of a planned nudge.
    static NotificationRequest request(const PlannedNudge &nudge);
    static QList<NotificationRequest> requests(const QList<PlannedNudge> &plan);
};
