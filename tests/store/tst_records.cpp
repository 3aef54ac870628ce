/*
 * Checks how records are written to the database and read back: the stored forms of dates, lists
 * and enumerations, the refusal of malformed values, and what insert, update, save, upsert and
 * delete do to rows. Tests that need a database make their own in memory and migrate it first, so
 * ids start at 1 and no test sees another's rows. Records go in through Table, and several tests
 * also read the raw columns with SQL, because a mistake made alike in writing and reading would
 * survive a round trip. Defaults taken from the present time are pinned by a FixedClock, which
 * must be made before the record.
 */
#include "store/contact.h"
#include "store/db/database.h"
#include "store/feeditem.h"
#include "store/feedsource.h"
#include "store/ideamark.h"
#include "store/interaction.h"
#include "store/migrations.h"
#include "store/notereading.h"
#include "store/observedtouch.h"
#include "store/profilechange.h"
#include "store/project.h"
#include "store/savedfind.h"
#include "store/setting.h"
#include "store/shareoutcome.h"
#include "store/suggestion.h"
#include "support/testmain.h"

#include <QSet>
#include <QTest>
#include <QTimeZone>

namespace tst_records {

namespace {

// An instant in March 2026 at 14:05:09 UTC, with the milliseconds given: at(5, 125) is stored as
// "2026-03-05 14:05:09.125". The day must be 1 to 31, or the date is invalid.
const QDateTime at(int day, int ms = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(14, 5, 9, ms), Qt::UTC);
}

// A migrated in-memory database for one test. Its methods run a closure or a statement on the
// queue and hand the result back by value, so nothing returned depends on the connection.
class Database
{
public:
    Database()
        : queue(db::DatabaseQueue::inMemory())
    {
        // A new in-memory database has no tables, so the migrations must run before anything else
        // touches it.
        schemaMigrator().migrate(*queue);
    }

    // Callers have to name T, as in write<Contact>, because it can't be deduced from a lambda
    // through std::function.
    template <class T> T write(std::function<T(db::Connection &)> fn)
    {
        return queue->write<T>(std::move(fn));
    }
    void execute(const QString &sql, const db::Arguments &args = {})
    {
        queue->write<void>([&](db::Connection &c) { c.execute(sql, args); });
    }
    // The result is dereferenced without a check, so the statement must yield at least one row.
    db::Row row(const QString &sql, const db::Arguments &args = {})
    {
        return queue->read<db::Row>([&](db::Connection &c) { return *c.fetchOne(sql, args); });
    }
    // Decoding happens inside the call, so a DecodingError comes out of all() itself, which
    // strictDecoding relies on.
    template <class R> QList<R> all(const QString &sql)
    {
        return queue->read<QList<R>>([&](db::Connection &c) { return c.fetchAll<R>(sql); });
    }

