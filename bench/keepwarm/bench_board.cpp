// Times the Keep Warm board on generated networks of 1,000 and 10,000 people (twenty touches each
// unless told otherwise): its assembly from the snapshot, the ideas, a day's meetings and a few
// pending hand-offs, then its summary, its display order and a next selection. The ideas are
// worked out first and not timed. Prints the times and the size of each section per network.

#include "ideas/ideaengine.h"
#include "keepwarm/board/keepwarmboard.h"

#include "../common/ideasnetwork.h"
#include "../common/sizes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

using bench::now;

// Best and median of `runs` timings of `work`, in milliseconds.
struct Timing
{
    double best = 0;
    double median = 0;
    // The least processor time of the thread in one run: on a busy machine the steadier figure.
    double bestCpu = 0;
};

// Counts only the time the calling thread spent on a processor: waiting, and work done on other
// threads, are left out. Seconds and nanoseconds are combined, so 2 s and 500,000,000 ns give 2500
// ms.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// `runs` must be at least 1, since the first entry of the sorted list is read. The median is the
// entry at runs / 2, the fourth of seven or the second of three.
Timing timed(int runs, const std::function<void()> &work)
{
    QList<double> times;
    QList<double> cpuTimes;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        // Read outside the wall-clock timing, so the cost of the clock call isn't added to the
        // wall time.
        const double cpuStart = threadCpuMs();
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
        cpuTimes.append(threadCpuMs() - cpuStart);
    }
    std::sort(times.begin(), times.end());
    // The least processor time is looked up on its own and may belong to a different run than the
    // best wall time.
    return { times.first(), times.at(times.size() / 2),
        *std::min_element(cpuTimes.cbegin(), cpuTimes.cend()) };
}

QString ms(const Timing &timing)
{
    return QStringLiteral("%1 / %2 ms").arg(timing.best, 0, 'f', 2).arg(timing.median, 0, 'f', 2);
}

// What the board reads beyond the people and their touches: addresses for the meetings, a job
// change per hundred people, saved finds to send along, a day's meetings and a few hand-offs.
void addBoardInputs(Network &network, QList<UpcomingMeeting> &meetings)
{
    const qsizetype people = network.contacts.size();
    // Addresses count from p1, in step with the person ids used below; the meeting attendees are
    // made from the same numbers and so refer to people in the network.
    for (qsizetype i = 0; i < people; ++i)
        network.contacts[i].email = QStringLiteral("p%1@example.com").arg(i + 1);
    // People 1, 101, 201 and so on changed jobs: 10 of them in a network of 1,000 and 100 in one
    // of 10,000.
    for (qsizetype i = 0; i < people; i += 100) {
        ProfileChange change;
        change.id = i + 1;
        change.contactId = i + 1;
        change.oldCompany = QStringLiteral("Company %1").arg(i);
        change.newCompany = QStringLiteral("Company %1").arg(i + 7);
        // The minus applies before the remainder, which keeps its sign, so the date is never in
        // the future: i = 9,500 gives -95 % 90 = -5, five days ago.
        change.date = now.addDays(-(i / 100) % 90);
        network.profileChanges.append(change);
    }
    // Past 9,000 people the ages wrap round to zero, so the order of creation is no longer newest
    // first and has to be restored.
    std::sort(network.profileChanges.begin(), network.profileChanges.end(),
        [](const ProfileChange &a, const ProfileChange &b) { return a.date > b.date; });
    // The multipliers 7 and 3 vary the hobbies paired in each text. Each find is a day older than
    // the one before, so the list is newest first without sorting.
    for (int f = 0; f < 40; ++f) {
        SavedFind find;
        find.id = f + 1;
        find.content = QStringLiteral("A long read on %1 and %2 for people into %3")
                           .arg(bench::hobbies.at(f % bench::hobbies.size()),
                               bench::hobbies.at((f * 7) % bench::hobbies.size()),
                               bench::hobbies.at((f * 3) % bench::hobbies.size()));
        find.link = QStringLiteral("https://example.com/read/%1").arg(f);
        find.savedAt = now.addDays(-f);
        network.savedFinds.append(find);
    }
    for (int m = 0; m < 12; ++m) {
        UpcomingMeeting meeting;
        meeting.id = QStringLiteral("meeting-%1@%2").arg(m).arg(now.toSecsSinceEpoch() + m * 3600);
        meeting.title = QStringLiteral("Catch-up %1").arg(m);
        // The meetings start an hour apart, from two hours ago to nine hours ahead, and last half
        // an hour: the first two are over and the third starts right now.
        meeting.start = now.addSecs(3600 * (m - 2));
        meeting.end = meeting.start.addSecs(1800);
        // Meeting 1 invites p38, p49 and p60. The largest number is 430, so networks of 1,000 and
        // 10,000 people get the same attendees.
        for (int a = 0; a < 3; ++a)
            meeting.attendeeEmails.append(
                QStringLiteral("p%1@example.com").arg((m * 37 + a * 11) % people + 1));
        meetings.append(meeting);
    }
}

