/*
 * Checks the snapshot that Network::fetch() reads from the database: how people are sorted, how
 * touches are grouped by contact, the order of each list and the tables held by key. Each test
 * writes records into a freshly migrated in-memory database, calls fetch() and compares the
 * result. Ids start at 1 in every test and follow the order of insertion, so the expected lists
 * are written as ids. Two tests don't depend on stored rows: the one for the empty database and
 * the one for contact lookup.
 */
#include "store/db/database.h"
#include "store/migrations.h"
#include "store/network.h"
#include "store/setting.h"
#include "support/testmain.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace tst_network {

namespace {

// A moment in April 2026 in UTC, at noon unless an hour is given. Tests can then name dates by day
// alone, and a larger day is always later.
QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2026, 4, day), QTime(hour, 0), Qt::UTC);
}

QStringList names(const QList<Contact> &contacts)
{
    QStringList list;
    for (const Contact &contact : contacts)
        list << contact.fullName();
    return list;
}

// A record without an id shows up as -1, which no row inserted by these tests has, so a missing id
// fails the comparison visibly.
template <class R> QList<qint64> ids(const QList<R> &records)
{
    QList<qint64> list;
    for (const R &record : records)
        list << record.id.value_or(-1);
    return list;
}

// The id stays empty until the record is inserted, or until a test sets it by hand.
Contact person(const QString &first, const QString &last = {}, bool isSample = false)
{
    Contact contact;
    contact.firstName = first;
    contact.lastName = last;
    contact.isSample = isSample;
    return contact;
}

} // namespace

class TestNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void anEmptyDatabaseGivesTheEmptySnapshot();
    void peopleInNameOrder();
    void historyAndObservedTouchesAreGrouped();
    void historyTiesKeepTheReadOrder();
    void historiesInAnyWrittenOrder_data();
    void historiesInAnyWrittenOrder();
    void listsInTheirOrders();
    void keyedTables();
    void contactLookup();
    void readingTwiceGivesEqualSnapshots();
    void anUnreadableRowFailsTheWholeFetch();

private:
    // The whole snapshot is read inside one read() call, so its parts are taken through the same
    // connection.
    Network fetch()
    {
        return m_queue->read<Network>([](db::Connection &c) { return Network::fetch(c); });
    }
    // All statements of one callback run in a single write() call, so a test can set up its data
    // in one go.
    void write(const std::function<void(db::Connection &)> &fn) { m_queue->write<void>(fn); }

    std::shared_ptr<db::DatabaseQueue> m_queue;
};

// Qt Test calls init() before every test function and again for every data row. The new database
// is why the tests can count on the first contact having id 1.
void TestNetwork::init()
{
    m_queue = db::DatabaseQueue::inMemory();
    schemaMigrator().migrate(*m_queue);
}

void TestNetwork::anEmptyDatabaseGivesTheEmptySnapshot()
{
    const Network network = fetch();
    // A default-constructed Network is the reference, so reading empty tables must add nothing,
    // not even an empty entry.
    QVERIFY(network == Network());
    QCOMPARE(network.sampleCount(), 0);
    QVERIFY(!network.contact(1));
    // An absent id is a valid question with no one as the answer.
    QVERIFY(!network.contact(std::nullopt));
}

void TestNetwork::peopleInNameOrder()
{
    // Inserted in mixed order, with equal names, a person with only a last name and one with no
    // name. The loop takes copies because insert() needs a record it can modify.
    write([](db::Connection &c) {
        for (Contact contact :
            { person("Item", "10"), person("item", "2", true), person("Bea"), person("", "Adams"),
                person("", ""), person("bea", "", true), person("Ärzte"), person("Zed") })
            Table<Contact>::insert(c, contact);
    });
    const Network network = fetch();
    const QStringList sorted = names(network.contacts);
    // Digits by value; letter case ignored; equal names keep the read order.
    QVERIFY(sorted.indexOf("item 2") < sorted.indexOf("Item 10"));
    // The person without a first name is sorted by the last name, Adams, and so comes before Bea.
    QVERIFY(sorted.indexOf("Adams") < sorted.indexOf("Bea"));
    // The two names are equal apart from case, so the one inserted first stays first.
    QVERIFY(sorted.indexOf("Bea") < sorted.indexOf("bea"));
    QVERIFY(sorted.indexOf("bea") < sorted.indexOf("Item 10"));
    // Sorted as a form of A. By plain character code Ä would come after Z.
    QVERIFY(sorted.indexOf("Ärzte") < sorted.indexOf("Bea"));
    QCOMPARE(sorted.last(), "Zed");
    // A person with neither name is shown by this placeholder.
    QVERIFY(sorted.contains("(no name)"));
    // Neither name comes before the other, which is how an ordering says that two are equal. If
    // both calls returned true the comparison could not be used for sorting.
    QVERIFY(!Contact::nameOrder(person("Bea"), person("bea")));
    QVERIFY(!Contact::nameOrder(person("bea"), person("Bea")));
    // Digits are compared as numbers, 2 before 10; as plain text "x10" would come first.
    QVERIFY(Contact::nameOrder(person("x2"), person("x10")));
    QCOMPARE(network.sampleCount(), 2);
}