    // Open to the tests so that one read can look at many tables.
    std::shared_ptr<db::DatabaseQueue> queue;
};

// The values differ from the defaults, such as 30 days against 90 and a sample flag that is set,
// so a column lost on the way shows in a comparison. The id is left empty for insert to assign,
// and two calls give equal contacts, which the equality test needs.
Contact someone()
{
    Contact contact;
    contact.firstName = "Ines";
    contact.lastName = "Barros";
    contact.phone = "+351 21 000 0000";
    contact.email = "ines@example.org";
    contact.company = "Azulejo Labs";
    contact.role = "Founder";
    contact.city = "Lisbon";
    contact.metEvent = "Web Summit";
    contact.metDate = "Nov 2024";
    contact.metContext = "coffee queue";
    contact.notes = "Looking for a CTO; café owner";
    contact.tags = { "founder", "design" };
    contact.circles = { "Lisbon crew" };
    contact.links = { "https://www.linkedin.com/in/ines-barros/" };
    contact.cadenceDays = 30;
    // The milliseconds are not zero, so a stored form cut to whole seconds would break the round
    // trip.
    contact.createdAt = at(1, 250);
    contact.isSample = true;
    contact.touchClockFrom = at(2, 1);
    return contact;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankContactRoundTrip();
    void everyRecordRoundTrips();
    void listsAndDatesAreStoredInTheirForms();
    void noteReadingFacts();
    // A slot ending in _data supplies the rows for the slot of the same name, which Qt Test then
    // runs once for each row.
    void enumerationsReadOnlyTheirStoredValues_data();
    void enumerationsReadOnlyTheirStoredValues();
    void strictDecoding_data();
    void strictDecoding();
    void rowIdsAndKeys();
    void keysOfTheWrongLengthAreRefused();
    void constraintViolationsChangeNothing();
    void updateOfChosenColumns();
    void equalityAndHashing();
    void newValuesTakeTheirDefaults();
};

void TestRecords::blankContactRoundTrip()
{
    // The clock must be set before the contact is made, because createdAt is taken at
    // construction.
    const FixedClock clock(at(5, 125));
    Contact contact;
    QVERIFY(!contact.id);
    QCOMPARE(contact.cadenceDays, 90);
    QCOMPARE(contact.createdAt, at(5, 125));
    QVERIFY(!contact.touchClockFrom);

    Database database;
    // insert writes the new id into the record it is given, so a copy goes in and comes back with
    // its id.
    const Contact stored = database.write<Contact>([&](db::Connection &c) {
        Contact copy = contact;
        Table<Contact>::insert(c, copy);
        return copy;
    });
    QCOMPARE(stored.id, std::optional<qint64>(1));

    const db::Row row = database.row("SELECT * FROM contact");
    // Blank texts are stored as empty text. A NULL would not read back, as strictDecoding shows
    // for firstName.
    for (const char *text : { "firstName", "lastName", "phone", "email", "company", "role", "city",
             "metEvent", "metDate", "metContext", "notes" })
        QCOMPARE(row.text(QString::fromLatin1(text)), QString());
    // An empty list is stored as an empty JSON array, since a NULL list is refused on reading.
    QCOMPARE(row.text(u"tags"), "[]");
    QCOMPARE(row.text(u"circles"), "[]");
    QCOMPARE(row.text(u"links"), "[]");
    QCOMPARE(row.integer(u"cadenceDays"), 90);
    QCOMPARE(row.integer(u"isSample"), 0);
    // Only a date that may be missing is stored as NULL.
    QVERIFY(row.isNull(u"touchClockFrom"));
    QCOMPARE(row.text(u"createdAt"), "2026-03-05 14:05:09.125");

    const QList<Contact> read = database.all<Contact>("SELECT * FROM contact");
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first(), stored);
}

