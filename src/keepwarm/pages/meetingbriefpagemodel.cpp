/*
 * Builds the page for one meeting and the texts of its row on the board. hasEnded() is the single
 * test for both, so the page and the row agree when given the same time. find() picks the brief by
 * meeting id and leaves the rest to make().
 */
#include "keepwarm/pages/meetingbriefpagemodel.h"
#include "platform/shorttime.h"

#include "history/relativedaylabel.h"
#include "keepwarm/board/keepwarmboard.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct MeetingBriefPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(MeetingBriefPageTexts)
};

} // namespace

std::optional<MeetingBriefPageModel> MeetingBriefPageModel::find(
    const KeepWarmBoard &board, const QString &meetingId, const QDateTime &now, const QLocale &locale)
{
    for (const MeetingBrief &brief : board.briefs) {
        if (brief.meeting.id == meetingId)
            return make(brief, now, locale);
    }
    return std::nullopt;
}

MeetingBriefPageModel MeetingBriefPageModel::make(
    const MeetingBrief &brief, const QDateTime &now, const QLocale &locale)
{
    MeetingBriefPageModel page;
    page.brief = brief;
    page.ended = hasEnded(brief.meeting, now);
    page.title = brief.meeting.title;
    // The day label comes from the start, while the end is converted to local time and shown as a
    // time only.
    page.timeLine
        = (page.ended ? MeetingBriefPageTexts::tr("%1 – %2 · ended") : MeetingBriefPageTexts::tr("%1 – %2"))
              .arg(relativeDayLabel(brief.meeting.start, now, locale),
                  ShortTime::text(brief.meeting.end.toLocalTime().time(), locale));
    // One ended value for every attendee, so the briefs switch together.
    for (const MeetingBrief::Person &person : brief.people)
        page.people.append(PersonBriefModel::make(person, page.ended, now));
    return page;
}

bool MeetingBriefPageModel::hasEnded(const UpcomingMeeting &meeting, const QDateTime &now)
{
    // The end itself counts as ended: a meeting until 3:00 has ended at 3:00 sharp.
    return meeting.end <= now;
}

QString MeetingBriefPageModel::rowSubtitle(
    const MeetingBrief &brief, const QDateTime &now, const QLocale &locale)
{
    // Both values go in with one arg() call, so a "%1" inside a name is not filled in again.
    return (hasEnded(brief.meeting, now) ? MeetingBriefPageTexts::tr("%1 · %2 · ended")
                                         : MeetingBriefPageTexts::tr("%1 · %2"))
        .arg(relativeDayLabel(brief.meeting.start, now, locale), brief.names());
}

std::optional<qint64> MeetingBriefPageModel::rowOverdueBy(const MeetingBrief &brief)
{
    std::optional<qint64> largest;
    for (const MeetingBrief::Person &person : brief.people) {
        // People without a value are skipped: 3, none and 8 give 8.
        if (person.overdueBy && (!largest || *person.overdueBy > *largest))
            largest = person.overdueBy;
    }
    return largest;
}
