/*
 * Checks how past shares, hand-offs still waiting and finds saved for later are folded into one
 * list, newest first, with one find per link or note. Each test fills a Network through the small
 * builders, gives it to recentFinds() with the pending hand-offs, and reads the finds that come
 * back. What belongs together is decided by the key, which the makeKey() tests look at on its own.
 * Status lines contain ages and lists of names, so the clock is fixed for each test and the locale
 * for the whole run. The last test compares reading through a shared snapshot with reading the
 * network directly.
 */
#include "platform/clock.h"
#include "share/recentfinds.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

namespace tst_recentfinds {

namespace {

// The fixed clock is set to this moment and all dates in the tests are offsets from it, so
// now.addDays(-2) reads as "2d ago".
const QDateTime now(QDate(2026, 5, 10), QTime(12, 0), Qt::UTC);

Contact person(qint64 id, const QString &firstName)
{
    Contact contact;
    contact.id = id;
    contact.firstName = firstName;
    return contact;
}

// The kind defaults to a shared link; it is a parameter so that a test can build an entry whose
// note looks like a share but which is a call.
Interaction shared(qint64 id, qint64 contactId, const QString &note, const QString &link,
    const QDateTime &date, Interaction::Kind kind = Interaction::Kind::sharedLink)
{
    Interaction entry;
    entry.id = id;
    entry.contactId = contactId;
    entry.note = note;
    entry.link = link;
    entry.date = date;
    entry.kind = kind;
    return entry;
}

// The history is grouped by contact, and operator[] starts the list at the first entry. The
// contact doesn't have to be among network.contacts, which repliesAndNames() makes use of.
void addEntry(Network &network, const Interaction &entry)
{
    network.historyByContact[entry.contactId].append(entry);
}

// The key and the text of the find are separate, and tests leave one or the other empty to see
// that the rest is enough to place the hand-off.
Handoffs::Handoff shareHandoff(
    const QString &findKey, const QString &find, const QDateTime &at, qint64 contact = 1)
{
    Handoffs::Handoff handoff;
    // A new id each time, so two hand-offs built from the same arguments are still two.
    handoff.id = QUuid::createUuid();
    handoff.place = Handoffs::Place::share(1, findKey, contact);
    handoff.subject = QStringLiteral("A find for Ana");
    handoff.find = find;
    handoff.at = at;
    return handoff;
}

// The link may be empty while the content contains one; savedFinds() expects it to be found there.
SavedFind saved(qint64 id, const QString &content, const QString &link, const QDateTime &at)
{
    SavedFind find;
    find.id = id;
    find.content = content;
    find.link = link;
    find.savedAt = at;
    return find;
}

} // namespace

class TestRecentFinds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Lists such as "Sam, Sam, and Kit" follow US English, with a comma before "and". Setting the
    // default locale once, before the first test, keeps them the same on any machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // No test passes the clock on, and statusLine() takes no time, yet its ages are expected to
    // count from this moment.
    void init() { m_clock = std::make_unique<FixedClock>(now); }
    // Without this, the assignment in the next init() would build the new clock while the old one
    // still existed.
    void cleanup() { m_clock.reset(); }

    void emptyNetwork();
    void onlySharedEntriesCount();
    void oneFindPerLink();
    void repliesAndNames();
    void linklessKeys();
    void caseSensitiveLinksStayApart();
    void pendingHandoffs();
    void savedFinds();
    void displayTitles_data();
    void displayTitles();
    void equalDatesByKey();
    void snapshotsReadOnce();

private:
    std::unique_ptr<FixedClock> m_clock;
};

void TestRecentFinds::emptyNetwork()
{
    QVERIFY(recentFinds(Network(), {}).isEmpty());
}

// Three near misses that must not become finds: a note without the exact prefix, an entry of
// another kind, and a hand-off that isn't a share.
void TestRecentFinds::onlySharedEntriesCount()
{
    Network network;
    network.contacts = { person(1, QStringLiteral("Ana")) };
    // The kind is right, but the prefix is matched with its capital S, and there is no link.
    addEntry(network, shared(1, 1, QStringLiteral("shared: no prefix"), QString(), now));
    addEntry(
        network, shared(2, 1, QStringLiteral("Shared: a call"), QString(), now, Interaction::Kind::call));
    QVERIFY(recentFinds(network, {}).isEmpty());

    Handoffs::Handoff other = shareHandoff(QStringLiteral("k"), QString(), now);
    // The same hand-off placed with a contact instead of a share no longer belongs to a find.
    other.place = Handoffs::Place::contact(1);
    QVERIFY(recentFinds(network, { other }).isEmpty());
}

