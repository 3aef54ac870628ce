/*
 * Checks the in-memory people search against the store's own search, using one set of contacts
 * with accents, other scripts, punctuation and logged history. The fixture is built once in
 * initTestCase and shared by all tests, which only read from it. A query is first turned into
 * terms; if that yields nothing, the query is one for the store, otherwise the index built from a
 * snapshot must return the same people in the same order. The last test covers the cache that
 * builds such an index in the background for one snapshot.
 */
#include "peopletesting.h"

#include "people/peoplesearch.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QStringList namesOf(const QList<Contact> &people)
{
    QStringList names;
    for (const Contact &c : people)
        names.append(c.fullName());
    return names;
}

} // namespace

// The search from memory finds exactly whom the store's full-text search finds.
class TestPeopleSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sameAsTheStore_data();
    void sameAsTheStore();
    void leavesOtherQueriesToTheStore_data();
    void leavesOtherQueriesToTheStore();
    void words_data();
    void words();
    void cacheAnswersOnlyForItsSnapshot();

private:
    // Held by pointer so that the store is created in initTestCase and destroyed in
    // cleanupTestCase, not along with the test object.
    std::unique_ptr<StoreFixture> m_fixture;
};

void TestPeopleSearch::initTestCase()
{
    m_fixture = std::make_unique<StoreFixture>();
    StoreFixture &f = *m_fixture;
    // `more` sets the fields beyond the name and may be empty, as for Cy and Di, so it is tested
    // before the call. Each add is awaited, which gives the id that the touches need.
    const auto add = [&](const QString &first, const QString &last, std::function<void(Contact &)> more) {
        Contact c;
        c.firstName = first;
        c.lastName = last;
        if (more)
            more(c);
        return await(f.store->addContact(c));
    };
    add("Ann", "Lee", [](Contact &c) {
        c.company = "Acme Robotics";
        c.notes = "Loves coffee and podcasts";
    });
    add("Anneliese", "Ström", [](Contact &c) {
        c.city = "Malmö";
        c.tags = { "climate", "founder" };
    });
    add("José", "García", [](Contact &c) {
        c.role = "CTO";
        c.metEvent = "RustConf 2024";
        c.circles = { "Book club" };
    });
    add("Zoë", "O'Neil", [](Contact &c) {
        c.metContext = "intro via Bo—at the café";
        c.notes = "naïve_question e-mail";
    });
    add("李", "小龙", [](Contact &c) { c.notes = "日本 trip 2025"; });
    add("Bo", "Kim", [](Contact &c) { c.notes = "x²+y² fan; ﬁne print; Straße"; });
    const qint64 cy = add("Cy", "Ng", {});
    const qint64 di = add("Di", "Moss", {});
    // Cy and Di have no notes, so words such as "coffee" or "podcast" can reach them only through
    // history, with the words of some queries spread over two touches.
    await(f.store->logTouches({ { cy, Interaction::Kind::call, "coffee about the podcast launch" },
        { cy, Interaction::Kind::text, "funding round" }, { di, Interaction::Kind::meeting, "podcast" },
        { di, Interaction::Kind::email, "FUNDING talk, Ångström units" } }));
    // Two contacts have history, and the index is built from the snapshot, so both must be in it
    // before any test runs.
    QVERIFY(StoreFixture::settle([&] { return f.store->network()->historyByContact.size() == 2; }));
}

void TestPeopleSearch::cleanupTestCase()
{
    m_fixture.reset();
}

