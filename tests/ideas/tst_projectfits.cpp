/*
 * Checks who is suggested for a project, with what score and for what reasons. A network of
 * contacts, projects, touches and marks is run through the idea engine at a fixed moment, and the
 * resulting lists are read per project id: people to ask, people to invite to an event, and those
 * already asked or invited. The larger tests compare the different ways of reading one list, and
 * compare a run that reuses a digest cache with a run made from nothing, which must agree. Marks
 * are found by a key made of kind, project id and contact id, as in "ask:7:42".
 */
#include "ideas/digestcache.h"
#include "ideas/ideaengine.h"
#include "ideas/projectfits.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_projectfits {

namespace {

// All dates are counted back from this moment, so the number of days in a reason stays the same
// whenever the tests run.
const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// A cadence of 0 means no contact target, so a person gets no points for silence unless a test
// sets one.
Contact person(qint64 id, const QString &first, const QStringList &tags = {}, const QString &role = {},
    const QString &notes = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.tags = tags;
    c.role = role;
    c.notes = notes;
    c.cadenceDays = 0;
    c.createdAt = now.addDays(-10);
    return c;
}

// A non-empty audience matters only together with the event flag; the tests that use it set both.
Project project(
    qint64 id, const QString &name, const QString &need, bool event = false, const QString &audience = {})
{
    Project p;
    p.id = id;
    p.name = name;
    p.need = need;
    p.isEvent = event;
    p.audience = audience;
    p.createdAt = now.addDays(-5);
    return p;
}

Interaction touch(qint64 contactId, int daysAgo)
{
    Interaction i;
    i.id = contactId * 100 + daysAgo;
    i.contactId = contactId;
    i.date = now.addDays(-daysAgo);
    i.kind = Interaction::Kind::call;
    return i;
}

// The mark is stored under the same key it carries, and a fit finds it only when its own key is
// spelled identically.
void markIdea(Network &network, const QString &key, IdeaMark::State state)
{
    IdeaMark mark;
    mark.key = key;
    mark.state = state;
    mark.at = now;
    network.ideaMarks.insert(key, mark);
}

// Packs key, score and picked state into one string, so a single comparison also checks order. A
// picked fit with no points reads "ask:3:1=0*".
QStringList fitsText(const FitList &fits)
{
    QStringList result;
    for (const ProjectFit &fit : fits)
        result.append(
            fit.key() + u'=' + QString::number(fit.score) + (fit.picked ? QStringLiteral("*") : QString()));
    return result;
}

// More people fitting the project than a run keeps of a list: designers and founders, some with
// the role too, some overdue a touch, some picked or asked already.
Network manyFitting(const Project &project, bool invitations)
{
    Network network;
    // The total has to be well above the kept number, because many of these people lack the needed
    // tag or are marked as done, and the list must still be longer than what a run keeps.
    const qint64 people = 4 * ProjectFits::bestKept + 17;
    for (qint64 id = 1; id <= people; ++id) {
        QStringList tags;
        // The remainders spread the tags: id 3 gets both, id 4 only "design", id 5 only "founder",
        // and id 14 none, as it fails both conditions.
        if (id % 3 != 2)
            tags.append(QStringLiteral("design"));
        if (id % 3 != 1 && id % 7 != 0)
            tags.append(QStringLiteral("founder"));
        Contact c = person(
            id, QStringLiteral("P%1").arg(id), tags, id % 5 == 0 ? QStringLiteral("Designer") : QString());
        // Some are overdue a touch, which adds to their score.
        if (id % 4 == 0) {
            c.cadenceDays = 30;
            // With a target of 30 days, ids divisible by 8 were touched 90 days ago and are
            // overdue. The other multiples of 4 were touched 3 days ago and become overdue only if
            // time moves on.
            network.historyByContact[id] = { touch(id, id % 8 == 0 ? 90 : 3) };
        }
        network.contacts.append(c);
        // The marks must carry the kind of the list under test, or they would apply to the other
        // list. The project needs an id, since it is read here without a check.
        const QString key = ProjectFit::makeKey(
            invitations ? ProjectFit::Kind::invite : ProjectFit::Kind::ask, *project.id, id);
        // Ids 1, 51, 101 and so on are picked; 2, 62, 122 and so on are done. The first group is
        // odd and the second even, so nobody falls in both.
        if (id % 50 == 1)
            markIdea(network, key, IdeaMark::State::picked);
        else if (id % 60 == 2)
            markIdea(network, key, IdeaMark::State::done);
    }
    network.projects = { project };
    return network;
}

} // namespace