void TestRecentFinds::oneFindPerLink()
{
    Network network;
    network.contacts = { person(1, QStringLiteral("Ana")), person(2, QStringLiteral("Bo")) };
    addEntry(network,
        shared(1, 1, QStringLiteral("Shared: Great read https://www.example.com/post/"),
            QStringLiteral("https://www.example.com/post/"), now.addDays(-3)));
    addEntry(network,
        shared(2, 2, QStringLiteral("Shared: https://EXAMPLE.com/post"),
            QStringLiteral("https://EXAMPLE.com/post"), now.addDays(-2)));
    const QList<RecentFind> finds = recentFinds(network, {});
    QCOMPARE(finds.size(), 1);
    const RecentFind &find = finds.first();
    QCOMPARE(find.key, QStringLiteral("https://example.com/post"));
    QCOMPARE(find.people, (QList<qint64> { 1, 2 }));
    QCOMPARE(find.names, (QStringList { "Ana", "Bo" }));
    // The title is the note without its "Shared: " prefix and its link. The second, newer entry
    // consists of the link alone and must not replace these words.
    QCOMPARE(find.title, QStringLiteral("Great read"));
    QCOMPARE(find.content, QStringLiteral("Great read https://www.example.com/post/"));
    // The find takes the date of its latest share, two days ago, and not that of the first.
    QCOMPARE(find.date, now.addDays(-2));
    QCOMPARE(find.statusLine(), QStringLiteral("Sent to Ana and Bo · 2d ago"));
}

void TestRecentFinds::repliesAndNames()
{
    Network network;
    network.contacts = { person(1, QStringLiteral("Sam")), person(2, QStringLiteral("Sam")),
        person(3, QStringLiteral("Kit")) };
    const QString link = QStringLiteral("https://example.com/a");
    addEntry(network, shared(10, 1, QStringLiteral("Shared: x"), link, now.addDays(-3)));
    addEntry(network, shared(11, 2, QStringLiteral("Shared: x"), link, now.addDays(-3)));
    addEntry(network, shared(12, 3, QStringLiteral("Shared: x"), link, now.addDays(-3)));
    // The unknown person still counts among the people below, but adds no name.
    addEntry(network, shared(13, 4, QStringLiteral("Shared: x"), link, now.addDays(-3))); // nobody has id 4
    // Outcomes are stored under the id of the entry, not of the contact: 10 and 11 are the shares
    // with the two Sams, 12 the one with Kit.
    network.outcomes.insert(10, ShareOutcome { 10, ShareOutcome::Source::messages, now });
    network.outcomes.insert(11, ShareOutcome { 11, ShareOutcome::Source::marked, now });
    // An outcome can also say that no reply came, so having one isn't enough to be listed as
    // replied.
    network.outcomes.insert(12, ShareOutcome { 12, ShareOutcome::Source::notReplied, now });
    // The hand-off has an empty key and joins the find through the link in its text. At one day
    // old it is the newest item, hence "yesterday" in the status line. The result is copied, since
    // the list it comes from is a temporary.
    const RecentFind find = recentFinds(network, { shareHandoff(QString(), link, now.addDays(-1)) }).first();
    QCOMPARE(find.people, (QList<qint64> { 1, 2, 3, 4 }));
    QCOMPARE(find.names, (QStringList { "Sam", "Sam", "Kit" }));
    // Both Sams have replied, but the name is listed once, while names above keeps both.
    QCOMPARE(find.replied, QStringList { "Sam" });
    QCOMPARE(find.waiting, 1);
    QCOMPARE(find.statusLine(),
        QStringLiteral("Sent to Sam, Sam, and Kit · Sam replied · 1 waiting on your Send · yesterday"));
}