// Makes six hand-offs, plus one for an introduction when there are enough ideas. main() relies on
// the first entry existing and naming a person.
QList<Handoffs::Handoff> handoffs(const Ideas &ideas, qsizetype people)
{
    QList<Handoffs::Handoff> pending;
    for (int h = 0; h < 6; ++h) {
        Handoffs::Handoff handoff;
        // Derived from the name rather than drawn at random, so every run gets the same ids.
        handoff.id = QUuid::createUuidV5(QUuid(), QString::number(h));
        // Gives people 1, 102, 203, 304, 405 and 506. Odd steps are placed on the person's cold
        // item on the board, even ones on the contact.
        const qint64 person = (h * 101) % people + 1;
        handoff.contactIds = { person };
        handoff.place = h % 2 ? Handoffs::Place::keepWarm(KeepWarmItem::cold(person))
                              : Handoffs::Place::contact(person);
        handoff.at = now.addSecs(-600 * h);
        pending.append(handoff);
    }
    if (ideas.intros.size() > 10) {
        Handoffs::Handoff ask;
        ask.id = QUuid::createUuidV5(QUuid(), QStringLiteral("intro"));
        // Taken from the middle of the list, and only when there are more than ten. The ask is
        // directed at person `a`, whose id must be set.
        const IntroIdea intro = ideas.intros.at(ideas.intros.size() / 2);
        ask.place = Handoffs::Place::introAsk(intro.key, *intro.a->id);
        ask.contactIds = { *intro.a->id };
        ask.at = now.addSecs(-60);
        pending.append(ask);
    }
    return pending;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArguments arguments(app.arguments(), { 1000, 10000 });
    const QList<int> sizes = arguments.sizes();
    const int touches = arguments.number(QStringLiteral("touches"), 20);

    for (const int size : sizes) {
        // The seed depends on the size, so a given size and touch count can be generated again the
        // same way, and different sizes don't share a random sequence.
        bench::Generator generator(20260301u + size, touches);
        Network network = generator.network(size);
        QList<UpcomingMeeting> meetings;
        addBoardInputs(network, meetings);
        qsizetype touchCount = 0;
        // Counted from the generated histories, so the output shows the real total and not the
        // number asked for.
        for (const QList<Interaction> &history : std::as_const(network.historyByContact))
            touchCount += history.size();
        const Ideas ideas = IdeaEngine::ideas(network, now, 20);
        const QList<Handoffs::Handoff> pending = handoffs(ideas, size);

        KeepWarmBoard board;
        // All seven runs are given the same network, unlike the three further down, which each get
        // a separate copy of the people.
        const Timing assembly
            = timed(7, [&] { board = assembleKeepWarmBoard(network, ideas, meetings, pending, true, now); });
        // The meeting briefs index everyone's addresses and names once per change to the people:
        // the board after such a change, on copies of the people made beforehand.
        QList<Network> peopleChanged(3, network);
        // The copies share their list of people until one is changed. Detaching gives each its own
        // storage without altering a person.
        for (Network &changed : peopleChanged)
            changed.contacts.detach();
        // Each run uses up one copy, so the number of runs must not exceed the number of copies.
        qsizetype nextChanged = 0;
        const Timing afterPeopleChange = timed(3, [&] {
            board
                = assembleKeepWarmBoard(peopleChanged.at(nextChanged++), ideas, meetings, pending, true, now);
        });
        QString summary;
        // Works on the board left by the last assembly above, as do the timings that follow.
        const Timing summaryTime = timed(7, [&] { summary = board.summary(); });
        QList<KeepWarmItem> items;
        const Timing itemsTime = timed(3, [&] { items = board.items(); });
        std::optional<KeepWarmItem> next;
        // Starts from the middle item, which needs at least one item on the board.
        const Timing nextTime = timed(3, [&] { next = board.nextSelection(items.at(items.size() / 2)); });
        // Person 1, from the first hand-off. The lookup result is kept so that the output can say
        // when that person wasn't found.
        const qint64 heldBack = pending.first().contactIds.first();
        std::optional<Contact> found;
        const Timing personTime = timed(7, [&] { found = board.person(heldBack); });

        out << "people " << size << ", touches " << touchCount << ", introductions " << ideas.intros.size()
            << ", follow-ups " << ideas.followUps.size() << '\n';
        out << "  board (best / median of 7)        " << ms(assembly) << "  (processor time "
            << QString::number(assembly.bestCpu, 'f', 2) << " ms)\n";
        out << "  board after a change to people    " << ms(afterPeopleChange) << "  (of 3)\n";
        out << "  summary                           " << ms(summaryTime) << "  \"" << summary << "\"\n";
        // Adds the two best times, which were measured separately, rather than timing both steps
        // together.
        out << "  board + summary (best)            "
            << QString::number(assembly.best + summaryTime.best, 'f', 2) << " ms (aim 50 ms at 10,000)\n";
        out << "  items (best / median of 3)        " << ms(itemsTime) << "  " << items.size() << " items\n";
        out << "  next selection                    " << ms(nextTime) << '\n';
        out << "  person held back                  " << ms(personTime) << (found ? "" : "  (not found)")
            << '\n';
        out << "  sections: waiting " << board.waiting.size() << ", briefs " << board.briefs.size()
            << ", cold " << board.cold.size() << " of " << board.allCold.size() << ", healthy "
            << board.healthy.size() << ", follow-ups " << board.followUps.size() << ", job changes "
            << board.jobChanges.size() << " (finds " << board.jobFinds.size() << "), introductions "
            << board.intros.size() << ", projects " << board.projects.size() << '\n';
        out.flush();
    }
    return 0;
}
