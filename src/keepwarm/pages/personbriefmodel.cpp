#include "keepwarm/pages/personbriefmodel.h"

#include "keepwarm/agetexts.h"
#include "store/daytext.h"

#include <QChar>
#include <QCoreApplication>
#include <QDate>

#include <cstdlib>

namespace {

// The texts a person reads, translated under this name.
struct PersonBriefTexts
{
    Q_DECLARE_TR_FUNCTIONS(PersonBriefTexts)
};

// How many characters of the text are letters, in any script.
qsizetype letterCount(const QString &text)
{
    qsizetype count = 0;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetter(c))
            ++count;
    }
    return count;
}

// Whether the notes say more than the follow-up as said of the person: at least 12 letters are left once
// every occurrence of the phrase is taken out (case aside). An empty phrase takes nothing out; searching for
// it would find it again at the same place for ever.
bool notesSayMore(const QString &notes, const QString &phrase)
{
    QString rest = notes.toLower();
    const QString needle = phrase.toLower();
    if (!needle.isEmpty())
        rest.remove(needle);
    return letterCount(rest) >= 12;
}

// The sentence with its %1 filled by the age and its %2 by the text, remembering where the age
// landed; filled in one pass, so a "%1" inside the text stays as written.
PersonBriefModel::Point agedPoint(
    const QString &sentence, const QString &age, const QString &text, bool primary)
{
    PersonBriefModel::Point point { {}, primary, -1, age.size() };
    for (qsizetype i = 0; i < sentence.size(); ++i) {
        const QChar next = i + 1 < sentence.size() ? sentence.at(i + 1) : QChar();
        if (sentence.at(i) == u'%' && next == u'1') {
            point.ageFrom = point.text.size();
            point.text += age;
            ++i;
        } else if (sentence.at(i) == u'%' && next == u'2') {
            point.text += text;
            ++i;
        } else {
            point.text += sentence.at(i);
        }
    }
    if (point.ageFrom < 0)
        point.ageLength = 0;
    return point;
}

PersonBriefModel::Point plainPoint(const QString &text)
{
    return PersonBriefModel::Point { text, false, -1, 0 };
}

} // namespace

PersonBriefModel PersonBriefModel::make(const MeetingBrief::Person &person, bool ended, const QDateTime &now)
{
    PersonBriefModel brief;
    brief.person = person;
    brief.name = person.contact.fullName();
    brief.workLine = person.contact.workLine();
    brief.overdueBy = person.overdueBy;
    brief.statusLine = statusLineOf(person, now);
    brief.points = talkingPointsOf(person, now);
    brief.offersLogNotes = ended;
    return brief;
}

QString PersonBriefModel::statusLineOf(const MeetingBrief::Person &person, const QDateTime &now)
{
    const QString touch = person.lastTouch
        ? PersonBriefTexts::tr("Last touch %1").arg(daysAgoText(person.lastTouch, now))
        : PersonBriefTexts::tr("No touch since you met");
    const QString &event = person.contact.metEvent;
    const QString &date = person.contact.metDate;
    // A year or a month is met "in"; a whole day ("2025-09-14") is met "on".
    const bool isDay = QDate::fromString(date.trimmed(), Qt::ISODate).isValid();
    const QString shownDate = DayText::shown(date);
    QString met;
    if (!event.isEmpty() && !date.isEmpty())
        met = (isDay ? PersonBriefTexts::tr("Met at %1 on %2") : PersonBriefTexts::tr("Met at %1 in %2"))
                  .arg(event, shownDate);
    else if (!event.isEmpty())
        met = PersonBriefTexts::tr("Met at %1").arg(event);
    else if (!date.isEmpty())
        met = (isDay ? PersonBriefTexts::tr("Met on %1") : PersonBriefTexts::tr("Met in %1")).arg(shownDate);
    return met.isEmpty() ? touch : PersonBriefTexts::tr("%1 · %2").arg(touch, met);
}

QList<PersonBriefModel::Point> PersonBriefModel::talkingPointsOf(
    const MeetingBrief::Person &person, const QDateTime &now)
{
    QList<Point> points;
    const Contact &contact = person.contact;
    const std::optional<FollowUp> &followUp = person.followUp;

    if (followUp) {
        //: %1 is how long ago ("3d ago"), %2 what they were doing
        points.append(
            agedPoint(PersonBriefTexts::tr("Ask how it’s going — last you heard, they were %2 (%1)."),
                daysAgoText(followUp->date, now), followUp->aboutThem(), true));
    }

    // A follow-up taken from the conversation whose note is the last note already says it.
    if (person.lastNote) {
        const bool sameNote = followUp && followUp->fromConversation
            && std::llabs(followUp->date.msecsTo(person.lastNote->date)) < 1000;
        if (!sameNote) {
            //: %1 is how long ago ("3d ago"), %2 the note
            points.append(agedPoint(PersonBriefTexts::tr("Last time (%1): %2"),
                daysAgoText(person.lastNote->date, now), person.lastNote->note, false));
        }
    }

    // Notes that only repeat the follow-up read from them add nothing.
    if (!contact.notes.isEmpty()
        && (!followUp || followUp->fromConversation || notesSayMore(contact.notes, followUp->aboutThem())))
        points.append(plainPoint(PersonBriefTexts::tr("What they care about: %1").arg(contact.notes)));

    if (!person.fits.isEmpty())
        points.append(plainPoint(MeetingBrief::Person::fitText(person.fits.first())));

    if (!person.intros.isEmpty()) {
        const IntroIdea &intro = person.intros.first();
        const std::optional<qint64> aId = intro.a ? intro.a->id : std::nullopt;
        const std::shared_ptr<const Contact> &other = aId == contact.id ? intro.b : intro.a;
        const QString otherName = other ? other->fullName() : Contact().fullName();
        const QString reason = intro.reasons.isEmpty() ? QString() : intro.reasons.first();
        points.append(
            plainPoint(PersonBriefTexts::tr("You could introduce them to %1: %2.").arg(otherName, reason)));
    }

    if (!followUp && !person.lastNote && contact.notes.isEmpty() && person.fits.isEmpty()
        && person.intros.isEmpty())
        points.append(plainPoint(
            PersonBriefTexts::tr("Nothing logged yet — a good time to learn what they’re working on.")));
    return points;
}

QString PersonBriefModel::pointsTitle()
{
    return PersonBriefTexts::tr("Bring up");
}

QString PersonBriefModel::logNotesTitle()
{
    return PersonBriefTexts::tr("Log Notes");
}

QString PersonBriefModel::logNotesHelp()
{
    return PersonBriefTexts::tr(
        "Write down how it went — it’s how Velka finds the right things to send later");
}

QString PersonBriefModel::openProfileTitle()
{
    return PersonBriefTexts::tr("Open Profile");
}
