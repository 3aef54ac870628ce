/*
 * Builds the texts around pasted notes: a headline naming the people found, a heading and a date
 * taken from the notes' first line, and fixed sentences for the offer. The functions keep no state
 * and depend on their arguments, the translations and, for the date, the computer's time zone. The
 * heading and the date split the text at the same line breaks and look no further than the first
 * line that is not empty.
 */
#include "notes/notesoffer.h"

#include "platform/graphemes.h"
#include "store/listphrase.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

namespace {

// The texts a person reads, translated under this name.
struct NotesOfferTexts
{
    Q_DECLARE_TR_FUNCTIONS(NotesOfferTexts)
};

} // namespace

// Known people keep the order of `people`, and the count of new ones comes last. A contactID that
// the network doesn't hold adds neither a name nor to the count.
QString NotesOffer::headline(const QList<MeetingNotes::Person> &people, const Network &network)
{
    QStringList names;
    int newPeople = 0;
    for (const MeetingNotes::Person &person : people) {
        if (!person.contactID) {
            ++newPeople;
            continue;
        }
        for (const Contact &contact : network.contacts) {
            if (contact.id == person.contactID) {
                names.append(contact.firstName);
                break;
            }
        }
    }
    QStringList items = names;
    // Six names become the first four and "2 more"; four or fewer are all shown.
    if (names.size() >= 5)
        items = names.mid(0, 4) << NotesOfferTexts::tr("%n more", nullptr, int(names.size() - 4));
    if (newPeople > 0)
        items.append(NotesOfferTexts::tr("%n new people", nullptr, newPeople));
    return NotesOfferTexts::tr("Looks like notes about %1").arg(listPhrase(items));
}

QString NotesOffer::pastedNotesAbout(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    const QStringList lines = text.split(breaks, Qt::SkipEmptyParts);
    QString line = lines.isEmpty() ? QString() : lines.first();

    const auto trimmable = [](QChar c) { return c.isSpace() || QStringLiteral("-•*#:").contains(c); };
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && trimmable(line.at(start)))
        ++start;
    while (end > start && trimmable(line.at(end - 1)))
        --end;
    line = line.mid(start, end - start);

    static const QRegularExpression stop(QStringLiteral("[,.;]"));
    const qsizetype cut = line.indexOf(stop);
    // Only the first stop counts. "Lunch with Ana, Ben" is cut at 14 to "Lunch with Ana", while
    // "Ana, Ben and Cy" stays whole, since a cut at 3 would leave too little to serve as a
    // heading.
    if (cut >= 0 && graphemeCount(line.left(cut)) >= 8)
        line.truncate(cut);

    // Checked after the cut, so a long line with an early stop can still be used.
    const qsizetype words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    if (graphemeCount(line) <= 60 && words <= 8)
        return line;
    return NotesOfferTexts::tr("Notes you pasted");
}

QDateTime NotesOffer::pastedNotesDate(const QString &text, const QDateTime &now)
{
    static const QRegularExpression breaks(QStringLiteral("[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    const QStringList lines = text.split(breaks, Qt::SkipEmptyParts);
    // Lowered because the pattern and the weekday list are in lower case.
    const QString first = lines.isEmpty() ? QString() : lines.first().toLower();
    // untranslated: the days the first line of English notes may name
    static const QRegularExpression day(
        QStringLiteral("(?:\\b(next|this coming|coming)\\s+)?\\b(yesterday|monday|tuesday|wednesday|"
                       "thursday|friday|saturday|sunday)\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = day.match(first);
    // The optional first group holds "next", "coming" or "this coming", which point to a day
    // ahead.
    if (!match.hasMatch() || !match.captured(1).isEmpty())
        return now;
    const QDateTime local = now.toLocalTime();
    const QDate today = local.date();
    QDate date;
    const QString word = match.captured(2);
    if (word == QLatin1String("yesterday")) {
        date = today.addDays(-1);
    } else {
        static const QStringList weekdays { QStringLiteral("monday"), QStringLiteral("tuesday"),
            QStringLiteral("wednesday"), QStringLiteral("thursday"), QStringLiteral("friday"),
            QStringLiteral("saturday"), QStringLiteral("sunday") };
        // The list starts on Monday, so the index plus 1 is Qt's day number, 1 to 7.
        const int wanted = int(weekdays.indexOf(word)) + 1;
        // Days back to the latest such weekday; adding 7 keeps the remainder from going negative.
        // On a Wednesday (3), "tuesday" (2) gives 8 % 7 = 1 day back and "friday" (5) gives 5.
        date = today.addDays(-((today.dayOfWeek() - wanted + 7) % 7));
    }
    // Today's own weekday gives 0 days back, and `now` is then more exact than noon.
    if (date == today)
        return now;
    // Noon is meant in the computer's zone; the conversion keeps that moment and only expresses it
    // in the zone of `now`.
    return QDateTime(date, QTime(12, 0), local.timeZone()).toTimeZone(now.timeZone());
}

QString NotesOffer::nobodyNamedText()
{
    return NotesOfferTexts::tr("No one’s named in these yet. Name the people, and Velka finds who they are.");
}

QString NotesOffer::updatePeopleHelp()
{
    return NotesOfferTexts::tr(
        "Velka reads these notes on this computer and suggests an update for each person. "
        "Nothing changes until you apply it.");
}

QString NotesOffer::updatePeopleTitle()
{
    return NotesOfferTexts::tr("Update People");
}
