// Times one planning run of the nudges (the morning going-cold nudge, the reminder an hour later and
// the meeting nudges of a week of meetings) on generated networks of 1,000, 10,000 and 50,000 people
// with twenty touches each, and the turning of the plan into notification requests.

#include "../common/sizes.h"
#include "ideas/ideas.h"
#include "keepwarm/board/nudgeplanner.h"
#include "store/network.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>

namespace {

// Fixed, so ages, due dates and meeting times come out the same whenever the benchmark is run.
const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);

Network generated(int people)
{
    QRandomGenerator random(people);
    const QList<qint64> cadences = { 7, 14, 30, 60, 90, 180, 365 };
    Network network;
    network.contacts.reserve(people);
    qint64 touchId = 1;
    for (int i = 0; i < people; ++i) {
        Contact person;
        person.id = i + 1;
        person.firstName = QStringLiteral("P%1").arg(i);
        person.lastName = QStringLiteral("Person");
        person.email = QStringLiteral("p%1@example.com").arg(i);
        // Every third person has a phone number, padded to five digits: i = 42 gives +44 7700
        // 900042.
        person.phone = i % 3 == 0 ? QStringLiteral("+44 7700 9%1").arg(i % 100000, 5, 10, QLatin1Char('0'))
                                  : QString();
        person.cadenceDays = cadences.at(random.bounded(cadences.size()));
        person.createdAt = now.addDays(-random.bounded(900));
        QList<Interaction> history;
        for (int t = 0; t < 20; ++t) {
            Interaction touch;
            touch.id = touchId++;
            touch.contactId = *person.id;
            // Up to 700 days back, to the second. The cast makes the value signed 64-bit before it
            // is negated.
            touch.date = now.addSecs(-qint64(random.bounded(86400 * 700)));
            touch.kind = Interaction::Kind::call;
            touch.note = QStringLiteral("coffee and a walk");
            history.append(touch);
        }
        // The dates are drawn at random, so the history has to be put in order, newest first.
        std::sort(history.begin(), history.end(),
            [](const Interaction &a, const Interaction &b) { return a.date > b.date; });
        network.historyByContact.insert(*person.id, history);
        network.contacts.append(person);
    }
    for (int f = 0; f < 50; ++f) {
        SavedFind find;
        find.id = f + 1;
        find.content = QStringLiteral("A find worth passing on %1").arg(f);
        find.link = QStringLiteral("https://example.com/find/%1").arg(f);
        find.savedAt = now.addDays(-f);
        network.savedFinds.append(find);
    }
    return network;
}

// Meetings start every five hours, the first in one hour and the thirtieth after 146 hours, just
// over six days, so all fall within the week.
QList<UpcomingMeeting> week(int people)
{
    QList<UpcomingMeeting> meetings;
    for (int m = 0; m < 30; ++m) {
        UpcomingMeeting meeting;
        meeting.id = QStringLiteral("event%1@%2").arg(m).arg(now.toSecsSinceEpoch() + m * 18000);
        meeting.title = QStringLiteral("Meeting %1").arg(m);
        meeting.start = now.addSecs(3600 + m * 18000);
        meeting.end = meeting.start.addSecs(3600);
        // Numbers count from 0, as generated() does for its addresses: meeting 1 invites p37, p48
        // and p59.
        for (int a = 0; a < 3; ++a)
            meeting.attendeeEmails.append(QStringLiteral("p%1@example.com").arg((m * 37 + a * 11) % people));
        meetings.append(meeting);
    }
    return meetings;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> sizes = sizesFromArguments(argc, argv, { 1000, 10000, 50000 });

    QTextStream out(stdout);
    NudgeSettings settings;
    settings.goingCold = true;
    settings.meetings = true;
    settings.remindAt = now.addSecs(3600);
    // Zone, language and region are set here, so the settings of the machine don't influence the
    // plan.
    NudgePlanner::Calendar calendar;
    calendar.zone = QTimeZone::utc();
    calendar.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    calendar.region = QStringLiteral("GB");

    for (const int people : sizes) {
        NudgePlanner::Inputs inputs;
        // Built before any timer starts. At 50,000 people it holds a million touches, which would
        // swamp the planning time.
        inputs.network = std::make_shared<const Network>(generated(people));
        inputs.ideas = std::make_shared<const Ideas>();
        inputs.upcoming = week(people);
        // Starts at the largest value, so the first run always replaces it.
        qint64 best = std::numeric_limits<qint64>::max();
        qsizetype planned = 0;
        QString title;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            // Planning and turning the plan into requests are timed as one step.
            const QList<NotificationRequest> requests
                = NudgePlanner::requests(NudgePlanner::planGoingColdNudge(inputs, settings, now, calendar));
            best = std::min(best, timer.nsecsElapsed());
            planned = requests.size();
            title = requests.isEmpty() ? QString() : requests.first().title;
        }
        // Returns the best of three runs in milliseconds; its `best` is separate from the outer
        // one, which is still to be printed.
        const auto timed = [](const auto &work) {
            qint64 best = std::numeric_limits<qint64>::max();
            for (int run = 0; run < 3; ++run) {
                QElapsedTimer timer;
                timer.start();
                work();
                best = std::min(best, timer.nsecsElapsed());
            }
            return double(best) / 1e6;
        };
        // With the meetings off and the reminder time cleared, only the morning nudge is left to
        // plan.
        NudgeSettings coldOnly = settings;
        coldOnly.meetings = false;
        coldOnly.remindAt.reset();
        NudgeSettings meetingsOnly = settings;
        meetingsOnly.goingCold = false;
        // The saved finds are timed by a call of their own, not measured inside the nudge. This
        // line is printed before the one naming the network it belongs to.
        out << QStringLiteral(
            "  parts: going-cold nudge %1 ms, of which saved finds %2 ms; meeting nudges %3 ms\n")
                   .arg(timed([&] { NudgePlanner::planGoingColdNudge(inputs, coldOnly, now, calendar); }), 0,
                       'f', 1)
                   .arg(timed([&] { NudgePlanner::savedFinds(*inputs.network); }), 0, 'f', 1)
                   .arg(timed([&] { NudgePlanner::planGoingColdNudge(inputs, meetingsOnly, now, calendar); }),
                       0, 'f', 1);
        // The title is filled in last, so a percent sign followed by a digit in it can't be taken
        // for a placeholder.
        out << QStringLiteral("%1 people: the nudge plan %2 ms (best of 5), %3 requests; \"%4\"\n")
                   .arg(people)
                   .arg(double(best) / 1e6, 0, 'f', 1)
                   .arg(planned)
                   .arg(title);
        out.flush();
    }
    return 0;
}
