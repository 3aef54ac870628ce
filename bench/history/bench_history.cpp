// Measures matching what the automatic history reads to people: 200,000 Messages rows (one per
// handle-and-date, as many phone numbers in their various spellings as addresses, a fifth of them
// nobody's) resolved to the latest date per person, and 5,000 past meetings (attendees and titles
// that name people) resolved to the latest meeting per person, for 1,000 and 10,000 people.

#include "../common/sizes.h"
#include "history/observedhistory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <limits>

namespace {

const QStringList firstNames = { "Ann", "Bo", "Carla", "Dev", "Elif", "Femi", "Greta", "Hiro", "Ines",
    "Jonas", "Kira", "Luis", "Mara", "Nils", "Omar", "Pia" };
const QStringList lastNames = { "Lee", "Okafor", "Ström", "Patel", "Novak", "García", "Kim", "Rossi" };
// Fixed rather than read from the clock, so the dates drawn back from it are the same on each run.
const QDateTime now(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);

// The remainder stays below 7,000,000,000, so the sum lies between 2,000,000,000 and 8,999,999,999
// and has ten digits. Index 1 gives 2000007919. The qint64 cast must come before the product,
// which would leave int's range from index 271,182 on.
QString national(int i)
{
    return QStringLiteral("%1").arg(2000000000 + qint64(i) * 7919 % 7000000000, 10, 10, QLatin1Char('0'));
}

// Ids are the index plus one, and makeRows turns an id back into its index to work out the number
// again, so the two must change together.
QList<Contact> makePeople(int count)
{
    QList<Contact> people;
    people.reserve(count);
    for (int i = 0; i < count; ++i) {
        Contact person;
        person.id = i + 1;
        person.firstName = firstNames.at(i % firstNames.size());
        // The 16 first and 8 last names make only 128 pairs, so the index is added to keep people
        // apart: index 17 becomes Bo Okafor17.
        person.lastName = lastNames.at((i / firstNames.size()) % lastNames.size()) + QString::number(i);
        const QString number = national(i);
        // The remainder by three settles how a person is reached: 0 has a phone alone, 1 has both,
        // 2 has an address alone. Nobody is left with neither, which the last branch in makeRows
        // relies on.
        if (i % 3 != 2)
            person.phone = QStringLiteral("(%1) %2-%3").arg(number.left(3), number.mid(3, 3), number.mid(6));
        if (i % 3 != 0)
            person.email = QStringLiteral("%1.%2@example.com").arg(person.firstName, person.lastName);
        people.append(person);
    }
    return people;
}

QList<MessagesHistory::Row> makeRows(const QList<Contact> &people, int count)
{
    QRandomGenerator random(count);
    QList<MessagesHistory::Row> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDateTime date = now.addSecs(-qint64(random.bounded(365 * 86400)));
        if (i % 5 == 4) {
            rows.append({ QStringLiteral("+4477009%1").arg(i, 5, 10, QLatin1Char('0')), date });
            continue;
        }
        const Contact &person = people.at(random.bounded(int(people.size())));
        const QString number = national(int(*person.id - 1));
        // Handles are spelled differently from the contact, so matching has to normalise them:
        // (200) 000-7919 arrives as +12000007919, and addresses arrive in capitals behind Mailto:.
        // The bare number is left for odd rows whose person has no address.
        if (i % 2 == 0 && !person.phone.isEmpty())
            rows.append({ QStringLiteral("+1") + number, date });
        else if (!person.email.isEmpty())
            rows.append({ QStringLiteral("Mailto:") + person.email.toUpper(), date });
        else
            rows.append({ number, date });
    }
    return rows;
}

QList<ObservedHistory::Meeting> makeMeetings(const QList<Contact> &people, int count)
{
    QRandomGenerator random(count);
    QList<ObservedHistory::Meeting> meetings;
    meetings.reserve(count);
    for (int i = 0; i < count; ++i) {
        ObservedHistory::Meeting meeting;
        meeting.end = now.addSecs(-qint64(random.bounded(365 * 86400)));
        // Draws may repeat a person, and those without an address are skipped, so a meeting has
        // from zero to three attendee addresses.
        for (int a = 0; a < 3; ++a) {
            const Contact &person = people.at(random.bounded(int(people.size())));
            if (!person.email.isEmpty())
                meeting.attendeeEmails.append(QStringLiteral("mailto:") + person.email);
        }
        const Contact &named = people.at(random.bounded(int(people.size())));
        meeting.title = i % 2 ? QStringLiteral("Coffee with %1 %2").arg(named.firstName, named.lastName)
                              : QStringLiteral("Weekly planning and review");
        meetings.append(meeting);
    }
    return meetings;
}

// Returns the shortest of three rounds in milliseconds, which leaves out most disturbance from the
// rest of the machine. The callable runs three times, so it must give the same result when
// repeated.
template <typename F> double bestOfThree(F run)
{
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> sizes = sizesFromArguments(argc, argv, { 1000, 10000 });

    constexpr int rowCount = 200000;
    constexpr int meetingCount = 5000;
    std::printf("%8s  %12s  %16s  %14s  %9s  %16s  %9s\n", "people", "index", "latestByPerson", "messages",
        "matched", "latestMeetings", "matched");
    for (int size : sizes) {
        const QList<Contact> people = makePeople(size);
        const QList<MessagesHistory::Row> rows = makeRows(people, rowCount);
        const QList<ObservedHistory::Meeting> meetings = makeMeetings(people, meetingCount);

        ObservedHistory::HandleMaps maps;
        // The maps outlive their timing because the next measurement matches against them without
        // paying for the index.
        const double indexing = bestOfThree([&] { maps = ObservedHistory::index(people); });
        QHash<qint64, QDateTime> latest;
        const double matching = bestOfThree([&] { latest = ObservedHistory::latestByPerson(rows, maps); });
        // What the automatic history's computation does in one go: both together.
        const double messages = bestOfThree(
            [&] { latest = ObservedHistory::latestByPerson(rows, ObservedHistory::index(people)); });
        QHash<qint64, QDateTime> met;
        const double meetingsTime
            = bestOfThree([&] { met = ObservedHistory::latestMeetings(meetings, people, now); });

        std::printf("%8d  %9.1f ms  %13.1f ms  %11.1f ms  %9lld  %13.1f ms  %9lld\n", size, indexing,
            matching, messages, qlonglong(latest.size()), meetingsTime, qlonglong(met.size()));
        // Each size's row appears as soon as it is done, even when the output goes to a pipe.
        std::fflush(stdout);
    }
    return 0;
}
