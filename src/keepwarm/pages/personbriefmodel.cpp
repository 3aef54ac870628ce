#include "keepwarm/pages/personbriefmodel.h"

#include "keepwarm/agetexts.h"

#include <QChar>
#include <QDate>

#include <cstdlib>

namespace {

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

// Whether the notes say more than the follow-up's phrase: at least 12 letters are left once every
// occurrence of the phrase is taken out (case aside). An empty phrase takes nothing out; searching
// for it would find it again at the same place for ever.
bool notesSayMore(const QString &notes, const QString &phrase)
{
    QString rest = notes.toLower();
    const QString needle = phrase.toLower();
    if (!needle.isEmpty())
        rest.remove(needle);
    return letterCount(rest) >= 12;
}

PersonBriefModel::Point agedPoint(
    const QString &before, const QString &age, const QString &after, bool primary)
{
    return PersonBriefModel::Point { before + age + after, primary, before.size(), age.size() };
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
        ? QStringLiteral("Last touch ") + daysAgoText(person.lastTouch, now)
        : QStringLiteral("No touch since you met");
    const QString &event = person.contact.metEvent;
    const QString &date = person.contact.metDate;
    // A year or a month is met "in"; a whole day ("2025-09-14") is met "on".
    const bool isDay = QDate::fromString(date.trimmed(), Qt::ISODate).isValid();
    const QString when = (isDay ? QStringLiteral("on ") : QStringLiteral("in ")) + date;
    QString met;
    if (!event.isEmpty() && !date.isEmpty())
        met = QStringLiteral("Met at ") + event + u' ' + when;
    else if (!event.isEmpty())
        met = QStringLiteral("Met at ") + event;
    else if (!date.isEmpty())
        met = QStringLiteral("Met ") + when;
    return met.isEmpty() ? touch : touch + QStringLiteral(" · ") + met;
}

QList<PersonBriefModel::Point> PersonBriefModel::talkingPointsOf(
    const MeetingBrief::Person &person, const QDateTime &now)
{
    QList<Point> points;
    const Contact &contact = person.contact;
    const std::optional<FollowUp> &followUp = person.followUp;

    if (followUp) {
        points.append(agedPoint(QStringLiteral("Ask how it’s going — last you heard, they were ")
                + followUp->aboutThem() + QStringLiteral(" ("),
            daysAgoText(followUp->date, now), QStringLiteral(")."), true));
    }

    // A follow-up taken from the conversation whose note is the last note already says it.
    if (person.lastNote) {
        const bool sameNote = followUp && followUp->fromConversation
            && std::llabs(followUp->date.msecsTo(person.lastNote->date)) < 1000;
        if (!sameNote) {
            points.append(agedPoint(QStringLiteral("Last time ("), daysAgoText(person.lastNote->date, now),
                QStringLiteral("): ") + person.lastNote->note, false));
        }
    }

    // Notes that only repeat the follow-up read from them add nothing.
    if (!contact.notes.isEmpty()
        && (!followUp || followUp->fromConversation || notesSayMore(contact.notes, followUp->phrase)))
        points.append(plainPoint(QStringLiteral("What they care about: ") + contact.notes));

    if (!person.fits.isEmpty())
        points.append(plainPoint(MeetingBrief::Person::fitText(person.fits.first())));

    if (!person.intros.isEmpty()) {
        const IntroIdea &intro = person.intros.first();
        const std::optional<qint64> aId = intro.a ? intro.a->id : std::nullopt;
        const std::shared_ptr<const Contact> &other = aId == contact.id ? intro.b : intro.a;
        const QString otherName = other ? other->fullName() : Contact().fullName();
        const QString reason = intro.reasons.isEmpty() ? QString() : intro.reasons.first();
        points.append(plainPoint(QStringLiteral("You could introduce them to ") + otherName
            + QStringLiteral(": ") + reason + u'.'));
    }

    if (!followUp && !person.lastNote && contact.notes.isEmpty() && person.fits.isEmpty()
        && person.intros.isEmpty())
        points.append(
            plainPoint(QStringLiteral("Nothing logged yet — a good time to learn what they’re working on.")));
    return points;
}