void TestRecords::everyRecordRoundTrips()
{
    Database database;
    Contact contact = someone();
    // The contact id is 0 for now; the write below sets it once inserting the contact has produced
    // one.
    Interaction interaction { std::nullopt, 0, at(3), Interaction::Kind::sharedLink, "sent the article",
        "https://example.org/a?b=c", "Shortcuts" };
    Project project { std::nullopt, "Team dinner", "a venue", Project::Status::done, at(4), true, true,
        "founders" };
    Suggestion suggestion;
    suggestion.batch = "batch-1";
    suggestion.source = "Meeting notes";
    suggestion.about = "Standup";
    suggestion.firstName = "Ines";
    suggestion.kind = Interaction::Kind::meeting;
    suggestion.date = at(6);
    suggestion.note = "talked roadmap";
    suggestion.role = "CEO";
    suggestion.addTags = { "ai", "climate/energy" };
    suggestion.excerpt = "…Ines said…";
    suggestion.createdAt = at(7);
    FeedSource source { std::nullopt, "https://blog.example/feed.xml", "https://blog.example/", "Blog", at(8),
        at(9), "timed out" };
    SavedFind find { std::nullopt, "A great read", "https://x.example/p/1", at(10) };
    ProfileChange change { std::nullopt, 0, "Old Co", "Engineer", "New Co", "Lead", at(11) };
    // This record is found by its text hash, which the caller supplies, so no id comes back from
    // the insert.
    NoteReading reading { "0123456789abcdef01234567",
        { { NoteReading::Kind::lookingFor, "a co-founder" }, { NoteReading::Kind::canOffer, "intros" } }, 3,
        true, at(12) };
    IdeaMark mark { "intro:1-2", IdeaMark::State::declined, at(13) };
    // An empty value has to come back as a setting that exists, not as a missing one.
    Setting setting { "sidebar.pinned", "" };

    // The order matters: the contact, the interaction and the feed source go in before the rows
    // that carry their ids.
    database.write<void>([&](db::Connection &c) {
        Table<Contact>::insert(c, contact);
        interaction.contactId = *contact.id;
        Table<Interaction>::insert(c, interaction);
        Table<Project>::insert(c, project);
        suggestion.contactId = contact.id;
        Table<Suggestion>::insert(c, suggestion);
        Table<FeedSource>::insert(c, source);
        // Made inside the closure because source.id is empty until the insert just above.
        FeedItem item { std::nullopt, *source.id, "guid-1", "Title", "Summary", "https://blog.example/1",
            at(14), at(15) };
        Table<FeedItem>::insert(c, item);
        Table<SavedFind>::insert(c, find);
        change.contactId = *contact.id;
        Table<ProfileChange>::insert(c, change);
        Table<NoteReading>::insert(c, reading);
        // An outcome is keyed by its interaction, and an observed touch by contact and source
        // together, so neither has an id of its own.
        Table<ShareOutcome>::insert(
            c, ShareOutcome { *interaction.id, ShareOutcome::Source::notReplied, at(16) });
        Table<ObservedTouch>::insert(
            c, ObservedTouch { *contact.id, ObservedTouch::Source::calendar, at(17) });
        Table<IdeaMark>::insert(c, mark);
        Table<Setting>::insert(c, setting);
    });

    database.queue->read<void>([&](db::Connection &c) {
        // fetchOne gives an optional, and an empty one is unequal to the record, so a missing row
        // fails here as well.
        QCOMPARE(Table<Contact>::fetchOne(c, *contact.id), contact);
        QCOMPARE(Table<Interaction>::fetchOne(c, *interaction.id), interaction);
        QCOMPARE(Table<Project>::fetchOne(c, *project.id), project);
        QCOMPARE(Table<Suggestion>::fetchOne(c, *suggestion.id), suggestion);
        QCOMPARE(Table<FeedSource>::fetchOne(c, *source.id), source);
        // The item existed only inside the write, so it is checked by its count and its published
        // date.
        QCOMPARE(Table<FeedItem>::fetchAll(c).size(), 1);
        QCOMPARE(Table<FeedItem>::fetchAll(c).first().published, std::optional<QDateTime>(at(14)));
        QCOMPARE(Table<SavedFind>::fetchOne(c, *find.id), find);
        QCOMPARE(Table<ProfileChange>::fetchOne(c, *change.id), change);
        QCOMPARE(Table<NoteReading>::fetchOne(c, reading.textHash), reading);
        QCOMPARE(Table<ShareOutcome>::fetchOne(c, *interaction.id)->source, ShareOutcome::Source::notReplied);
        QCOMPARE(
            Table<ObservedTouch>::fetchOne(c, *contact.id, ObservedTouch::Source::calendar)->date, at(17));
        // The same contact with another source finds nothing, which shows that the source is part
        // of the key.
        QVERIFY(!Table<ObservedTouch>::fetchOne(c, *contact.id, ObservedTouch::Source::messages));
        QCOMPARE(Table<IdeaMark>::fetchOne(c, "intro:1-2"), mark);
        QCOMPARE(Table<Setting>::fetchOne(c, "sidebar.pinned"), setting);
        QCOMPARE(Table<Setting>::fetchCount(c), 1);
    });

    // From here on the raw columns are checked, because a round trip passes with any form that
    // reads back as itself.
    const db::Row stored = database.row("SELECT * FROM shareOutcome");
    QCOMPARE(stored.text(u"source"), "notReplied");
    // The stored text need not be the enumerator's name: sharedLink is written with a hyphen, and
    // data already stored depends on that spelling.
    QCOMPARE(database.row("SELECT kind FROM interaction").text(u"kind"), "shared-link");
    QCOMPARE(database.row("SELECT kind FROM suggestion").text(u"kind"), "meeting");
    QCOMPARE(database.row("SELECT status, isSample, isEvent FROM project").text(u"status"), "done");
    QCOMPARE(database.row("SELECT isEvent FROM project").integer(u"isEvent"), 1);
    QCOMPARE(database.row("SELECT refused FROM noteReading").integer(u"refused"), 1);
    // The slash is escaped in the stored JSON. Both spellings decode to the same tag, so only the
    // raw column can show the difference.
    QCOMPARE(database.row("SELECT addTags FROM suggestion").text(u"addTags"), R"(["ai","climate\/energy"])");
}

