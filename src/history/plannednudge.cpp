/*
 * Composes reminders as plain values holding an id, a date, texts and the person concerned;
 * showing them at their time is left to the caller. goingCold() makes one reminder for a whole
 * list of people, while meetingNudges() makes up to two for each meeting and sorts them by date.
 * Both take the first person of their input as the contact, so the order the caller passes decides
 * who that is. The texts from storedValue() also serve kindFromStoredValue() and qHash().
 */
#include "history/plannednudge.h"

#include "keepwarm/touchstatus.h"
#include "people/sendroute.h"
#include "store/callname.h"
#include "store/listphrase.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct PlannedNudgeTexts
{
    Q_DECLARE_TR_FUNCTIONS(PlannedNudgeTexts)
};

} // namespace

namespace {

// Fifteen minutes, which the brief's title also states in words; the two have to change together.
const qint64 briefLeadSeconds = 900;
// Half an hour, counted from the end of the meeting.
const qint64 afterMeetingSeconds = 1800;
const qsizetype namedPeople = 3;

QString personItem(const TouchStatus &status)
{
    return PlannedNudgeTexts::tr("%1 (%nd)", nullptr, int(status.overdueBy)).arg(status.contact.fullName());
}

// "A (3d)", "A (3d) and B (2d)", "A (3d), B (2d) and C (1d)", "A (3d), B (2d), C (1d), and 2 more".
QString peopleList(const QList<TouchStatus> &cold)
{
    QStringList items;
    // Of five people, three become items and the remaining 2 go to listPhrase() as a count.
    for (qsizetype i = 0; i < std::min(cold.size(), namedPeople); ++i)
        items.append(personItem(cold.at(i)));
    return listPhrase(items, cold.size() - items.size(), PlannedNudgeTexts::tr("more"), SerialComma::no);
}

QString savedFindsSentence(qint64 count)
{
    // An empty result tells goingCold() to leave the sentence out.
    if (count <= 0)
        return {};
    // One find has a text of its own because the sentence says "a find" and shows no number.
    if (count == 1)
        return PlannedNudgeTexts::tr("You have a find saved for later.");
    return PlannedNudgeTexts::tr("You have %n finds saved for later.", nullptr, int(count));
}

QString sourceFindsSentence(qint64 count)
{
    if (count <= 0)
        return {};
    if (count == 1)
        return PlannedNudgeTexts::tr("Your sources found something that fits someone.");
    return PlannedNudgeTexts::tr(
        "Your sources found %n things that fit people you know.", nullptr, int(count));
}

} // namespace

// kindFromStoredValue() accepts exactly these spellings, so a value saved under one of them is no
// longer recognised once it is changed here.
QString PlannedNudge::storedValue(Kind kind)
{
    switch (kind) {
    case Kind::goingCold:
        return QStringLiteral("goingCold");
    case Kind::brief:
        return QStringLiteral("brief");
    case Kind::afterMeeting:
        return QStringLiteral("afterMeeting");
    }
    return {};
}

