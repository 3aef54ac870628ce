/*
 * Checks how message handles and calendar meetings are matched to contacts, and which latest date
 * each person gets. index() turns contacts into two maps, by phone key and by normalised address;
 * contactID() looks a handle up in them and latestByPerson() keeps the newest date for each id
 * found. For meetings, meetingIndex() adds name patterns, peopleInMeeting() joins attendees with
 * names found in the title, and latestMeetings() runs that over a list. The tests start with the
 * keys and work up to these results, all on values built in memory.
 */
#include "history/observedhistory.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_observedhistory {

using namespace ObservedHistory;

namespace {

// Stands for the present moment and is handed to the code as an argument, so no result depends on
// the clock.
const QDateTime noon(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);

// An id of std::nullopt makes a contact that can't be a match, however good its phone, address or
// name is.
Contact person(std::optional<qint64> id, const QString &first, const QString &last, const QString &phone = {},
    const QString &email = {})
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    contact.phone = phone;
    contact.email = email;
    return contact;
}

// The people every matching table below is read against.
QList<Contact> people()
{
    // The order matters: persons 6 and 7 share a number and an address, and the later one is
    // expected to win. Persons 3, 4 and 5 have fields that give no key or one odd key, and one
    // contact has no id.
    return {
        person(1, QStringLiteral("Ana"), QStringLiteral("Lima"), QStringLiteral("+1 (555) 123-4567"),
            QStringLiteral("Ana.Lima@Example.com")),
        person(2, QStringLiteral("Bo"), QStringLiteral("Chen"), QStringLiteral("030 1234 5678")),
        person(3, QStringLiteral("Short"), QStringLiteral("Code"), QStringLiteral("12345")),
        person(4, QStringLiteral("Two"), QStringLiteral("Numbers"),
            QStringLiteral("555 000 1111 / 555 000 2222")),
        person(std::nullopt, QStringLiteral("No"), QStringLiteral("Id"), QStringLiteral("+44 20 7946 0958"),
            QStringLiteral("noid@example.com")),
        person(5, QStringLiteral("Two"), QStringLiteral("Addresses"), {},
            QStringLiteral("a@example.com, b@example.com")),
        person(6, QStringLiteral("Dup"), QStringLiteral("First"), QStringLiteral("+1 555 777 8888"),
            QStringLiteral("shared@example.com")),
        person(7, QStringLiteral("Dup"), QStringLiteral("Second"), QStringLiteral("555.777.8888"),
            QStringLiteral(" SHARED@example.com ")),
        person(8, QStringLiteral("Digits"), QStringLiteral("Only"), QStringLiteral("4155550100")),
    };
}

} // namespace

// There is no init() and no member: each test builds its own contacts, so the slots can run alone
// or in any order.
class TestObservedHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phoneKeys_data();
    void phoneKeys();
    void addresses_data();
    void addresses();
    void handlesResolve_data();
    void handlesResolve();
    void peopleWithoutIdOrKeysAreNotInTheMaps();
    void latestDatePerPerson();
    void namePatterns();
    void meetingPeople_data();
    void meetingPeople();
    void patternsBuiltByHandAreSearchedToo();
    void quickSearchFindsWhatThePatternsFind();
    void latestMeetingPerPerson();
    void nobodyToMatch();
};

