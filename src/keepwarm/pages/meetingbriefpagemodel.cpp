#include "keepwarm/pages/meetingbriefpagemodel.h"
#include "platform/shorttime.h"

#include "history/relativedaylabel.h"
#include "keepwarm/board/keepwarmboard.h"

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
    page.timeLine = relativeDayLabel(brief.meeting.start, now, locale) + QStringLiteral(" – ")
        + ShortTime::text(brief.meeting.end.toLocalTime().time(), locale);
    if (page.ended)
        page.timeLine += QStringLiteral(" · ended");
    // One ended value for every attendee, so the briefs switch together.
    for (const MeetingBrief::Person &person : brief.people)
        page.people.append(PersonBriefModel::make(person, page.ended, now));
    return page;
}

bool MeetingBriefPageModel::hasEnded(const UpcomingMeeting &meeting, const QDateTime &now)
{
    return meeting.end <= now;
}

QString MeetingBriefPageModel::rowSubtitle(
    const MeetingBrief &brief, const QDateTime &now, const QLocale &locale)
{
    QString line = relativeDayLabel(brief.meeting.start, now, locale) + QStringLiteral(" · ") + brief.names();
    if (hasEnded(brief.meeting, now))
        line += QStringLiteral(" · ended");
    return line;
}

std::optional<qint64> MeetingBriefPageModel::rowOverdueBy(const MeetingBrief &brief)
{
    std::optional<qint64> largest;
    for (const MeetingBrief::Person &person : brief.people) {
        if (person.overdueBy && (!largest || *person.overdueBy > *largest))
            largest = person.overdueBy;
    }
    return largest;
}
