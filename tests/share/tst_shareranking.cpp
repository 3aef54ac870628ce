/*
 * Checks how a share session ranks people for the content being shared, and when that ranking may
 * change. The tests share one pattern: build a network, set content and filters on a ShareSession,
 * ask for matches, then compare ids, scores or reasons. Asking for matches leaves a frozen order
 * in the session, so a later call on the same session depends on earlier ones; a fresh session is
 * used where a ranking without that past is wanted. The same finds are also run through a
 * RankIndex, which must give the same rows as going through the people list. Small hand-written
 * networks pin down single rules, while a generated one and the stored sample cover ties, earlier
 * sends and replies.
 */
#include "share/sharesession.h"
#include "support/testmain.h"

#include "../history/historytesting.h"

#include "ideas/rankindex.h"
#include "platform/clock.h"
#include "store/network.h"
#include "store/samplenetwork.h"

#include <QLocale>
#include <QTest>

namespace tst_shareranking {

namespace {

// Fields not passed here keep their defaults, so a test that needs a cadence, circles or history
// sets them on the returned contact or on the network.
Contact person(qint64 id, const QString &first, const QString &notes, const QStringList &tags = {})
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.notes = notes;
    contact.tags = tags;
    return contact;
}

// Reduces results to ids in ranked order, so that a comparison checks order and membership but not
// scores or reasons. A contact without an id shows up as -1 instead of being skipped, which keeps
// the list as long as the results.
QList<qint64> ids(const QList<MatchResult> &results)
{
    QList<qint64> list;
    for (const MatchResult &result : results)
        list.append(result.contact.id.value_or(-1));
    return list;
}

// The notes overlap on purpose: sourdough fits Ada (1) and Cleo (3), climbing fits Ada and Bo (2),
// and Dev (4) fits neither until a test changes him. Many expected id lists below rest on these
// words. The contacts are listed as 3, 1, 2, 4, so list order cannot pass for id order.
Network smallNetwork()
{
    Network network;
    network.contacts = {
        person(3, QStringLiteral("Cleo"), QStringLiteral("Bakes sourdough on weekends.")),
        person(1, QStringLiteral("Ada"),
            QStringLiteral("Loves sourdough and climbing. Sourdough starter expert.")),
        person(2, QStringLiteral("Bo"), QStringLiteral("Climbing gym regular.")),
        person(4, QStringLiteral("Dev"), QStringLiteral("Collects stamps.")),
    };
    return network;
}

// A few hundred people with notes, tags and circles drawn from short lists, some of them sent
// links earlier (a third of those replied), so the scores tie often and every kind of reason
// comes up.
Network generatedNetwork(int people)
{
    const QStringList words = { QStringLiteral("podcast"), QStringLiteral("gardens"),
        QStringLiteral("climbing"), QStringLiteral("sourdough"), QStringLiteral("funding"),
        QStringLiteral("design"), QStringLiteral("kayaks"), QStringLiteral("newsletter") };
    const QStringList tags
        = { QStringLiteral("investor"), QStringLiteral("designer"), QStringLiteral("founder") };
    const QStringList links = { QStringLiteral("https://example.com/gardens"),
        QStringLiteral("https://example.com/podcast-funding") };
    Network network;
    // Outcomes are stored under the interaction's id, so these ids must be unique across the whole
    // network, not just within one contact's history.
    qint64 touchId = 1;
    for (int i = 0; i < people; ++i) {
        // With 600 people, P0000 gets id 600 and P0599 gets id 1, so a tie broken by name gives
        // the reverse of one broken by id.
        const qint64 id = people - i; // name order is not id order
        QStringList notes;
        for (int w = 0; w < words.size(); ++w) {
            // A fixed formula in place of random numbers gives the same network on each run, so a
            // failure can be repeated. For i = 0 it holds at w = 0, 1 and 4, giving "podcast
            // gardens funding."; for i = 1 it holds nowhere and the notes are just a full stop.
            if ((i * 7 + w * 3) % (w + 2) == 0)
                notes.append(words.at(w));
        }
        // The index is padded to four digits, so names sort in the same order as the numbers. A
        // tag goes to one person in five: i = 0 gets "investor", i = 5 "founder" and i = 10
        // "designer".
        Contact contact = person(id, QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')),
            notes.join(u' ') + u'.', i % 5 == 0 ? QStringList { tags.at(i % 3) } : QStringList());
        contact.cadenceDays = i % 4 == 0 ? 30 : 0;
        if (i % 6 == 0)
            contact.circles = { QStringLiteral("Friends") };
        network.contacts.append(contact);
        // Even i sends the first link and odd i the second, so i = 0 and i = 18 share one link
        // while i = 9 has the other. A find with one of these links thus meets people who got it,
        // people who got another link, and people who got none. The dates run back one day per
        // step of i.
        if (i % 9 == 0) {
            Interaction touch;
            touch.id = touchId++;
            touch.contactId = id;
            touch.kind = Interaction::Kind::sharedLink;
            touch.link = links.at(i % 2);
            touch.note = QStringLiteral("Shared: podcast on gardens for an investor ") + touch.link;
            touch.date = Clock::now().addDays(-i);
            network.historyByContact[id].append(touch);
            // Multiples of 27 are also multiples of 9, so a reply has a send to belong to. With
            // 600 people that is 23 replies to 67 sends.
            if (i % 27 == 0) {
                ShareOutcome outcome;
                outcome.interactionId = *touch.id;
                outcome.source = ShareOutcome::Source::marked;
                outcome.date = touch.date.addDays(1);
                network.outcomes.insert(*touch.id, outcome);
            }
        }
    }
    return network;
}

// Returns a reference into the network, so a test can edit a person in place between two rankings.
// It stays good only while the contacts list is not resized or replaced. An unknown id ends the
// whole test run through qFatal, which is why no return follows the loop.
Contact &contactIn(Network &network, qint64 id)
{
    for (Contact &contact : network.contacts) {
        if (contact.id == id)
            return contact;
    }
    qFatal("no such person");
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds a test from the slot with the
// same name plus "_data". The tests build their own networks and sessions, so none relies on
// another having run. Since Q_OBJECT stands in a .cpp file, the .moc include at the end is needed
// for the class to link.
class TestShareRanking : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankFindDropsTheOrder();
    void matchKeyParts();
    void sameFindKeepsItsOrder();
    void newcomersJoinAtTheEnd();
    void tagsRefreezeUntilTheFirstSend();
    void titleAfterTheFirstSendKeepsTheOrder();
    void justForOnePerson();
    void equalScoresByAscendingId();
    void sampleNetworkSentBeforeGoesLast();
    void indexRanksAsTheList();
    void firstRowsAreTheFullOrder_data();
    void firstRowsAreTheFullOrder();
    void untitledLinkRanksAsItsWords_data();
    void untitledLinkRanksAsItsWords();
    void titledLinkRanksByItsTitle();
};

// Content made up only of white space counts as no find: the next matches() gives no rows, and the
// order frozen for "sourdough" is gone instead of waiting for the next find.
void TestShareRanking::blankFindDropsTheOrder()
{
    const Network network = smallNetwork();
    ShareSession session;
    session.setContent(QStringLiteral("sourdough"));
    QVERIFY(!session.matches(network).isEmpty());
    QVERIFY(session.frozen().has_value());
    session.setContent(QStringLiteral("  \n"));
    QVERIFY(session.matches(network).isEmpty());
    QVERIFY(!session.frozen().has_value());
}

// The key joins content, tags, circle and recipient with "|", and the tags among themselves with
// ",". Parts that are not set still leave their separator, hence the three bars after "sourdough",
// so a circle cannot be mistaken for a tag.
void TestShareRanking::matchKeyParts()
{
    ShareSession session;
    session.setContent(QStringLiteral("sourdough"));
    QCOMPARE(session.matchKey(), QStringLiteral("sourdough|||"));
    session.setSelectedTags({ QStringLiteral("ai"), QStringLiteral("design") });
    session.setCircle(QStringLiteral("Book club"));
    session.setRecipient(7);
    QCOMPARE(session.matchKey(), QStringLiteral("sourdough|ai,design|Book club|7"));
}

// Freezing is tied to the find, not to the scores. Edits to people's notes leave the match key
// alone, so the first order is used again even though a fresh session would now put Bo ahead of
// Ada.
void TestShareRanking::sameFindKeepsItsOrder()
{
    Network network = smallNetwork();
    ShareSession session;
    session.setContent(QStringLiteral("sourdough climbing"));
    const QList<qint64> first = ids(session.matches(network));
    QCOMPARE(first.first(), 1);
    QVERIFY(first.indexOf(3) > first.indexOf(2) || first.indexOf(2) > first.indexOf(3));
    // Bo's notes now beat Ada's, but the find is the same: nobody moves.
    contactIn(network, 1).notes = QStringLiteral("Sourdough.");
    contactIn(network, 2).notes = QStringLiteral("Climbing and sourdough.");
    QCOMPARE(ids(session.matches(network)), first);
    // A new session ranks the new scores.
    ShareSession fresh;
    fresh.setContent(QStringLiteral("sourdough climbing"));
    QCOMPARE(ids(fresh.matches(network)).first(), 2);
}

// A person missing from the frozen order is added behind those in it, whatever the score. The
// frozen order also remembers people who stop matching for a while, so Cleo returns to her old
// place and not behind Dev.
void TestShareRanking::newcomersJoinAtTheEnd()
{
    Network network = smallNetwork();
    ShareSession session;
    session.setContent(QStringLiteral("sourdough climbing"));
    const QList<qint64> first = ids(session.matches(network));
    QVERIFY(!first.contains(4));
    // Dev starts to match, better than anyone: he still comes last.
    contactIn(network, 4).notes = QStringLiteral("Sourdough climbing sourdough climbing sourdough.");
    QList<qint64> withDev = first;
    withDev.append(4);
    QCOMPARE(ids(session.matches(network)), withDev);
    // Cleo drops out and comes back: she takes her old place again.
    const QString cleo = contactIn(network, 3).notes;
    contactIn(network, 3).notes = QStringLiteral("Collects stamps.");
    QVERIFY(!ids(session.matches(network)).contains(3));
    contactIn(network, 3).notes = cleo;
    QCOMPARE(ids(session.matches(network)), withDev);
}

// Changing the tags changes the match key. Before a send that means a new freeze, with Dev first;
// after markSent() the old order holds and Dev is added last. The others stay listed without
// having the tag, so a selected tag raises a score and does not filter people out.
void TestShareRanking::tagsRefreezeUntilTheFirstSend()
{
    Network network = smallNetwork();
    contactIn(network, 4).tags = { QStringLiteral("stamps") };
    ShareSession session;
    session.setContent(QStringLiteral("sourdough climbing"));
    QVERIFY(!ids(session.matches(network)).contains(4));
    session.setSelectedTags({ QStringLiteral("stamps") });
    // Nothing sent yet: a new freeze from the new scores, where the tag puts Dev first.
    const QList<qint64> refrozen = ids(session.matches(network));
    QCOMPARE(refrozen.first(), 4);

    ShareSession sent;
    sent.setContent(QStringLiteral("sourdough climbing"));
    const QList<qint64> before = ids(sent.matches(network));
    sent.markSent(1);
    sent.setSelectedTags({ QStringLiteral("stamps") });
    QList<qint64> kept = before;
    kept.append(4);
    QCOMPARE(ids(sent.matches(network)), kept);
}

// A page title can arrive after the user has begun sending, and the rows must not move under them
// then. The title brings in climbing and stamps, which fit Bo and Dev, while the typed "sourdough"
// keeps Ada and Cleo matching.
void TestShareRanking::titleAfterTheFirstSendKeepsTheOrder()
{
    Network network = smallNetwork();
    contactIn(network, 4).notes = QStringLiteral("Collects stamps and climbing shoes.");
    const QString link = QStringLiteral("https://example.com/bread");
    ShareSession session;
    session.setContent(QStringLiteral("sourdough ") + link);
    const QList<qint64> before = ids(session.matches(network));
    session.markSent(before.first());
    session.setLinkTitle(ShareSession::LinkTitle { link, QStringLiteral("Climbing stamps climbing"), {} });
    // Shows that the find really has changed since the freeze. If the keys were equal, the order
    // would be kept for that reason alone and the check below would prove nothing about sending.
    QVERIFY(session.matchKey() != session.frozen()->session);
    const QList<qint64> after = ids(session.matches(network));
    QCOMPARE(after.mid(0, before.size()), before);
    QVERIFY(after.size() > before.size());
}

// A chosen recipient replaces the ranking by at most one row. Dev is listed although nothing about
// him fits, with score 0 and a stock reason; Ada gets a real score; the unknown id 99 gives no
// row. With a single row there is no order to keep, so nothing is frozen.
void TestShareRanking::justForOnePerson()
{
    const Network network = smallNetwork();
    ShareSession session;
    session.setContent(QStringLiteral("sourdough"));
    session.setRecipient(4);
    const QList<MatchResult> one = session.matches(network);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one.first().contact.id, 4);
    QCOMPARE(one.first().score, 0);
    QCOMPARE(one.first().reasons, QStringList { QStringLiteral("you dropped the link on them") });
    QVERIFY(!session.frozen().has_value());