void TestObservedHistory::phoneKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key"); // empty: no key
    // The digits are 15551234567, eleven of them; the last ten are the key, which drops the
    // country code and lets the national form below match.
    QTest::newRow("international") << "+1 (555) 123-4567"
                                   << "5551234567";
    QTest::newRow("national") << "555-123-4567"
                              << "5551234567";
    QTest::newRow("dots and spaces") << "555.123 4567"
                                     << "5551234567";
    // Seven digits are the fewest that make a key. The next rows, with six and five, get none, so
    // short codes don't match anybody.
    QTest::newRow("seven digits") << "123-4567"
                                  << "1234567";
    QTest::newRow("six digits") << "123456"
                                << "";
    QTest::newRow("short code") << "12345"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letters dropped") << "call 555 CALL 1234567"
                                     << "5551234567";
    // Countries collide by their last ten digits: kept, it is how the numbers are matched.
    QTest::newRow("other country, same last ten") << "+44 555 123 4567"
                                                  << "5551234567";
    // All digits count, including those of the extension: 555123456789 has twelve, and its last
    // ten are 5123456789. Such a field doesn't match the plain number.
    QTest::newRow("extension counts") << "555 123 4567 x89"
                                      << "5123456789";
    // The field isn't split. Twenty digits are run together and the last ten are those of the
    // second number, so the first one can't be found.
    QTest::newRow("two numbers: one key of all digits") << "555 000 1111 / 555 000 2222"
                                                        << "5550002222";
    // These are digits to Unicode and to QChar::isDigit(), but only 0 to 9 in ASCII count for a
    // key.
    QTest::newRow("full-width digits dropped") << QStringLiteral("５５５１２３４５６７") << "";
    QTest::newRow("arabic-indic digits dropped") << QStringLiteral("٥٥٥١٢٣٤٥٦٧") << "";
    // The combining accent makes the 7 part of another character, so it is left out and nine
    // digits remain. Going through the text one QChar at a time would keep it.
    QTest::newRow("a digit with an accent is no digit")
        << QStringLiteral("555123456") + QChar(u'7') + QChar(0x0301) << "555123456";
    QTest::newRow("non-ASCII elsewhere") << QStringLiteral("Tél. 555 123 4567") << "5551234567";
    // A carriage return with a line feed is dropped like any other separator and doesn't end the
    // number.
    QTest::newRow("line breaks between digits") << "555\r\n1234567"
                                                << "5551234567";
}

void TestObservedHistory::phoneKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    // No key is compared as an empty string, which is how the table writes it.
    QCOMPARE(phoneKey(text).value_or(QString()), key);
}

void TestObservedHistory::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("plain") << "ana@example.com"
                           << "ana@example.com";
    // Spaces and tabs at both ends go, and capitals become small letters, so the same address
    // typed in two ways gives one key.
    QTest::newRow("capitals and spaces") << " \tAna@Example.COM  "
                                         << "ana@example.com";
    QTest::newRow("mailto prefix") << "mailto:ana@example.com"
                                   << "ana@example.com";
    QTest::newRow("capital mailto") << "MAILTO:Ana@example.com"
                                    << "ana@example.com";
    // The prefix is removed wherever it stands, not just at the start.
    QTest::newRow("mailto anywhere") << "ana@mailto:example.com"
                                     << "ana@example.com";
    // QString::trimmed() would take the line breaks away too, so it can't be used alone for this
    // trimming.
    QTest::newRow("line breaks stay") << "\nana@example.com\n"
                                      << "\nana@example.com\n";
    QTest::newRow("no-break space trimmed") << QStringLiteral("\u00a0ana@example.com") << "ana@example.com";
}

void TestObservedHistory::addresses()
{
    QFETCH(QString, text);
    QFETCH(QString, normalised);
    QCOMPARE(normalisedAddress(text), normalised);
}

void TestObservedHistory::handlesResolve_data()
{
    QTest::addColumn<QString>("handle");
    // No contact in people() has the id 0, so it is free to mean that nobody was found.
    QTest::addColumn<qint64>("id"); // 0: nobody
    QTest::newRow("address in another case") << " MAILTO:ana.lima@EXAMPLE.com " << qint64(1);
    QTest::newRow("international number") << "+15551234567" << qint64(1);
    QTest::newRow("national number") << "(555) 123-4567" << qint64(1);
    // Eleven digits are cut to 4155550100, the very number person 8 has without a country code.
    QTest::newRow("eleven digits and ten") << "14155550100" << qint64(8);
    // Its digits are the phone key of person 1. A handle that is an address is looked up among the
    // addresses alone, so nobody is found.
    QTest::newRow("address with digits is never a number") << "5551234567@example.com" << qint64(0);
    QTest::newRow("short code") << "12345" << qint64(0);
    // The handle has seven digits and so gets the key 0012345, but the field of person 3 has five
    // digits and never entered the map.
    QTest::newRow("phone field too short for a key") << "0012345" << qint64(0);
    // The key of person 4 is 5550002222, from the end of the field; 5550001111 is in no map. The
    // row after next shows the same for addresses, where the whole field is one key.
    QTest::newRow("first of two numbers") << "555 000 1111" << qint64(0);
    QTest::newRow("last of two numbers, ten digits") << "555 000 2222" << qint64(4);
    QTest::newRow("two addresses in one field") << "a@example.com" << qint64(0);
    // Both numbers end in 5557778888. The later contact takes the place of the earlier one in the
    // map, so the order of the list decides.
    QTest::newRow("shared number: the later person") << "+1 555 777 8888" << qint64(7);
    QTest::newRow("shared address: the later person") << "shared@example.com" << qint64(7);
    QTest::newRow("person without an id") << "noid@example.com" << qint64(0);
    // The number gives a good key, 2079460958, but index() leaves out contacts without an id.
    QTest::newRow("number of a person without an id") << "+44 20 7946 0958" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
}