void TestNetwork::historyAndObservedTouchesAreGrouped()
{
    write([](db::Connection &c) {
        Contact a = person("A");
        Table<Contact>::insert(c, a);
        Contact b = person("B");
        Table<Contact>::insert(c, b);
        Contact lonely = person("C");
        Table<Contact>::insert(c, lonely);
        // Pairs of contact and day, written out of date order: contact 1 gets days 3, 9 and 1,
        // contact 2 gets day 5, and contact 3 gets none.
        for (const auto &[contactId, day] :
            QList<std::pair<qint64, int>> { { 1, 3 }, { 2, 5 }, { 1, 9 }, { 1, 1 } }) {
            Interaction interaction;
            interaction.contactId = contactId;
            interaction.date = at(day);
            interaction.note = QString::number(day);
            Table<Interaction>::insert(c, interaction);
        }
        // Contact 1 can have two observed touches because the sources differ; the table allows one
        // per person and source.
        Table<ObservedTouch>::insert(c, ObservedTouch { 1, ObservedTouch::Source::messages, at(2) });
        Table<ObservedTouch>::insert(c, ObservedTouch { 1, ObservedTouch::Source::calendar, at(4) });
        Table<ObservedTouch>::insert(c, ObservedTouch { 2, ObservedTouch::Source::calendar, at(6) });
    });
    const Network network = fetch();
    QCOMPARE(network.historyByContact.size(), 2);
    // Someone without touches has no entry at all, rather than an entry with an empty list.
    QVERIFY(!network.historyByContact.contains(3));
    QList<QDateTime> dates;
    for (const Interaction &interaction : network.historyByContact.value(1))
        dates << interaction.date;
    // Newest first, although day 3 was written before day 9.
    QCOMPARE(dates, (QList<QDateTime> { at(9), at(3), at(1) }));
    QCOMPARE(network.historyByContact.value(2).size(), 1);
    QCOMPARE(network.observedByContact.size(), 2);
    QCOMPARE(network.observedByContact.value(1).size(), 2);
    QVERIFY(!network.observedByContact.contains(3));
}

void TestNetwork::historyTiesKeepTheReadOrder()
{
    // The history is sorted in memory: one millisecond decides, and entries
    // of the same instant keep ascending id, whoever they belong to.
    write([](db::Connection &c) {
        Contact a = person("A");
        Table<Contact>::insert(c, a);
        Contact b = person("B");
        Table<Contact>::insert(c, b);
        // The ids run from 1 to 7 in this order. For contact 1 they are 1, 3, 4, 5 and 7: id 5 is
        // one millisecond later than day 7 and leads, then 3 and 7 tie on day 7, then 1 and 4 on
        // day 5. Contact 2 has id 2 on day 5 and id 6 on day 4.
        const QList<std::pair<qint64, QDateTime>> entries { { 1, at(5) }, { 2, at(5) }, { 1, at(7) },
            { 1, at(5) }, { 1, at(7).addMSecs(1) }, { 2, at(4) }, { 1, at(7) } };
        for (const auto &[contactId, date] : entries) {
            Interaction interaction;
            interaction.contactId = contactId;
            interaction.date = date;
            Table<Interaction>::insert(c, interaction);
        }
    });
    const Network network = fetch();
    QCOMPARE(ids(network.historyByContact.value(1)), (QList<qint64> { 5, 3, 7, 1, 4 }));
    QCOMPARE(ids(network.historyByContact.value(2)), (QList<qint64> { 2, 6 }));
}

void TestNetwork::historiesInAnyWrittenOrder_data()
{
    // The first two rows give the sort input that is already ordered one way or the other; the
    // third gives it neither.
    QTest::addColumn<QString>("order");
    QTest::newRow("oldest first") << QStringLiteral("oldest first");
    QTest::newRow("newest first") << QStringLiteral("newest first");
    QTest::newRow("shuffled, many ties") << QStringLiteral("shuffled");
}

