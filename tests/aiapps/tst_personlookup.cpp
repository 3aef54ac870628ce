// Settling on the one person an AI app names: id, full name, first name, then the full-text search,
// with a search function that records how it was asked.

#include "aiapps/assistantlookup.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_personlookup {

namespace {

// The id is optional because a contact may have none yet, which bySearch and sentences rely on.
// The other fields are the ones names and candidate lines are built from.
Contact person(std::optional<qint64> id, const QString &first, const QString &last = {},
    const QString &role = {}, const QString &company = {})
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    contact.role = role;
    contact.company = company;
    return contact;
}

struct Lookup
{
    std::optional<qint64> found;
    std::optional<Assistant::Failure> failure;
    QStringList searched;
};

// Runs one lookup and turns either ending into data: on success found takes the returned contact's
// id, and on a thrown Failure that failure is kept and found stays empty. Each text handed to the
// search function is added to searched, so a test can tell whether the search was reached and with
// what. By default the search finds nobody.
Lookup lookUp(const QString &query, const Network &network, const QSet<qint64> &searchFinds = {})
{
    Lookup lookup;
    try {
        lookup.found = Assistant::findPerson(query, network, [&](const QString &text) {
            lookup.searched.append(text);
            return searchFinds;
        }).id;
    } catch (const Assistant::Failure &failure) {
        lookup.failure = failure;
    }
    return lookup;
}

} // namespace

class TestPersonLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void byId_data();
    void byId();
    void byName_data();
    void byName();
    void bySearch();
    void ambiguityLists();
    void sentences();
};

void TestPersonLookup::byId_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<qint64>("found"); // 0: a failure quoting the trimmed query
    // Contact 6 in byId has the first name 42, yet contact 42 must win, so the id has to be tried
    // before names.
    QTest::newRow("id beats a name") << "42" << qint64(42);
    QTest::newRow("spaces and a line break around") << "  42\n" << qint64(42);
    QTest::newRow("plus sign") << "+42" << qint64(42);
    // Contact 3 is called -3x and has the id 3, so neither dropping the sign nor matching the
    // start of a name may find it.
    QTest::newRow("negative goes on by name") << "-3" << qint64(0);
    QTest::newRow("no such id goes on by name") << "77" << qint64(0);
    // No contact has the id 7, so the lookup goes on to first names and meets contact 5, which
    // byId renames to 7.
    QTest::newRow("the name 7 after no id 7") << "7" << qint64(5);
    // More than a qint64 holds (about 9.2 quintillion), so the text must count as no id instead of
    // wrapping round to one.
    QTest::newRow("overflow goes on by name") << "99999999999999999999" << qint64(0);
    QTest::newRow("other digits are no id") << "٤٢" << qint64(0);
}

void TestPersonLookup::byId()
{
    QFETCH(QString, query);
    QFETCH(qint64, found);
    Network network;
    network.contacts = { person(5, QStringLiteral("42")), person(42, QStringLiteral("Ana")),
        person(6, QStringLiteral("7")), person(3, QStringLiteral("-3x")) };
    // These replace two of the names given above, so that 7 and 42 are each the first name of a
    // contact with a different id.
    network.contacts[0].firstName = QStringLiteral("7");
    network.contacts[2].firstName = QStringLiteral("42");
    const Lookup lookup = lookUp(query, network);
    if (found) {
        QCOMPARE(lookup.found, found);
    } else {
        QVERIFY(lookup.failure);
        QCOMPARE(lookup.failure->kind(), Assistant::Failure::Case::notFound);
        QCOMPARE(lookup.failure->query(), query.trimmed());
    }
}

void TestPersonLookup::byName_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<qint64>("found");
    // Above 0 it is the number of people listed, -1 stands for nobody found, and 0 goes with the
    // rows that find an id.
    QTest::addColumn<int>("candidates"); // for an ambiguity

    QTest::newRow("full name in capitals") << "ANA LEE" << qint64(1) << 0;
    QTest::newRow("full name decides before first name") << "Ana Lee" << qint64(1) << 0;
    QTest::newRow("shared first name") << "ana" << qint64(0) << 2;
    QTest::newRow("two spaces is not the name") << "Ana  Lee" << qint64(0) << -1;
    QTest::newRow("accents must match") << "jose" << qint64(0) << -1;
    QTest::newRow("accent written apart") << QStringLiteral("Jose\u0301") << qint64(3) << 0;
    QTest::newRow("accent in capitals") << QStringLiteral("JOSÉ") << qint64(3) << 0;
    // Contact 4 is stored with a space before Bo. The query is trimmed but the stored name is
    // compared as it is, so the two differ.
    QTest::newRow("first name kept as stored") << "Bo" << qint64(0) << -1;
}

