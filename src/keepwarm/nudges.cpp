/*
 * Keeps the pending notifications and the launcher badge in step with the people, the settings and
 * the day. Responses, day changes and switched settings lead to a refresh, which updates the badge
 * at once and restarts a timer; when that runs out, the planner's requests replace those still
 * pending. Answers travel the other way: the values packed into a request come back with the
 * response, are checked by type and go to the responder, except a postponement, which is stored
 * here. Responses and settings are followed only once start() has run.
 */
#include "keepwarm/nudges.h"

#include "keepwarm/keepwarmlog.h"
#include "keepwarm/nudgesettings.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/launcherbadge.h"
#include "platform/systemevents.h"
#include "store/network.h"

const QString Nudges::actKey = QStringLiteral("act");
const QString Nudges::laterKey = QStringLiteral("later");

namespace {

const QString goingColdKind = QStringLiteral("goingCold");
const QString briefKind = QStringLiteral("brief");
const QString afterMeetingKind = QStringLiteral("afterMeeting");
// Our identifiers all begin so; other requests are not ours to remove.
const QString ownPrefix = QStringLiteral("velka."); // untranslated: a notification id's prefix
// A brief is for before its meeting, which begins this long after the brief's date.
constexpr qint64 briefLeadSeconds = 900;

} // namespace

NudgeResponse NudgeResponse::read(const NotificationResponse &response)
{
    NudgeResponse read;
    read.action = response.actionKey;
    const QVariant kind = response.userInfo.value(QStringLiteral("kind"));
    if (kind.typeId() == QMetaType::QString) {
        const QString text = kind.toString();
        if (text == goingColdKind || text == briefKind || text == afterMeetingKind)
            read.kind = text;
    }
    const QVariant contact = response.userInfo.value(QStringLiteral("contact"));
    // Only whole numbers are taken; a text or a fraction leaves the contact unset. The -1 that
    // request() writes for "no contact" passes here and is turned away in person().
    switch (contact.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        read.contactId = contact.toLongLong();
        break;
    default:
        break;
    }
    const QVariant meeting = response.userInfo.value(QStringLiteral("meeting"));
    if (meeting.typeId() == QMetaType::QString)
        read.meetingId = meeting.toString();
    return read;
}

std::optional<Contact> NudgeResponse::person(const Network &network) const
{
    if (!contactId || *contactId < 0)
        return std::nullopt;
    return network.contact(*contactId);
}

