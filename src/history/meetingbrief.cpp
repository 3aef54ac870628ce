#include "history/meetingbrief.h"

#include "history/observedhistory.h"
#include "ideas/ideas.h"
#include "ideas/textlines.h"
#include "ideas/touchfacts.h"
#include "keepwarm/touchstatus.h"
#include "platform/graphemes.h"
#include "store/callname.h"
#include "store/listphrase.h"
#include "store/network.h"

#include <QCoreApplication>
#include <QMutex>

#include <algorithm>
#include <optional>

namespace {

// The texts a person reads, translated under this name.
struct MeetingBriefTexts
{
    Q_DECLARE_TR_FUNCTIONS(MeetingBriefTexts)
};

} // namespace

namespace {

const qsizetype noteLength = 90;

bool endsAfter(const UpcomingMeeting &meeting, const QDateTime &now)
{
    return meeting.end > now;
}

// Everyone's addresses and names, indexed again only when the people change: briefs are made on
// every change to the board, and most changes (a touch, a send, a hand-off) leave the people as they
// were. The kept list shares the data the index was made from, so that data can be neither freed
// nor changed in place while it is kept, and the same data means the same people.
ObservedHistory::MeetingIndex meetingIndexOf(const QList<Contact> &people)
{
    static QMutex mutex;
    static QList<Contact> indexed;
    static std::optional<ObservedHistory::MeetingIndex> index;
    const QMutexLocker lock(&mutex);
    if (!index || indexed.constData() != people.constData() || indexed.size() != people.size()) {
        index = ObservedHistory::meetingIndex(people);
        indexed = people;
    }
    return *index;
}

} // namespace

QList<UpcomingMeeting> MeetingBrief::ordered(const QList<UpcomingMeeting> &meetings, const QDateTime &now)
{
    QList<UpcomingMeeting> ahead;
    QList<UpcomingMeeting> ended;
    for (const UpcomingMeeting &meeting : meetings)
        (endsAfter(meeting, now) ? ahead : ended).append(meeting);
    std::stable_sort(ahead.begin(), ahead.end(),
        [](const UpcomingMeeting &a, const UpcomingMeeting &b) { return a.start < b.start; });
    std::stable_sort(ended.begin(), ended.end(),
        [](const UpcomingMeeting &a, const UpcomingMeeting &b) { return a.end > b.end; });
    return ahead + ended;
}

QList<MeetingBrief> MeetingBrief::make(const QList<UpcomingMeeting> &meetings, const Network &network,
    const Ideas &ideas, const std::optional<QList<TouchStatus>> &statuses, const QDateTime &now)
{
    if (meetings.isEmpty())
        return {};

    // Every lookup once per call, not once per meeting: the board makes briefs on every rebuild.
    const ObservedHistory::MeetingIndex index = meetingIndexOf(network.contacts);

    // Who is in each meeting first, so the ideas are looked through once for all of them.
    const QList<UpcomingMeeting> inOrder = ordered(meetings, now);
    QList<QList<qint64>> attendees;
    QSet<qint64> everyone;
    for (const UpcomingMeeting &meeting : inOrder) {
        attendees.append(ObservedHistory::peopleInMeeting(meeting.title, meeting.attendeeEmails, index));
        for (const qint64 id : std::as_const(attendees.last()))
            everyone.insert(id);
    }
    const QHash<qint64, Ideas::ForContact> ideasOf = ideas.forContacts(everyone, 1);
    // Last touches and notes of the people in the meetings only: a walk through everyone's history
    // would cost more than all the briefs.
    QHash<qint64, QDateTime> lastTouches;
    QHash<qint64, Interaction> notes;
    for (const qint64 id : std::as_const(everyone)) {
        if (const std::optional<QDateTime> last = lastTouchOf(network, id))
            lastTouches.insert(id, *last);
        const QList<Interaction> history = network.historyByContact.value(id);
        const auto note = std::find_if(history.cbegin(), history.cend(), &TouchFacts::isUserNote);
        if (note != history.cend())
            notes.insert(id, *note);
    }
    QHash<qint64, qint64> overdue;
    const auto addOverdue = [&overdue](const TouchStatus &status) {
        if (status.contact.id && status.isGoingCold())
            overdue.insert(*status.contact.id, status.overdueBy);
    };
    if (statuses) {
        for (const TouchStatus &status : *statuses)
            addOverdue(status);
    } else {
        for (const qint64 id : std::as_const(everyone)) {
            if (const std::optional<Contact> contact = network.contact(id)) {
                if (const std::optional<TouchStatus> status = TouchStatus::make(*contact, now, network))
                    addOverdue(*status);
            }
        }
    }

    QList<MeetingBrief> briefs;
    for (qsizetype m = 0; m < inOrder.size(); ++m) {
        const UpcomingMeeting &meeting = inOrder.at(m);
        MeetingBrief brief;
        brief.meeting = meeting;
        for (qint64 id : attendees.at(m)) {
            const std::optional<Contact> contact = network.contact(id);
            if (!contact)
                continue;
            Person person;
            person.contact = *contact;
            if (const auto touch = lastTouches.constFind(id); touch != lastTouches.cend())
                person.lastTouch = *touch;
            if (const auto note = notes.constFind(id); note != notes.cend())
                person.lastNote = *note;
            const Ideas::ForContact mine = ideasOf.value(id);
            person.followUp = mine.followUp;
            person.fits = mine.fits;
            person.intros = mine.intros;
            if (const auto days = overdue.constFind(id); days != overdue.cend())
                person.overdueBy = *days;
            brief.people.append(person);
        }
        if (!brief.people.isEmpty())
            briefs.append(brief);
    }
    return briefs;
}