    session.setRecipient(1);
    QCOMPARE(session.matches(network).first().contact.id, 1);
    QVERIFY(session.matches(network).first().score > 0);

    session.setRecipient(99);
    QVERIFY(session.matches(network).isEmpty());

    // The one person's own conversation counts; someone else's does not.
    Network talked = network;
    Interaction stamps;
    stamps.contactId = 4;
    stamps.kind = Interaction::Kind::call;
    stamps.note = QStringLiteral("Swapped sourdough recipes");
    talked.historyByContact.insert(4, { stamps });
    Interaction other = stamps;
    other.contactId = 2;
    other.note = QStringLiteral("Talked about kayaks");
    talked.historyByContact.insert(2, { other });
    session.setRecipient(4);
    const QList<MatchResult> heard = session.matches(talked);
    QCOMPARE(heard.first().reasons, QStringList { QStringLiteral("sourdough came up when you talked") });
    session.setContent(QStringLiteral("kayaks"));
    QCOMPARE(session.matches(talked).first().score, 0);
}

// Three people with the same notes tie, and the tie is settled by id: listed as 9, 5, 7, they come
// out as 5, 7, 9. Both ways of ranking need this same rule, or their results would differ wherever
// scores are equal.
void TestShareRanking::equalScoresByAscendingId()
{
    Network network;
    network.contacts = {
        person(9, QStringLiteral("Zed"), QStringLiteral("Kayaks.")),
        person(5, QStringLiteral("Amy"), QStringLiteral("Kayaks.")),
        person(7, QStringLiteral("Moe"), QStringLiteral("Kayaks.")),
    };
    ShareSession session;
    session.setContent(QStringLiteral("kayaks"));
    QCOMPARE(ids(session.matches(network)), (QList<qint64> { 5, 7, 9 }));
    const auto index = RankIndex::of(network);
    ShareSession indexed;
    indexed.setContent(QStringLiteral("kayaks"));
    QCOMPARE(ids(indexed.matches(network, index.get())), (QList<qint64> { 5, 7, 9 }));
}