void TestNetwork::historiesInAnyWrittenOrder()
{
    // Touches written in one order or another, spread over three people:
    // each history comes out newest first, ties in ascending id, as a
    // stable sort of the rows in id order puts them.
    QFETCH(QString, order);
    // The fixed seed yields the same numbers on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    QList<Interaction> written;
    write([&](db::Connection &c) {
        for (const char *first : { "A", "B", "C" }) {
            Contact someone = person(QLatin1String(first));
            Table<Contact>::insert(c, someone);
        }
        for (int i = 0; i < 90; ++i) {
            Interaction touch;
            // The bound is exclusive, so this gives the ids 1 to 3 of the people inserted above.
            touch.contactId = 1 + random.bounded(3);
            // Integer division puts two touches on each minute: i = 0 and 1 fall on 12:00, 2 and 3
            // on 12:01. Even the ordered cases thus contain ties whenever both go to the same
            // person.
            if (order == QLatin1String("oldest first"))
                touch.date = at(1).addSecs(60 * (i / 2));
            else if (order == QLatin1String("newest first"))
                touch.date = at(28).addSecs(-60 * (i / 2));
            else
                touch.date = at(1 + random.bounded(4));
            Table<Interaction>::insert(c, touch);
            // Appended after the insert, which has filled in the id by then; the comparison below
            // needs it.
            written.append(touch);
        }
    });
    const Network network = fetch();
    for (qint64 contactId = 1; contactId <= 3; ++contactId) {
        QList<Interaction> expected;
        for (const Interaction &touch : std::as_const(written)) {
            if (touch.contactId == contactId)
                expected.append(touch);
        }
        // The touches were collected in ascending id, and a stable sort keeps that order among
        // equal dates. With std::sort the expected order of ties would be undefined.
        std::stable_sort(expected.begin(), expected.end(),
            [](const Interaction &a, const Interaction &b) { return a.date > b.date; });
        // The ids are compared first because a list of numbers shows a wrong order at once; the
        // second check then covers the remaining fields.
        QCOMPARE(ids(network.historyByContact.value(contactId)), ids(expected));
        QCOMPARE(network.historyByContact.value(contactId), expected);
    }
}

void TestNetwork::listsInTheirOrders()
{
    write([](db::Connection &c) {
        Contact contact = person("A");
        Table<Contact>::insert(c, contact);
        for (const int day : { 5, 2, 9 }) {
            Project project;
            project.name = QString::number(day);
            project.createdAt = at(day);
            Table<Project>::insert(c, project);
        }
        // The two records on day 7 are a tie in each of the three tables, and the expected lists
        // below show which way each one is broken.
        for (const int day : { 3, 7, 7 }) {
            ProfileChange change;
            change.contactId = 1;
            change.date = at(day);
            Table<ProfileChange>::insert(c, change);
            SavedFind find;
            find.savedAt = at(day);
            Table<SavedFind>::insert(c, find);
            Suggestion suggestion;
            suggestion.batch = "b";
            suggestion.createdAt = at(day);
            Table<Suggestion>::insert(c, suggestion);
        }
        for (const int day : { 8, 1, 1 }) {
            FeedSource source;
            // Feed addresses must be unique. The count of rows so far, 0, 1 and 2, makes each one
            // different.
            source.feedURL = "https://feed.example/" + QString::number(Table<FeedSource>::fetchCount(c));
            source.addedAt = at(day);
            Table<FeedSource>::insert(c, source);
        }
        // id 1: published day 5; id 2: no publication date, read day 6;
        // id 3: published day 4; id 4: published day 5 (ties with id 1).
        const QList<std::pair<std::optional<QDateTime>, QDateTime>> items { { at(5), at(10) },
            { std::nullopt, at(6) }, { at(4), at(10) }, { at(5), at(10) } };
        int n = 0;
        // Three items are fetched on day 10, later than any publication date, so an order based on
        // the fetch time alone would come out differently.
        for (const auto &[published, fetchedAt] : items) {
            FeedItem item;
            item.sourceId = 1;
            item.guid = QString::number(++n);
            item.published = published;
            item.fetchedAt = fetchedAt;
            Table<FeedItem>::insert(c, item);
        }
    });
    const Network network = fetch();
    QList<QString> projectNames;
    for (const Project &project : network.projects)
        projectNames << project.name;
    // Projects run from the oldest to the newest creation date.
    QCOMPARE(projectNames, (QList<QString> { "2", "5", "9" }));
    // Newest first, and on the same date the higher id first: 3 and 2 share day 7, and 1 is from
    // day 3. Saved finds follow the same rule.
    QCOMPARE(ids(network.profileChanges), (QList<qint64> { 3, 2, 1 }));
    QCOMPARE(ids(network.savedFinds), (QList<qint64> { 3, 2, 1 }));
    // Suggestions run the other way, oldest first with ties in ascending id.
    QCOMPARE(ids(network.suggestions), (QList<qint64> { 1, 2, 3 }));
    // Sources 2 and 3 were added on day 1 and source 1 on day 8, so the order is by date added,
    // then by id.
    QCOMPARE(ids(network.feedSources), (QList<qint64> { 2, 3, 1 }));
    // An item without a publication date is placed by its fetch time, so item 2 with day 6 leads.
    // Items 4 and 1 share day 5 and the higher id goes first; item 3 with day 4 is last.
    QCOMPARE(ids(network.feedItems), (QList<qint64> { 2, 4, 1, 3 }));
}