void TestObservedHistory::handlesResolve()
{
    QFETCH(QString, handle);
    QFETCH(qint64, id);
    QCOMPARE(contactID(handle, index(people())).value_or(0), id);
}

void TestObservedHistory::peopleWithoutIdOrKeysAreNotInTheMaps()
{
    const HandleMaps maps = index(people());
    QVERIFY(!maps.byPhone.contains(QStringLiteral("12345")));
    QVERIFY(!maps.byEmail.contains(QStringLiteral("noid@example.com")));
    // Looks through the values as well, so person 3 can't be hidden under some other key.
    QVERIFY(!maps.byPhone.values().contains(3));
    QCOMPARE(maps.byPhone.value(QStringLiteral("5550002222")), qint64(4));
    // The two addresses stay one key, comma included, which is why neither of them is found alone.
    QCOMPARE(maps.byEmail.value(QStringLiteral("a@example.com, b@example.com")), qint64(5));
}

void TestObservedHistory::latestDatePerPerson()
{
    // The newest row of person 1 is in the middle and comes by address, the others by number.
    // Taking the first or last row, or keeping phone and address apart, would give another date.
    // The stranger's row is the newest of all and must leave no entry.
    const QList<MessagesHistory::Row> rows {
        { QStringLiteral("+15551234567"), noon.addDays(-3) },
        { QStringLiteral("ana.lima@example.com"), noon.addDays(-1) }, // the same person, later
        { QStringLiteral("+15551234567"), noon.addDays(-2) },
        { QStringLiteral("4155550100"), noon },
        { QStringLiteral("4155550100"), noon }, // equal dates give that date
        { QStringLiteral("stranger@example.com"), noon.addDays(1) },
    };
    const QHash<qint64, QDateTime> latest = latestByPerson(rows, index(people()));
    const QHash<qint64, QDateTime> expected { { 1, noon.addDays(-1) }, { 8, noon } };
    QCOMPARE(latest, expected);
}

void TestObservedHistory::namePatterns()
{
    // Two contacts should come through. J Doe has a first name of one letter, Cher has no last
    // name and one contact has no id, so none of these gets a pattern.
    const QList<Contact> list {
        person(1, QStringLiteral(" Ana "), QStringLiteral("Lima\t")),
        person(2, QStringLiteral("J"), QStringLiteral("Doe")),
        person(3, QStringLiteral("Cher"), QString()),
        person(std::nullopt, QStringLiteral("No"), QStringLiteral("Id")),
        person(4, QStringLiteral("Jo.Ann"), QStringLiteral("O'Neil+[x]")),
    };
    const MeetingIndex built = meetingIndex(list);
    const QList<std::pair<qint64, QString>> expected {
        { 1, QStringLiteral("\\bana\\ lima\\b") },
        { 4, QStringLiteral("\\bjo\\.ann\\ o\\'neil\\+\\[x\\]\\b") },
    };
    QCOMPARE(built.namePatterns, expected);
    for (const auto &pattern : built.namePatterns)
        QVERIFY(QRegularExpression(pattern.second).isValid());
}