class TestProjectFits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Traces one full score: 10 for the "media" tag that answers the podcast, 4 each for "audio"
    // and "editor" in the role, and 4 because 120 days exceed the target of 90, which makes 22.
    // "sponsor" matches nothing. A project that is not an event has no entry at all among the
    // invitations.
    void podcastExample()
    {
        Network network;
        Contact editor
            = person(42, QStringLiteral("Ana"), { QStringLiteral("media") }, QStringLiteral("Audio editor"));
        editor.cadenceDays = 90;
        network.contacts = { editor };
        network.historyByContact[42] = { touch(42, 120) };
        network.projects
            = { project(7, QStringLiteral("Launch podcast"), QStringLiteral("audio editor and sponsor")) };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        const auto fits = ideas.fits.value(7);
        QCOMPARE(fits.size(), 1);
        QCOMPARE(fits.first().key(), QStringLiteral("ask:7:42"));
        QCOMPARE(fits.first().score, 22);
        QCOMPARE(fits.first().reasons(),
            (QStringList {
                "tagged media, for the podcast", "mentions audio, editor", "no touch in 120 days" }));
        QVERIFY(ideas.asked.value(7).isEmpty());
        QVERIFY(!ideas.invites.contains(7));
    }

    // A pass's score: ten for a tag the need names, four for each role word, three for each
    // note word while fewer than three words have matched.
    void scores_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("need");
        QTest::addColumn<int>("score");
        // All four words are in the notes, but only the first three count: 3 times 3 is 9.
        QTest::newRow("three note words count")
            << QStringList() << QString() << "harbor willow copper lantern"
            << "harbor willow copper lantern" << 9;
        // The need names "lantern" last. Three note words have matched by then, yet a role word
        // still counts: 9 plus 4 is 13.
        QTest::newRow("a role word after three note words") << QStringList() << "Lantern"
                                                            << "harbor willow copper"
                                                            << "harbor willow copper lantern" << 13;
        // The same words with "lantern" first: 4 for the role word, then 3 for "harbor" and 3 for
        // "willow". That makes three matches, so "copper" adds nothing and the total is 10. The
        // order of the words in the need therefore changes the score.
        QTest::newRow("a role word counts among the three") << QStringList() << "Lantern"
                                                            << "harbor willow copper"
                                                            << "lantern harbor willow copper" << 10;
        QTest::newRow("a tag") << QStringList { "media" } << QString() << QString() << "a podcast" << 10;
        // The tag answers "podcast" for 10 and the role matches "editor" for 4.
        QTest::newRow("a tag and a role word")
            << QStringList { "media" } << "Editor" << QString() << "a podcast editor" << 14;
    }

    void scores()
    {
        QFETCH(QStringList, tags);
        QFETCH(QString, role);
        QFETCH(QString, notes);
        QFETCH(QString, need);
        QFETCH(int, score);
        Network network;
        // The second person has nothing in common with the need, so the expected list of one entry
        // also shows that people without points are left out.
        network.contacts = { person(1, "Fits", tags, role, notes), person(2, "Other") };
        network.projects = { project(3, "Plan", need) };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(fitsText(ideas.fits.value(3)), QStringList { "ask:3:1=" + QString::number(score) });
    }

    // A fit's record is the person as the run read them, made when the fit is read: editing one
    // fit's copy leaves the other fit and the list as they were.
    void fitsShareTheirRecords()
    {
        Network network;
        network.contacts = { person(
            42, QStringLiteral("Ana"), { QStringLiteral("media") }, QStringLiteral("Audio editor")) };
        network.projects = { project(7, QStringLiteral("Launch podcast"), QStringLiteral("audio editor")),
            project(8, QStringLiteral("Radio show"), QStringLiteral("audio editor")) };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(ideas.fits.value(7).size(), 1);
        QCOMPARE(ideas.fits.value(8).size(), 1);
        // One fit is constant and the other is changed below, so the test can tell a private copy
        // from a change that reaches the shared record.
        const ProjectFit first = ideas.fits.value(7).first();
        ProjectFit second = ideas.fits.value(8).first();
        QVERIFY(first.contact == second.contact);
        QCOMPARE(first.contact->firstName, QStringLiteral("Ana"));

        second.contact.edit().firstName = QStringLiteral("Anna");
        QCOMPARE(first.contact->firstName, QStringLiteral("Ana"));
        QCOMPARE(second.contact->firstName, QStringLiteral("Anna"));
        // Reading the list again must give the person under the old name, both as a whole fit and
        // through the contact alone.
        QCOMPARE(ideas.fits.value(8).first().contact->firstName, QStringLiteral("Ana"));
        QCOMPARE(ideas.fits.value(8).contact(0).firstName, QStringLiteral("Ana"));
        QVERIFY(!(first.contact == second.contact));
        second.contact.edit().firstName = QStringLiteral("Ana");
        QVERIFY(first.contact == second.contact); // equal records, held apart
    }

    // The kept runs are checked against fresh ones by comparing lists: two runs' lists hold their
    // fits in tables of their own, so they must compare by the fits they write out.
    void listsCompareByTheirFits_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("equal");
        QTest::newRow("nothing") << QString() << true;
        // Ana was last touched 30 days ago with a target of 7. A day later her score is unchanged
        // and only the day count in her reason moves from 30 to 31, which must be enough to make
        // the lists differ.
        QTest::newRow("a day later, still overdue by more") << QStringLiteral("day") << false;
        // Swapping "podcast" for "radio" in her notes still gives one note word worth 3 points, so
        // only the word named in the reason changes.
        QTest::newRow("another word mentioned") << QStringLiteral("notes") << false;
        QTest::newRow("another name") << QStringLiteral("name") << false;
        QTest::newRow("picked") << QStringLiteral("picked") << false;
    }

    void listsCompareByTheirFits()
    {
        QFETCH(QString, change);
        QFETCH(bool, equal);
        Network network;
        Contact ana = person(1, "Ana", { "media" }, "Audio editor", "podcast");
        ana.cadenceDays = 7;
        network.contacts = { ana, person(2, "Bo", { "media" }, "Audio editor", "radio") };
        network.historyByContact[1] = { touch(1, 30) };
        network.projects = { project(7, "Launch", "an audio editor for the podcast and the radio") };
        const Ideas before = IdeaEngine::ideas(network, now);
        QDateTime at = now;
        if (change == QLatin1String("day"))
            at = now.addDays(1);
        else if (change == QLatin1String("notes"))
            network.contacts[0].notes = QStringLiteral("radio");
        else if (change == QLatin1String("name"))
            network.contacts[0].firstName = QStringLiteral("Anna");
        else if (change == QLatin1String("picked"))
            markIdea(network, QStringLiteral("ask:7:2"), IdeaMark::State::picked);
        const Ideas after = IdeaEngine::ideas(network, at);
        // The same people fit either way: only what each fit says differs.
        QCOMPARE(before.fits.value(7).size(), 2);
        QCOMPARE(after.fits.value(7).size(), 2);
        // The lists and their written-out forms must give the same answer, or the quick comparison
        // could not stand in for the full one.
        QCOMPARE(after.fits.value(7) == before.fits.value(7), equal);
        QCOMPARE(after.fits.value(7).written() == before.fits.value(7).written(), equal);
    }

    // A fit keeps only its person and score; what a row shows of it (its reasons' codes, what the
    // moment adds, whether the user picked them) is read again when the fit is read. Read back,
    // each is what the run decided, in the run that found the fit and in a later one that kept
    // it while reading only someone else again, a day on.
    // A run keeps only each list's best fits and the count of all; what lies past them is worked
    // out when read, and a person's fits are read from their digest: every way of reading a list
    // gives the same fits in the same order as reading each person alone.
    void manyFitsKeepTheirBest_data()
    {
        QTest::addColumn<bool>("event");
        QTest::addColumn<bool>("invitations");
        // In the second row the event's invitations are worked out too, and those people are taken
        // out of the asks, so the list under test holds the designers who are not also invited.
        QTest::newRow("a project") << false << false;
        QTest::newRow("an event's asks, without the invited") << true << false;
        QTest::newRow("an event's invitations") << true << true;
    }

    void manyFitsKeepTheirBest()
    {
        QFETCH(bool, event);
        QFETCH(bool, invitations);
        // The local variable has the same name as the helper function and hides it even within its
        // own initializer, so the call has to be qualified.
        const Project project = event
            ? ::tst_projectfits::project(2, "Supper", "a designer", true, "founders")
            : ::tst_projectfits::project(1, "Brand", "a designer founder");
        const Network network = manyFitting(project, invitations);
        const Ideas ideas = IdeaEngine::ideas(network, now);
        const FitList list = (invitations ? ideas.invites : ideas.fits).value(*project.id);
        // If the list were no longer than the kept part, nothing would be worked out past it and
        // the comparisons below would miss that case.
        QVERIFY(list.size() > ProjectFits::bestKept);
        QCOMPARE(qsizetype(list.best().size()), ProjectFits::bestKept);

        // Each person read alone, in the list's order: picked first, then by score, then by id.
        QList<ProjectFit> alone;
        for (const Contact &contact : std::as_const(network.contacts)) {
            // A person fits a project once or not at all, and asking whether the list contains
            // them must agree with what reading them returns.
            const QList<ProjectFit> mine = list.fitsOf(*contact.id);
            QVERIFY(mine.size() <= 1);
            QCOMPARE(list.contains(*contact.id), !mine.isEmpty());
            alone += mine;
            // A person's page reads the help they could give.
            if (!invitations)
                QCOMPARE(ideas.forContact(contact.id).fits, mine);
        }
        // The contacts were added in rising id order, so a stable sort leaves equal fits ordered
        // by id. An unstable one could shuffle ties and make the comparison with the list fail.
        std::stable_sort(alone.begin(), alone.end(), [](const ProjectFit &a, const ProjectFit &b) {
            if (a.picked != b.picked)
                return a.picked;
            return a.score > b.score;
        });
        QCOMPARE(list.size(), alone.size());
        QCOMPARE(list.written(), alone);
        // Asking for only the first few must give the same rows as cutting the full list.
        QCOMPARE(list.written(5), alone.first(5));
        // Every seventh row is looked up, which reaches rows past the kept ones without checking
        // each.
        for (qsizetype index = 0; index < alone.size(); index += 7)
            QCOMPARE(list.indexOf(*alone.at(index).contact->id), index);
        QCOMPARE(list.picked(),
            qsizetype(std::count_if(
                alone.cbegin(), alone.cend(), [](const ProjectFit &fit) { return fit.picked; })));
        // Makes sure the count above compared real picks and not zero with zero.
        QVERIFY(list.picked() > 0);
        // A list made from plain fits has no run behind it, yet must equal the one the run
        // produced.
        QVERIFY(list == FitList(alone));
        const Ideas again = IdeaEngine::ideas(network, now);
        QVERIFY((invitations ? again.invites : again.fits).value(*project.id) == list);
    }

    // A run after a change places the people read again among the best the last run kept, and
    // reads everyone again when too few of those are left to know the first rows; either way it
    // finds what a run from nothing finds.
    void keptBestAfterChanges_data()
    {
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("days");
        QTest::newRow("one of the best loses their tags") << 1 << 0;
        // Taking the tags from all but ten of the kept people leaves too few rows to rely on.
        QTest::newRow("most of the best lose their tags") << int(ProjectFits::bestKept - 10) << 0;
        // Nobody is edited here, but time alone changes scores: someone touched 3 days ago is at
        // 63 days after this, past the target of 30.
        QTest::newRow("two months pass") << 0 << 60;
    }

    void keptBestAfterChanges()
    {
        QFETCH(int, changed);
        QFETCH(int, days);
        for (const bool invitations : { false, true }) {
            Network network = manyFitting(project(2, "Supper", "a designer", true, "founders"), invitations);
            DigestCache cache;
            // The cache has to live through both runs, because the second one builds on what this
            // one stored in it.
            const Ideas first = IdeaEngine::ideas(network, now, 20, &cache);
            const FitList &list = invitations ? first.invites.value(2) : first.fits.value(2);
            QVERIFY(list.size() > ProjectFits::bestKept);
            for (qsizetype index = 0; index < changed; ++index) {
                // The rows come from the first run's list and not from the network being edited,
                // so clearing tags does not move the later indexes.
                const qint64 id = *list.contact(index).id;
                for (Contact &contact : network.contacts) {
                    if (contact.id == id)
                        contact.tags.clear();
                }
            }
            const QDateTime at = now.addDays(days);
            const Ideas kept = IdeaEngine::ideas(network, at, 20, &cache);
            // No cache is passed, so this run starts from nothing and serves as the yardstick. It
            // also leaves the count read on the next line to the cached run.
            const Ideas fresh = IdeaEngine::ideas(network, at, 20);
            // Digests are made again only for people whose record changed. When only time has
            // passed, none is made.
            QCOMPARE(cache.lastMade() > 0, changed > 0);
            // Both kinds of list are compared on each pass, since a change to one person can move
            // people between invitations and asks.
            for (const auto &[mine, theirs] :
                { std::pair { &kept.fits, &fresh.fits }, std::pair { &kept.invites, &fresh.invites } }) {
                QCOMPARE(mine->value(2).size(), theirs->value(2).size());
                QCOMPARE(mine->value(2).written(), theirs->value(2).written());
                QVERIFY(mine->value(2) == theirs->value(2));
            }
            // The result has to differ from the first run's list, otherwise the test would pass
            // even if the change had no effect.
            QVERIFY(!((invitations ? kept.invites : kept.fits).value(2) == list));
        }
    }

    void readBackAsDecided_data()
    {
        QTest::addColumn<Contact>("helper");
        QTest::addColumn<int>("touchedDaysAgo"); // -1: never touched
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QList<quint32>>("codeKinds"); // each code's kind: 0 tagged, 1 by work, 2 mentions
        QTest::addColumn<int>("score");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<int>("scoreLater");
        QTest::addColumn<QStringList>("reasonsLater");
        // Three ways to fit the same need: by tag for 10 points; by a role that answers it for 7,
        // plus 4 for each role word it names; and by words alone, 4 for "sponsor" in the role and
        // 3 for "audio" in the notes.
        const Contact tagged = person(1, "Ana", { "media" });
        const Contact byWork = person(1, "Ana", {}, "Audio editor");
        const Contact mentions = person(1, "Ana", {}, "Sponsor", "audio");
        Contact overdue = tagged;
        overdue.cadenceDays = 30;
        Contact never = tagged;
        never.cadenceDays = 5;
        const QList<quint32> tag { 0 };
        QTest::newRow("tagged") << tagged << 3 << false << tag << 10
                                << QStringList { "tagged media, for the podcast" } << 10
                                << QStringList { "tagged media, for the podcast" };
        const QStringList work { "Audio editor, for the podcast", "mentions audio, editor" };
        // 7 for the work plus 4 each for "audio" and "editor" is 15. The three codes stand for two
        // reasons, because the mentioned words are joined into one line.
        QTest::newRow("by their work")
            << byWork << 3 << false << QList<quint32> { 1, 2, 2 } << 15 << work << 15 << work;
        QTest::newRow("mentions") << mentions << 3 << false << QList<quint32> { 2, 2 } << 7
                                  << QStringList { "mentions audio, sponsor" } << 7
                                  << QStringList { "mentions audio, sponsor" };
        QTest::newRow("overdue") << overdue << 45 << false << tag << 14
                                 << QStringList { "tagged media, for the podcast", "no touch in 45 days" }
                                 << 14
                                 << QStringList { "tagged media, for the podcast", "no touch in 46 days" };
        // On day 30 the target is reached but not passed, so the score stays at 10. One day later
        // it gains 4 and a reason, although this person's record was not read again.
        QTest::newRow("overdue from the next day")
            << overdue << 30 << false << tag << 10 << QStringList { "tagged media, for the podcast" } << 14
            << QStringList { "tagged media, for the podcast", "no touch in 31 days" };
        QTest::newRow("never contacted")
            << never << -1 << false << tag << 14
            << QStringList { "tagged media, for the podcast", "never contacted since meeting" } << 14
            << QStringList { "tagged media, for the podcast", "never contacted since meeting" };
        // A pick alone keeps someone in the list: there are no points and no codes, and the reason
        // comes from the mark.
        QTest::newRow("picked") << person(1, "Ana") << 3 << true << QList<quint32> {} << 0
                                << QStringList { "you added them" } << 0 << QStringList { "you added them" };
        QTest::newRow("picked and tagged")
            << tagged << 3 << true << tag << 10
            << QStringList { "you added them", "tagged media, for the podcast" } << 10
            << QStringList { "you added them", "tagged media, for the podcast" };
    }

    void readBackAsDecided()
    {
        QFETCH(Contact, helper);
        QFETCH(int, touchedDaysAgo);
        QFETCH(bool, picked);
        QFETCH(QList<quint32>, codeKinds);
        QFETCH(int, score);
        QFETCH(QStringList, reasons);
        QFETCH(int, scoreLater);
        QFETCH(QStringList, reasonsLater);
        Network network;
        // Others who fit, before and after the helper, and one who is read again in the later run.
        network.contacts = { helper, person(2, "Bo", { "media" }, "Audio editor"),
            person(3, "Cy", {}, {}, "audio"), person(4, "Di", { "media" }) };
        if (touchedDaysAgo >= 0)
            network.historyByContact[1] = { touch(1, touchedDaysAgo) };
        network.projects = { project(7, "Launch podcast", "audio editor and sponsor") };
        if (picked)
            markIdea(network, "ask:7:1", IdeaMark::State::picked);
        // Run against both the first and the later result. It looks the helper up by id instead of
        // assuming a row, as the other people may stand before them.
        const auto check = [&](const Ideas &ideas, int expectedScore, const QStringList &expectedReasons) {
            const FitList fits = ideas.fits.value(7);
            const qsizetype at = fits.indexOf(1);
            QVERIFY(at >= 0);
            const ProjectFit fit = fits.at(at);
            QCOMPARE(fit.key(), QStringLiteral("ask:7:1"));
            // Only the second contact is edited later, so the helper's record has to match the
            // network in both runs.
            QCOMPARE(fit.contact.get(), network.contacts.first());
            QCOMPARE(fit.picked, picked);
            QCOMPARE(fit.score, expectedScore);
            QList<quint32> kinds;
            // The lowest two bits of a code hold its kind, so the mask leaves 0, 1 or 2 and drops
            // the rest of the code.
            for (const quint32 code : fit.why)
                kinds.append(code & 3);
            QCOMPARE(kinds, codeKinds);
            QCOMPARE(fit.reasons(), expectedReasons);
            // Read twice, and in the list written out, the same.
            QCOMPARE(fits.at(at), fit);
            QCOMPARE(fits.written().value(at), fit);
        };
        DigestCache cache;
        const Ideas first = IdeaEngine::ideas(network, now, 20, &cache);
        check(first, score, reasons);
        // A failed check inside the lambda returns from the lambda only. Without this test the
        // function would carry on with a result already known to be wrong.
        if (QTest::currentTestFailed())
            return;
        const FitList firstFits = first.fits.value(7);
        // Written out before the second run, so that the end of the test can tell whether the
        // first list was altered by it.
        const QList<ProjectFit> firstWritten = firstFits.written();

        // Only Bo's record changes, so exactly one digest is made again. The helper's fit is
        // carried over, and its days must still follow the new date.
        network.contacts[1].notes = QStringLiteral("Also hosts a radio show.");
        const QDateTime later = now.addDays(1);
        const Ideas kept = IdeaEngine::ideas(network, later, 20, &cache);
        QCOMPARE(cache.lastMade(), 1);
        check(kept, scoreLater, reasonsLater);
        if (QTest::currentTestFailed())
            return;
        const Ideas fresh = IdeaEngine::ideas(network, later, 20);
        QCOMPARE(kept.fits.value(7).written(), fresh.fits.value(7).written());
        QVERIFY(kept.fits.value(7) == fresh.fits.value(7));
        // The list the first run handed out still reads as it did.
        QCOMPARE(firstFits.written(), firstWritten);
    }

    // Someone who is looking for investors themselves is no help in finding them.
    void aNeedIsNoHelp()
    {
        Network network;
        // Both people mention investors. For the first the word stands in what he is looking for,
        // for the second in her role, and only the second may be suggested.
        network.contacts = { person(1, QStringLiteral("Łukasz"), {}, QStringLiteral("Founder"),
                                 QStringLiteral("Looking for investors for his climate app")),
            person(2, QStringLiteral("Ada"), {}, QStringLiteral("Angel investor"),
                QStringLiteral("Invests in climate")) };
        network.projects = { project(7, QStringLiteral("raising a seed round for my climate app"),
            QStringLiteral("investors and angels")) };
        const FitList fits = IdeaEngine::ideas(network, now).fits.value(7);
        QCOMPARE(fits.size(), 1);
        QCOMPARE(fits.first().key(), QStringLiteral("ask:7:2"));
    }

    // Fixes the lowest score that gets someone listed. Two note words give 6 and are not enough,
    // while a role that answers the need gives 7 and is. The third person's tag has nothing to do
    // with the need and earns nothing.
    void threshold()
    {
        Network network;
        network.contacts = { person(1, "Six", {}, {}, "journalist photographer"),
            person(2, "Seven", {}, "Reporter"), person(3, "Tagged", { "investor" }, {}, {}) };
        network.projects = { project(1, "Story", "a journalist and photographer") };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(fitsText(ideas.fits.value(1)), QStringList { "ask:1:2=7" });
        QCOMPARE(ideas.fits.value(1).first().reasons(), QStringList { "Reporter, for the journalist" });
    }

    void marks()
    {
        Network network;
        network.contacts
            = { person(1, "Picked"), person(2, "Dismissed", { "design" }), person(3, "Done", { "design" }),
                  person(4, "Open", { "design" }), person(5, "Asked", { "design" }) };
        network.projects = { project(3, "Brand", "a designer") };
        // Each state has its own effect: a pick stays in the list even at 0 points and moves to
        // the front, while dismissed, done and asked each take the person out.
        markIdea(network, "ask:3:1", IdeaMark::State::picked);
        markIdea(network, "ask:3:2", IdeaMark::State::dismissed);
        markIdea(network, "ask:3:3", IdeaMark::State::done);
        markIdea(network, "ask:3:5", IdeaMark::State::asked);
        // Keys that read as the same numbers but are not the fit's own key mark nothing.
        markIdea(network, "ask:3:04", IdeaMark::State::dismissed);
        markIdea(network, "ask:3: 4", IdeaMark::State::dismissed);
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(fitsText(ideas.fits.value(3)), (QStringList { "ask:3:1=0*", "ask:3:4=10" }));
        QCOMPARE(ideas.fits.value(3).first().reasons(), QStringList { "you added them" });
        // Only the mark "done" puts someone among those asked. The person marked "asked" is in
        // neither list.
        QCOMPARE(ideas.asked.value(3).size(), 1);
        QCOMPARE(ideas.asked.value(3).first().firstName, QStringLiteral("Done"));
    }

    void events()
    {
        Network network;
        network.contacts = { person(1, "Both", { "design", "founder" }), person(2, "Helper", { "design" }),
            person(3, "Guest", { "founder" }), person(4, "PickedBoth", { "design", "founder" }),
            person(5, "NotInvited", { "founder" }) };
        // Need empty: the ask pass reads the name and a space, never the audience.
        network.projects = { project(9, "Design dinner", "", true, "founders"),
            project(10, "Meetup", "a designer", true, "founders") };
        // This pick keeps the person among the asks even though they are also on the invitation
        // list. The first person fits both as well, has no pick, and is shown as an invitation
        // only.
        markIdea(network, "ask:10:4", IdeaMark::State::picked);
        // A finished invitation moves the guest out of the open invitations and into the invited
        // list.
        markIdea(network, "invite:10:3", IdeaMark::State::done);
        markIdea(network, "invite:9:5", IdeaMark::State::dismissed);
        markIdea(network, "invite:10:5", IdeaMark::State::dismissed);
        const Ideas ideas = IdeaEngine::ideas(network, now);
        // Invitations read the name and the audience. "Design" and "founders" give 20 to those
        // with both tags and 10 to those with one, with ties in id order.
        QCOMPARE(fitsText(ideas.invites.value(9)),
            (QStringList { "invite:9:1=20", "invite:9:4=20", "invite:9:2=10", "invite:9:3=10" }));
        // Everyone the name finds is invited already; a founder who is not
        // invited stays out because the audience is not read for help.
        QCOMPARE(fitsText(ideas.fits.value(9)), QStringList {});
        // The need "a designer" is not read for invitations: the helper tagged only "design" is
        // missing, and those with both tags get 10, not 20.
        QCOMPARE(fitsText(ideas.invites.value(10)), (QStringList { "invite:10:1=10", "invite:10:4=10" }));
        QCOMPARE(fitsText(ideas.fits.value(10)), (QStringList { "ask:10:4=10*", "ask:10:2=10" }));
        QCOMPARE(ideas.invited.value(10).size(), 1);
        QVERIFY(ideas.asked.value(10).isEmpty());
    }

    // While the network holds only sample people, they are suggested for real projects too. As
    // soon as one real person is added, even one who fits nothing, the sample person is kept to
    // sample projects.
    void samplePeople()
    {
        Network network;
        Contact sample = person(1, "Sample", { "design" });
        sample.isSample = true;
        network.contacts = { sample };
        Project sampleProject = project(2, "Sample brand", "a designer");
        sampleProject.isSample = true;
        network.projects = { project(1, "Brand", "a designer"), sampleProject };
        Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(fitsText(ideas.fits.value(1)), QStringList { "ask:1:1=10" });
        QCOMPARE(fitsText(ideas.fits.value(2)), QStringList { "ask:2:1=10" });
        network.contacts.append(person(2, "Real"));
        ideas = IdeaEngine::ideas(network, now);
        QVERIFY(ideas.fits.value(1).isEmpty());
        QCOMPARE(fitsText(ideas.fits.value(2)), QStringList { "ask:2:1=10" });
    }

    void stayInTouchPoints_data()
    {
        QTest::addColumn<qint64>("cadence");
        QTest::addColumn<int>("touchedDaysAgo"); // -1: never touched
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no target") << qint64(0) << 400 << 10 << "";
        // Exactly 30 days is still within the target and adds nothing; day 31 adds 4 to the tag's
        // 10.
        QTest::newRow("days equal target") << qint64(30) << 30 << 10 << "";
        QTest::newRow("past target") << qint64(30) << 31 << 14 << "no touch in 31 days";
        QTest::newRow("never touched") << qint64(5) << -1 << 14 << "never contacted since meeting";
    }

    void stayInTouchPoints()
    {
        QFETCH(qint64, cadence);
        QFETCH(int, touchedDaysAgo);
        QFETCH(int, score);
        QFETCH(QString, reason);
        Network network;
        Contact helper = person(1, "Ana", { "design" });
        helper.cadenceDays = cadence;
        network.contacts = { helper };
        if (touchedDaysAgo >= 0)
            network.historyByContact[1] = { touch(1, touchedDaysAgo) };
        network.projects = { project(1, "Brand", "a designer") };
        const auto fit = IdeaEngine::ideas(network, now).fits.value(1).value(0);
        QCOMPARE(fit.score, score);
        // The first reason is the tag, so a reason about silence exists only when there is more
        // than one, and it comes last.
        QCOMPARE(fit.reasons().size() > 1 ? fit.reasons().last() : QString(), reason);
    }

    // The reason explains a tag only where the need uses another word for it. "seed" needs the
    // added explanation, while "investors" is just the tag in the plural and would repeat it.
    void tagReasonForTheTerm()
    {
        Network network;
        network.contacts = { person(1, "Ana", { "investor" }) };
        network.projects = { project(1, "Round", "seed"), project(2, "Round", "investors") };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(ideas.fits.value(1).first().reasons(), QStringList { "tagged investor, for the seed" });
        QCOMPARE(ideas.fits.value(2).first().reasons(), QStringList { "tagged investor" });
    }

    // The person would fit both projects by tag, so the empty results come from the projects: one
    // is done, and the other has no id to file a list under. The maps must hold no key at all, not
    // a key with an empty list.
    void doneAndUnsavedProjectsHaveNoEntry()
    {
        Network network;
        network.contacts = { person(1, "Ana", { "design" }) };
        Project done = project(1, "Brand", "a designer");
        done.status = Project::Status::done;
        Project unsaved = project(2, "Brand", "a designer");
        unsaved.id.reset();
        network.projects = { done, unsaved };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QVERIFY(ideas.fits.isEmpty() && ideas.asked.isEmpty() && ideas.invites.isEmpty()
            && ideas.invited.isEmpty());
    }
};

VELKA_TEST_GUILESS_MAIN(TestProjectFits)
} // namespace tst_projectfits
#include "tst_projectfits.moc"
