#include "share/ideasforyou.h"

#include "history/relativedaylabel.h"
#include "store/callname.h"

#include <QLocale>

QString IdeasForYou::strengthWord(int score)
{
    if (score >= 14)
        return QStringLiteral("strong match");
    if (score >= 8)
        return QStringLiteral("good match");
    return QStringLiteral("worth a shot");
}

QList<IdeasForYou::Idea> IdeasForYou::ideas(const Board &board, const QDateTime &now)
{
    QList<Idea> ideas;
    for (const MeetingBrief &brief : board.briefs) {
        if (brief.meeting.end <= now)
            continue;
        ideas.append(Idea { QStringLiteral("meeting:") + brief.meeting.id, QStringLiteral("calendar"), false,
            brief.meeting.title, relativeDayLabel(brief.meeting.start, now),
            QStringLiteral("Open the brief: what to bring up with ") + brief.names(),
            KeepWarmItem::meeting(brief.meeting.id) });
        break;
    }
    for (const TouchStatus &status : board.cold.mid(0, 2)) {
        ideas.append(Idea { QStringLiteral("cold:") + QString::number(status.contact.id.value_or(0)),
            QStringLiteral("snowflake"), true, status.contact.fullName() + QStringLiteral(" is going cold"),
            Idea::Overdue { status.overdueBy },
            QStringLiteral("Find something ") + callName(status.contact)
                + QStringLiteral(" would like. A good find warms them up."),
            status.contact });
    }
    if (!board.followUps.isEmpty()) {
        const FollowUp &followUp = board.followUps.first();
        ideas.append(Idea { QStringLiteral("followup:") + followUp.key, QStringLiteral("bubble.left"), false,
            callName(followUp.contact) + QStringLiteral(" was ") + followUp.aboutThem(),
            QStringLiteral("follow up"),
            QStringLiteral("Ask ") + callName(followUp.contact) + QStringLiteral(" how it’s going"),
            KeepWarmItem::followUp(followUp.key) });
    }
    if (!board.intros.isEmpty()) {
        const IntroIdea &intro = board.intros.first();
        const QString a = intro.a ? callName(*intro.a) : QString();
        const QString b = intro.b ? callName(*intro.b) : QString();
        ideas.append(Idea { QStringLiteral("intro:") + intro.key, QStringLiteral("arrow.left.arrow.right"),
            false, QStringLiteral("Introduce ") + a + QStringLiteral(" and ") + b, strengthWord(intro.score),
            intro.reasons.isEmpty() ? intro.why : intro.reasons.first(), KeepWarmItem::intro(intro.key) });
    }
    return ideas.mid(0, maximum);
}