void TestRecords::listsAndDatesAreStoredInTheirForms()
{
    Database database;
    Contact contact = someone();
    contact.links = { "https://a.example/x/y", "mailto:ünï@example.org" };
    contact.tags = {};
    // 19:35:09.250 at +05:30 is 14:05:09.250 in UTC.
    contact.createdAt = QDateTime(QDate(2026, 3, 1), QTime(19, 35, 9, 250), QTimeZone(19800));
    // Insert has to convert the local time to UTC; writing 19:35 as it stands would move the
    // instant by five and a half hours.
    database.write<void>([&](db::Connection &c) { Table<Contact>::insert(c, contact); });

    const db::Row row = database.row("SELECT links, tags, circles, createdAt, touchClockFrom FROM contact");
    QCOMPARE(
        row.text(u"links"), QString::fromUtf8(R"(["https:\/\/a.example\/x\/y","mailto:ünï@example.org"])"));
    QCOMPARE(row.text(u"tags"), "[]");
    QCOMPARE(row.text(u"circles"), R"(["Lisbon crew"])");
    QCOMPARE(row.text(u"createdAt"), "2026-03-01 14:05:09.250");
    QCOMPARE(row.text(u"touchClockFrom"), "2026-03-02 14:05:09.001");

    const Contact read = database.all<Contact>("SELECT * FROM contact").first();
    QCOMPARE(read.links, contact.links);
    QCOMPARE(read, contact); // the same instant, whatever the zone
    // Equality compares instants and can't tell zones apart, so the zone needs a check of its own.
    QCOMPARE(read.createdAt.timeSpec(), Qt::UTC);
}

void TestRecords::noteReadingFacts()
{
    const QList<NoteReading::Fact> facts { { NoteReading::Kind::lookingFor, "an A/B testing expert" },
        { NoteReading::Kind::underway, "moving to Porto" } };
    const QString json = NoteReading::encodeFacts(facts);
    // The text is compared exactly, so the order of the keys, the lack of spaces and the escaped
    // slash are all fixed by this.
    QCOMPARE(json,
        R"([{"kind":"lookingFor","phrase":"an A\/B testing expert"},)"
        R"({"kind":"underway","phrase":"moving to Porto"}])");
    QCOMPARE(NoteReading::decodeFacts(json), facts);
    QCOMPARE(NoteReading::encodeFacts({}), "[]");
    QCOMPARE(NoteReading::decodeFacts("[]"), QList<NoteReading::Fact> {});

    // One bad part refuses the whole list. In turn: an object without its array, a kind in the
    // wrong case, a missing phrase, a number as phrase, text where an object belongs, and text
    // that is not JSON.
    for (const QString &bad : QStringList { R"({"kind":"underway","phrase":"x"})",
             R"([{"kind":"Underway","phrase":"x"}])", R"([{"kind":"underway"}])",
             R"([{"kind":"underway","phrase":3}])", R"(["underway"])", "not json" })
        QVERIFY_THROWS_EXCEPTION(db::DecodingError, NoteReading::decodeFacts(bad));
}

