/*
 * Holds notification requests until their dates, shows them through Notifications and passes the
 * user's answers back. add() puts a request into m_pending, which stays sorted by date and is
 * saved as requests come and go. One timer, set by arm(), leads to deliverDue(), which takes the
 * due requests off the front, skips those already delivered or no longer relevant, and shows the
 * rest. Shown requests move to m_shown, where onActionInvoked() finds their userInfo until the
 * notification closes. The constructor loads the saved requests, but start() must be called before
 * anything is shown or the timer runs.
 */
#include "platform/notificationcenter.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/platformlog.h"
#include "platform/systemevents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace {

const QString pendingKey = QStringLiteral("notifications.pending");
const QString deliveredKey = QStringLiteral("notifications.delivered");
// Deliveries remembered; far more than are ever pending at once.
constexpr int rememberedDeliveries = 128;

// An invalid date becomes an empty text, which dateFrom() reads back as invalid, so an unset
// relevantUntil survives saving. Writing in UTC gives one instant one text, whatever its zone, and
// deliveryMark() relies on that.
QString dateText(const QDateTime &date)
{
    return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime dateFrom(const QJsonValue &value)
{
    QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return date.isValid() ? date.toUTC() : QDateTime();
}

// Texts stay texts; whole numbers are kept as decimal text so 64-bit ids survive exactly.
QJsonObject encodeInfo(const QVariantMap &info)
{
    QJsonObject object;
    for (auto entry = info.constBegin(); entry != info.constEnd(); ++entry) {
        const QVariant &value = entry.value();
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // The wrapping object tells a number from a text when read back: 42 is stored as
            // {"int": "42"}, while the text 42 stays a plain string.
            object.insert(entry.key(), QJsonObject { { "int", QString::number(value.toLongLong()) } });
            break;
        case QMetaType::Bool:
            object.insert(entry.key(), value.toBool());
            break;
        default:
            object.insert(entry.key(), value.toString());
        }
    }
    return object;
}

QVariantMap decodeInfo(const QJsonObject &object)
{
    QVariantMap info;
    for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry) {
        const QJsonValue value = entry.value();
        if (value.isObject()) {
            bool ok = false;
            const qlonglong number = value.toObject().value(QLatin1String("int")).toString().toLongLong(&ok);
            if (ok)
                info.insert(entry.key(), number);
        } else if (value.isBool()) {
            info.insert(entry.key(), value.toBool());
        } else if (value.isString()) {
            info.insert(entry.key(), value.toString());
        }
    }
    return info;
}

QJsonObject encode(const NotificationRequest &request)
{
    QJsonArray actions;
    for (const NotificationAction &action : request.actions)
        actions.append(QJsonObject { { "key", action.key }, { "title", action.title } });
    return { { "id", request.id }, { "date", dateText(request.date) }, { "title", request.title },
        { "body", request.body }, { "actions", actions }, { "userInfo", encodeInfo(request.userInfo) },
        { "relevantUntil", dateText(request.relevantUntil) } };
}

std::optional<NotificationRequest> decodeRequest(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    NotificationRequest request;
    request.id = object.value(QLatin1String("id")).toString();
    request.date = dateFrom(object.value(QLatin1String("date")));
    // toObject() gives an empty object for a value of another type, so such an entry ends here
    // too.
    if (request.id.isEmpty() || !request.date.isValid())
        return std::nullopt;
    request.title = object.value(QLatin1String("title")).toString();
    request.body = object.value(QLatin1String("body")).toString();
    for (const QJsonValue &action : object.value(QLatin1String("actions")).toArray()) {
        const QJsonObject entry = action.toObject();
        request.actions.append(
            { entry.value(QLatin1String("key")).toString(), entry.value(QLatin1String("title")).toString() });
    }
    request.userInfo = decodeInfo(object.value(QLatin1String("userInfo")).toObject());
    request.relevantUntil = dateFrom(object.value(QLatin1String("relevantUntil")));
    return request;
}

// The date is part of the mark, so an identifier used again with a new date counts as a new
// delivery, while the same pair is skipped.
QString deliveryMark(const NotificationRequest &request)
{
    return request.id + u'@' + dateText(request.date);
}

} // namespace

NotificationCenter::NotificationCenter(Notifications &notifications, Defaults &defaults, SystemEvents *events,
    const QTimeZone &zone, QObject *parent)
    : QObject(parent)
    , m_notifications(notifications)
    , m_defaults(defaults)
    , m_zone(zone.isValid() ? zone : QTimeZone::systemTimeZone())
{
    // A coarse timer may be off by 5 percent, which is 3 minutes on the longest wait of an hour.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NotificationCenter::deliverDue);
    connect(&m_notifications, &Notifications::actionInvoked, this, &NotificationCenter::onActionInvoked);
    connect(&m_notifications, &Notifications::closed, this,
        [this](const QString &id, Notifications::CloseReason) { m_shown.remove(id); });
    if (events) {
        // Timers count steady time: after any of these the earliest date may be nearer or past.
        connect(events, &SystemEvents::dayChanged, this, &NotificationCenter::deliverDue);
        connect(events, &SystemEvents::wokeUp, this, &NotificationCenter::deliverDue);
        connect(events, &SystemEvents::clockJumped, this, &NotificationCenter::deliverDue);
    }
    load();
}

void NotificationCenter::start()
{
    m_started = true;
    deliverDue();
}

QStringList NotificationCenter::pendingIdentifiers() const
{
    QStringList ids;
    for (const NotificationRequest &request : m_pending)
        ids.append(request.id);
    return ids;
}