void TestPeopleSearch::sameAsTheStore_data()
{
    QTest::addColumn<QString>("query");
    // No expected names are listed: the store's answer is the expectation. The queries are plain
    // ASCII, though many aim at accented text, such as "malmo" for Malmö.
    for (const char *query : { "a", "an", "ann", "ANN", "anneliese", "lee", "acme rob", "coffee",
             "coffee pod", "podcast funding", "funding", "fund talk", "angstrom", "malmo", "strom", "jose",
             "garcia", "cto", "rust 2024", "2024", "book", "club book", "climate", "zoe", "o", "neil",
             "o'neil", "cafe", "naive", "question", "e mail", "e-mail", "x", "y", "fine", "print", "strasse",
             "stra", "trip", "2025", "ng", "cy launch", "cy funding", "coffee funding", "podcast", "d", "m",
             "nobody", "z", "  lee  ", "lee,ann" })
        QTest::newRow(query) << QString::fromLatin1(query);
}

void TestPeopleSearch::sameAsTheStore()
{
    QFETCH(QString, query);
    const std::shared_ptr<const PeopleSearch> index = PeopleSearch::build(m_fixture->store->network());
    const std::optional<QStringList> terms = PeopleSearch::terms(query);
    QVERIFY(terms);
    // Lists are compared, so a different order fails as well as a missing person.
    QCOMPARE(namesOf(index->search(*terms)), namesOf(m_fixture->store->search(query)));
}

void TestPeopleSearch::leavesOtherQueriesToTheStore_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("accented") << QStringLiteral("josé");
    QTest::newRow("other script") << QStringLiteral("李");
    QTest::newRow("no word") << QStringLiteral("-- !");
    QTest::newRow("blank") << QStringLiteral("   ");
    QTest::newRow("emoji") << QStringLiteral("ann 😀");
}

void TestPeopleSearch::leavesOtherQueriesToTheStore()
{
    QFETCH(QString, query);
    QVERIFY(!PeopleSearch::terms(query));
}

void TestPeopleSearch::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QByteArray>>("words");
    QTest::newRow("case and accents")
        << QStringLiteral("Zoë ÅNGSTRÖM") << QList<QByteArray> { "zoe", "angstrom" };
    QTest::newRow("punctuation splits")
        << QStringLiteral("o'neil e-mail_x") << QList<QByteArray> { "o", "neil", "e", "mail", "x" };
    // A letter that cannot be folded to ASCII ends the word and drops the rest up to the next
    // separator: "ab日c" gives "ab" without "c", and "straße" gives "stra".
    QTest::newRow("cut at other letters")
        << QStringLiteral("ab日c 日本 straße") << QList<QByteArray> { "ab", "stra" };
    // The emoji is no letter and merely separates, so "a" and "b" both remain. The mathematical 𝐀
    // is a letter, so the "x" after it is dropped.
    QTest::newRow("surrogate pairs") << QStringLiteral("a😀b 𝐀x") << QList<QByteArray> { "a", "b" };
}

void TestPeopleSearch::words()
{
    QFETCH(QString, text);
    QFETCH(QList<QByteArray>, words);
    QCOMPARE(PeopleSearch::words(text), words);
}

void TestPeopleSearch::cacheAnswersOnlyForItsSnapshot()
{
    StoreFixture &f = *m_fixture;
    PeopleSearchCache cache;
    QSignalSpy ready(&cache, &PeopleSearchCache::ready);
    const std::shared_ptr<const Network> first = f.store->network();
    cache.setNetwork(first);
    // Building finishes later and is announced by ready; until then the cache returns no answer,
    // which is not the same as an empty result.
    QVERIFY(!cache.search(QStringLiteral("lee"), first)); // not built yet
    QVERIFY(ready.wait());
    QCOMPARE(namesOf(*cache.search(QStringLiteral("lee"), first)), QStringList { "Ann Lee" });
    QVERIFY(!cache.search(QStringLiteral("josé"), first));
    // The copy has the same contents but is another object, so the cache goes by the snapshot's
    // identity and must not answer for it.
    const std::shared_ptr<const Network> later = std::make_shared<const Network>(*first);
    QVERIFY(!cache.search(QStringLiteral("lee"), later));
}

QTEST_MAIN(TestPeopleSearch)
#include "tst_peoplesearch.moc"