void TestObservedHistory::meetingPeople_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("attendees");
    QTest::addColumn<QList<qint64>>("found");
    QTest::newRow("full name in any case") << "Coffee with ANA LIMA" << QStringList() << QList<qint64> { 1 };
    QTest::newRow("first name only") << "Coffee with Ana" << QStringList() << QList<qint64> {};
    // The pattern needs a word boundary after "lima", and there is none between the "a" and the
    // "s".
    QTest::newRow("last name runs on") << "Ana Limas birthday" << QStringList() << QList<qint64> {};
    QTest::newRow("at the very start and end") << "Ana Lima" << QStringList() << QList<qint64> { 1 };
    QTest::newRow("punctuation around") << "Lunch (Ana Lima)" << QStringList() << QList<qint64> { 1 };
    // One space in the pattern matches one space in the title; runs of spaces are not folded.
    QTest::newRow("two spaces between") << "Ana  Lima" << QStringList() << QList<qint64> {};
    QTest::newRow("accents differ") << "Ána Lima" << QStringList() << QList<qint64> {};
    QTest::newRow("one-letter name never by title") << "Call with J Doe" << QStringList() << QList<qint64> {};
    // This last name ends in "n" so that the closing word boundary can hold. After a final "]" it
    // would need a letter, digit or underscore to follow.
    QTest::newRow("metacharacters literally")
        << "Sync: Jo.Ann Li+[Wu]n" << QStringList() << QList<qint64> { 4 };
    QTest::newRow("a dot is no wildcard") << "Sync: JoXAnn Li+[Wu]n" << QStringList() << QList<qint64> {};
    // Left unescaped, "i+" would accept "ii"; the escaped plus has to be there as a character.
    QTest::newRow("a plus is no repeat") << "Sync: Jo.Ann Lii[Wu]n" << QStringList() << QList<qint64> {};
    // Person 1 comes from the attendees and is found again in the title, but keeps one place.
    // Person 2 is added from the title, although named there first.
    QTest::newRow("attendee named in the title is listed once, first")
        << "Bo Chen and Ana Lima" << QStringList { QStringLiteral("mailto:ANA@x.org") }
        << QList<qint64> { 1, 2 };
    // The unknown address adds nobody and the second "bo" adds no second entry. Both names in the
    // title are known by then, so the order stays 2, 1.
    QTest::newRow("attendees first, in their order, then by name")
        << "Ana Lima, Bo Chen"
        << QStringList { QStringLiteral("mailto:bo@x.org"), QStringLiteral("nobody@x.org"),
               QStringLiteral("mailto:ana@x.org"), QStringLiteral("mailto:bo@x.org") }
        << QList<qint64> { 2, 1 };
    QTest::newRow("names found in the order of the people")
        << "Bo Chen, Ana Lima" << QStringList() << QList<qint64> { 1, 2 };
    // With no "@" in it the text is read as a number, and the letters of "tel:" fall away with the
    // other non-digits.
    QTest::newRow("attendee by phone")
        << "" << QStringList { QStringLiteral("tel:+1 555 123 4567") } << QList<qint64> { 1 };
}

void TestObservedHistory::meetingPeople()
{
    QFETCH(QString, title);
    QFETCH(QStringList, attendees);
    QFETCH(QList<qint64>, found);
    const QList<Contact> list {
        person(1, QStringLiteral("Ana"), QStringLiteral("Lima"), QStringLiteral("555 123 4567"),
            QStringLiteral("ana@x.org")),
        person(2, QStringLiteral("Bo"), QStringLiteral("Chen"), {}, QStringLiteral("bo@x.org")),
        person(3, QStringLiteral("J"), QStringLiteral("Doe")),
        person(4, QStringLiteral("Jo.Ann"), QStringLiteral("Li+[Wu]n")),
    };
    QCOMPARE(peopleInMeeting(title, attendees, meetingIndex(list)), found);
}

void TestObservedHistory::patternsBuiltByHandAreSearchedToo()
{
    // Only the patterns are filled in, without whatever else meetingIndex() prepares. The search
    // must then run the patterns, and it returns people in pattern order, not in title order.
    MeetingIndex byHand;
    byHand.namePatterns
        = { { 9, QStringLiteral("\\bana\\ lima\\b") }, { 10, QStringLiteral("\\bbo\\ chen\\b") } };
    QCOMPARE(peopleInMeeting(QStringLiteral("Bo Chen and Ana Lima"), {}, byHand), (QList<qint64> { 9, 10 }));
}