// Without a link the key comes from the note. Case, line breaks, repeated spaces and a space at
// the end don't matter, and only the first 120 characters count.
void TestRecentFinds::linklessKeys()
{
    const QString base = QStringLiteral("A Long  Note\nabout things ");
    QCOMPARE(RecentFind::makeKey(base, QString()),
        RecentFind::makeKey(QStringLiteral("a long note about THINGS"), QString()));
    const QString first120(120, u'a');
    QCOMPARE(RecentFind::makeKey(first120 + QStringLiteral("tail one"), QString()),
        RecentFind::makeKey(first120 + QStringLiteral("other"), QString()));
    // 118 letters, a space and one more letter make 120, so the letter that differs is the last
    // one that counts. A shorter limit would make these keys equal.
    QVERIFY(RecentFind::makeKey(QString(118, u'a') + QStringLiteral(" b"), QString())
        != RecentFind::makeKey(QString(118, u'a') + QStringLiteral(" c"), QString()));
}

// In a link, case is ignored for the host but kept for the path, where AbC and abc can be two
// different documents.
void TestRecentFinds::caseSensitiveLinksStayApart()
{
    QVERIFY(RecentFind::makeKey(QString(), QStringLiteral("https://docs.example.com/d/AbC"))
        != RecentFind::makeKey(QString(), QStringLiteral("https://docs.example.com/d/abc")));
    QCOMPARE(RecentFind::makeKey(QString(), QStringLiteral("https://WWW.Example.com/d/AbC/")),
        QStringLiteral("https://example.com/d/AbC"));
}

void TestRecentFinds::pendingHandoffs()
{
    Network network;
    // The first two have the same key and different contacts, so they become one find with two
    // waiting. The third has a key of its own.
    const QList<Handoffs::Handoff> pending {
        shareHandoff(QStringLiteral("a note"), QString(), now.addSecs(-60)),
        shareHandoff(QStringLiteral("a note"), QString(), now.addSecs(-30), 2),
        shareHandoff(QStringLiteral("https://example.com/x"), QStringLiteral("look https://example.com/x"),
            now.addSecs(-10)),
    };
    const QList<RecentFind> finds = recentFinds(network, pending);
    QCOMPARE(finds.size(), 2);
    // Ten seconds old, so it comes before the note, whose newer hand-off is 30 seconds old.
    QCOMPARE(finds.at(0).key, QStringLiteral("https://example.com/x"));
    QCOMPARE(finds.at(0).link, QStringLiteral("https://example.com/x"));
    QCOMPARE(finds.at(0).title, QStringLiteral("look"));
    QCOMPARE(finds.at(1).key, QStringLiteral("a note"));
    // This hand-off has no text for the find, so its subject serves as the title and its key as
    // the content.
    QCOMPARE(finds.at(1).title, QStringLiteral("A find for Ana"));
    QCOMPARE(finds.at(1).content, QStringLiteral("a note"));
    QCOMPARE(finds.at(1).waiting, 2);
    QCOMPARE(finds.at(1).date, now.addSecs(-30));
    QCOMPARE(finds.at(1).statusLine(), QStringLiteral("2 waiting on your Send · today"));
}

void TestRecentFinds::savedFinds()
{
    Network network;
    network.contacts = { person(1, QStringLiteral("Ana")) };
    addEntry(network,
        shared(1, 1, QStringLiteral("Shared: https://example.com/a"), QStringLiteral("https://example.com/a"),
            now.addDays(-5)));
    // The first has the link that was already shared with Ana, so it joins that find. The second
    // was never shared and has its link inside the text.
    network.savedFinds = {
        saved(7, QStringLiteral("later"), QStringLiteral("https://example.com/a"), now),
        saved(8, QStringLiteral("read https://example.org/b soon"), QString(), now.addDays(-1)),
    };
    const QList<RecentFind> finds = recentFinds(network, {});
    QCOMPARE(finds.size(), 2);
    // Had the first saved find moved the shared one to its own date, now, that one would be at the
    // top instead.
    QCOMPARE(finds.at(0).key, QStringLiteral("https://example.org/b"));
    QCOMPARE(finds.at(0).link, QStringLiteral("https://example.org/b"));
    QCOMPARE(finds.at(0).savedId, std::optional<qint64>(8));
    QCOMPARE(finds.at(0).statusLine(), QStringLiteral("Saved for later · yesterday"));
    // Saved after it was shared: keeps its date and never says "Saved for later".
    QCOMPARE(finds.at(1).savedId, std::optional<qint64>(7));
    QCOMPARE(finds.at(1).date, now.addDays(-5));
    QCOMPARE(finds.at(1).statusLine(), QStringLiteral("Sent to Ana · 5d ago"));
}

