/*
 * Checks that the search from memory gives the same people, in the same order, as the database's
 * full-text index. One in-memory store is filled once with contacts whose accents, scripts and
 * punctuation are awkward to split into words, and the tests read its snapshot, copy it, or make a
 * store of their own. A query goes through PeopleSearch::terms, which either yields terms or
 * declines, and then through the index, whose positions are turned back into names for comparing.
 * The cache tests follow an index from being asked for, through becoming ready, to being let go,
 * so the order of setNetwork, ready and moveTo matters in them.
 */
#include "store/appdatabase.h"
#include "store/fulltextsearch.h"
#include "store/network.h"
#include "store/peoplesearch.h"
#include "store/store.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_peoplesearch {

namespace {

// Results are compared as ordered lists of names, so the right people in the wrong order fail too.
QStringList namesOf(const QList<Contact> &people)
{
    QStringList names;
    for (const Contact &c : people)
        names.append(c.fullName());
    return names;
}

// Positions only have meaning in the snapshot that was searched, so that same network must be
// passed here.
QStringList namesOf(const std::vector<int> &positions, const Network &network)
{
    QStringList names;
    for (const int position : positions)
        names.append(network.contacts.at(position).fullName());
    return names;
}

// Whom the full-text index alone finds, in the snapshot's order.
QList<Contact> byFullText(const Store &store, const QString &query)
{
    // Without a pattern the answer is no one, unlike Store::search, which gives everyone for a
    // blank query.
    const std::optional<QString> pattern = FullTextSearch::prefixPattern(query.trimmed());
    if (!pattern)
        return {};
    // Holding the shared pointer keeps this snapshot alive for the whole read, even if the store
    // moves on to another meanwhile.
    const std::shared_ptr<const Network> network = store.network();
    // The search yields a set of ids, which has no order of its own; store.people turns it into an
    // ordered list of contacts.
    return store.people(store.database().writer()->read<QSet<qint64>>(
        [&](db::Connection &connection) { return FullTextSearch::search(connection, *pattern, *network); }));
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
    void wordsWrittenAnotherWayFindTheSamePeople_data();
    void wordsWrittenAnotherWayFindTheSamePeople();
    void cacheAnswersOnlyForItsSnapshot();
    void cacheLetsGoOfAnEarlierSnapshot();
    void theStoreAnswersFromTheIndexOfItsSnapshot();

private:
    // Filled once in initTestCase and shared by the tests, which add nothing to it afterwards.
    std::unique_ptr<Store> m_store;
};

void TestPeopleSearch::initTestCase()
{
    m_store = std::make_unique<Store>(AppDatabase::inMemory());
    QTRY_VERIFY(m_store->isLoaded());
    // Each write is awaited, so the contacts are stored in the order given here and the returned
    // id can be used for the touches below.
    const auto add = [&](const QString &first, const QString &last, std::function<void(Contact &)> more) {
        Contact c;
        c.firstName = first;
        c.lastName = last;
        // Cy and Di pass {} here, an empty std::function, which would throw if it were called.
        if (more)
            more(c);
        return await(m_store->addContact(c));
    };
    // Ann and Anneliese share a prefix, so "ann" fits both of them while "anneliese" fits one.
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
    // The underscore and the hyphen have no spaces around them, so "question" and "e mail" fit
    // only if both characters end a word.
    add("Zoë", "O'Neil", [](Contact &c) {
        c.metContext = "intro via Bo—at the café";
        c.notes = "naïve_question e-mail";
    });
    add("李", "小龙", [](Contact &c) { c.notes = "日本 trip 2025"; });
    // Superscripts, the ﬁ ligature and ß have no obvious plain form; the queries "x", "fine" and
    // "strasse" check that both searches treat them alike.
    add("Bo", "Kim", [](Contact &c) { c.notes = "x²+y² fan; ﬁne print; Straße"; });
    // Written with combining accents (as some files and keyboards give it), and in Greek.
    add("Sven", "Berg",
        [](Contact &c) { c.notes = QStringLiteral("sailing in the ska\u0308rga\u030Arden"); });
    add("Eleni", "Pappa", [](Contact &c) { c.notes = QStringLiteral("Μιλήσαμε με επενδυτές"); });
    const qint64 cy = add("Cy", "Ng", {});
    const qint64 di = add("Di", "Moss", {});
    // Cy's "coffee" and "funding" are in separate touches, so the query "coffee funding" shows
    // whether both searches treat words from different touches the same way.
    await(m_store->logTouches({ { cy, Interaction::Kind::call, "coffee about the podcast launch" },
        { cy, Interaction::Kind::text, "funding round" }, { di, Interaction::Kind::meeting, "podcast" },
        { di, Interaction::Kind::email, "FUNDING talk, Ångström units" } }));
    // Cy and Di are the two with touches. Without this wait a test could read a snapshot older
    // than the history.
    QTRY_COMPARE(m_store->network()->historyByContact.size(), 2);
}

void TestPeopleSearch::cleanupTestCase()
{
    m_store.reset();
}

void TestPeopleSearch::sameAsTheStore_data()
{
    QTest::addColumn<QString>("query");
    // These are all plain ASCII, so reading them as Latin-1 is exact. They cover single letters,
    // prefixes, words in either order, capitals, padding and a name nobody has.
    for (const char *query : { "a", "an", "ann", "ANN", "anneliese", "lee", "acme rob", "coffee",
             "coffee pod", "podcast funding", "funding", "fund talk", "angstrom", "malmo", "strom", "jose",
             "garcia", "cto", "rust 2024", "2024", "book", "club book", "climate", "zoe", "o", "neil",
             "o'neil", "cafe", "naive", "question", "e mail", "e-mail", "x", "y", "fine", "print", "strasse",
             "stra", "trip", "2025", "ng", "cy launch", "cy funding", "coffee funding", "podcast", "d", "m",
             "nobody", "z", "  lee  ", "lee,ann", "skargarden", "sailing ska" })
        QTest::newRow(query) << QString::fromLatin1(query);
}

void TestPeopleSearch::sameAsTheStore()
{
    QFETCH(QString, query);
    // The index is built directly instead of through the store, which could answer by full text
    // and hide a difference.
    const std::shared_ptr<const PeopleSearch> index = PeopleSearch::build(m_store->network());
    const std::optional<QStringList> terms = PeopleSearch::terms(query);
    QVERIFY(terms);
    QCOMPARE(namesOf(index->search(*terms), *index->network()), namesOf(byFullText(*m_store, query)));
}

void TestPeopleSearch::leavesOtherQueriesToTheStore_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("accented") << QStringLiteral("josé");
    QTest::newRow("other script") << QStringLiteral("李");
    QTest::newRow("no word") << QStringLiteral("-- !");
    QTest::newRow("blank") << QStringLiteral("   ");
    // One character outside ASCII declines the whole query, though "ann" alone is accepted.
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
    // A letter with no plain form ends its word and the rest of that word is dropped: "ab日c" gives
    // "ab" without "c", "straße" gives "stra", and "日本" gives nothing.
    QTest::newRow("cut at other letters")
        << QStringLiteral("ab日c 日本 straße") << QList<QByteArray> { "ab", "stra" };
    // Both characters take two UTF-16 units. The emoji separates words as punctuation does, giving
    // "a" and "b"; 𝐀 is a letter, so its word is cut at the very start and the x goes with it.
    QTest::newRow("surrogate pairs") << QStringLiteral("a😀b 𝐀x") << QList<QByteArray> { "a", "b" };
    // A combining mark must not end the word it stands in.
    QTest::newRow("combining accents")
        << QStringLiteral("Zoe\u0308 A\u030ANGSTRO\u0308M") << QList<QByteArray> { "zoe", "angstrom" };
}