void TestObservedHistory::quickSearchFindsWhatThePatternsFind()
{
    // The index looks names up instead of running every pattern; it must find exactly what the
    // patterns themselves find.
    const QList<Contact> list {
        person(1, QStringLiteral("Ana"), QStringLiteral("Lima")),
        person(2, QStringLiteral("Jo.Ann"), QStringLiteral("Li+[Wu]")),
        person(3, QStringLiteral("Zoë"), QStringLiteral("Ström")),
        person(4, QStringLiteral("Ana"), QStringLiteral("Lim")),
        person(5, QStringLiteral("李"), QStringLiteral("小龙")),
        person(6, QStringLiteral("_x"), QStringLiteral("y_")),
    };
    const MeetingIndex quick = meetingIndex(list);
    MeetingIndex byHand;
    // With the patterns alone, this index gives the answers the quick one is measured against.
    byHand.namePatterns = quick.namePatterns;
    // Most titles differ at the edge of a name, by a letter, digit, underscore, accent or emoji
    // next to it, since that is where a lookup and a word boundary could disagree.
    const QStringList titles { QStringLiteral("ana lima"), QStringLiteral("ana lima_x"),
        QStringLiteral("ana lima2"), QStringLiteral("xana lima"), QStringLiteral("Ana Lima's party"),
        QStringLiteral("😀ana lima😀"), QStringLiteral("ana lima") + QChar(0x0301),
        QStringLiteral("ana lim ana lima"), QStringLiteral("jo.ann li+[wu] and"),
        QStringLiteral("jo.ann li+[wu]x"), QStringLiteral("x jo.ann li+[wu]"), QStringLiteral("ZOË STRÖM"),
        QStringLiteral("zoë strömberg"), QStringLiteral("见李 小龙"), QStringLiteral("李 小龙见"),
        QStringLiteral("a_x y_ b"), QStringLiteral("_x y_"), QStringLiteral("ana\u00a0lima"),
        QStringLiteral("ana lim, ana lima") };
    for (const QString &title : titles)
        QCOMPARE(peopleInMeeting(title, {}, quick), peopleInMeeting(title, {}, byHand));
    // The loop proves agreement only, and two empty answers agree as well. These last checks fix
    // what must be found, here both the shorter and the longer name in one title.
    QCOMPARE(peopleInMeeting(QStringLiteral("ana lim, ana lima"), {}, quick), (QList<qint64> { 1, 4 }));
    QCOMPARE(peopleInMeeting(QStringLiteral("Zoë Ström"), {}, quick), QList<qint64> { 3 });
}

void TestObservedHistory::latestMeetingPerPerson()
{
    const QList<Contact> list {
        person(1, QStringLiteral("Ana"), QStringLiteral("Lima"), {}, QStringLiteral("ana@x.org")),
        person(2, QStringLiteral("Bo"), QStringLiteral("Chen")),
        person(3, QStringLiteral("Cy"), QStringLiteral("Dunn")),
    };
    const QList<Meeting> meetings {
        { noon.addDays(-2), { QStringLiteral("mailto:ana@x.org") }, QStringLiteral("Planning") },
        { noon.addDays(-5), {}, QStringLiteral("Ana Lima / Bo Chen") },
        { noon, {}, QStringLiteral("Bo Chen review") }, // ended exactly now: counts
        { noon.addSecs(1), { QStringLiteral("mailto:ana@x.org") }, QStringLiteral("Cy Dunn") }, // still on
    };
    // Person 1 has meetings two and five days ago, and the later counts. The one ending a second
    // after noon is left out, so it doesn't raise person 1's date and person 3, named only there,
    // has no entry.
    const QHash<qint64, QDateTime> expected { { 1, noon.addDays(-2) }, { 2, noon } };
    QCOMPARE(latestMeetings(meetings, list, noon), expected);
}

void TestObservedHistory::nobodyToMatch()
{
    // With no contacts each step must give an empty result and not fail: the maps, the lookup, the
    // dates by person, the patterns and both meeting searches.
    const HandleMaps maps = index({});
    QVERIFY(maps.byPhone.isEmpty() && maps.byEmail.isEmpty());
    QVERIFY(!contactID(QStringLiteral("+15551234567"), maps));
    QVERIFY(latestByPerson({ { QStringLiteral("+15551234567"), noon } }, maps).isEmpty());
    QVERIFY(meetingIndex({}).namePatterns.isEmpty());
    QVERIFY(peopleInMeeting(QStringLiteral("Ana Lima"), { QStringLiteral("ana@x.org") }, meetingIndex({}))
                .isEmpty());
    QVERIFY(
        latestMeetings({ { noon, { QStringLiteral("ana@x.org") }, QStringLiteral("Ana Lima") } }, {}, noon)
            .isEmpty());
}

VELKA_TEST_GUILESS_MAIN(TestObservedHistory)
} // namespace tst_observedhistory
#include "tst_observedhistory.moc"