void TestRecords::enumerationsReadOnlyTheirStoredValues_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("reads");
    // Selecting constants with no table lets any value reach the decoder without the schema's
    // constraints having a say; %1 takes the kind under test.
    const QString interaction
        = "SELECT 1 AS id, 1 AS contactId, '2026-03-01 00:00:00.000' AS date, '%1' AS kind, "
          "'' AS note, '' AS link, '' AS source";
    QTest::newRow("shared-link") << interaction.arg("shared-link") << true;
    // The name used in the code is not a stored value, so it must not be accepted as a second
    // spelling.
    QTest::newRow("case name sharedLink") << interaction.arg("sharedLink") << false;
    QTest::newRow("capital Text") << interaction.arg("Text") << false;
    QTest::newRow("empty kind") << interaction.arg("") << false;
    const QString outcome = "SELECT 1 AS interactionId, '%1' AS source, '2026-03-01 00:00:00.000' AS date";
    QTest::newRow("notReplied") << outcome.arg("notReplied") << true;
    QTest::newRow("notreplied") << outcome.arg("notreplied") << false;
}

void TestRecords::enumerationsReadOnlyTheirStoredValues()
{
    QFETCH(QString, sql);
    QFETCH(bool, reads);
    Database database;
    const db::Row row = database.row(sql);
    const auto decode = [&] {
        // Only the interaction rows have a kind column, so its presence tells which record to
        // decode.
        if (row.hasColumn(u"kind"))
            Interaction::decode(row);
        else
            ShareOutcome::decode(row);
    };
    // A good row passes simply by not throwing.
    if (reads)
        decode();
    else
        QVERIFY_THROWS_EXCEPTION(db::DecodingError, decode());
    QCOMPARE(Interaction::kindFromStoredValue("shared-link"), Interaction::Kind::sharedLink);
    // Adding a kind changes this count, so the test has to change along with the enumeration; the
    // next check fixes which kind comes first.
    QCOMPARE(Interaction::allKinds().size(), 7);
    QCOMPARE(Interaction::allKinds().first(), Interaction::Kind::sharedLink);
}

// Each row replaces one column of a good contact row.
void TestRecords::strictDecoding_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expression");
    // The expressions are pasted into the SQL as written, so NULL stands bare and texts bring
    // their own single quotes.
    QTest::newRow("NULL text") << "firstName"
                               << "NULL";
    QTest::newRow("NULL date") << "createdAt"
                               << "NULL";
    QTest::newRow("unparsable date") << "createdAt"
                                     << "'yesterday'";
    // The form is right but February 2026 has 28 days; the date must be refused and not rolled
    // over into March.
    QTest::newRow("impossible date") << "createdAt"
                                     << "'2026-02-30 10:00:00.000'";
    // An optional date may be NULL, but text that can't be read is still an error and must not
    // pass for a missing date.
    QTest::newRow("unparsable optional date") << "touchClockFrom"
                                              << "'soon'";
    QTest::newRow("NULL list") << "tags"
                               << "NULL";
    QTest::newRow("list that is not JSON") << "tags"
                                           << "'founder'";
    // This is valid JSON, but the elements must be texts and numbers are not converted.
    QTest::newRow("list of numbers") << "tags"
                                     << "'[1,2]'";
    QTest::newRow("object for a list") << "circles"
                                       << "'{\"a\":\"b\"}'";
    QTest::newRow("NULL integer") << "cadenceDays"
                                  << "NULL";
    // An empty expression leaves the column out of the SELECT altogether.
    QTest::newRow("missing column") << "links"
                                    << "";
}