void TestNetwork::keyedTables()
{
    write([](db::Connection &c) {
        Contact contact = person("A");
        Table<Contact>::insert(c, contact);
        Interaction interaction;
        interaction.contactId = 1;
        interaction.kind = Interaction::Kind::sharedLink;
        Table<Interaction>::insert(c, interaction);
        // The outcome refers to interaction 1, so the contact and the interaction have to be
        // stored before it.
        Table<ShareOutcome>::insert(c, ShareOutcome { 1, ShareOutcome::Source::messages, at(1) });
        Table<IdeaMark>::insert(c, IdeaMark { "follow:1", IdeaMark::State::done, at(1) });
        Table<IdeaMark>::insert(c, IdeaMark { "intro:1-2", IdeaMark::State::asked, at(2) });
        // A setting stored as empty text must stay distinguishable from one that was never stored.
        Table<Setting>::insert(c, Setting { "empty", "" });
        Table<Setting>::insert(c, Setting { "shareTemplate", "Thought of you: {link}" });
        Table<NoteReading>::insert(c, NoteReading { "abc", {}, 2, true, at(3) });
    });
    const Network network = fetch();
    QCOMPARE(network.ideaMarks.size(), 2);
    QCOMPARE(network.ideaMarks.value("intro:1-2").state, IdeaMark::State::asked);
    QCOMPARE(network.settings.size(), 2);
    QVERIFY(network.settings.contains("empty"));
    // The fallback "absent" would be returned if the key were missing, so the empty result proves
    // that the stored value was read.
    QCOMPARE(network.settings.value("empty", "absent"), QString());
    QCOMPARE(network.settings.value("shareTemplate"), "Thought of you: {link}");
    QCOMPARE(network.noteReadings.value("abc").refused, true);
    // Outcomes are looked up by the id of the interaction, not of the contact.
    QCOMPARE(network.outcomes.value(1).source, ShareOutcome::Source::messages);
}

void TestNetwork::contactLookup()
{
    // Filled by hand without a database, since the lookup works on the list of contacts alone.
    Network network;
    network.contacts = { person("No id"), person("Ann") };
    network.contacts[1].id = 5;
    // The first contact has no id either. A lookup that simply compared the two optionals would
    // return that person here.
    QVERIFY(!network.contact(std::nullopt));
    QCOMPARE(network.contact(5)->firstName, "Ann");
    QVERIFY(!network.contact(6));
}

void TestNetwork::readingTwiceGivesEqualSnapshots()
{
    write([](db::Connection &c) {
        Contact contact = person("A");
        contact.tags = { "x" };
        Table<Contact>::insert(c, contact);
        Interaction interaction;
        interaction.contactId = 1;
        Table<Interaction>::insert(c, interaction);
        Table<IdeaMark>::insert(c, IdeaMark { "follow:1", IdeaMark::State::done, at(1) });
    });
    const Network first = fetch();
    const Network second = fetch();
    // Equality compares contents, so two separate reads of unchanged data are equal.
    QVERIFY(first == second);
    // Changes a single text field, to make sure that the comparison looks inside the records and
    // not only at their number or ids.
    write([](db::Connection &c) { c.execute("UPDATE contact SET notes = 'changed'"); });
    QVERIFY(!(fetch() == first));
}

void TestNetwork::anUnreadableRowFailsTheWholeFetch()
{
    write([](db::Connection &c) {
        Contact contact = person("A");
        Table<Contact>::insert(c, contact);
        // Written as plain SQL to get a value past the record type. The column accepts any text,
        // but 'Text' with a capital is not a kind that can be decoded.
        c.execute("INSERT INTO suggestion (batch, kind, date, createdAt) VALUES ('b', 'Text', "
                  "'2026-04-01 00:00:00.000', '2026-04-01 00:00:00.000')");
    });
    // One bad row makes the whole fetch throw. The valid contact is not returned as a partial
    // snapshot, in which the missing suggestion would go unnoticed.
    QVERIFY_THROWS_EXCEPTION(db::DecodingError, fetch());
}

VELKA_TEST_GUILESS_MAIN(TestNetwork)
} // namespace tst_network
#include "tst_network.moc"