// Someone who already got the link goes below the rest, however well they fit, and the last of
// their reasons says when it was sent and whether they replied. Runs on the sample network as the
// store gives it back.
void TestShareRanking::sampleNetworkSentBeforeGoesLast()
{
    HistoryFixture fixture;
    await(fixture.store->write<void>([](db::Connection &c) { SampleNetwork::insert(c, Clock::now()); }));
    // The store's network is waited for separately from the write, until it holds the sample's
    // eight people. The copy taken next stays fixed for the rest of the test.
    QVERIFY(HistoryFixture::settle([&] { return fixture.store->network()->contacts.size() == 8; }));
    const Network network = *fixture.store->network();
    qint64 maya = 0;
    for (const Contact &contact : network.contacts) {
        if (contact.firstName == QLatin1String("Maya"))
            maya = *contact.id;
    }

    ShareSession session;
    // The sample sent Maya this link 45 days ago, written without "www." and in lower case; she
    // replied.
    session.setContent(QStringLiteral(
        "Small AI models in clinics, and small conferences https://WWW.Example.com/small-conferences/"));
    const QList<MatchResult> results = session.matches(network);
    QVERIFY(results.size() >= 3);
    QCOMPARE(results.last().contact.id, maya);
    QVERIFY(results.first().contact.id != maya);
    // The date is taken from the ranking's own lookup, not worked out from the 45 days. Without an
    // entry for Maya, value() would give an invalid date, which the next check catches.
    const QDateTime sent
        = ShareRanking::lastSharedDates(QStringLiteral("https://example.com/small-conferences"), network)
              .value(maya);
    QVERIFY(sent.isValid());
    // The date in the reason is the local day in the system locale, so the expected text is built
    // the same way and the test passes in other languages and time zones.
    QCOMPARE(results.last().reasons.last(),
        QStringLiteral("you sent them this ")
            + QLocale::system().toString(sent.toLocalTime().date(), QStringLiteral("MMM d"))
            + QStringLiteral(", and they replied"));
    for (qsizetype i = 0; i + 1 < results.size(); ++i) {
        for (const QString &reason : results.at(i).reasons)
            QVERIFY(!reason.startsWith(QLatin1String("you sent them this")));
    }
    // The link sent 20 days ago drew no reply: the date without the reply.
    ShareSession signs;
    signs.setContent(QStringLiteral("hand-painted signs and design https://example.com/hand-painted-signs"));
    const QList<MatchResult> signResults = signs.matches(network);
    QCOMPARE(signResults.last().contact.id, maya);
    QVERIFY(signResults.last().reasons.last().startsWith(QLatin1String("you sent them this ")));
    QVERIFY(!signResults.last().reasons.last().endsWith(QLatin1String("replied")));
}

