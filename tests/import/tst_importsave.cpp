/*
 * Runs contact imports against the store that EncryptedStore sets up and checks what the stored
 * network holds afterwards. Every test starts with a fresh store under a fixed clock, then builds
 * people by hand or turns a fixture into a Plan with plan(). import() sends them through
 * importContacts, waits for the write and for the snapshot, and only then can stored() and
 * network() show the result. Matching a row to a stored person is checked on plain lists, apart
 * from the stored data. The last two tests call importContacts directly, because they need the
 * unfinished future or the exception that import() would hide from them.
 */
#include "import/contactimport.h"
#include "import/importgate.h"
#include "import/importtext.h"
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/jobchangeidea.h"
#include "platform/clock.h"
#include "store/db/databaseerror.h"
#include "store/network.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <functional>

namespace tst_importsave {

using ContactImport::JobUpdate;
using ContactImport::Options;
using ContactImport::Summary;

// The fixed clock starts here, so creation times, touch clocks and the dates of job changes can be
// compared exactly instead of within a tolerance.
const QDateTime importTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC);

// A fixture that can't be read comes back as an empty string. The test then fails on its count of
// people, not in here.
QString fixture(const QString &name)
{
    return readImportText(QUrl::fromLocalFile(QStringLiteral(VELKA_FIXTURES "/import/") + name))
        .value_or(QString());
}

// Starts from ParsedRow's empty contact and not from a default Contact, then sets the names. Tests
// fill in further fields themselves.
Contact person(const QString &first, const QString &last = QString())
{
    Contact contact = ParsedRow::emptyContact();
    contact.firstName = first;
    contact.lastName = last;
    return contact;
}

// What the import sheet hands to the import for a text: the people no stored person matches, and
// the new jobs of the people who are matched.
struct Plan
{
    QList<Contact> people;
    // Holds the id of the stored person with the company and role that isJobChange settled on, not
    // the text of the row.
    QList<JobUpdate> jobs;
};

// Compares the rows with the network as it is at the call. The index is built once and rows are
// not added to it, so two rows for the same newcomer would both land in people. To see the effect
// of an import, call it again with the new network.
Plan plan(const QString &text, const Network &network)
{
    Plan plan;
    const ContactImport::StoredIndex index = ContactImport::storedIndex(network.contacts);
    for (const ParsedRow &row : ContactImport::parse(text)) {
        const std::optional<qint64> match = ContactImport::storedMatch(row.contact, index);
        if (!match) {
            plan.people.append(row.contact);
            continue;
        }
        const std::optional<Contact> stored = network.contact(match);
        if (!stored)
            continue;
        // A copy of the stored person with just the company and role of the row put in, so that
        // the job is the one thing in which the two can differ for isJobChange.
        Contact candidate = *stored;
        candidate.company = row.contact.company;
        candidate.role = row.contact.role;
        if (const std::optional<NewWork> work = isJobChange(*stored, candidate))
            plan.jobs.append(JobUpdate { *match, work->company, work->role });
    }
    return plan;
}