void TestPeopleSearch::words()
{
    QFETCH(QString, text);
    QFETCH(QList<QByteArray>, words);
    QCOMPARE(PeopleSearch::words(text), words);
}

void TestPeopleSearch::wordsWrittenAnotherWayFindTheSamePeople_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("name");
    // The note holds this word with combining marks, so the composed spelling fits only if both
    // reduce to the same letters.
    QTest::newRow("composed") << QStringLiteral("sk\u00E4rg\u00E5rden") << "Sven Berg";
    QTest::newRow("decomposed") << QStringLiteral("ska\u0308rga\u030Arden") << "Sven Berg";
    QTest::newRow("plain letters") << QStringLiteral("skargarden") << "Sven Berg";
    // The capital Σ has two small forms, σ and the final ς that ends the stored word, so a match
    // needs both treated as one letter.
    QTest::newRow("capitals with a final sigma") << QStringLiteral("ΕΠΕΝΔΥΤΈΣ") << "Eleni Pappa";
    QTest::newRow("small letters") << QStringLiteral("επενδυτές") << "Eleni Pappa";
}

void TestPeopleSearch::wordsWrittenAnotherWayFindTheSamePeople()
{
    QFETCH(QString, query);
    QFETCH(QString, name);
    QCOMPARE(namesOf(m_store->search(query)), QStringList { name });
}