Nudges::Nudges(NotificationCenter &center, LauncherBadge &badge, Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_badge(badge)
    , m_defaults(defaults)
    , m_today(Clock::now())
{
    m_planTimer.setSingleShot(true);
    m_planTimer.setInterval(planDelay);
    connect(&m_planTimer, &QTimer::timeout, this, &Nudges::planNow);
    // Connected here rather than in start(), so the blocked state follows the notification status
    // from construction on.
    connect(&m_center.notifications(), &Notifications::statusChanged, this, &Nudges::statusKnown);
}

void Nudges::watch(SystemEvents &events)
{
    // Waking up or a clock jump can pass midnight as well, so all three are handled as a new day,
    // even if the date turns out the same.
    connect(&events, &SystemEvents::dayChanged, this, &Nudges::dayTurned);
    connect(&events, &SystemEvents::wokeUp, this, &Nudges::dayTurned);
    connect(&events, &SystemEvents::clockJumped, this, &Nudges::dayTurned);
}

void Nudges::start()
{
    // A second run would connect everything again, and each response would then be answered twice.
    if (m_started)
        return;
    m_started = true;
    connect(&m_center, &NotificationCenter::responded, this,
        [this](const NotificationResponse &response) { respond(NudgeResponse::read(response)); });
    // A nudge just shown moves on to its next date.
    connect(&m_center, &NotificationCenter::delivered, this, &Nudges::refresh);
    // The settings window writes these and the badge switch; each is a new plan or a new count.
    m_defaults.onChange(NudgeSettings::hourKey, this, [this] { refresh(); });
    // A nudge turned on asks whether notifications can be seen, as the setters do.
    const auto nudgeSwitched = [this](const QString &key) {
        // The key is captured by value because the returned callback runs long after this call has
        // ended.
        return [this, key] {
            if (NudgeSettings::flag(m_defaults, key))
                checkPermission();
            refresh();
        };
    };
    m_defaults.onChange(NudgeSettings::goingColdKey, this, nudgeSwitched(NudgeSettings::goingColdKey));
    m_defaults.onChange(NudgeSettings::meetingsKey, this, nudgeSwitched(NudgeSettings::meetingsKey));
    m_defaults.onChange(NudgeSettings::dockBadgeKey, this, [this] { updateBadge(); });
    refresh();
    checkPermission();
}

void Nudges::refresh()
{
    updateBadge();
    replan();
}

void Nudges::replan()
{
    // A burst of refreshes plans once, after the last of them.
    m_planTimer.start();
}

void Nudges::planNow()
{
    // Stops a plan still waiting on the timer, so that a direct call is not followed by a second
    // one.
    m_planTimer.stop();
    const QDateTime now = Clock::now();
    // Without a planner the list is empty, and scheduling it clears our pending requests.
    schedule(m_planner ? m_planner(now) : QList<NotificationRequest>());
}

void Nudges::schedule(const QList<NotificationRequest> &requests)
{
    QStringList ours;
    for (const QString &id : m_center.pendingIdentifiers()) {
        if (id.startsWith(ownPrefix))
            ours.append(id);
    }
    // Removal comes before adding: a new request may reuse the id of an old one and would
    // otherwise be removed with it. A request whose id lacks the prefix is not taken back by later
    // plans.
    m_center.remove(ours);
    for (const NotificationRequest &request : requests)
        m_center.add(request);
}

void Nudges::setGoingCold(bool on)
{
    m_defaults.setBool(NudgeSettings::goingColdKey, on);
    if (on)
        checkPermission();
    // The write above may already have led to a refresh through the callback set in start(). That
    // does no harm, since each refresh restarts the same timer and one plan results.
    refresh();
}

void Nudges::turnOnGoingCold(std::function<void(bool shown)> answered)
{
    // Connected first: a check may answer before setGoingCold returns.
    connect(
        &m_center.notifications(), &Notifications::statusChecked, this,
        [this, answered = std::move(answered)] {
            // Brings the blocked flag up to date first, because the answer below is read from it.
            statusKnown();
            if (answered)
                answered(!m_notificationsBlocked);
        },
        Qt::SingleShotConnection);
    setGoingCold(true);
}

void Nudges::setMeetings(bool on)
{
    m_defaults.setBool(NudgeSettings::meetingsKey, on);
    if (on)
        checkPermission();
    refresh();
}

void Nudges::updateBadge()
{
    // While the count cannot be had, the badge stays as it is; it is cleared only for a known
    // count of zero or less, or when its switch is off.
    if (!m_coldCount)
        return;
    const std::optional<qint64> cold = m_coldCount();
    if (!cold)
        return;
    const bool shown = NudgeSettings::flag(m_defaults, NudgeSettings::dockBadgeKey) && *cold > 0;
    m_badge.setCount(shown ? cold : std::nullopt);
}

void Nudges::checkPermission()
{
    // The answer may take a moment; what is known now counts until then.
    statusKnown();
    m_center.notifications().checkStatus();
}

void Nudges::statusKnown()
{
    const NudgeSettings settings = NudgeSettings::read(m_defaults);
    const bool refused = m_center.notifications().status() == Notifications::Status::notAllowed;
    // Blocked means both refused and wanted: with both nudges off, or with any status other than
    // notAllowed, it is false.
    setBlocked(refused && (settings.goingCold || settings.meetings));
}

void Nudges::setBlocked(bool blocked)
{
    // Going on only when the state flips keeps repeated checks from repeating the warning and the
    // signal.
    if (blocked == m_notificationsBlocked)
        return;
    m_notificationsBlocked = blocked;
    if (blocked)
        qCWarning(lcKeepwarm) << "A nudge is on, but no notification server shows notifications";
    Q_EMIT notificationsBlockedChanged(blocked);
}

void Nudges::respond(const NudgeResponse &response)
{
    // Nothing is answered before there are people and a window to answer with.
    if (m_responder && response.kind) {
        // Postponing is settled here by storing a new reminder time, and the responder is not
        // called. The refresh below then plans with that time in place.
        if (*response.kind == goingColdKind && response.action == laterKey)
            NudgeSettings::setRemindAt(m_defaults, Clock::now().addSecs(NudgeSettings::remindLaterSeconds));
        else
            m_responder(response);
    }
    refresh();
}

void Nudges::dayTurned()
{
    // Set before the signal and the refresh, so that whoever reads the day in response finds the
    // new one.
    m_today = Clock::now();
    Q_EMIT todayChanged(m_today);
    refresh();
}

NotificationRequest Nudges::request(const QString &kind, const QString &id, const QDateTime &date,
    const QString &title, const QString &body, std::optional<qint64> contactId,
    const std::optional<QString> &actionTitle, const std::optional<QString> &meetingId)
{
    NotificationRequest request;
    request.id = id;
    request.date = date;
    request.title = title;
    request.body = body;
    request.userInfo
        = { { QStringLiteral("kind"), kind }, { QStringLiteral("contact"), contactId.value_or(-1) },
              { QStringLiteral("meeting"), meetingId.value_or(QString()) } };
    // The click on the notification is an answer too ("Open" where a server shows it at all).
    request.actions.append({ Notifications::defaultActionKey(), tr("Open") });
    // The postponing button depends on the action button: a going-cold request without an action
    // title offers only the plain click.
    if (actionTitle) {
        request.actions.append({ actKey, *actionTitle });
        if (kind == goingColdKind)
            request.actions.append({ laterKey, tr("Remind Me in an Hour") });
    }
    // A brief dated 08:45 stays relevant until 09:00, when its meeting begins; the other kinds get
    // no such limit here.
    if (kind == briefKind)
        request.relevantUntil = date.addSecs(briefLeadSeconds);
    return request;
}

#include "moc_nudges.cpp"