void NotificationCenter::add(const NotificationRequest &request)
{
    if (request.id.isEmpty() || !request.date.isValid()) {
        qCWarning(lcPlatform) << "A notification request without identifier or date was not kept";
        return;
    }
    m_pending.removeIf([&](const NotificationRequest &kept) { return kept.id == request.id; });
    NotificationRequest kept = request;
    kept.date = request.date.toUTC();
    if (kept.relevantUntil.isValid())
        kept.relevantUntil = kept.relevantUntil.toUTC();
    // upper_bound finds the place after requests of the same date, which keeps them in the order
    // they were added.
    const auto place = std::upper_bound(m_pending.begin(), m_pending.end(), kept,
        [](const NotificationRequest &a, const NotificationRequest &b) { return a.date < b.date; });
    m_pending.insert(place, kept);
    if (m_pending.size() > maxPending) {
        qCWarning(lcPlatform) << "More than" << maxPending << "notification requests; the latest are dropped";
        // The list is sorted, so the cut takes the latest date, and that can be the request just
        // added.
        m_pending.resize(maxPending);
    }
    save();
    deliverDue();
}

void NotificationCenter::remove(const QStringList &ids)
{
    const qsizetype removed
        = m_pending.removeIf([&](const NotificationRequest &kept) { return ids.contains(kept.id); });
    if (removed > 0)
        save();
    arm();
}

void NotificationCenter::deliverDue()
{
    if (!m_started)
        return;
    const QDateTime now = Clock::now();
    QList<NotificationRequest> due;
    while (!m_pending.isEmpty() && m_pending.first().date <= now)
        due.append(m_pending.takeFirst());
    // The due requests have left the list, and now leave the saved copy, before the first is
    // shown. A slot of delivered() may therefore call add() or remove() without disturbing the
    // loop below, which runs over its own list.
    if (!due.isEmpty())
        save();
    for (const NotificationRequest &request : due) {
        if (wasDelivered(request))
            continue;
        // The moment itself still counts as relevant; only a later time drops the request.
        if (now > relevantUntil(request)) {
            // untranslated: logged
            qCDebug(lcPlatform) << "Dropped" << request.id << "of" << request.date
                                << ": its time passed unseen and it no longer applies";
            continue;
        }
        // The mark and the m_shown entry come before show(), so an action or a close signalled
        // from within it already finds the request.
        rememberDelivery(request);
        m_shown.insert(request.id, request);
        m_notifications.show({ request.id, request.title, request.body, request.actions, {} });
        Q_EMIT delivered(request);
    }
    arm();
}

qint64 NotificationCenter::msecsToNextDelivery() const
{
    if (m_pending.isEmpty())
        return -1;
    // A date already past gives 0. One 90 minutes away gives 60 minutes: the timer then finds
    // nothing due, and deliverDue() arms it again for the remaining 30.
    return qBound<qint64>(0, Clock::now().msecsTo(m_pending.first().date), longestWait);
}

void NotificationCenter::arm()
{
    if (!m_started)
        return;
    const qint64 wait = msecsToNextDelivery();
    if (wait < 0)
        m_timer.stop();
    else
        m_timer.start(int(wait));
}

void NotificationCenter::onActionInvoked(const QString &id, const QString &actionKey)
{
    // Only what this run delivered has a request to answer to.
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.constEnd())
        return;
    // The entry stays until the notification closes, so a second action on it is answered as well.
    Q_EMIT responded({ id, actionKey, shown->userInfo });
}

QDateTime NotificationCenter::relevantUntil(const NotificationRequest &request) const
{
    if (request.relevantUntil.isValid())
        return request.relevantUntil;
    // The day is taken in m_zone, not in UTC. On an ordinary day a request for 22:00 there stays
    // relevant for two hours, until midnight, and one for 08:00 for sixteen. Should that midnight
    // not form a valid time, one day after the date is used.
    const QDate day = request.date.toTimeZone(m_zone).date();
    const QDateTime nextDay = QDateTime(day.addDays(1), QTime(0, 0), m_zone);
    return nextDay.isValid() ? nextDay.toUTC() : request.date.addDays(1);
}

bool NotificationCenter::wasDelivered(const NotificationRequest &request) const
{
    return m_defaults.stringList(deliveredKey).value_or(QStringList()).contains(deliveryMark(request));
}

void NotificationCenter::rememberDelivery(const NotificationRequest &request)
{
    QStringList marks = m_defaults.stringList(deliveredKey).value_or(QStringList());
    marks.append(deliveryMark(request));
    // The oldest marks go first: the 129th delivery pushes out the first one.
    if (marks.size() > rememberedDeliveries)
        marks = marks.mid(marks.size() - rememberedDeliveries);
    m_defaults.setStringList(deliveredKey, marks);
}

void NotificationCenter::load()
{
    QStringList seen;
    const QJsonDocument document = QJsonDocument::fromJson(m_defaults.stringValue(pendingKey).toUtf8());
    // Saved text that is missing or is not a JSON array gives an empty array, so nothing is
    // loaded. Of entries with the same identifier the first is kept, as m_pending holds an
    // identifier once.
    for (const QJsonValue &value : document.array()) {
        const std::optional<NotificationRequest> request = decodeRequest(value);
        if (!request || seen.contains(request->id))
            continue;
        seen.append(request->id);
        m_pending.append(*request);
    }
    // add() searches a sorted list and deliverDue() stops at the first date still ahead, so both
    // need this order. The stable sort keeps equal dates as save() wrote them.
    std::stable_sort(m_pending.begin(), m_pending.end(),
        [](const NotificationRequest &a, const NotificationRequest &b) { return a.date < b.date; });
    if (m_pending.size() > maxPending)
        m_pending.resize(maxPending);
}

void NotificationCenter::save() const
{
    QJsonArray array;
    for (const NotificationRequest &request : m_pending)
        array.append(encode(request));
    m_defaults.setString(pendingKey, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

#include "moc_notificationcenter.cpp"
