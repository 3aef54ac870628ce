/*
 * Builds the rows of a suggestion panel from the first entries of four lists, in a fixed order:
 * meeting, people going cold, follow-up, introduction. It does no sorting of its own, so the order
 * of the lists handed in decides who appears, and an empty list simply adds no row. Every row
 * carries its texts, a key and the action for a click, and the same board and time give the same
 * choice of rows.
 */
#include "share/ideasforyou.h"

#include "history/relativedaylabel.h"
#include "store/callname.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

// The texts a person reads, translated under this name.
struct IdeasForYouTexts
{
    Q_DECLARE_TR_FUNCTIONS(IdeasForYouTexts)
};

} // namespace

QString IdeasForYou::heading()
{
    return IdeasForYouTexts::tr("Ideas for you");
}

QString IdeasForYou::keepWarmLink()
{
    return IdeasForYouTexts::tr("Keep Warm");
}

QString IdeasForYou::keepWarmHelp()
{
    return IdeasForYouTexts::tr("Everything Keep Warm has for you");
}

QString IdeasForYou::strengthWord(int score)
{
    if (score >= 14)
        return IdeasForYouTexts::tr("strong match");
    if (score >= 8)
        return IdeasForYouTexts::tr("good match");
    return IdeasForYouTexts::tr("worth a shot");
}

QList<IdeasForYou::Idea> IdeasForYou::ideas(const Board &board, const QDateTime &now)
{
    QList<Idea> ideas;
    for (const MeetingBrief &brief : board.briefs) {
        // A meeting that is under way still counts; one that ends exactly now is over and is
        // passed by.
        if (brief.meeting.end <= now)
            continue;
        const QString key = QStringLiteral("meeting:") + brief.meeting.id; // untranslated: a key
        ideas.append(Idea { key, QStringLiteral("calendar"), false, brief.meeting.title,
            relativeDayLabel(brief.meeting.start, now),
            IdeasForYouTexts::tr("Open the brief: what to bring up with %1").arg(brief.names()),
            KeepWarmItem::meeting(brief.meeting.id) });
        // One meeting is enough: the first that hasn't ended takes the row, even if a later entry
        // starts sooner.
        break;
    }
    // mid() copes with a shorter list, so one or no person needs no extra test.
    for (const TouchStatus &status : board.cold.mid(0, 2)) {
        // The prefix keeps ids from different lists apart: a person with id 7 gives "cold:7",
        // which can't equal a meeting's or a follow-up's key.
        const QString key
            = QStringLiteral("cold:") + QString::number(status.contact.id.value_or(0)); // untranslated: a key
        ideas.append(Idea { key, QStringLiteral("snowflake"), true,
            IdeasForYouTexts::tr("%1 is going cold").arg(status.contact.fullName()),
            Idea::Overdue { status.overdueBy },
            IdeasForYouTexts::tr("Find something %1 would like. A good find warms them up.")
                .arg(callName(status.contact)),
            status.contact });
    }
    if (!board.followUps.isEmpty()) {
        const FollowUp &followUp = board.followUps.first();
        const QString key = QStringLiteral("followup:") + followUp.key; // untranslated: a key
        ideas.append(Idea { key, QStringLiteral("bubble.left"), false,
            IdeasForYouTexts::tr("%1 was %2").arg(callName(followUp.contact), followUp.aboutThem()),
            IdeasForYouTexts::tr("follow up"),
            IdeasForYouTexts::tr("Ask %1 how it’s going").arg(callName(followUp.contact)),
            KeepWarmItem::followUp(followUp.key) });
    }
    if (!board.intros.isEmpty()) {
        const IntroIdea &intro = board.intros.first();
        const QString a = intro.a ? callName(*intro.a) : QString();
        const QString b = intro.b ? callName(*intro.b) : QString();
        const QString key = QStringLiteral("intro:") + intro.key; // untranslated: a key
        ideas.append(Idea { key, QStringLiteral("arrow.left.arrow.right"), false,
            IdeasForYouTexts::tr("Introduce %1 and %2").arg(a, b), strengthWord(intro.score),
            intro.reasons.isEmpty() ? intro.why : intro.reasons.first(), KeepWarmItem::intro(intro.key) });
    }
    // The sections above add at most 1 + 2 + 1 + 1 = 5 rows, just the maximum. Should one of them
    // grow, this cut drops rows from the end, introductions first.
    return ideas.mid(0, maximum);
}