void TestPersonLookup::byName()
{
    QFETCH(QString, query);
    QFETCH(qint64, found);
    QFETCH(int, candidates);
    Network network;
    network.contacts = { person(1, QStringLiteral("Ana"), QStringLiteral("Lee")),
        person(2, QStringLiteral("Ana"), QStringLiteral("Park")), person(3, QStringLiteral("José")),
        person(4, QStringLiteral(" Bo")) };
    const Lookup lookup = lookUp(query, network);
    if (found) {
        QCOMPARE(lookup.found, found);
        // A name that decides, or that several people share, ends the lookup before the search. A
        // miss by name reaches the search once, with the trimmed query.
        QVERIFY(lookup.searched.isEmpty());
    } else if (candidates > 0) {
        QVERIFY(lookup.failure);
        QCOMPARE(lookup.failure->kind(), Assistant::Failure::Case::ambiguous);
        QCOMPARE(lookup.failure->candidates().size(), candidates);
        QVERIFY(lookup.searched.isEmpty());
    } else {
        QVERIFY(lookup.failure);
        QCOMPARE(lookup.failure->kind(), Assistant::Failure::Case::notFound);
        QCOMPARE(lookup.searched, QStringList({ query.trimmed() }));
    }
}

void TestPersonLookup::bySearch()
{
    Network network;
    network.contacts = { person(1, QStringLiteral("Ana")), person(std::nullopt, QStringLiteral("Ghost")),
        person(2, QStringLiteral("Sam")) };
    // The id 99 belongs to nobody in this network and must drop out, which leaves 2 as the one
    // answer instead of an ambiguity.
    Lookup one = lookUp(QStringLiteral(" ceramics "), network, { 2, 99 });
    QCOMPARE(one.found, 2);
    QCOMPARE(one.searched, QStringList({ "ceramics" }));
    // A person without an id is never the search's answer.
    Lookup none = lookUp(QStringLiteral("ghostly"), network, {});
    QCOMPARE(none.failure->kind(), Assistant::Failure::Case::notFound);
    Lookup both = lookUp(QStringLiteral("common"), network, { 1, 2 });
    QCOMPARE(both.failure->kind(), Assistant::Failure::Case::ambiguous);
    QCOMPARE(both.failure->candidates(), QStringList({ "Ana, id 1", "Sam, id 2" }));
}

void TestPersonLookup::ambiguityLists()
{
    Network network;
    QSet<qint64> everyone;
    for (int i = 1; i <= 12; ++i) {
        network.contacts.append(person(i, QStringLiteral("Kim"), QStringLiteral("No%1").arg(i)));
        everyone.insert(i);
    }
    const Lookup byFirstName = lookUp(QStringLiteral("kim"), network);
    QCOMPARE(byFirstName.failure->candidates().size(), 12);
    const Lookup bySearch = lookUp(QStringLiteral("dancer"), network, everyone);
    // People who share a name are listed in full, all 12, while what the search finds is cut to 8.
    // A QSet has no order of its own, so No8 coming last shows that the list is ordered before it
    // is cut.
    QCOMPARE(bySearch.failure->candidates().size(), 8);
    QCOMPARE(bySearch.failure->candidates().last(), QStringLiteral("Kim No8, id 8"));
}

void TestPersonLookup::sentences()
{
    QCOMPARE(Assistant::Failure::notFound(QStringLiteral("Zed")).description(),
        QStringLiteral("There’s nobody called “Zed” in Velka."));
    Network network;
    // The first Sam has a role and a company, joined by a dot. The second has a blank role and no
    // company, so that part must vanish from the line together with its comma.
    network.contacts = { person(4, QStringLiteral("Sam"), QStringLiteral("Lee"), QStringLiteral("Designer"),
                             QStringLiteral("Acme")),
        person(9, QStringLiteral("Sam"), QStringLiteral("Park"), QStringLiteral("  ")) };
    const Lookup lookup = lookUp(QStringLiteral("Sam"), network);
    QCOMPARE(lookup.failure->description(),
        QStringLiteral(
            "More than one person matches “Sam”: Sam Lee, Designer · Acme, id 4; Sam Park, id 9. Ask again "
            "with their id."));
    // A missing id is written as -1 and an empty name gets a placeholder, so the line keeps its
    // shape.
    QCOMPARE(Assistant::candidateLine(person(std::nullopt, QString())), QStringLiteral("(no name), id -1"));
    QVERIFY(Assistant::Failure::notFound("a") == Assistant::Failure::notFound("a"));
    QVERIFY(!(Assistant::Failure::notFound("a") == Assistant::Failure::notFound("A")));
}

VELKA_TEST_APPLESS_MAIN(TestPersonLookup)
} // namespace tst_personlookup
#include "tst_personlookup.moc"
