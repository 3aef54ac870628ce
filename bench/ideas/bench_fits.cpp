// Project fits on the application's generated network (the people, touches and projects
// `bench_store --into` writes: a project per hundred people whose needs are common note words, so
// nearly everyone fits every project), made in memory: the first pass over everyone, what the
// fits hold once made, the runs after a change to one person, and reading the first rows of every
// project back. `bench_fits [--projects N] [SIZE…]` (10,000 and 50,000 people by default).

#include "ideas/dayssince.h"
#include "ideas/digestcache.h"
#include "ideas/projectfits.h"

#include "../common/generatednetwork.h"
#include "../common/sizes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <functional>

#include <malloc.h>
#include <sys/resource.h>

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// RUSAGE_SELF covers all threads of the process, so this can exceed the elapsed time when work
// runs in parallel. The microseconds are summed before the division: 1.7 s of user and 0.6 s of
// system time give 1000 + 1300 = 2300.
qint64 cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Pass the label with its colon, as in "VmRSS:". The kernel gives the value in kB, so a line
// holding 20480 kB comes back as 20.0. The result is -1 if the file can't be opened or has no such
// line.
double statusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Writing 5 to clear_refs makes Linux set the peak, VmHWM, back to the current resident size. If
// the file can't be opened nothing happens, and later peaks still include whatever came before.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Bytes handed out by malloc and not yet freed.
double liveMiB()
{
    // mallinfo2 reports in size_t, so large networks don't overflow the count as they could with
    // the int fields of mallinfo.
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// The network bench::build writes, in memory, with its people in id order as a run reads them.
Network applicationNetwork(int people, int projects)
{
    // The seed is the number of people alone, and projects are drawn last, so changing the number
    // of projects leaves the people and touches of a size as they were.
    QRandomGenerator random { quint32(people) };
    Network network;
    qint64 touchId = 1;
    for (int i = 0; i < people; ++i) {
        Contact person;
        person.id = i + 1;
        person.firstName
            = bench::generated::firstNames.at(random.bounded(bench::generated::firstNames.size()));
        person.lastName = bench::generated::lastNames.at(random.bounded(bench::generated::lastNames.size()))
            + QString::number(i);
        person.email = QStringLiteral("p%1@example.com").arg(i);
        person.company = QStringLiteral("Company %1").arg(i % 500);
        person.role = QStringLiteral("Role %1").arg(i % 40);
        person.city = QStringLiteral("City %1").arg(i % 60);
        person.notes = bench::generated::sentence(random, 12);
        person.tags = { bench::generated::tags.at(random.bounded(bench::generated::tags.size())),
            bench::generated::tags.at(random.bounded(bench::generated::tags.size())) };
        person.circles = { QStringLiteral("Circle %1").arg(i % 30) };
        person.createdAt = now.addDays(-random.bounded(900));
        QList<Interaction> touches;
        for (int t = 0; t < 20; ++t) {
            Interaction touch;
            touch.id = touchId++;
            touch.contactId = *person.id;
            // Dates are drawn independently, so a person's touches are in no date order. Readers
            // such as lastTouches must look through the whole list.
            touch.date = now.addSecs(-qint64(random.bounded(86400 * 700)));
            touch.kind = Interaction::allKinds().at(random.bounded(Interaction::allKinds().size()));
            touch.note = bench::generated::sentence(random, 6);
            touches.append(touch);
        }
        network.historyByContact.insert(*person.id, touches);
        network.contacts.append(person);
    }
    for (int p = 0; p < projects; ++p) {
        Project project;
        project.id = p + 1;
        project.name = QStringLiteral("Project %1").arg(p);
        project.need = bench::generated::sentence(random, 8);
        project.createdAt = now;
        network.projects.append(project);
    }
    return network;
}

// Takes the latest date by comparison, so the order of the touches doesn't matter. A contact not
// seen yet yields an invalid QDateTime, which sorts before any valid one, so the first dated touch
// is stored. People without touches get no entry.
QHash<qint64, QDateTime> lastTouches(const Network &network)
{
    QHash<qint64, QDateTime> last;
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it) {
        for (const Interaction &touch : it.value()) {
            if (touch.date > last.value(touch.contactId))
                last.insert(touch.contactId, touch.date);
        }
    }
    return last;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArguments arguments(app.arguments(), { 10000, 50000 });
    const QList<int> sizes = arguments.sizes();
    const int projects = arguments.number(QStringLiteral("projects"), 0); // 0: a project per hundred people
    for (const int size : sizes) {
        // Small networks still get five projects: 300 people would give 3, which is raised to 5,
        // while 10,000 give 100.
        const int projectCount = projects > 0 ? projects : std::max(5, size / 100);
        Network network = applicationNetwork(size, projectCount);
        // Made anew for each size, so the first pass can't draw on fits from the size before. The
        // digests are made ahead of the timer and don't count in the first pass.
        DigestCache cache;
        QList<PersonDigest> people
            = cache.people(network.contacts, network.historyByContact, network.noteReadings);
        QHash<qint64, QDateTime> lastTouch = lastTouches(network);
        // Hands freed heap back to the system before the baseline is read. Otherwise memory left
        // from building the network could be reused by the fits and hide their growth in resident
        // size.
        malloc_trim(0);
        const double liveBefore = liveMiB();
        const double residentBefore = statusMiB("VmRSS:");
        // Must follow the building of the network and come before the pass, so that the peak read
        // later belongs to the pass. That peak is still the whole process's, network included.
        resetPeak();

        QElapsedTimer timer;
        qint64 cpu = cpuMs();
        timer.start();
        ProjectFits::Found found = ProjectFits::find(
            people, network.projects, lastTouch, network.ideaMarks, DaysSince { now }, &cache.fits());
        const qint64 firstMs = timer.elapsed();
        const qint64 firstCpu = cpuMs() - cpu;
        const double peak = statusMiB("VmHWM:");
        // Comes after the peak is read and before the held sizes, so scratch memory the pass has
        // freed isn't counted as resident. The live difference covers both the found lists and
        // what the cache keeps for later runs.
        malloc_trim(0);
        const double held = liveMiB() - liveBefore;
        const double resident = statusMiB("VmRSS:") - residentBefore;
        qsizetype fits = 0;
        for (const FitList &list : std::as_const(found.fits))
            fits += list.size();
        for (const FitList &list : std::as_const(found.invites))
            fits += list.size();

        // What the board and a project's page read: the first rows of every project, written out.
        timer.restart();
        // Summing the sizes gives the rows that are written out a use. Only the fits are read
        // here, not the invites, though both count in the number of fits.
        qsizetype written = 0;
        for (const FitList &list : std::as_const(found.fits))
            written += list.written(20).size();
        const qint64 readUs = timer.nsecsElapsed() / 1000;

        // Runs after a change to one person, a minute apart, each keeping what the last one found.
        struct Change
        {
            QString name;
            std::function<void(Network &)> apply;
        };
        // The changes pile up on one network, each touching a different person: at 10,000 people,
        // indexes 5000 and 3333, then the person with id 2500.
        const QList<Change> changes = {
            { QStringLiteral("notes"),
                [size](Network &n) { n.contacts[size / 2].notes += QStringLiteral(" podcast garden"); } },
            { QStringLiteral("tags"),
                [size](Network &n) { n.contacts[size / 3].tags = QStringList { QStringLiteral("media") }; } },
            { QStringLiteral("a touch"),
                [size](Network &n) {
                    Interaction touch;
                    touch.id = 100000000;
                    touch.contactId = size / 4;
                    touch.date = now;
                    touch.note = QStringLiteral("Talked about robots and funding.");
                    n.historyByContact[size / 4].prepend(touch);
                } },
        };
        QStringList changeTimes;
        int minute = 0;
        for (const Change &change : changes) {
            change.apply(network);
            // Digests and last touches are brought up to date before the clocks start, so the time
            // given is that of ProjectFits::find alone.
            people = cache.people(network.contacts, network.historyByContact, network.noteReadings);
            lastTouch = lastTouches(network);
            cpu = cpuMs();
            timer.restart();
            // The moment moves on by 60, 120 and then 180 seconds, so no run can count on the same
            // now as the one before it.
            found = ProjectFits::find(people, network.projects, lastTouch, network.ideaMarks,
                DaysSince { now.addSecs(60 * ++minute) }, &cache.fits());
            changeTimes.append(QStringLiteral("%1 %2 ms (CPU %3 ms)")
                                   .arg(change.name)
                                   .arg(timer.elapsed())
                                   .arg(cpuMs() - cpu));
        }

        // The bytes a fit are the live growth divided by the fits: 100 MiB over 1,000,000 fits
        // gives 104.9. With no fits it prints 0.0 rather than dividing by zero.
        out << QStringLiteral("%1 people, %2 projects: %3 fits; first pass %4 ms (CPU %5 ms), peak %6 MiB; "
                              "the fits hold %7 MiB live (%8 bytes a fit), resident %9 MiB more; "
                              "first 20 rows of every project written in %10 ms; after a change: %11")
                   .arg(size)
                   .arg(projectCount)
                   .arg(fits)
                   .arg(firstMs)
                   .arg(firstCpu)
                   .arg(peak, 0, 'f', 1)
                   .arg(held, 0, 'f', 1)
                   .arg(fits ? held * 1024 * 1024 / double(fits) : 0.0, 0, 'f', 1)
                   .arg(resident, 0, 'f', 1)
                   .arg(double(readUs) / 1000.0, 0, 'f', 1)
                   .arg(changeTimes.join(QStringLiteral(", ")))
            << Qt::endl;
        Q_UNUSED(written);
    }
    return 0;
}