// Going through the index must change nothing in the outcome, so whole results are compared and
// not just ids.
void TestShareRanking::indexRanksAsTheList()
{
    HistoryFixture fixture;
    await(fixture.store->write<void>([](db::Connection &c) { SampleNetwork::insert(c, Clock::now()); }));
    QVERIFY(HistoryFixture::settle([&] { return fixture.store->network()->contacts.size() == 8; }));
    const Network network = *fixture.store->network();
    const auto index = RankIndex::of(network);
    for (const QString &find : { QStringLiteral("small AI models for clinics"),
             QStringLiteral("community gardens https://example.com/gardens"),
             QStringLiteral("podcast newsletter") }) {
        // Two sessions are needed: if one session ranked twice, the second call would follow the
        // order frozen by the first and could hide a difference.
        ShareSession byList;
        ShareSession byIndex;
        byList.setContent(find);
        byIndex.setContent(find);
        QCOMPARE(byIndex.matches(network, index.get()), byList.matches(network));
    }
    ShareSession circle;
    circle.setContent(QStringLiteral("small AI models"));
    circle.setCircle(QStringLiteral("Fantasy league"));
    ShareSession circleByIndex;
    circleByIndex.setContent(QStringLiteral("small AI models"));
    circleByIndex.setCircle(QStringLiteral("Fantasy league"));
    const QList<MatchResult> members = circle.matches(network);
    // Of the eight sample people three are left, which shows that the circle does limit the rows
    // before the two ways are compared.
    QCOMPARE(members.size(), 3);
    QCOMPARE(circleByIndex.matches(network, index.get()), members);
}