void TestPeopleSearch::cacheAnswersOnlyForItsSnapshot()
{
    PeopleSearchCache cache;
    QSignalSpy ready(&cache, &PeopleSearchCache::ready);
    const std::shared_ptr<const Network> first = m_store->network();
    cache.setNetwork(first);
    QVERIFY(!cache.search(QStringLiteral("lee"), first)); // not built yet
    QVERIFY(ready.wait());
    QCOMPARE(namesOf(*cache.search(QStringLiteral("lee"), first), *first), QStringList { "Ann Lee" });
    // Even with the index ready, a query that terms() declines gets no answer from memory.
    QVERIFY(!cache.search(QStringLiteral("josé"), first));
    // The copy has equal contents but is another object, and the cache goes by which snapshot it
    // is.
    const std::shared_ptr<const Network> later = std::make_shared<const Network>(*first);
    QVERIFY(!cache.search(QStringLiteral("lee"), later));
}

// The index of a snapshot the store no longer shows is let go with that snapshot, whether it was
// built or still being built, so a write does not keep two generations of words and people.
void TestPeopleSearch::cacheLetsGoOfAnEarlierSnapshot()
{
    PeopleSearchCache cache;
    QSignalSpy ready(&cache, &PeopleSearchCache::ready);
    // A copy is used because the store would keep its own snapshot alive, and the weak pointer
    // could then never expire.
    auto first = std::make_shared<const Network>(*m_store->network());
    const std::weak_ptr<const Network> firstHeld = first;
    cache.setNetwork(first);
    QVERIFY(ready.wait());
    cache.moveTo(first); // the same snapshot: kept
    QVERIFY(cache.isReady(first));

    const auto later = std::make_shared<const Network>(*first);
    // The test gives up its own hold, so whatever still keeps the snapshot alive belongs to the
    // cache.
    first.reset();
    QVERIFY(!firstHeld.expired());
    cache.moveTo(later);
    QVERIFY(!cache.holdsIndex());
    QTRY_VERIFY(firstHeld.expired()); // once the finished build's future is gone too

    // A build of an earlier snapshot overtaken before it ends is dropped when it arrives.
    auto building = std::make_shared<const Network>(*later);
    const std::weak_ptr<const Network> buildingHeld = building;
    // No events are processed from here until the wait below, so a result delivered through the
    // event loop arrives after the cache has moved on.
    cache.setNetwork(building);
    building.reset();
    cache.moveTo(later);
    cache.setNetwork(later);
    // If the overtaken build also announced itself, this wait could end too early and the next
    // check would fail.
    QVERIFY(ready.wait());
    QVERIFY(cache.isReady(later));
    QTRY_VERIFY(buildingHeld.expired());
    QCOMPARE(namesOf(*cache.search(QStringLiteral("lee"), later), *later), QStringList { "Ann Lee" });
}