void TestRecentFinds::displayTitles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("title");
    // The link is taken out first, then the dash, spaces and colon left around the words.
    QTest::newRow("words win") << " — Big news: https://x.y/z"
                               << "https://x.y/z"
                               << "Big news";
    QTest::newRow("only link and punctuation") << "https://www.example.com/a/b/ — · :"
                                               << "https://www.example.com/a/b/"
                                               << "example.com/a/b";
    QTest::newRow("slashes only path") << ""
                                       << "https://www.example.com//"
                                       << "example.com";
    QTest::newRow("nothing at all") << ""
                                    << ""
                                    << "A find";
    // Text that doesn't read as a link with a host is shown unchanged.
    QTest::newRow("link without host") << ""
                                       << "not a link"
                                       << "not a link";
}

void TestRecentFinds::displayTitles()
{
    QFETCH(QString, text);
    QFETCH(QString, link);
    QFETCH(QString, title);
    QCOMPARE(RecentFind::displayTitle(text, link), title);
}

// Finds of the same date are ordered by key. "b note" is put in first and must still come second,
// so the result doesn't depend on the order of the input.
void TestRecentFinds::equalDatesByKey()
{
    Network network;
    network.savedFinds = { saved(1, QStringLiteral("b note"), QString(), now),
        saved(2, QStringLiteral("a note"), QString(), now),
        saved(3, QStringLiteral("c note"), QString(), now.addDays(-40)) };
    const QList<RecentFind> finds = recentFinds(network, {});
    QCOMPARE(finds.at(0).key, QStringLiteral("a note"));
    QCOMPARE(finds.at(1).key, QStringLiteral("b note"));
    // From some point on, ages are given in months: 40 days read as "1mo ago".
    QCOMPARE(finds.at(2).statusLine(), QStringLiteral("Saved for later · 1mo ago"));
}

VELKA_TEST_GUILESS_MAIN(TestRecentFinds)
void TestRecentFinds::snapshotsReadOnce()
{
    Network network;
    network.contacts = { person(1, QStringLiteral("Ana")) };
    addEntry(network,
        shared(1, 1, QStringLiteral("Shared: Great read https://example.com/a"),
            QStringLiteral("https://example.com/a"), now.addDays(-3)));
    network.savedFinds
        = { saved(7, QStringLiteral("Later https://example.com/b"), QString(), now.addDays(-1)) };
    // The snapshot is a copy, so the entry added to network further down doesn't reach it.
    auto first = std::make_shared<const Network>(network);
    const QList<Handoffs::Handoff> pending { shareHandoff(
        QString(), QStringLiteral("https://example.com/a"), now) };

    // Asked again of the same snapshot, with and without a hand-off: the same as reading it whole.
    QCOMPARE(recentFinds(first, {}), recentFinds(*first, {}));
    QCOMPARE(recentFinds(first, pending), recentFinds(*first, pending));
    QCOMPARE(recentFinds(first, pending).first().waiting, 1);
    // Asked without the hand-off right after being asked with it, the count is back to 0: nothing
    // of a hand-off may stay behind in what is kept for a snapshot.
    QCOMPARE(recentFinds(first, {}).first().waiting, 0);

    // A later snapshot is read again.
    addEntry(network,
        shared(2, 1, QStringLiteral("Shared: https://example.com/c"), QStringLiteral("https://example.com/c"),
            now.addDays(-2)));
    // Releases the old snapshot before the new one is made. The new one may then get the same
    // address, so comparing addresses isn't enough to tell them apart.
    first.reset();
    const auto second = std::make_shared<const Network>(network);
    QCOMPARE(recentFinds(second, {}), recentFinds(*second, {}));
    // The links ending in a and c from the history, and b from the saved find.
    QCOMPARE(recentFinds(second, {}).size(), 3);
    // A null snapshot is allowed and gives an empty list.
    QVERIFY(recentFinds(nullptr, {}).isEmpty());
}

} // namespace tst_recentfinds
#include "tst_recentfinds.moc"