// The counts cover the edges: 0 rows, 1 row, and 100000, far more than the 600 people there are.
// "stamps" is not among the generated words, so that row checks an empty ranking.
void TestShareRanking::firstRowsAreTheFullOrder_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("circle");
    QTest::addColumn<int>("shown");
    const QString gardens = QStringLiteral("podcast gardens investor https://example.com/gardens");
    QTest::newRow("a link sent before, first twelve") << gardens << QStringList() << QString() << 12;
    QTest::newRow("a link sent before, one") << gardens << QStringList() << QString() << 1;
    QTest::newRow("none shown") << gardens << QStringList() << QString() << 0;
    QTest::newRow("more than everyone") << gardens << QStringList() << QString() << 100000;
    QTest::newRow("words and a tag") << QStringLiteral("climbing funding design")
                                     << QStringList { QStringLiteral("investor") } << QString() << 12;
    QTest::newRow("a circle") << QStringLiteral("kayaks newsletter") << QStringList()
                              << QStringLiteral("Friends") << 12;
    QTest::newRow("nobody fits") << QStringLiteral("stamps") << QStringList() << QString() << 12;
}

// Asking for the first rows must give the same rows as cutting them off the full ranking. The many
// ties in the generated network make this strict, as a different tie order near the cut would
// show.
void TestShareRanking::firstRowsAreTheFullOrder()
{
    QFETCH(QString, find);
    QFETCH(QStringList, tags);
    QFETCH(QString, circle);
    QFETCH(int, shown);
    const Network network = generatedNetwork(600);
    const auto index = RankIndex::of(network);
    const auto sessionFor = [&](ShareSession &session) {
        session.setContent(find);
        session.setSelectedTags(tags);
        if (!circle.isEmpty())
            session.setCircle(circle);
    };
    // The full ranking over the people list, as a reference.
    ShareSession byList;
    sessionFor(byList);
    const QList<MatchResult> full = byList.matches(network);
    // An empty circle result would match another empty one and prove nothing.
    QVERIFY(circle.isEmpty() || !full.isEmpty());
    // True only for the row with 100000, whose find contains a link sent before. The reasons are
    // joined into one text, so each check asks whether a kind occurs anywhere in the full list.
    if (shown > 600) {
        // Every kind of reason is among them: the landed finds, the earlier sends and their replies.
        const QString all = [&full] {
            QStringList reasons;
            for (const MatchResult &result : full)
                reasons += result.reasons;
            return reasons.join(u'|');
        }();
        QVERIFY(all.contains(QLatin1String("and they replied")));
        QVERIFY(all.contains(QLatin1String("you sent them this")));
        QVERIFY(all.contains(QLatin1String("in their notes")));
        QVERIFY(all.contains(QLatin1String("never contacted")));
        QVERIFY(all.contains(QLatin1String("they replied to ")));
    }

    ShareSession byIndex;
    sessionFor(byIndex);
    const ShareRanking::Ranking ranking = byIndex.ranking(network, index.get(), shown);
    // The order holds the ids of everyone ranked, even with 0 rows shown; only the detailed
    // results are limited to the count.
    QCOMPARE(ranking.order, ids(full));
    // mid() stops at the end of the list, so a count of 100000 expects the full ranking and 0
    // expects no rows.
    QCOMPARE(ranking.first, full.mid(0, shown));
    // Ranked again under the frozen order, as the list does at every change.
    QCOMPARE(byIndex.ranking(network, index.get(), shown).first, full.mid(0, shown));
}