std::optional<PlannedNudge::Kind> PlannedNudge::kindFromStoredValue(const QString &raw)
{
    // A new kind must be added to this list as well, or its stored value would come back as
    // nullopt.
    for (Kind kind : { Kind::goingCold, Kind::brief, Kind::afterMeeting }) {
        if (storedValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

std::optional<PlannedNudge> PlannedNudge::goingCold(const QList<TouchStatus> &cold, const QDateTime &date,
    const QString &id, qint64 savedFinds, qint64 sourceFinds)
{
    // Takes the region from the system's locale; the other overload leaves that choice to its
    // caller.
    return goingCold(cold, date, id, savedFinds, sourceFinds, SendRoute::localeRegion());
}

std::optional<PlannedNudge> PlannedNudge::goingCold(const QList<TouchStatus> &cold, const QDateTime &date,
    const QString &id, qint64 savedFinds, qint64 sourceFinds, const std::optional<QString> &region)
{
    // Must stay ahead of first(), which needs a list with at least one entry.
    if (cold.isEmpty())
        return std::nullopt;
    const Contact &first = cold.first().contact;

    PlannedNudge nudge;
    nudge.kind = Kind::goingCold;
    nudge.id = id;
    nudge.date = date;
    // One person is named in the title; from two on, the title gives only their number and the
    // body lists them.
    nudge.title = cold.size() == 1
        ? PlannedNudgeTexts::tr("%1 is going cold").arg(callName(first))
        : PlannedNudgeTexts::tr("%n people are going cold", nullptr, int(cold.size()));
    QStringList sentences { PlannedNudgeTexts::tr(
        "%1 — past their stay-in-touch target. A quick note keeps it warm.")
                                .arg(peopleList(cold)) };
    // Saved finds come before source finds, and the empty sentences are dropped so that join()
    // leaves no double spaces.
    for (const QString &more : { savedFindsSentence(savedFinds), sourceFindsSentence(sourceFinds) }) {
        if (!more.isEmpty())
            sentences.append(more);
    }
    nudge.body = sentences.join(u' ');
    nudge.contactID = first.id;
    const QList<SendRoute> routes = SendRoute::routes(first, QString(), QString(), region);
    // The button follows the first route. Without a route, actionTitle keeps its initial value.
    if (!routes.isEmpty())
        nudge.actionTitle = SendRoute::actionTitle(routes.first().channel, callName(first));
    return nudge;
}

QList<PlannedNudge> PlannedNudge::meetingNudges(const QList<MeetingBrief> &briefs, const QDateTime &now)
{
    QList<PlannedNudge> nudges;
    for (const MeetingBrief &brief : briefs) {
        // Without people there is nobody to name, and first() below would have nothing to return.
        if (brief.people.isEmpty())
            continue;
        const MeetingBrief::Person &first = brief.people.first();
        const UpcomingMeeting &meeting = brief.meeting;

        const QDateTime briefDate = meeting.start.addSecs(-briefLeadSeconds);
        // Each of the two nudges is tested on its own, and a time equal to now counts as past. For
        // a meeting from 10:00 to 11:00 seen at 9:50, the 9:45 brief is skipped and the 11:30
        // follow-up is still made.
        if (briefDate > now) {
            PlannedNudge nudge;
            nudge.kind = Kind::brief;
            // Built from the meeting's id, so planning the same meeting again gives the same id,
            // while the prefix keeps the brief apart from the follow-up.
            nudge.id = QStringLiteral("velka.brief.") + meeting.id;
            nudge.date = briefDate;
            nudge.title = PlannedNudgeTexts::tr("%1 in 15 minutes").arg(meeting.title);
            // With three people this reads "(and 2 more)". Name and text go into one arg() call,
            // so a "%2" inside the name is not replaced in turn.
            nudge.body = brief.people.size() >= 2
                ? PlannedNudgeTexts::tr("%1 (and %n more): %2", nullptr, int(brief.people.size() - 1))
                      .arg(first.contact.fullName(), first.nudgeText())
                : PlannedNudgeTexts::tr("%1: %2").arg(first.contact.fullName(), first.nudgeText());
            nudge.contactID = first.contact.id;
            nudge.actionTitle = PlannedNudgeTexts::tr("Open Brief");
            nudge.meetingID = meeting.id;
            nudges.append(nudge);
        }

        const QDateTime afterDate = meeting.end.addSecs(afterMeetingSeconds);
        if (afterDate > now) {
            PlannedNudge nudge;
            nudge.kind = Kind::afterMeeting;
            nudge.id = QStringLiteral("velka.after.") + meeting.id;
            nudge.date = afterDate;
            nudge.title = PlannedNudgeTexts::tr("How did it go with %1?").arg(brief.names());
            nudge.body = PlannedNudgeTexts::tr(
                "Jot down what you talked about — it’s how Velka finds the right things to send %1 later.")
                             .arg(callName(first.contact));
            nudge.contactID = first.contact.id;
            nudge.actionTitle = PlannedNudgeTexts::tr("Log Notes");
            nudge.meetingID = meeting.id;
            nudges.append(nudge);
        }
    }
    // Being stable, the sort leaves nudges with equal dates in the order of the briefs. A
    // follow-up to a meeting that ended at 10:00 and a brief for one at 10:45 both fall at 10:30.
    std::stable_sort(nudges.begin(), nudges.end(),
        [](const PlannedNudge &a, const PlannedNudge &b) { return a.date < b.date; });
    return nudges;
}

// Hashes the stored text, so the result does not depend on the order of the kinds in the enum.
size_t qHash(PlannedNudge::Kind kind, size_t seed)
{
    return qHash(PlannedNudge::storedValue(kind), seed);
}