void TestRecords::strictDecoding()
{
    QFETCH(QString, column);
    QFETCH(QString, expression);
    Database database;
    // A row must exist, because with none there would be nothing to decode and nothing to throw.
    // Being good itself, it leaves the replaced column as the sole cause of the error.
    database.write<void>([](db::Connection &c) {
        Contact contact = someone();
        Table<Contact>::insert(c, contact);
    });
    QStringList select;
    // Selects each column under its own name but swaps the tested one: for "NULL date" the list
    // has NULL AS "createdAt" in that column's place. The stored row is not touched, so the last
    // check can read it whole.
    for (const QString &name : Contact::columnNames()) {
        if (name != column)
            select << QStringLiteral("\"%1\"").arg(name);
        else if (!expression.isEmpty())
            select << QStringLiteral("%1 AS \"%2\"").arg(expression, name);
    }
    const QString sql = "SELECT " + select.join(", ") + " FROM contact";
    QVERIFY_THROWS_EXCEPTION(db::DecodingError, database.all<Contact>(sql));
    // The untouched row reads.
    QCOMPARE(database.all<Contact>("SELECT * FROM contact").size(), 1);
}

void TestRecords::rowIdsAndKeys()
{
    Database database;
    // The steps share one write and build on each other: rows 1, 42 and 7 are added in that order,
    // and the counts rely on it.
    database.write<void>([](db::Connection &c) {
        Contact first = someone();
        Table<Contact>::insert(c, first);
        QCOMPARE(first.id, std::optional<qint64>(1));

        // Putting a removed row back keeps its id.
        Contact putBack = someone();
        putBack.id = 42;
        Table<Contact>::insert(c, putBack);
        QCOMPARE(putBack.id, std::optional<qint64>(42));
        QVERIFY(Table<Contact>::fetchOne(c, 42));

        // Updating a row that is gone fails with the not-found error.
        Contact gone = someone();
        gone.id = 7;
        QVERIFY_THROWS_EXCEPTION(db::RecordNotFoundError, Table<Contact>::update(c, gone));
        Contact unsaved = someone();
        // A record without an id matches no row and fails in the same way as one whose row is
        // gone.
        QVERIFY_THROWS_EXCEPTION(db::RecordNotFoundError, Table<Contact>::update(c, unsaved));

        // save updates an existing row and inserts a missing one.
        first.notes = "changed";
        Table<Contact>::save(c, first);
        QCOMPARE(Table<Contact>::fetchOne(c, 1)->notes, "changed");
        // No row 7 exists yet, so save inserts it under the id it already carries, which makes
        // three rows with 1 and 42.
        Table<Contact>::save(c, gone);
        QCOMPARE(gone.id, std::optional<qint64>(7));
        QCOMPARE(Table<Contact>::fetchCount(c), 3);

        // upsert replaces every column of the row with the same id.
        Contact replacement = someone();
        replacement.id = 7;
        replacement.firstName = "Replaced";
        // Row 7 is there by now, so it is replaced and the count stays at three.
        Table<Contact>::upsert(c, replacement);
        QCOMPARE(Table<Contact>::fetchOne(c, 7)->firstName, "Replaced");
        QCOMPARE(Table<Contact>::fetchCount(c), 3);

        // Deleting tells whether a row was removed, so the second try gives false and not an
        // error.
        QVERIFY(Table<Contact>::deleteRow(c, replacement));
        QVERIFY(!Table<Contact>::deleteRow(c, replacement));
        QVERIFY(Table<Contact>::deleteOne(c, 42));
        QVERIFY(!Table<Contact>::deleteOne(c, 42));
        // Without an id there is nothing to match, so no row is deleted.
        QVERIFY(!Table<Contact>::deleteRow(c, unsaved));
        QCOMPARE(Table<Contact>::fetchCount(c), 1);

        // Records keyed by text.
        IdeaMark mark { "follow:1", IdeaMark::State::done, at(1) };
        Table<IdeaMark>::insert(c, mark);
        // The caller picks this key, so it can clash: insert refuses a second row where upsert
        // replaces the first. The failed statement doesn't end the write, and the steps after it
        // still work.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, Table<IdeaMark>::insert(c, mark));
        mark.state = IdeaMark::State::dismissed;
        Table<IdeaMark>::upsert(c, mark);
        QCOMPARE(Table<IdeaMark>::fetchOne(c, "follow:1")->state, IdeaMark::State::dismissed);
        IdeaMark other { "follow:2", IdeaMark::State::picked, at(2) };
        QVERIFY_THROWS_EXCEPTION(db::RecordNotFoundError, Table<IdeaMark>::update(c, other));
        // The update above found no such mark; save falls back to inserting it.
        Table<IdeaMark>::save(c, other);
        QCOMPARE(Table<IdeaMark>::fetchCount(c), 2);
        QVERIFY(Table<IdeaMark>::deleteOne(c, "follow:2"));

        // Contact 1 is the one row left by the deletions above, so the touch refers to a contact
        // that exists.
        ObservedTouch touch { 1, ObservedTouch::Source::messages, at(3) };
        Table<ObservedTouch>::upsert(c, touch);
        touch.date = at(4);
        // Same contact and same source, so the date is replaced. The calendar touch differs in its
        // source and becomes a second row, giving two in all.
        Table<ObservedTouch>::upsert(c, touch);
        Table<ObservedTouch>::insert(c, ObservedTouch { 1, ObservedTouch::Source::calendar, at(5) });
        QCOMPARE(Table<ObservedTouch>::fetchCount(c), 2);
        QCOMPARE(Table<ObservedTouch>::fetchOne(c, 1, ObservedTouch::Source::messages)->date, at(4));
        QVERIFY(Table<ObservedTouch>::deleteOne(c, 1, ObservedTouch::Source::calendar));
        QCOMPARE(Table<ObservedTouch>::fetchCount(c), 1);
    });
}