QString MeetingBrief::shortNote(const QString &note)
{
    QString line = note;
    line.replace(u'\n', u' ');
    if (graphemeCount(line) <= noteLength)
        return line;
    return trimmedSpacesAndTabs(graphemePrefix(line, noteLength)) + u'…';
}

QString MeetingBrief::names() const
{
    QStringList first;
    for (const Person &person : people)
        first.append(callName(person.contact));
    return joinNames(first);
}

QString MeetingBrief::joinNames(const QStringList &names)
{
    // Three or more name the first two and count the rest.
    const qsizetype named = names.size() > 2 ? 2 : names.size();
    return listPhrase(names.mid(0, named), names.size() - named);
}

QString MeetingBrief::Person::line() const
{
    if (followUp)
        return MeetingBriefTexts::tr("Ask how it’s going — they were %1.").arg(followUp->phrase);
    if (lastNote)
        return MeetingBriefTexts::tr("Last time: %1").arg(shortNote(lastNote->note));
    if (!fits.isEmpty())
        return MeetingBriefTexts::tr("Could help with %1.").arg(fits.first().project->name);
    if (!contact.notes.isEmpty())
        return MeetingBriefTexts::tr("Into: %1").arg(shortNote(contact.notes));
    const QString met = contact.metLine();
    if (!met.isEmpty())
        return MeetingBriefTexts::tr("You met at %1.").arg(met);
    return MeetingBriefTexts::tr("First time you’ve logged anything with %1.").arg(callName(contact));
}

QString MeetingBrief::Person::nudgeText() const
{
    if (followUp)
        return MeetingBriefTexts::tr("There’s a follow-up to ask about. It’s in the brief.");
    if (!fits.isEmpty())
        return MeetingBriefTexts::tr("Could help with %1.").arg(fits.first().project->name);
    return MeetingBriefTexts::tr("Open the brief for what to bring up.");
}

QString MeetingBrief::Person::fitText(const ProjectFit &fit)
{
    const QString &project = fit.project->name;
    const QStringList reasons = fit.reasons();
    // The reasons are read as the matcher writes them.
    const auto reason = std::find_if(reasons.cbegin(), reasons.cend(), [](const QString &reason) {
        // Silence is why the person is worth asking, not why they fit.
        return !reason.startsWith(QStringLiteral("no touch in")) // untranslated: the matcher's words
            && !reason.startsWith(QStringLiteral("never contacted")); // untranslated: the matcher's words
    });
    if (reason == reasons.cend())
        return MeetingBriefTexts::tr("They could help with %1.").arg(project);

    QString cut = *reason;
    const qsizetype purpose = cut.indexOf(QStringLiteral(", for the ")); // untranslated: the matcher's words
    if (purpose >= 0)
        cut.truncate(purpose);

    const QString tagged = QStringLiteral("tagged ");
    const QString mentions = QStringLiteral("mentions ");
    if (cut.startsWith(tagged))
        return MeetingBriefTexts::tr("They could help with %1 — you tagged them %2.")
            .arg(project, cut.mid(tagged.size()));
    if (cut.startsWith(mentions))
        return MeetingBriefTexts::tr("They could help with %1 — their notes mention %2.")
            .arg(project, cut.mid(mentions.size()));
    return MeetingBriefTexts::tr("They could help with %1 — their work: %2.").arg(project, cut);
}

size_t qHash(const MeetingBrief::Person &person, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, qHash(person.contact));
    seed = combine(seed, person.lastTouch ? qHash(*person.lastTouch) : size_t(0));
    seed = combine(seed, person.lastNote ? qHash(*person.lastNote) : size_t(0));
    seed = combine(seed, person.followUp ? qHash(*person.followUp) : size_t(0));
    seed = combine(seed, qHashRange(person.fits.cbegin(), person.fits.cend()));
    seed = combine(seed, qHashRange(person.intros.cbegin(), person.intros.cend()));
    seed = combine(seed, person.overdueBy ? qHash(*person.overdueBy) : size_t(0));
    return seed;
}

size_t qHash(const MeetingBrief &brief, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, qHash(brief.meeting.id));
    seed = combine(seed, qHash(brief.meeting.title));
    seed = combine(seed, qHash(brief.meeting.start));
    seed = combine(seed, qHash(brief.meeting.end));
    seed = combine(seed, qHash(brief.meeting.attendeeEmails));
    return combine(seed, qHashRange(brief.people.cbegin(), brief.people.cend()));
}
