#include "keepwarm/board/nudgeplanner.h"

#include "history/automatichistory.h"
#include "history/meetingbrief.h"
#include "ideas/ideas.h"
#include "keepwarm/nudges.h"
#include "keepwarm/nudgetime.h"
#include "keepwarm/touchstatus.h"
#include "share/recentfinds.h"
#include "sources/feedfit.h"
#include "store/callname.h"
#include "store/network.h"
#include "store/store.h"

namespace {

const QString goingColdId = QStringLiteral("velka.goingCold");
const QString laterId = QStringLiteral("velka.goingCold.later");

// How many finds of the user's sources the board raises when the nudge fires.
qint64 sourceFits(const NudgePlanner::Inputs &inputs, const QDateTime &fireDate)
{
    if (!inputs.network || !inputs.feedFits)
        return 0;
    return FeedFit::forGoingCold(*inputs.network, *inputs.feedFits, fireDate).size();
}

// The people past their stay-in-touch target at `date`, most overdue first.
// The nudge's button reaches its person by their first way that opens here, or is left out.
PlannedNudge offeredHere(PlannedNudge nudge, const Contact &person, const NudgePlanner::Inputs &inputs,
    const std::optional<QString> &region)
{
    if (!inputs.offered)
        return nudge;
    const QList<SendRoute> routes = inputs.offered(SendRoute::routes(person, QString(), QString(), region));
    nudge.actionTitle = routes.isEmpty()
        ? std::nullopt
        : std::optional<QString>(SendRoute::actionTitle(routes.first().channel, callName(person)));
    return nudge;
}

} // namespace

QList<PlannedNudge> NudgePlanner::planGoingColdNudge(
    const Inputs &inputs, const NudgeSettings &settings, const QDateTime &now, const Calendar &calendar)
{
    QList<PlannedNudge> plan;
    if (!inputs.network)
        return plan;
    const Network &network = *inputs.network;
    if (settings.goingCold) {
        // Named are those past their target when the nudge fires, which takes in people whose
        // target runs out between now and then.
        const QDateTime fireDate
            = NudgeTime::goingColdFireDate(now, settings.hour, calendar.zone, calendar.locale);
        const QList<TouchStatus> cold = TouchStatus::goingCold(network, fireDate);
        if (const std::optional<PlannedNudge> nudge = PlannedNudge::goingCold(cold, fireDate, goingColdId,
                savedFinds(network), sourceFits(inputs, fireDate), calendar.region))
            plan.append(offeredHere(*nudge, cold.first().contact, inputs, calendar.region));
        // The reminder stays stored as it is: a date that has passed is simply not planned.
        if (settings.remindAt && *settings.remindAt > now) {
            const QDateTime remindAt = settings.remindAt->toTimeZone(calendar.zone);
            const QList<TouchStatus> coldThen = TouchStatus::goingCold(network, remindAt);
            if (const std::optional<PlannedNudge> later
                = PlannedNudge::goingCold(coldThen, remindAt, laterId, 0, 0, calendar.region))
                plan.append(offeredHere(*later, coldThen.first().contact, inputs, calendar.region));
        }
    }
    if (settings.meetings && !inputs.upcoming.isEmpty()) {
        const Ideas noIdeas;
        const QList<MeetingBrief> briefs = MeetingBrief::make(
            inputs.upcoming, network, inputs.ideas ? *inputs.ideas : noIdeas, std::nullopt, now);
        plan.append(PlannedNudge::meetingNudges(briefs, now));
    }
    return plan;
}

QList<PlannedNudge> NudgePlanner::planGoingColdNudge(
    const Inputs &inputs, const NudgeSettings &settings, const QDateTime &now)
{
    return planGoingColdNudge(inputs, settings, now, Calendar());
}

NudgePlanner::Inputs NudgePlanner::inputsOf(const Store *store)
{
    Inputs inputs;
    if (!store)
        return inputs;
    inputs.network = store->network();
    inputs.ideas = store->ideas();
    inputs.feedFits = store->feedFits();
    inputs.upcoming = AutomaticHistory::shared().upcoming();
    return inputs;
}

qint64 NudgePlanner::savedFinds(const Network &network)
{
    // Without a saved find there is nothing to count, and the history need not be read.
    if (network.savedFinds.isEmpty())
        return 0;
    qint64 saved = 0;
    for (const RecentFind &find : recentFinds(network, {})) {
        if (find.savedId && find.people.isEmpty() && find.waiting == 0)
            ++saved;
    }
    return saved;
}

NotificationRequest NudgePlanner::request(const PlannedNudge &nudge)
{
    return Nudges::request(PlannedNudge::storedValue(nudge.kind), nudge.id, nudge.date, nudge.title,
        nudge.body, nudge.contactID, nudge.actionTitle, nudge.meetingID);
}

QList<NotificationRequest> NudgePlanner::requests(const QList<PlannedNudge> &plan)
{
    QList<NotificationRequest> requests;
    requests.reserve(plan.size());
    for (const PlannedNudge &nudge : plan)
        requests.append(request(nudge));
    return requests;
}