// The last column is what a user would have to type to get the same ranking. In the first row the
// date folders, the file ending and the tracking parameter add nothing; in the second the path
// word "find" counts along with the search words. The third address has no useful words, so its
// comment carries the find, and in the fourth both add up.
void TestShareRanking::untitledLinkRanksAsItsWords_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("previewFailed");
    QTest::addColumn<QString>("typed");
    QTest::newRow("path words") << QStringLiteral(
        "https://www.example.org/2026/11/30/climbing-gardens-sourdough.html?utm_source=feed")
                                << QString() << false << QStringLiteral("climbing gardens sourdough");
    QTest::newRow("query words") << QStringLiteral(
        "https://search.example.net/find?q=kayaks+newsletter&utm_medium=mail&page=2")
                                 << QString() << true << QStringLiteral("find kayaks newsletter");
    QTest::newRow("the comment says what it is")
        << QStringLiteral("https://example.net/p/48213") << QStringLiteral("Funding for a podcast, big news")
        << true << QStringLiteral("funding for a podcast, big news");
    QTest::newRow("address and comment")
        << QStringLiteral("https://example.net/design-week") << QStringLiteral("kayaks too") << false
        << QStringLiteral("design week kayaks too");
}

// A page that gives no title (offline, a paywall, a site that refuses robots) is the common case:
// the find is then ranked by what its address and the user's comment say, as if typed in.
void TestShareRanking::untitledLinkRanksAsItsWords()
{
    QFETCH(QString, link);
    QFETCH(QString, comment);
    QFETCH(bool, previewFailed);
    QFETCH(QString, typed);
    const Network network = generatedNetwork(600);
    const auto index = RankIndex::of(network);

    ShareSession described;
    described.setContent(typed);
    const QList<MatchResult> expected = described.matches(network);
    // Two empty rankings would be equal too, so the typed words must find someone first.
    QVERIFY(!expected.isEmpty());

    ShareSession bare;
    bare.setContent(link);
    bare.setComment(comment);
    // A preview that came back without a title must rank like one that has not come at all, so the
    // rows differ in whether it is set.
    if (previewFailed)
        bare.setLinkTitle(ShareSession::LinkTitle { link, QString(), QString() });
    QCOMPARE(bare.matches(network), expected);
    ShareSession bareByIndex;
    bareByIndex.setContent(link);
    bareByIndex.setComment(comment);
    QCOMPARE(bareByIndex.matches(network, index.get()), expected);
}

// At first "climbing" from the address fits Ada and Bo, and "stamps" from the comment fits Dev.
// With the title, sourdough fits Ada and Cleo, and Bo and Dev drop out. Nothing has been sent, so
// the new key is free to bring a new order.
void TestShareRanking::titledLinkRanksByItsTitle()
{
    const Network network = smallNetwork();
    ShareSession session;
    const QString link = QStringLiteral("https://example.org/climbing-walls");
    session.setContent(link);
    session.setComment(QStringLiteral("stamps"));
    QCOMPARE(ids(session.matches(network)), (QList<qint64> { 1, 2, 4 }));
    // Once the page's title has come, it says what the find is; the address and comment no longer.
    session.setLinkTitle(
        ShareSession::LinkTitle { link, QStringLiteral("Sourdough starters explained"), {} });
    QCOMPARE(ids(session.matches(network)), (QList<qint64> { 1, 3 }));
}

VELKA_TEST_GUI_MAIN(TestShareRanking)
} // namespace tst_shareranking
#include "tst_shareranking.moc"