void TestRecords::keysOfTheWrongLengthAreRefused()
{
    Database database;
    database.write<void>([](db::Connection &c) {
        Contact contact = someone();
        Table<Contact>::insert(c, contact);
        Table<ObservedTouch>::insert(
            c, ObservedTouch { *contact.id, ObservedTouch::Source::messages, at(3) });
        // A missing part would bind NULL and quietly match nothing.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, Table<ObservedTouch>::fetchOne(c, 1));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, Table<ObservedTouch>::deleteOne(c, 1));
        // Too many parts are refused just as too few are: a contact's key is a single column.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, Table<Contact>::fetchOne(c, 1, 2));
        // The refused delete removed nothing.
        QCOMPARE(Table<ObservedTouch>::fetchCount(c), 1);
    });
}

void TestRecords::constraintViolationsChangeNothing()
{
    Database database;
    database.write<void>([](db::Connection &c) {
        FeedSource source;
        source.feedURL = "https://a.example/feed";
        Table<FeedSource>::insert(c, source);
        FeedSource twin;
        twin.feedURL = "https://a.example/feed";
        // The feed address must be unique, so a second source with the same one is refused even
        // though its id is still open.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, Table<FeedSource>::insert(c, twin));
        // The id stays empty after a failed insert, so the record can't be taken for one that is
        // stored.
        QVERIFY(!twin.id);
        QCOMPARE(Table<FeedSource>::fetchCount(c), 1);
    });
}

void TestRecords::updateOfChosenColumns()
{
    Database database;
    database.write<void>([](db::Connection &c) {
        Contact contact = someone();
        Table<Contact>::insert(c, contact);
        Contact changed = contact;
        changed.firstName = "Changed";
        changed.notes = "not written";
        // A column the record lacks is passed over.
        Table<Contact>::update(c, changed, { "firstName", "noSuchColumn" });
        // Read back from the database, because the record in memory holds both changes whether or
        // not they were written.
        const Contact read = *Table<Contact>::fetchOne(c, *contact.id);
        QCOMPARE(read.firstName, "Changed");
        QCOMPARE(read.notes, contact.notes);
    });
}