class TestImportSave : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EncryptedStore> m_fixture;
    // Made before the store and released after it, so that the store spends its whole life under
    // the fixed time.
    std::unique_ptr<FixedClock> m_clock;

    Store &store() { return *m_fixture->store; }
    // Refers to the store's current snapshot. A test that compares before and after has to copy it
    // first, as failedImportWritesNothing does.
    const Network &network() { return *m_fixture->store->network(); }

    // Runs one import to its end. The summary comes from the write, but the checks that follow
    // read the snapshot, so it has to catch up before this returns. A late snapshot gives just a
    // warning, as QVERIFY leaves with a bare return and can't stand in a function with a result.
    Summary import(
        const QList<Contact> &people, const Options &options = {}, const QList<JobUpdate> &jobs = {})
    {
        const Summary summary = await(ContactImport::importContacts(store(), people, options, jobs));
        if (!m_fixture->catchUp())
            qWarning("The snapshot did not catch up");
        return summary;
    }

    // An unknown id gives a default contact, so a check fails on the differing value and no empty
    // optional is dereferenced.
    Contact stored(qint64 id) { return network().contact(id).value_or(Contact()); }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<FixedClock>(importTime);
        m_fixture = std::make_unique<EncryptedStore>();
        // When a check in init() fails, Qt Test skips the test function, so nothing runs on a
        // store that did not load.
        QVERIFY(m_fixture->loaded());
    }

    void cleanup()
    {
        m_fixture.reset();
        m_clock.reset();
    }

    void stagger_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cadence");
        QTest::addColumn<QList<int>>("days"); // touch clock of each row, days after the import; -1 for none
        // A single person has nobody to be spread against, so no touch clock is expected in spite
        // of the target of 90 days.
        QTest::newRow("one row") << 1 << 90 << QList<int> { -1 };
        QTest::newRow("three rows") << 3 << 90 << QList<int> { 0, 1, 2 };
        // The expected day is the row number modulo half the target. Half of 3 in whole days is 1,
        // so both rows fall on day 0.
        QTest::newRow("two rows, target of three days") << 2 << 3 << QList<int> { 0, 0 };
        // Half of 1 in whole days is 0, which can't be a divisor. Both rows are still expected on
        // day 0.
        QTest::newRow("two rows, target of one day") << 2 << 1 << QList<int> { 0, 0 };
        QTest::newRow("no target") << 3 << 0 << QList<int> { -1, -1, -1 };
        QList<int> hundred;
        // Half of 90 is 45: row 44 starts 44 days after the import, row 45 is back on day 0 and
        // row 99 lands on day 9.
        for (int p = 0; p < 100; ++p)
            hundred.append(p % 45);
        QTest::newRow("a hundred rows") << 100 << 90 << hundred;
    }

    void stagger()
    {
        QFETCH(int, rows);
        QFETCH(int, cadence);
        QFETCH(QList<int>, days);
        QList<Contact> people;
        for (int i = 0; i < rows; ++i)
            people.append(person(QStringLiteral("P%1").arg(i)));
        // The three values are, in order, whether tags are suggested, the target in days and
        // whether the sample network is replaced.
        const Summary summary = import(people, Options { false, cadence, false });
        // Has to come before the loop: QCOMPARE leaves the test on a difference, so at(p) below
        // stays inside the list.
        QCOMPARE(summary.ids.size(), rows);
        for (int p = 0; p < rows; ++p) {
            const Contact saved = stored(summary.ids.at(p));
            QCOMPARE(saved.firstName, QStringLiteral("P%1").arg(p));
            QCOMPARE(saved.cadenceDays, cadence);
            QCOMPARE(saved.createdAt, importTime);
            QVERIFY(!saved.isSample);
            // Turns the -1 of the data table into "no touch clock"; 0 is a real value and means
            // the moment of the import itself.
            const std::optional<QDateTime> expected
                = days.at(p) < 0 ? std::nullopt : std::optional<QDateTime>(importTime.addDays(days.at(p)));
            QCOMPARE(saved.touchClockFrom, expected);
        }
    }

    // Many people are written many to a statement; each still gets the id of its own row, never the
    // id of a person removed before.
    void idsFollowTheRows()
    {
        // One person stays and a later one is removed, so the newest id handed out belongs to
        // nobody when the import begins. That is the id a careless choice of the next one would
        // give out again.
        m_fixture->add(person(QStringLiteral("Kept")));
        const Contact removed = m_fixture->add(person(QStringLiteral("Removed")));
        await(store().removeContact(*removed.id));
        QVERIFY(m_fixture->catchUp());

        QList<Contact> people;
        for (int i = 0; i < 1100; ++i)
            people.append(person(QStringLiteral("P%1").arg(i)));
        const Summary summary = import(people, Options { false, 0, false });
        QCOMPARE(summary.ids.size(), people.size());
        // Strictly greater: an id taken over from the removed person would be equal here.
        QVERIFY(summary.ids.first() > *removed.id);
        // The one on top is the person kept from before the import.
        QCOMPARE(network().contacts.size(), people.size() + 1);
        // Looks each id up by its position. Ids that were all valid but listed in another order
        // than the rows would fail here.
        for (qsizetype i = 0; i < summary.ids.size(); ++i)
            QCOMPARE(stored(summary.ids.at(i)).firstName, QStringLiteral("P%1").arg(i));
    }

    // Four imports run one after another on the same store, so the counts build on each other: the
    // sample people stay through the first two, go with the third, and the fourth finds none.
    void sampleNetwork()
    {
        await(store().loadSampleNetwork());
        QVERIFY(m_fixture->catchUp());
        QCOMPARE(network().sampleCount(), 8);

        // Without rows nothing goes, even when asked.
        QCOMPARE(import({}, Options { true, 90, true }), Summary());
        QCOMPARE(network().sampleCount(), 8);

        // Kept when not asked.
        Summary kept = import({ person(QStringLiteral("Ann")) }, Options { false, 90, false });
        QVERIFY(!kept.replacedSample);
        QCOMPARE(network().sampleCount(), 8);

        const Summary replaced = import({ person(QStringLiteral("Bob")) }, Options { false, 90, true });
        QVERIFY(replaced.replacedSample);
        QCOMPARE(network().sampleCount(), 0);
        // Ann from the import before and Bob from this one. Removing the sample leaves real people
        // alone, including those imported while it was still there.
        QCOMPARE(network().contacts.size(), 2);
        // The test made no projects or profile changes of its own, so whatever the sample brought
        // has to be gone with its people.
        QVERIFY(network().projects.isEmpty());
        QVERIFY(network().profileChanges.isEmpty());

        // No sample left: nothing to remove.
        QVERIFY(!import({ person(QStringLiteral("Cy")) }, Options { false, 90, true }).replacedSample);
    }

    void tagsAndWebsites()
    {
        Contact tagged = person(QStringLiteral("Ann"));
        tagged.role = QStringLiteral("Product designer");
        // Both spellings have to end as one stored tag, without the leading space and in lower
        // case.
        tagged.tags = { QStringLiteral(" Design"), QStringLiteral("design") };
        tagged.email = QStringLiteral("  ann@northwind.studio ");
        Contact withSite = person(QStringLiteral("Bob"));
        withSite.email = QStringLiteral("bob@brightline.dev");
        // A link of his own, so the domain of his e-mail must not add a second one.
        withSite.links = { QStringLiteral("https://bob.example.net") };
        Contact freeMail = person(QStringLiteral("Cy"));
        freeMail.email = QStringLiteral("cy@gmail.com");

        const Summary summary = import({ tagged, withSite, freeMail }, Options { true, 90, false });
        // Just the first row counts. The second has a link already, and the third has its address
        // at a free mail service, whose domain says nothing about a company.
        QCOMPARE(summary.websitesFromEmail, 1);
        const Contact ann = stored(summary.ids.at(0));
        QCOMPARE(ann.tags, QStringList { "design" });
        QCOMPARE(ann.email, QStringLiteral("ann@northwind.studio"));
        QCOMPARE(ann.links, QStringList { "https://northwind.studio" });
        QCOMPARE(stored(summary.ids.at(1)).links, QStringList { "https://bob.example.net" });
        QVERIFY(stored(summary.ids.at(2)).links.isEmpty());

        // Without suggestions only the row's own tags are kept.
        Contact plain = person(QStringLiteral("Dee"));
        // A role much like the one above, to show that it brings no tag once suggestions are off.
        plain.role = QStringLiteral("Designer");
        QVERIFY(stored(import({ plain }, Options { false, 90, false }).ids.first()).tags.isEmpty());
    }

    void eventCircles()
    {
        Contact already = person(QStringLiteral("Old"));
        // Someone stored earlier without a circle, who gets one when the import brings others from
        // the same event.
        already.metEvent = QStringLiteral("Startup Weekend");
        already = m_fixture->add(already);
        Contact lone = person(QStringLiteral("Lone"));
        // An event nobody else shares. One person makes no circle, which the loop at the end
        // checks.
        lone.metEvent = QStringLiteral("Design Conf");
        m_fixture->add(lone);

        Contact first = person(QStringLiteral("New"));
        // Lower case and two spaces, yet it counts as the same event. The circle is still named
        // "Startup Weekend".
        first.metEvent = QStringLiteral("startup  weekend");
        Contact second = person(QStringLiteral("Newer"));
        second.metEvent = QStringLiteral("Startup Weekend");
        const Summary summary = import({ first, second }, Options { false, 90, false });
        QCOMPARE(summary.eventCircles, QStringList { "Startup Weekend" });
        QCOMPARE(stored(*already.id).circles, QStringList { "Startup Weekend" });
        for (qint64 id : summary.ids)
            QCOMPARE(stored(id).circles, QStringList { "Startup Weekend" });
        for (const Contact &c : network().contacts) {
            if (c.firstName == QLatin1String("Lone"))
                QVERIFY(c.circles.isEmpty());
        }
    }

    void storedMatch_data()
    {
        QTest::addColumn<QList<Contact>>("storedPeople");
        QTest::addColumn<Contact>("imported");
        QTest::addColumn<int>("match"); // index into storedPeople, -1 for none

        // Builds a contact from an id and a change. Stored people have ids from 1 upwards while
        // the match column holds a list index, so an expected 0 stands for the person with id 1.
        const auto with = [](qint64 id, std::function<void(Contact &)> change) {
            Contact c = person(QString());
            c.id = id;
            change(c);
            return c;
        };
        QTest::newRow("e-mail with mailto and spaces")
            << QList<Contact> { with(1, [](Contact &c) { c.email = QStringLiteral("ann@lee.dev"); }) }
            << with(0, [](Contact &c) { c.email = QStringLiteral("  MAILTO:Ann@Lee.dev "); }) << 0;
        // Eleven digits with the country code against ten without it. The last ten are equal, and
        // the punctuation doesn't count.
        QTest::newRow("phone by its last ten digits")
            << QList<Contact> { with(1, [](Contact &c) { c.phone = QStringLiteral("+1 (555) 010-2030"); }) }
            << with(0, [](Contact &c) { c.phone = QStringLiteral("555.010.2030"); }) << 0;
        // The two are the same text, but five digits are too few to tell people apart.
        QTest::newRow("short phone never matches")
            << QList<Contact> { with(1, [](Contact &c) { c.phone = QStringLiteral("555 01"); }) }
            << with(0, [](Contact &c) { c.phone = QStringLiteral("555 01"); }) << -1;
        QTest::newRow("profile link in other forms")
            << QList<Contact> { with(
                   1, [](Contact &c) { c.links = { QStringLiteral("https://twitter.com/Ann/") }; }) }
            << with(0, [](Contact &c) { c.links = { QStringLiteral("http://www.x.com/ann") }; }) << 0;
        QTest::newRow("mobile host") << QList<Contact> {
            with(1, [](Contact &c) { c.links = { QStringLiteral("https://linkedin.com/in/ann") }; })
        } << with(0, [](Contact &c) {
            c.links = { QStringLiteral("https://m.LinkedIn.com/in/ann//") };
        }) << 0;
        QTest::newRow("a company website alone names nobody") << QList<Contact> { with(1, [](Contact &c) {
            c.firstName = QStringLiteral("Alice");
            c.lastName = QStringLiteral("Smith");
            c.links = { QStringLiteral("https://www.ibm.com") };
        }) } << with(0, [](Contact &c) {
            c.firstName = QStringLiteral("Bob");
            c.lastName = QStringLiteral("Jones");
            c.links = { QStringLiteral("http://www.ibm.com/") };
        }) << -1;
        // The same website and the same name are enough together, even though the event is known
        // on the stored side alone.
        QTest::newRow("a website with the name") << QList<Contact> { with(1, [](Contact &c) {
            c.firstName = QStringLiteral("Alice");
            c.lastName = QStringLiteral("Smith");
            c.metEvent = QStringLiteral("Expo");
            c.links = { QStringLiteral("https://alice.example.org") };
        }) } << with(0, [](Contact &c) {
            c.firstName = QStringLiteral("alice");
            c.lastName = QStringLiteral("Smith");
            c.links = { QStringLiteral("http://alice.example.org/") };
        }) << 0;
        // Three stored people carry the link, so it can't decide between them and the row counts
        // as new.
        QTest::newRow("a profile two people share names nobody") << QList<Contact> {
            with(1, [](Contact &c) { c.links = { QStringLiteral("https://github.com/acme") }; }),
            with(2, [](Contact &c) { c.links = { QStringLiteral("https://github.com/acme") }; }),
            with(3, [](Contact &c) { c.links = { QStringLiteral("https://github.com/acme") }; })
        } << with(0, [](Contact &c) {
            c.links = { QStringLiteral("https://github.com/acme") };
        }) << -1;
        QTest::newRow("name with event and date") << QList<Contact> { with(1, [](Contact &c) {
            c.firstName = QStringLiteral("Ann");
            c.lastName = QStringLiteral("Lee");
            c.metEvent = QStringLiteral("Expo");
            c.metDate = QStringLiteral("2022");
        }) } << with(0, [](Contact &c) {
            c.firstName = QStringLiteral(" ann ");
            c.lastName = QStringLiteral("LEE");
            c.metEvent = QStringLiteral("expo");
            c.metDate = QStringLiteral("2022 ");
        }) << 0;
        QTest::newRow("other met date is another person") << QList<Contact> { with(1, [](Contact &c) {
            c.firstName = QStringLiteral("Ann");
            c.metDate = QStringLiteral("2022");
        }) } << with(0, [](Contact &c) {
            c.firstName = QStringLiteral("Ann");
            c.metDate = QStringLiteral("2023");
        }) << -1;
        QTest::newRow("no name, no name match")
            << QList<Contact> { with(1, [](Contact &c) { c.metEvent = QStringLiteral("Expo"); }) }
            << with(0, [](Contact &c) { c.metEvent = QStringLiteral("Expo"); }) << -1;
        // Unlike a shared profile link, a shared address does pick someone: the person later in
        // the list, at index 1.
        QTest::newRow("the later of two with one address")
            << QList<Contact> { with(1, [](Contact &c) { c.email = QStringLiteral("a@b.dev"); }),
                   with(2, [](Contact &c) { c.email = QStringLiteral("a@b.dev"); }) }
            << with(0, [](Contact &c) { c.email = QStringLiteral("a@b.dev"); }) << 1;
        // The phone points to the first person and the e-mail to the second. The e-mail wins.
        QTest::newRow("e-mail before phone") << QList<Contact> {
            with(1, [](Contact &c) { c.phone = QStringLiteral("555 010 2030"); }),
            with(2, [](Contact &c) { c.email = QStringLiteral("a@b.dev"); })
        } << with(0, [](Contact &c) {
            c.phone = QStringLiteral("555 010 2030");
            c.email = QStringLiteral("a@b.dev");
        }) << 1;
        QTest::newRow("sample people are not matched") << QList<Contact> { with(1, [](Contact &c) {
            c.email = QStringLiteral("a@b.dev");
            c.isSample = true;
        }) } << with(0, [](Contact &c) {
            c.email = QStringLiteral("a@b.dev");
        }) << -1;
    }

    void storedMatch()
    {
        QFETCH(QList<Contact>, storedPeople);
        QFETCH(Contact, imported);
        QFETCH(int, match);
        const std::optional<qint64> id
            = ContactImport::storedMatch(imported, ContactImport::storedIndex(storedPeople));
        // The stored id is an optional too, so "nobody" and a found id can be compared as the same
        // type.
        QCOMPARE(id, match < 0 ? std::nullopt : storedPeople.at(match).id);
    }

    void jobUpdates_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("newCompany");
        QTest::addColumn<QString>("newRole");
        QTest::newRow("new company") << QStringLiteral("Lumen Labs") << QStringLiteral("Manager") << true
                                     << QStringLiteral("Lumen Labs") << QStringLiteral("Manager");
        QTest::newRow("only the letter case")
            << QStringLiteral("BRIGHTLINE") << QStringLiteral("staff engineer") << false << QString()
            << QString();
        QTest::newRow("company suffix")
            << QStringLiteral("Brightline Inc.") << QStringLiteral("Staff Engineer") << false << QString()
            << QString();
        // An empty company in the update means "not given": the stored one is kept and also
        // recorded as the new company.
        QTest::newRow("new title, same company")
            << QString() << QStringLiteral("Principal Engineer") << true << QStringLiteral("Brightline")
            << QStringLiteral("Principal Engineer");
        QTest::newRow("nothing imported") << QString() << QString() << false << QString() << QString();
    }

    void jobUpdates()
    {
        QFETCH(QString, company);
        QFETCH(QString, role);
        QFETCH(bool, changed);
        // The stored job that every row of the data table is measured against.
        Contact theo = person(QStringLiteral("Theo"));
        theo.company = QStringLiteral("Brightline");
        theo.role = QStringLiteral("Staff Engineer");
        theo = m_fixture->add(theo);

        const Summary summary = import({}, Options(), { JobUpdate { *theo.id, company, role } });
        QCOMPARE(summary.jobChanges, changed ? 1 : 0);
        QCOMPARE(network().profileChanges.size(), changed ? 1 : 0);
        if (changed) {
            const ProfileChange change = network().profileChanges.first();
            QCOMPARE(change.contactId, *theo.id);
            QCOMPARE(change.oldCompany, QStringLiteral("Brightline"));
            QCOMPARE(change.oldRole, QStringLiteral("Staff Engineer"));
            QTEST(change.newCompany, "newCompany");
            QTEST(change.newRole, "newRole");
            QCOMPARE(change.date, importTime);
            QTEST(stored(*theo.id).company, "newCompany");
            QTEST(stored(*theo.id).role, "newRole");
        } else {
            // Compares the whole contact, so an update that is no change may not touch any other
            // field either.
            QCOMPARE(stored(*theo.id), theo);
        }
    }

    void jobUpdatesSkipSampleAndMissingPeople()
    {
        await(store().loadSampleNetwork());
        QVERIFY(m_fixture->catchUp());
        const Contact sample = network().contacts.first();
        // Two updates with nobody to apply to: one names a sample person, the other an id that
        // isn't stored. Both are passed over without failing the import.
        const Summary summary = import({}, Options(),
            { JobUpdate { *sample.id, QStringLiteral("Elsewhere"), QStringLiteral("Boss") },
                JobUpdate { 999999, QStringLiteral("Elsewhere"), QStringLiteral("Boss") } });
        QCOMPARE(summary.jobChanges, 0);
        QCOMPARE(stored(*sample.id), sample);
    }

    // The same export imported twice adds nobody the second time; a later export with a new job
    // records the change, which the Keep Warm board then offers as a job-change idea.
    void reimportingLinkedIn()
    {
        const Plan first = plan(fixture(QStringLiteral("linkedin-connections.csv")), network());
        QCOMPARE(first.people.size(), 4);
        QCOMPARE(import(first.people).ids.size(), 4);
        QCOMPARE(network().contacts.size(), 4);

        const Plan again = plan(fixture(QStringLiteral("linkedin-connections.csv")), network());
        QVERIFY(again.people.isEmpty());
        QVERIFY(again.jobs.isEmpty());
        // With both lists empty the import has nothing to do, and its summary equals a default
        // one.
        QCOMPARE(import(again.people, Options(), again.jobs), Summary());
        QCOMPARE(network().contacts.size(), 4);
        QVERIFY(JobChangeIdea::all(network(), Clock::now()).isEmpty());

        // Seven days in seconds, so that the job change gets a later date than the first import.
        m_clock->advanceSeconds(7 * 86400);
        const Plan changed = plan(fixture(QStringLiteral("linkedin-connections-changed.csv")), network());
        QCOMPARE(changed.people.size(), 1);
        QCOMPARE(changed.people.first().firstName, QStringLiteral("Jonas"));
        QCOMPARE(changed.jobs.size(), 1);
        const Summary summary = import(changed.people, Options(), changed.jobs);
        QCOMPARE(summary.ids.size(), 1);
        QCOMPARE(summary.jobChanges, 1);

        const QList<JobChangeIdea> ideas = JobChangeIdea::all(network(), Clock::now());
        QCOMPARE(ideas.size(), 1);
        QCOMPARE(ideas.first().contact.firstName, QStringLiteral("Theo"));
        QCOMPARE(ideas.first().change.oldCompany, QStringLiteral("Brightline"));
        QCOMPARE(ideas.first().change.newCompany, QStringLiteral("Lumen Labs"));
        QCOMPARE(ideas.first().change.newRole, QStringLiteral("Engineering Manager"));
        // The Keep Warm board lists it under new jobs.
        const KeepWarmBoard board = assembleKeepWarmBoard(network(), Ideas(), {}, {}, false, Clock::now());
        QCOMPARE(board.jobChanges.size(), 1);
        QCOMPARE(board.jobChanges.first().contact.id, ideas.first().contact.id);
    }

    // While one import is being written a second is refused at once and writes nothing; once the
    // first is done the next goes through.
    void oneImportAtATime()
    {
        // The writer is held up, so the first import is surely still waiting to be written.
        QSemaphore hold;
        // Occupies the store's writer until the semaphore is released. The first import queues up
        // behind it and keeps the gate closed in the meantime.
        QFuture<void> blocker = store().write<void>([&hold](db::Connection &) { hold.acquire(); });
        // Covers the checks that may leave the test early. Without it the writer would go on
        // waiting for a semaphore that is about to be destroyed.
        auto letGo = qScopeGuard([&hold] { hold.release(); });
        QList<Contact> many;
        for (int i = 0; i < 300; ++i)
            many.append(person(QStringLiteral("P%1").arg(i)));
        // Not awaited here: the writer is blocked, so waiting would never end.
        QFuture<Summary> first = ContactImport::importContacts(store(), many, Options(), {});
        QVERIFY(ImportGate::busy());
        QFuture<Summary> second
            = ContactImport::importContacts(store(), { person(QStringLiteral("Twice")) }, Options(), {});
        // The next line releases by hand, so the guard must not release a second time.
        letGo.dismiss();
        hold.release();
        await(blocker);
        // The refusal comes as a finished future that holds the exception, which waitForFinished()
        // throws again below.
        QVERIFY(second.isFinished());
        try {
            second.waitForFinished();
            QFAIL("The second import went through");
        } catch (const ImportGate::Busy &busy) {
            QCOMPARE(busy.sentence(),
                QStringLiteral("Another import is still being saved. Try again when it is done."));
        }
        QCOMPARE(await(first).ids.size(), 300);
        QVERIFY(!ImportGate::busy());
        QCOMPARE(import({ person(QStringLiteral("Next")) }).ids.size(), 1);
        QVERIFY(m_fixture->catchUp());
        QCOMPARE(network().contacts.size(), 301);
        for (const Contact &c : network().contacts)
            QVERIFY(c.firstName != QLatin1String("Twice"));
    }

    // An import whose write fails leaves nothing behind: no people, no sample removal, no jobs.
    void failedImportWritesNothing()
    {
        await(store().loadSampleNetwork());
        Contact theo = person(QStringLiteral("Theo"));
        theo.company = QStringLiteral("Brightline");
        theo.role = QStringLiteral("Engineer");
        theo = m_fixture->add(theo);
        // A copy, since network() will refer to a later snapshot after the attempt.
        const Network before = network();

        // Refuses the record of the job change while contacts can still be written. If the parts
        // of an import were stored separately, the new person would be left behind.
        m_fixture->refuse({ QStringLiteral("profileChange") });
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
            await(ContactImport::importContacts(store(), { person(QStringLiteral("Ann")) }, Options(),
                { JobUpdate { *theo.id, QStringLiteral("Lumen Labs"), QStringLiteral("Manager") } })));
        QVERIFY(m_fixture->catchUp());
        QCOMPARE(network().contacts, before.contacts);
        QCOMPARE(network().sampleCount(), 8);
        // A failed import lets the next one in.
        QVERIFY(!ImportGate::busy());
    }
};

VELKA_TEST_GUILESS_MAIN(TestImportSave)
} // namespace tst_importsave
#include "tst_importsave.moc"