// A store's search answers from the index only for the snapshot it shows: a person added since the
// index was built is found, by the full-text index until the new snapshot's words are indexed.
void TestPeopleSearch::theStoreAnswersFromTheIndexOfItsSnapshot()
{
    // This test adds people, which would change what the shared store finds, so it has its own.
    Store store(AppDatabase::inMemory());
    QTRY_VERIFY(store.isLoaded());
    Contact ann;
    ann.firstName = QStringLiteral("Ann");
    ann.notes = QStringLiteral("garden podcast");
    await(store.addContact(ann));
    QTRY_COMPARE(store.network()->contacts.size(), 1);

    QSignalSpy ready(&store, &Store::searchIndexReady);
    QCOMPARE(namesOf(store.search(QStringLiteral("garden"))), QStringList { "Ann" }); // asks for the index
    QVERIFY(ready.wait());
    // Each term is a prefix and one person must fit both: "gard" begins "garden" and "pod" begins
    // "podcast".
    QCOMPARE(namesOf(store.search(QStringLiteral("gard pod"))), QStringList { "Ann" });
    QCOMPARE(namesOf(store.search(QStringLiteral("  "))), QStringList { "Ann" }); // blank: everyone

    Contact bo;
    bo.firstName = QStringLiteral("Bo");
    const qint64 boId = await(store.addContact(bo));
    QTRY_COMPARE(store.network()->contacts.size(), 2);
    // The touch is the only place where Bo has the word "garden", so finding Bo means the history
    // is searched as well.
    await(store.logTouches({ { boId, Interaction::Kind::call, QStringLiteral("the garden tour") } }));
    QTRY_COMPARE(store.network()->historyByContact.size(), 1);
    // Positions count in the snapshot the store shows now, so they are looked up there and not in
    // a network kept from earlier.
    const auto at = [&store](const QString &query) {
        const QList<int> positions = store.searchPositions(query);
        return namesOf(std::vector<int>(positions.begin(), positions.end()), *store.network());
    };
    // The same answers by the full-text index (the new snapshot is not indexed yet) and from memory.
    const auto answers = [&]() {
        QCOMPARE(namesOf(store.search(QStringLiteral("garden"))), (QStringList { "Ann", "Bo" }));
        // The limit keeps the first people in order, so Ann stays and Bo drops out, for an empty
        // query as well.
        QCOMPARE(namesOf(store.search(QStringLiteral("garden"), 1)), QStringList { "Ann" });
        QCOMPARE(namesOf(store.search(QStringLiteral(""), 1)), QStringList { "Ann" });
        QCOMPARE(namesOf(store.search(QStringLiteral("tour"))), QStringList { "Bo" });
        QCOMPARE(store.searchIds(QStringLiteral("tour")), QSet<qint64> { boId });
        QCOMPARE(store.searchIds(QStringLiteral("garden")).size(), 2);
        // Where they stand in the snapshot, in the same order.
        QCOMPARE(at(QStringLiteral("garden")), (QStringList { "Ann", "Bo" }));
        QCOMPARE(at(QStringLiteral("tour")), QStringList { "Bo" });
        QCOMPARE(at(QStringLiteral("  ")), (QStringList { "Ann", "Bo" }));
        QCOMPARE(at(QStringLiteral("nobody")), QStringList());
    };
    answers();
    QVERIFY(ready.wait());
    answers();
}

VELKA_TEST_GUI_MAIN(TestPeopleSearch)
} // namespace tst_peoplesearch
#include "tst_peoplesearch.moc"