void TestRecords::equalityAndHashing()
{
    const Contact a = someone();
    Contact b = someone();
    QCOMPARE(a, b);
    QCOMPARE(qHash(a), qHash(b));

    // Five hours behind UTC but the same instant. Equal records must also hash alike, or a QSet
    // would keep both.
    b.createdAt = a.createdAt.toTimeZone(QTimeZone(-18000));
    QCOMPARE(a, b);
    QCOMPARE(qHash(a), qHash(b));

    // b starts afresh before each change, so every comparison rests on a single difference.
    b = someone();
    b.touchClockFrom.reset();
    QVERIFY(a != b);
    b = someone();
    // The same tags in another order make a different contact.
    b.tags = { "design", "founder" };
    QVERIFY(a != b);
    b = someone();
    // The id counts too, so a stored contact differs from its unsaved twin.
    b.id = 1;
    QVERIFY(a != b);

    QSet<Contact> set { a, someone() };
    QCOMPARE(set.size(), 1);

    const Interaction one { 1, 2, at(1), Interaction::Kind::text, "n", "", "" };
    Interaction two = one;
    QCOMPARE(qHash(one), qHash(two));
    two.kind = Interaction::Kind::email;
    QVERIFY(one != two);
    const NoteReading r1 { "h", { { NoteReading::Kind::background, "x" } }, 1, false, at(1) };
    NoteReading r2 = r1;
    QCOMPARE(qHash(r1), qHash(r2));
    r2.facts[0].kind = NoteReading::Kind::canOffer;
    QVERIFY(r1 != r2);
    // Unequal records may share a hash in general; this checks that the kind of a fact takes part
    // in it.
    QVERIFY(qHash(r1) != qHash(r2));

    // A record whose date is not set yet has no stored form, but it still
    // hashes, alike with its equals.
    const ObservedTouch unset;
    QVERIFY(!unset.date.isValid());
    QCOMPARE(qHash(unset), qHash(ObservedTouch()));
    QSet<ObservedTouch> touches { unset, ObservedTouch(),
        ObservedTouch { 1, ObservedTouch::Source::messages, at(1) } };
    // The two unset touches count as one beside the dated one, so three go in and two remain.
    QCOMPARE(touches.size(), 2);
}

void TestRecords::newValuesTakeTheirDefaults()
{
    // The clock stays fixed until the end of the test, so the records made further down,
    // temporaries included, take the same time.
    const FixedClock clock(at(20));
    FeedSource source;
    source.feedURL = "https://only.example/feed";
    QCOMPARE(source.siteURL, QString());
    QCOMPARE(source.title, QString());
    QCOMPARE(source.problem, QString());
    QVERIFY(!source.lastFetched);
    QCOMPARE(source.addedAt, at(20));

    const Project project;
    QCOMPARE(project.status, Project::Status::active);
    QVERIFY(!project.isEvent && !project.isSample);
    QCOMPARE(project.createdAt, at(20));

    const Interaction interaction;
    QCOMPARE(interaction.date, at(20));
    QCOMPARE(SavedFind().savedAt, at(20));
    QCOMPARE(FeedItem().fetchedAt, at(20));
    QCOMPARE(ProfileChange().date, at(20));
    // On the left, at is the mark's own date field; on the right it is the helper function.
    QCOMPARE(IdeaMark().at, at(20));
    const Suggestion suggestion;
    // Both dates of a suggestion start at the present time; everyRecordRoundTrips gives them
    // different values, so swapped columns would show there.
    QCOMPARE(suggestion.date, at(20));
    QCOMPARE(suggestion.createdAt, at(20));
}

VELKA_TEST_GUILESS_MAIN(TestRecords)
} // namespace tst_records
#include "tst_records.moc"
