// Times the idea engine's full run (and its parts) on generated networks of
// 1,000, 10,000 and 50,000 people, and one ranking of people for a find.
// Prints the time and the peak memory of each size.

#include "ideas/digestcache.h"
#include "ideas/followups.h"
#include "ideas/ideaengine.h"
#include "ideas/introideas.h"
#include "ideas/matcher.h"
#include "ideas/persondigest.h"
#include "ideas/projectfits.h"
#include "ideas/rankindex.h"
#include "ideas/touchfacts.h"
#include "store/network.h"

#include "store/appdatabase.h"
#include "store/databasekey.h"

#include "../common/generatednetwork.h"
#include "../common/ideasnetwork.h"
#include "../common/sizes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <random>

#include <sys/resource.h>

namespace {

using bench::Generator;
using bench::now;

// Peak resident memory since the last reset, in MiB (Linux).
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The label is six characters long, so mid(6) leaves the padded number and its unit. A line
    // with 524288 kB gives 512.0, and -1 is returned when no line matches.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// User and system CPU time of the whole process so far, in milliseconds: the
// work done, whatever else the machine is busy with.
qint64 cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Every idea of a run, one line per field, so two builds of the engine can be
// compared with diff: `bench_ideas --dump FILE 1000`.
[[maybe_unused]] const Contact &held(const Contact &contact)
{
    return contact;
}

// With both overloads dumpIdeas compiles whether an introduction holds its people by value or by
// shared pointer. Only one may be in use at a time, hence maybe_unused on each. The pointer must
// not be null.
[[maybe_unused]] const Contact &held(const std::shared_ptr<const Contact> &contact)
{
    return *contact;
}

// Overwrites the file at the path, and writes nothing if it can't be opened. Whatever has no fixed
// order must be sorted before it is written, or two equal runs would differ in diff.
void dumpIdeas(const Ideas &ideas, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    // Puts a person on one line with the fields that tell a changed match apart. A contact without
    // an id is written as 0.
    const auto person = [](const Contact &contact) {
        return QString::number(contact.id.value_or(0)) + u' ' + contact.fullName() + u'|' + contact.role
            + u'|' + contact.company + u'|' + contact.tags.join(u',') + u'|' + contact.notes;
    };
    for (const IntroIdea &idea : ideas.intros) {
        out << "intro " << idea.key << " score " << idea.score << '\n';
        out << "  a " << person(held(idea.a)) << '\n';
        out << "  b " << person(held(idea.b)) << '\n';
        for (const QString &reason : idea.reasons)
            out << "  reason " << reason << '\n';
        out << "  why " << idea.why << '\n';
        out << "  ask " << idea.askMessage(held(idea.a)) << '\n';
        const IntroIdea::Message message = idea.introMessage();
        out << "  intro " << message.subject << " / " << message.body << '\n';
    }
    for (const FollowUp &followUp : ideas.followUps)
        out << "followup " << followUp.key << ' ' << person(followUp.contact) << " | " << followUp.phrase
            << " | " << followUp.date.toString(Qt::ISODateWithMs) << ' ' << followUp.fromConversation << '\n';
    // QHash gives its keys in an order that can differ from run to run, so the project ids are
    // sorted first. Within a project the fits keep the engine's order, so a change in ranking
    // shows up in the diff.
    const auto fitLists = [&](const char *name, const QHash<qint64, FitList> &lists) {
        QList<qint64> ids = lists.keys();
        std::sort(ids.begin(), ids.end());
        for (qint64 id : ids) {
            for (const ProjectFit &fit : lists.value(id))
                out << name << ' ' << id << ' ' << fit.key() << ' ' << person(fit.contact) << " score "
                    << fit.score << " picked " << fit.picked << " | " << fit.reasons().join(" ; ") << '\n';
        }
    };
    // Sorts the project ids for the same reason as fitLists, but these lists hold plain contacts,
    // without a score or reasons.
    const auto contactLists = [&](const char *name, const QHash<qint64, QList<Contact>> &lists) {
        QList<qint64> ids = lists.keys();
        std::sort(ids.begin(), ids.end());
        for (qint64 id : ids) {
            for (const Contact &contact : lists.value(id))
                out << name << ' ' << id << ' ' << person(contact) << '\n';
        }
    };
    fitLists("fit", ideas.fits);
    contactLists("asked", ideas.asked);
    fitLists("invite", ideas.invites);
    contactLists("invited", ideas.invited);
}

// Resident memory now, in MiB (Linux).
double residentMiB()
{
    // Reads the memory held at this moment, which can fall again, unlike the peak that peakMiB
    // reads.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Linux lowers VmHWM to the current resident size when 5 is written here. Without it, each size
// after the first would report at least the peak of the sizes before it.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The application's network as bench_store writes it (20 touches a person, a project per hundred
// people, an idea mark per ten, one feed), written into an encrypted database and read back as the
// store reads it.
Network storedNetwork(int people)
{
    // Dated as the runs are, so the touches fall before the moment the engine runs at.
    Clock::setSource([] { return now; });
    // Declared before the database so that it is destroyed after it: the folder and its file are
    // removed only once the database object is gone.
    QTemporaryDir folder;
    const AppDatabase database = AppDatabase::openEncrypted(
        folder.filePath(QStringLiteral("bench.sqlite")), DatabaseKey::systemRandom(32));
    bench::build(database, people);
    return database.writer()->read<Network>([](db::Connection &c) { return Network::fetch(c); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArguments arguments(
        app.arguments(), { 1000, 10000, 50000 }, { QStringLiteral("realistic"), QStringLiteral("store") });
    const QList<int> sizes = arguments.sizes();
    const QString dumpPath = arguments.value(QStringLiteral("dump"));
    const int touches = arguments.number(QStringLiteral("touches"), 0);
    // A fixed 12 projects unless told otherwise, whatever the size, whereas the stored network has
    // one per hundred people.
    const int projects = arguments.number(QStringLiteral("projects"), 12);
    const bench::Workload workload = arguments.flag(QStringLiteral("realistic")) ? bench::Workload::realistic
                                                                                 : bench::Workload::worstCase;
    const bool stored = arguments.flag(QStringLiteral("store"));
    for (int size : sizes) {
        Generator generator(20260301u + size, touches, workload);
        generator.setProjects(projects);
        // The stored network is made from the size alone, so the touches, projects and realistic
        // options have no effect together with --store. The projects must be set before the
        // generator makes its network.
        const Network network = stored ? storedNetwork(size) : generator.network(size);
        resetPeak();
        // Read straight after the reset, so it is about the resident size with just the network
        // loaded. The report calls it the snapshot, to be set against the peak of the run.
        const double baseMiB = peakMiB();

        QElapsedTimer timer;
        const qint64 cpuBefore = cpuMs();
        timer.start();
        // The run keeps its digests, as the Store's runs do, for the run
        // after a change below.
        DigestCache cache;
        // The cache is empty here, so this is the cost of a full run. It also fills the cache that
        // the runs after each change start from.
        const Ideas ideas = IdeaEngine::ideas(network, now, 20, &cache);
        const qint64 runMs = timer.elapsed();
        const qint64 runCpuMs = cpuMs() - cpuBefore;
        // Has to be read before the changes and the separate parts below, whose own memory would
        // otherwise raise the peak.
        const double runPeak = peakMiB();
        const double residentAfter = residentMiB();
        qsizetype touchCount = 0;
        for (const auto &list : network.historyByContact)
            touchCount += list.size();

        // Runs after single changes, each keeping what the run before it found: one person's
        // notes, another's tags, a logged touch, a new person and a deleted one.
        Network changed = network;
        struct Change
        {
            QString name;
            std::function<void(Network &)> apply;
            qint64 wallMs = 0;
            qint64 cpuMs = 0;
            bool keptIntros = false;
        };
        // The indexes are fractions of the size, so each edit lands on a different person: at
        // 1,000 people they are 500, 333, 250, 200 and 166. They are applied in this order to one
        // network, each on top of the last.
        QList<Change> changes = {
            { QStringLiteral("notes"),
                [size](Network &n) { n.contacts[size / 2].notes += QStringLiteral(" Into sourdough."); } },
            { QStringLiteral("tags"),
                [size](Network &n) { n.contacts[size / 3].tags.append(QStringLiteral("investor")); } },
            { QStringLiteral("a touch"),
                [size](Network &n) {
                    // The id is read from the contact, so this doesn't depend on how ids relate to
                    // places in the list.
                    const qint64 id = *n.contacts[size / 4].id;
                    Interaction touch;
                    touch.id = 100000000;
                    touch.contactId = id;
                    touch.kind = Interaction::Kind::call;
                    touch.note = QStringLiteral("Caught up about kayaking and the new studio.");
                    touch.date = now.addDays(-1);
                    n.historyByContact[id].prepend(touch);
                } },
            { QStringLiteral("a new person"),
                [size](Network &n) {
                    // Copies an existing person so that fields not set here stay filled in. The
                    // new id must be free: at 1,000 people it is 2000. Appending keeps the earlier
                    // indexes valid for the deletion that follows.
                    Contact c = n.contacts[size / 5];
                    c.id = size + 1000;
                    c.firstName = QStringLiteral("Newcomer");
                    c.notes
                        = QStringLiteral("Into pottery and sailing. Wants intros to investors in climate.");
                    n.contacts.append(c);
                } },
            { QStringLiteral("a deleted person"),
                [size](Network &n) {
                    // The id is copied out before the contact is removed, since it is still needed
                    // to clear the person's touches and observed entries. Leaving those behind
                    // would give the engine history for someone who is no longer there.
                    const qint64 id = *n.contacts[size / 6].id;
                    n.contacts.removeAt(size / 6);
                    n.historyByContact.remove(id);
                    n.observedByContact.remove(id);
                } },
        };
        // Holds the digest count of the first change only, the notes edit. It is saved inside the
        // loop because each later run with the cache replaces what lastMade reports.
        qsizetype changeDigests = 0;
        for (Change &change : changes) {
            change.apply(changed);
            const qint64 cpuStart = cpuMs();
            timer.restart();
            // Passes the same cache and the same now every time, so what differs from the run
            // before is the one change just applied.
            const Ideas afterChange = IdeaEngine::ideas(changed, now, 20, &cache);
            change.wallMs = timer.elapsed();
            change.cpuMs = cpuMs() - cpuStart;
            // Must be read before the next run, as it describes the latest one. It is true when
            // the introductions were not worked out in full again.
            change.keptIntros = !cache.intros().lastWasFull();
            if (&change == &changes.first())
                changeDigests = cache.lastMade();
        }
        const qint64 changeMs = changes.first().wallMs;
        // Compares a run using the cache with one that has none, once all five changes are in.
        // Anything stale left in the cache that alters the ideas shows up here. Both runs fall
        // outside the timings.
        const bool changesRight
            = IdeaEngine::ideas(changed, now, 20, &cache) == IdeaEngine::ideas(changed, now, 20);
        // With several sizes each gets its own file, so they don't overwrite each other: the path
        // ideas.txt becomes ideas.txt.1000. The ideas written are those from before the changes.
        if (!dumpPath.isEmpty())
            dumpIdeas(ideas, sizes.size() > 1 ? dumpPath + u'.' + QString::number(size) : dumpPath);

        // The parts, for where the time goes.
        QList<Contact> contacts = network.contacts;
        QList<Interaction> history;
        for (const auto &list : network.historyByContact)
            history += list;
        // The lists come out of a QHash in no fixed order, so sorting by touch id gives the
        // digests the same input each time. Each touch must have an id, since the comparison
        // dereferences it.
        std::sort(history.begin(), history.end(),
            [](const Interaction &a, const Interaction &b) { return *a.id < *b.id; });
        // The parts are timed one by one without the cache, so each does its whole work. Their sum
        // need not equal the engine run, which also makes the ranking index.
        timer.restart();
        const auto people = PersonDigest::people(contacts, history, network.noteReadings);
        const qint64 digestMs = timer.elapsed();
        timer.restart();
        const auto intros = IntroIdeas::find(people, network.ideaMarks, 20);
        const qint64 introMs = timer.elapsed();
        // Built before the timer restarts, so neither the fits nor the follow-ups are charged for
        // it. A missing contact yields an invalid date, which any valid one exceeds.
        QHash<qint64, QDateTime> lastTouch;
        for (const Interaction &touch : std::as_const(history)) {
            if (touch.date > lastTouch.value(touch.contactId))
                lastTouch.insert(touch.contactId, touch.date);
        }
        timer.restart();
        ProjectFits::find(people, network.projects, lastTouch, network.ideaMarks, { now });
        const qint64 fitsMs = timer.elapsed();
        timer.restart();
        FollowUps::find(people, lastTouch, network.ideaMarks, { now });
        const qint64 followUpsMs = timer.elapsed();

        // Counts the fits alone. The invites are a separate set of lists and are not in the figure
        // printed.
        qsizetype fits = 0;
        for (const auto &list : ideas.fits)
            fits += list.size();

        const QString findText = QStringLiteral(
            "A podcast about climbing and sourdough for founders https://example.com/episode-12");
        const QString findTitle = QStringLiteral("Episode 12: climbing founders");
        // Starts ahead of the options, so the time includes gathering conversations and last
        // touches from the network, work that a ranking without an index needs for each find.
        timer.restart();
        Matcher::Options options;
        options.conversations = TouchFacts::conversations(network);
        options.now = now;
        const auto ranked = Matcher::rank(
            network.contacts, findText, findTitle, {}, TouchFacts::lastTouches(network), options);
        const qint64 rankMs = timer.elapsed();

        // The ranking over the index the run made, for one find and then
        // for each keystroke of typing its text.
        timer.restart();
        // Built only to be timed. The rankings below use the index that came with the ideas, which
        // therefore must not be null.
        const std::shared_ptr<const RankIndex> index = RankIndex::of(network);
        const qint64 indexMs = timer.elapsed();
        Matcher::Options indexed;
        indexed.now = now;
        QElapsedTimer rankTimer;
        rankTimer.start();
        const auto rankedByIndex = Matcher::rank(*ideas.ranking, findText, findTitle, {}, indexed);
        // Kept in microseconds, because a ranking over the index may take less than one
        // millisecond. The report divides by 1000 and shows two decimals, so 1500 is printed as
        // 1.50.
        const qint64 indexRankUs = rankTimer.nsecsElapsed() / 1000;
        qint64 slowestKeystrokeUs = 0;
        // Ranks each beginning of the text as if it were being typed: "A", then "A ", then "A p",
        // up to all 82 characters.
        for (qsizetype typed = 1; typed <= findText.size(); ++typed) {
            rankTimer.restart();
            Matcher::rank(*ideas.ranking, findText.left(typed), findTitle, {}, indexed);
            // Keeps the worst keystroke, not the average, since a single slow one is felt while
            // typing. This is the figure set against the 10 ms aim at the end.
            slowestKeystrokeUs = std::max(slowestKeystrokeUs, rankTimer.nsecsElapsed() / 1000);
        }
        // Both rankings must agree place by place on person, score and reasons, with scores
        // compared exactly. The sizes are checked first, so that indexing one list by the other's
        // positions stays in range.
        const bool sameRanking = [&] {
            if (rankedByIndex.size() != ranked.size())
                return false;
            for (qsizetype i = 0; i < ranked.size(); ++i) {
                const Matcher::Ranked &r = rankedByIndex[i];
                if (ideas.ranking->person(r.person) != ranked[i].contact || r.score != ranked[i].score
                    || r.reasons != ranked[i].reasons)
                    return false;
            }
            return true;
        }();

        out << QStringLiteral("%1 people, %2 touches: run after a change to one person %3 ms, "
                              "resident after the run %4 MiB")
                   .arg(size)
                   .arg(touchCount)
                   .arg(changeMs)
                   .arg(residentAfter, 0, 'f', 1)
            << Qt::endl;
        QStringList changeTimes;
        // A change whose run had to work out the introductions in full is marked as such, which
        // explains a time far above the others.
        for (const Change &change : std::as_const(changes))
            changeTimes.append(
                QStringLiteral("%1 %2 ms (CPU %3 ms%4)")
                    .arg(change.name)
                    .arg(change.wallMs)
                    .arg(change.cpuMs)
                    .arg(change.keptIntros ? QString() : QStringLiteral(", introductions afresh")));
        out << QStringLiteral("%1 people: runs after single changes: %2; the ideas after them %3")
                   .arg(size)
                   .arg(changeTimes.join(QStringLiteral(", ")))
                   .arg(changesRight ? QStringLiteral("the same as a run from nothing")
                                     : QStringLiteral("NOT the same as a run from nothing"))
            << Qt::endl;
        // Arguments are matched to markers by number, not by place in the text: %12 stands near
        // the front but takes the twelfth argument, the CPU time. A new figure needs the next
        // number and its argument at the end.
        out << QStringLiteral("%1 people: engine run %2 ms (CPU %12 ms; digests %3 ms, introductions %4 ms, "
                              "project fits %13 ms, "
                              "follow-ups %14 ms), peak %5 MiB "
                              "(snapshot %6 MiB); %7 introductions, %8 follow-ups, %9 project fits; "
                              "Matcher::rank over the list %10 ms for %11 matches")
                   .arg(size)
                   .arg(runMs)
                   .arg(digestMs)
                   .arg(introMs)
                   .arg(runPeak, 0, 'f', 1)
                   .arg(baseMiB, 0, 'f', 1)
                   .arg(ideas.intros.size())
                   .arg(ideas.followUps.size())
                   .arg(fits)
                   .arg(rankMs)
                   .arg(ranked.size())
                   .arg(runCpuMs)
                   .arg(fitsMs)
                   .arg(followUpsMs)
            << Qt::endl;
        Q_UNUSED(intros);
        out << QStringLiteral("%1 people: ranking index %2 ms; Matcher::rank over the index %3 ms for %4 "
                              "matches (%5), slowest of %6 keystrokes %7 ms; digests made again after "
                              "the change %8")
                   .arg(size)
                   .arg(indexMs)
                   .arg(double(indexRankUs) / 1000.0, 0, 'f', 2)
                   .arg(rankedByIndex.size())
                   .arg(sameRanking ? QStringLiteral("the same as over the list")
                                    : QStringLiteral("NOT the same as over the list"))
                   .arg(findText.size())
                   .arg(double(slowestKeystrokeUs) / 1000.0, 0, 'f', 2)
                   .arg(changeDigests)
            << Qt::endl;
        // This size's figures, measured against their aims.
        out << QStringLiteral(
            "  aims at %1 people / %2 touches: engine full run %3 s (CPU %4 s; aim 0.5 s at "
            "10,000); after a change to one person %5 ms (aim 100 ms); Matcher::rank %6 ms "
            "(aim 10 ms); first ideas %3 s, peak %7 MiB (aims 3 s and 800 MiB at 50,000)")
                   .arg(size)
                   .arg(touchCount)
                   .arg(double(runMs) / 1000.0, 0, 'f', 2)
                   .arg(double(runCpuMs) / 1000.0, 0, 'f', 2)
                   .arg(changeMs)
                   .arg(double(slowestKeystrokeUs) / 1000.0, 0, 'f', 2)
                   .arg(runPeak, 0, 'f', 1)
            << Qt::endl;
    }
    // The two comparisons report through the printed text alone, so the exit code doesn't depend
    // on them.
    return 0;
}
