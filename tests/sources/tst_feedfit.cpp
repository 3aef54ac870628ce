// Which recent feed items fit whom: the window of recent items, the score bar, the three kept and
// their order, people who already got the link; which fits the board raises; the names line.

#include "ideas/ideas.h"
#include "ideas/rankindex.h"
#include "keepwarm/touchstatus.h"
#include "platform/clock.h"
#include "sources/feedfit.h"
#include "sources/feedfitkeeper.h"
#include "sources/feedfitsrecompute.h"
#include "support/testmain.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <QThreadPool>
#include <QTimeZone>
#include <QtConcurrent>

#include <algorithm>

namespace tst_feedfit {

namespace {

// Every age in these tests is counted from this fixed instant in UTC, so the results depend
// neither on the day of the run nor on the computer's time zone.
const QDateTime now(QDate(2026, 5, 4), QTime(12, 0), QTimeZone::utc());

// Notes words the items' titles hit: each hit is worth 3, so three hits clear the bar of 8.
Contact person(qint64 id, const QString &name, const QString &notes, qint64 cadence = 0)
{
    Contact contact;
    contact.id = id;
    contact.firstName = name;
    contact.notes = notes;
    contact.cadenceDays = cadence;
    // Long before any target used here. A person with a target and no touches therefore counts as
    // lapsed, as Cy does in the score bar test: 400 days against a target of 30.
    contact.createdAt = now.addDays(-400);
    return contact;
}

// The id can be left out to make an item that has none. Items share one link unless a test gives
// another, which matters wherever a sent link rules people out.
FeedItem item(std::optional<qint64> id, const QString &title, std::optional<QDateTime> published,
    const QString &link = QStringLiteral("https://news.example/a"))
{
    FeedItem feedItem;
    feedItem.id = id;
    feedItem.sourceId = 1;
    // The id is part of the guid because many tests give all their items the same title.
    feedItem.guid = title + QString::number(id.value_or(-1));
    feedItem.title = title;
    feedItem.link = link;
    feedItem.published = published;
    // An item without a date of its own counts as fetched now, so it is among the newest unless
    // the test sets fetchedAt back afterwards.
    feedItem.fetchedAt = published.value_or(now);
    return feedItem;
}

// Sorts the items newest first, so a test can list them in any order. History, outcomes and marks
// stay empty; a test that needs them adds them to the result.
Network networkOf(QList<Contact> people, QList<FeedItem> items)
{
    Network network;
    network.contacts = std::move(people);
    std::stable_sort(items.begin(), items.end(), &FeedItem::newestFirst);
    network.feedItems = std::move(items);
    return network;
}

// Keeps the order of the matches, so comparing ids also checks the ranking. A contact without an
// id shows up as -1 instead of vanishing from the list.
QList<qint64> idsOf(const QList<MatchResult> &matches)
{
    QList<qint64> ids;
    for (const MatchResult &match : matches)
        ids.append(match.contact.id.value_or(-1));
    return ids;
}

// A match with a score set by hand and no reasons, for tests of the steps after the ranking.
MatchResult scored(const Contact &contact, qint64 score)
{
    return MatchResult { contact, score, {} };
}

// Each word is in the notes of the people meant to fit, there in lower case: three hits at 3 make
// 9, over the bar of 8.
const QString three = QStringLiteral("Quantum telescope vineyard");

// A generated network whose fits a series of small changes moves: people whose notes, talk and
// tags hold a few of a small set of words, some with a stay-in-touch target about to lapse, and
// recent items whose titles hold a few of the same words.
class Changing
{
public:
    // The kind any must stay last. apply() draws a number below its value to choose one of the
    // kinds before it, so a kind added after it would not be drawn.
    enum class Change { touch, notes, newPerson, deletedPerson, linkSent, reply, laterDay, any };

    // All random draws come from the one seeded generator, so a seed fixes their sequence. The
    // parameter has the name of the member and is moved from, which is why the body reads
    // this->moment.
    Changing(quint32 seed, QDateTime moment)
        : moment(std::move(moment))
        , m_random(seed)
    {
        // The people get the ids 1 to 120, and addPerson() remembers the highest, so the first
        // person added later is 121.
        for (qint64 id = 1; id <= 120; ++id)
            addPerson(id);
        // Items 1001 to 1012, from one to twelve hours old and each with its own link, so that
        // sending one of them rules a person out for that item alone.
        for (qint64 id = 1; id <= 12; ++id) {
            FeedItem feedItem = item(1000 + id, words(4, 6), this->moment.addSecs(-3600 * id),
                QStringLiteral("https://news.example/") + QString::number(id));
            network.feedItems.append(feedItem);
        }
        std::stable_sort(network.feedItems.begin(), network.feedItems.end(), &FeedItem::newestFirst);
    }

    // One change of the kind, to someone the fits name half of the time.
    void apply(Change change, const FeedFits &fits)
    {
        // With any at 7 the draw gives 0 to 6, one of the seven real kinds, and the switch below
        // then handles it like a kind asked for by name.
        if (change == Change::any)
            change = Change(m_random.bounded(int(Change::any)));
        switch (change) {
        case Change::touch:
            touch(someone(fits), Interaction::Kind::text, words(1, 3), {});
            break;
        case Change::notes: {
            // An id that is no longer in the network gives -1, and the change is then skipped
            // rather than indexing outside the list.
            const qsizetype at = placeOf(someone(fits));
            if (at >= 0)
                network.contacts[at].notes = words(2, 5);
            break;
        }
        // Counting on from the highest id ever given means a deleted person's id does not come
        // back for somebody else, even when that person was the last one added.
        case Change::newPerson:
            addPerson(++m_lastId);
            break;
        // The history goes with the person, so no touches remain for an id without a contact.
        case Change::deletedPerson: {
            const qint64 id = someone(fits);
            const qsizetype at = placeOf(id);
            if (at >= 0) {
                network.contacts.removeAt(at);
                network.historyByContact.remove(id);
            }
            break;
        }
        // This changes the fits in two ways: the person has now been sent the item's link, and the
        // words of its title enter the note of their newest touch.
        case Change::linkSent: {
            const FeedItem &sent = network.feedItems.at(m_random.bounded(int(network.feedItems.size())));
            touch(someone(fits), Interaction::Kind::sharedLink, QStringLiteral("Shared: ") + sent.title,
                sent.link);
            break;
        }
        case Change::reply: {
            // A find shared earlier drew a reply: the landed topics change, not the person's touches.
            QList<qint64> unanswered;
            // Collects the shared links that have no outcome yet, over all people. Outcomes are
            // stored by the id of the touch, so each link can be answered once.
            for (const QList<Interaction> &history : std::as_const(network.historyByContact)) {
                for (const Interaction &touch : history) {
                    if (touch.kind == Interaction::Kind::sharedLink && !network.outcomes.contains(*touch.id))
                        unanswered.append(*touch.id);
                }
            }
            // Once every shared link has its reply the step changes nothing, and the kept fits
            // must simply stay right.
            if (unanswered.isEmpty())
                break;
            ShareOutcome outcome;
            outcome.interactionId = unanswered.at(m_random.bounded(int(unanswered.size())));
            outcome.source = ShareOutcome::Source::messages;
            outcome.date = moment;
            network.outcomes.insert(outcome.interactionId, outcome);
            break;
        }
        // Moves the time by 5 to 34 hours and leaves the network as it is, so the kept fits must
        // notice a change of time alone. Items can also grow too old on the way: eleven steps of
        // 34 hours are 374 hours, and fourteen days are 336.
        case Change::laterDay:
            // Less than a day, more than a day: lapses and the days since a touch move.
            moment = moment.addSecs(3600 * (5 + m_random.bounded(30)));
            break;
        // Not reached, as any was replaced above; it keeps the switch complete.
        case Change::any:
            break;
        }
    }

    Network network;
    QDateTime moment;

private:
    // Gives least to most words, both included: for 4 and 6 the draw adds 0, 1 or 2 to 4. Words
    // are drawn with repeats, so a text can hold fewer different ones, and with a least of 0 it
    // can be empty. The small vocabulary makes titles and notes share words often.
    QString words(int least, int most)
    {
        static const QStringList vocabulary { "sailing", "quantum", "ceramics", "bouldering", "espresso",
            "typography", "beekeeping", "astronomy", "chess", "origami", "violin", "marathon", "robotics",
            "gardening", "kayaking", "sourdough" };
        QStringList picked;
        const int count = least + m_random.bounded(most - least + 1);
        for (int i = 0; i < count; ++i)
            picked.append(vocabulary.at(m_random.bounded(int(vocabulary.size()))));
        return picked.join(u' ');
    }

    void addPerson(qint64 id)
    {
        m_lastId = std::max(m_lastId, id);
        // About one person in three gets a target of 20 days, which is 480 hours. The call added
        // below lies 400 to 519 hours back, so some targets have lapsed at the start and others
        // lapse within the next 80 hours.
        Contact contact = person(
            id, QStringLiteral("P") + QString::number(id), words(1, 4), m_random.bounded(3) == 0 ? 20 : 0);
        if (m_random.bounded(4) == 0)
            contact.tags = QStringList { words(1, 1) };
        // Must come before the touches below: touch() records nothing for a person it can't find
        // in the network.
        network.contacts.append(contact);
        // A last touch around the target, so that later days lapse it.
        if (m_random.bounded(2) == 0)
            touch(id, Interaction::Kind::call, words(0, 2), {},
                moment.addSecs(-3600 * (400 + m_random.bounded(120))));
        // Finds shared long ago, for replies to land.
        if (m_random.bounded(3) == 0)
            touch(id, Interaction::Kind::sharedLink, QStringLiteral("Shared: ") + words(1, 2),
                QStringLiteral("https://old.example/") + QString::number(id), moment.addDays(-200));
    }

    qint64 touch(qint64 id, Interaction::Kind kind, const QString &note, const QString &link,
        std::optional<QDateTime> date = {})
    {
        // Keeps history from growing for an id without a contact; 0 tells the caller that no touch
        // was made, as real touch ids start at 1.
        if (placeOf(id) < 0)
            return 0;
        Interaction interaction;
        // Numbered across all people and not per person, because outcomes refer to a touch by this
        // id alone.
        interaction.id = ++m_lastTouchId;
        interaction.contactId = id;
        interaction.kind = kind;
        interaction.note = note;
        interaction.link = link;
        interaction.date = date.value_or(moment);
        network.historyByContact[id].prepend(interaction);
        return *interaction.id;
    }

    qint64 someone(const FeedFits &fits)
    {
        // A person named under several items is in this list several times and is drawn more
        // often. With no fits yet, the choice falls to the whole network.
        QList<qint64> named;
        for (const QList<MatchResult> &matches : fits.byItem)
            named.append(idsOf(matches));
        if (!named.isEmpty() && m_random.bounded(2) == 0)
            return named.at(m_random.bounded(int(named.size())));
        // Needs at least one contact. The test applies 39 changes to 120 people, so even deletions
        // alone leave 81.
        return network.contacts.at(m_random.bounded(int(network.contacts.size()))).id.value_or(0);
    }

    // Looks the place up afresh each time, since a deletion shifts everyone behind it. Gives -1
    // when no contact has the id.
    qsizetype placeOf(qint64 id) const
    {
        for (qsizetype i = 0; i < network.contacts.size(); ++i) {
            if (network.contacts.at(i).id == id)
                return i;
        }
        return -1;
    }

    QRandomGenerator m_random;
    qint64 m_lastId = 0;
    qint64 m_lastTouchId = 0;
};

} // namespace

class TestFeedFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before all the tests. The names line is compared word for word, with the comma before
    // "and" of American English, so the language must not come from the computer.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void theScoreBar();
    void threeKeptSmallerIdFirst();
    void onlyRecentItems();
    void peopleWhoGotTheLink_data();
    void peopleWhoGotTheLink();
    void nothingToFit();
    void boardRaises_data();
    void boardRaises();
    void boardKeepsThreeBestNewerFirst();
    void namesText_data();
    void namesText();
    void theStorePublishesOnlyChanges();
    void earlyIdeasGoOnWithTheirFeedFits();
    void fromTheOnlyThreadOfTheGlobalPool();
    void keptFitsAreFreshFits_data();
    void keptFitsAreFreshFits();
};

void TestFeedFit::theScoreBar()
{
    // 9 from three words stays; 6 from two is left out; 7 (one word and a lapsed target) too.
    const Network network
        = networkOf({ person(1, "Ana", "quantum telescope vineyard"), person(2, "Ben", "quantum telescope"),
                        person(3, "Cy", "quantum", 30) },
            { item(10, three, now.addSecs(-3600)) });
    const FeedFits fits = FeedFit::compute(network, now);
    QCOMPARE(fits.byItem.keys(), QList<qint64> { 10 });
    QCOMPARE(idsOf(fits.value(10)), QList<qint64> { 1 });
    // Three words at 3 each. Cy's 7 is made up of 3 for one word and 4 for the lapsed target,
    // which shows that a lapsed target alone does not lift a weak match over the bar.
    QCOMPARE(fits.value(10).first().score, 9);
    QVERIFY(!fits.value(10).first().reasons.isEmpty());
}

void TestFeedFit::threeKeptSmallerIdFirst()
{
    // Names in the opposite order to ids: equal scores still go to the smaller id.
    const QString notes = QStringLiteral("quantum telescope vineyard");
    const Network network = networkOf({ person(9, "Ada", notes), person(5, "Bea", notes),
                                          person(3, "Zed", notes), person(7, "Cal", notes) },
        { item(10, three, now) });
    // All four score 9, so the id decides alone, and Ada with id 9 is the one dropped, although
    // she comes first by name and in the list.
    QCOMPARE(idsOf(FeedFit::compute(network, now).value(10)), (QList<qint64> { 3, 5, 7 }));
}

void TestFeedFit::onlyRecentItems()
{
    QList<FeedItem> items;
    // Ids 1000 to 1199, one minute apart, so a higher id is an older item. All are well within
    // fourteen days; what cuts them is the limit on their number.
    for (int i = 0; i < 200; ++i)
        items.append(
            item(1000 + i, three, now.addSecs(-60 * i), QStringLiteral("https://n.example/%1").arg(i)));
    items.append(item(1, three, std::nullopt)); // fetched now: among the newest
    FeedItem stale = item(2, three, std::nullopt);
    stale.fetchedAt = now.addDays(-15);
    items.append(stale);
    items.append(item(3, three, now.addDays(2))); // in the future: recent
    const Network network = networkOf({ person(1, "Ana", "quantum telescope vineyard") }, items);
    const FeedFits fits = FeedFit::compute(network, now);
    // Every title fits Ana, so the number of entries is the number of items looked at. Items 3 and
    // 1 take two of the 150 places, which leaves 148 for the series: 1000 to 1147.
    QCOMPARE(fits.byItem.size(), FeedFit::candidateLimit);
    QVERIFY(fits.byItem.contains(3));
    QVERIFY(fits.byItem.contains(1));
    QVERIFY(!fits.byItem.contains(2));
    QVERIFY(fits.byItem.contains(1000));
    QVERIFY(!fits.byItem.contains(1199)); // the oldest fall out of the window of 150

    // Fourteen days is the edge: just inside counts, exactly on it does not.
    const Network edge = networkOf({ person(1, "Ana", "quantum telescope vineyard") },
        { item(5, three, now.addSecs(-1209599)), item(6, three, now.addSecs(-1209600)) });
    // Fourteen days are 14 times 86400, or 1209600 seconds. One second less is still recent.
    QCOMPARE(FeedFit::compute(edge, now).byItem.keys(), QList<qint64> { 5 });
}

void TestFeedFit::peopleWhoGotTheLink_data()
{
    QTest::addColumn<QString>("sentLink");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("excluded");
    const int shared = int(Interaction::Kind::sharedLink);
    QTest::newRow("same link") << "https://news.example/a" << shared << true;
    // Links are compared in a loose form: letter case, even in the path, a leading www, a closing
    // slash and the choice of http or https make no difference.
    QTest::newRow("letter case, www and slashes") << "https://WWW.News.Example/A/" << shared << true;
    QTest::newRow("http form") << "http://news.example/a" << shared << true;
    QTest::newRow("another link") << "https://news.example/b" << shared << false;
    QTest::newRow("a text touch with the link")
        << "https://news.example/a" << int(Interaction::Kind::text) << false;
    // An empty sent link must not match either, not even item 11, whose own link is empty too.
    QTest::newRow("a shared link without link") << "" << shared << false;
}

void TestFeedFit::peopleWhoGotTheLink()
{
    QFETCH(QString, sentLink);
    QFETCH(int, kind);
    QFETCH(bool, excluded);
    // Both people fit both items equally well, so the one touch added to Ana's history is all that
    // can tell them apart.
    Network network = networkOf(
        { person(1, "Ana", "quantum telescope vineyard"), person(2, "Ben", "quantum telescope vineyard") },
        { item(10, three, now), item(11, three, now, QString()) });
    Interaction sent;
    sent.id = 1;
    sent.contactId = 1;
    sent.date = now.addDays(-1);
    sent.kind = Interaction::Kind(kind);
    sent.link = sentLink;
    network.historyByContact.insert(1, { sent });
    const FeedFits fits = FeedFit::compute(network, now);
    QCOMPARE(idsOf(fits.value(10)), excluded ? QList<qint64>({ 2 }) : QList<qint64>({ 1, 2 }));
    // An item without a link excludes nobody.
    QCOMPARE(idsOf(fits.value(11)), (QList<qint64> { 1, 2 }));
}

void TestFeedFit::nothingToFit()
{
    const Contact ana = person(1, "Ana", "quantum telescope vineyard");
    // One condition fails in each of these: no people, an item of 20 days, an item without an id
    // to file its fits under, and a title that shares no word with the notes.
    QVERIFY(FeedFit::compute(networkOf({}, { item(10, three, now) }), now).isEmpty());
    QVERIFY(FeedFit::compute(networkOf({ ana }, { item(10, three, now.addDays(-20)) }), now).isEmpty());
    QVERIFY(FeedFit::compute(networkOf({ ana }, { item(std::nullopt, three, now) }), now).isEmpty());
    QVERIFY(FeedFit::compute(networkOf({ ana }, { item(10, "Weather report", now) }), now).isEmpty());
    // People who all got the link leave the item without an entry.
    Network sentAll = networkOf({ ana }, { item(10, three, now) });
    Interaction sent;
    sent.contactId = 1;
    sent.kind = Interaction::Kind::sharedLink;
    sent.link = QStringLiteral("https://news.example/a");
    sentAll.historyByContact.insert(1, { sent });
    // The item is missing from the map altogether, not present with an empty list, so isEmpty()
    // can be relied on to mean that nobody fits.
    QVERIFY(FeedFit::compute(sentAll, now).isEmpty());
}

void TestFeedFit::boardRaises_data()
{
    QTest::addColumn<qint64>("ageHours");
    QTest::addColumn<qint64>("score");
    QTest::addColumn<bool>("coldPerson");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("raised");
    QTest::newRow("strong, nobody cold") << qint64(48) << qint64(14) << false << false << true;
    // The bar for the board is 14 when nobody is going cold. The next row has the same 13 and is
    // raised, because the person it fits is overdue.
    QTest::newRow("13, nobody cold") << qint64(48) << qint64(13) << false << false << false;
    QTest::newRow("13, someone cold") << qint64(48) << qint64(13) << true << false << true;
    // A score of 30 and a cold person don't make up for age: 96 hours is too old, while the rows
    // with 48 are not.
    QTest::newRow("four days old") << qint64(96) << qint64(30) << true << false << false;
    QTest::newRow("set aside") << qint64(1) << qint64(30) << true << true << false;
}

void TestFeedFit::boardRaises()
{
    QFETCH(qint64, ageHours);
    QFETCH(qint64, score);
    QFETCH(bool, coldPerson);
    QFETCH(bool, marked);
    QFETCH(bool, raised);
    // A target of 7 days, no touches and a contact made 30 days ago give a person who is overdue.
    Contact someone = person(1, "Ana", QString(), coldPerson ? 7 : 0);
    if (coldPerson)
        someone.createdAt = now.addDays(-30);
    Network network = networkOf({ someone }, { item(42, three, now.addSecs(-3600 * ageHours)) });
    // Checks the setup itself, so that a change in how lapses are counted fails here and not as a
    // puzzling result of the board.
    if (coldPerson)
        QVERIFY(TouchStatus::make(someone, now, network)->overdueBy > 0);
    if (marked) {
        IdeaMark mark;
        // The mark is tied to the item by its id, 42, so it must match the id given to the item
        // above.
        mark.key = QStringLiteral("feed:42");
        network.ideaMarks.insert(mark.key, mark);
    }
    // The fits are written by hand, and the person has no notes: the board must go by the scores
    // it is given and not rank again.
    FeedFits fits;
    fits.byItem.insert(42, { scored(someone, score) });
    const QList<FeedFit> board = FeedFit::forGoingCold(network, fits, now);
    QCOMPARE(board.size(), raised ? 1 : 0);
    if (raised)
        QCOMPARE(board.first().item.id, std::optional<qint64>(42));
    QVERIFY(FeedFit::forGoingCold(network, FeedFits(), now).isEmpty());
}

void TestFeedFit::boardKeepsThreeBestNewerFirst()
{
    const Contact ana = person(1, "Ana", QString());
    QList<FeedItem> items;
    FeedFits fits;
    // For the ids 1 to 5. Ana has no target, so the bar is 14 and all five clear it; 15 and 14
    // then drop out because only three are kept.
    const qint64 scores[] = { 15, 20, 14, 20, 16 };
    for (qint64 i = 0; i < 5; ++i) {
        // A higher id is an older item here, so of the two items with 20, id 2 is the newer and
        // goes first.
        items.append(item(i + 1, three, now.addSecs(-3600 * (i + 1))));
        fits.byItem.insert(i + 1, { scored(ana, scores[i]) });
    }
    const QList<FeedFit> board = FeedFit::forGoingCold(networkOf({ ana }, items), fits, now);
    QList<qint64> ids;
    for (const FeedFit &fit : board)
        ids.append(fit.itemId());
    // 20 (newer), 20, 16.
    QCOMPARE(ids, (QList<qint64> { 2, 4, 5 }));
}

void TestFeedFit::namesText_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << QStringList { "Ana" } << "fits Ana";
    QTest::newRow("two") << QStringList { "Ana", "Ben" } << "fits Ana and Ben";
    QTest::newRow("three") << QStringList { "Ana", "Ben", "Cy" } << "fits Ana, Ben, and Cy";
    // The fourth name is left out without a hint such as "and others".
    QTest::newRow("four name three") << QStringList { "Ana", "Ben", "Cy", "Dee" } << "fits Ana, Ben, and Cy";
}

void TestFeedFit::namesText()
{
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    FeedFit fit;
    for (qsizetype i = 0; i < names.size(); ++i)
        fit.matches.append(scored(person(i + 1, names.at(i), QString()), 10));
    QCOMPARE(FeedFit::namesText(fit), text);
}

void TestFeedFit::theStorePublishesOnlyChanges()
{
    // The run is given no moment, so the clock has to stand at the instant the item is dated from.
    FixedClock clock(now);
    // With no engine inside, the result holds the feed fits alone, worked out from the network.
    const Recompute run = FeedFitsRecompute::around({});
    const std::atomic_bool cancelled = false;
    const auto network = std::make_shared<const Network>(
        networkOf({ person(1, "Ana", "quantum telescope vineyard") }, { item(10, three, now) }));
    const Derived first = run(network, Derived(), cancelled);
    QVERIFY(first.feedFits);
    QCOMPARE(idsOf(first.feedFits->value(10)), QList<qint64> { 1 });
    // The same fits again: the very map the store holds, so it signals nothing.
    QCOMPARE(run(network, first, cancelled).feedFits, first.feedFits);
    // An empty network gives an empty map and not a null one. Null stands for fits not worked out
    // yet, as in the early ideas of the next test.
    const Derived emptied = run(std::make_shared<const Network>(), first, cancelled);
    QVERIFY(emptied.feedFits && emptied.feedFits->isEmpty());
}

// Early ideas are handed on at once, then again with the feed fits their ranking index makes
// possible; the complete ideas hold the same index and keep those very fits.
void TestFeedFit::earlyIdeasGoOnWithTheirFeedFits()
{
    FixedClock clock(now);
    const auto network = std::make_shared<const Network>(
        networkOf({ person(1, "Ana", "quantum telescope vineyard") }, { item(10, three, now) }));
    // Made once and shared by the early and the complete ideas, as this is what lets the fits of
    // the first serve for the second.
    const auto ranking = RankIndex::of(*network);
    const Recompute engine
        = [ranking](std::shared_ptr<const Network>, const Derived &, const RecomputeRun &run) {
              Ideas early;
              early.ranking = ranking;
              early.stillComing = true;
              run.publishEarly(Derived { std::make_shared<const Ideas>(early), nullptr });
              Ideas complete;
              complete.ranking = ranking;
              return Derived { std::make_shared<const Ideas>(complete), nullptr };
          };
    QList<Derived> handed;
    const std::atomic_bool cancelled = false;
    const Derived complete = FeedFitsRecompute::around(engine)(
        network, Derived(), RecomputeRun(cancelled, [&](const Derived &early) { handed.append(early); }));
    // The engine publishes early once; the second time comes from the step around it, which adds
    // the fits to the same ideas.
    QCOMPARE(handed.size(), 2);
    QVERIFY(handed.at(0).ideas->stillComing && !handed.at(0).feedFits);
    QCOMPARE(handed.at(1).ideas, handed.at(0).ideas);
    QVERIFY(handed.at(1).feedFits);
    QCOMPARE(idsOf(handed.at(1).feedFits->value(10)), QList<qint64> { 1 });
    QVERIFY(!complete.ideas->stillComing);
    // Compares the pointers: the fits are taken over, not worked out a second time with an equal
    // result.
    QCOMPARE(complete.feedFits, handed.at(1).feedFits);
}

// The store works the fits out on a thread of the global pool. On one core that pool has that one
// thread: the items are ranked on other threads, not queued behind the run that waits for them.
void TestFeedFit::fromTheOnlyThreadOfTheGlobalPool()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // The pool belongs to the whole process, so its size is put back even when a failed check
    // leaves the test early.
    const auto restore = qScopeGuard([&] { pool->setMaxThreadCount(threads); });
    pool->setMaxThreadCount(1);
    const QString notes = QStringLiteral("quantum telescope vineyard");
    const Network network = networkOf({ person(9, "Ada", notes), person(5, "Bea", notes) },
        { item(10, three, now), item(11, three, now.addSecs(-60), QStringLiteral("https://n.example/11")) });
    QFuture<FeedFits> run = QtConcurrent::run(pool, [&] { return FeedFit::compute(network, now); });
    // If the run waited for work queued behind itself it would not end; the limit of 20 seconds
    // turns that into a failure. Asking for the result first would block instead.
    QVERIFY(QTest::qWaitFor([&] { return run.isFinished(); }, 20000));
    QCOMPARE(idsOf(run.result().value(10)), (QList<qint64> { 5, 9 }));
    QCOMPARE(idsOf(run.result().value(11)), (QList<qint64> { 5, 9 }));
}

// After each small change the kept fits are what the fits of the snapshot are from nothing.
void TestFeedFit::keptFitsAreFreshFits_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("a touch") << int(Changing::Change::touch) << 1u;
    QTest::newRow("notes") << int(Changing::Change::notes) << 2u;
    QTest::newRow("a new person") << int(Changing::Change::newPerson) << 3u;
    QTest::newRow("a deleted person") << int(Changing::Change::deletedPerson) << 4u;
    QTest::newRow("a link sent") << int(Changing::Change::linkSent) << 5u;
    QTest::newRow("a reply") << int(Changing::Change::reply) << 6u;
    QTest::newRow("a later day") << int(Changing::Change::laterDay) << 7u;
    // Six more rows mix the kinds of change, to catch what goes wrong only when different changes
    // follow one another.
    for (quint32 seed = 10; seed < 16; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("any, seed %1").arg(seed)))
            << int(Changing::Change::any) << seed;
}

void TestFeedFit::keptFitsAreFreshFits()
{
    QFETCH(int, change);
    QFETCH(quint32, seed);
    Changing changing(seed, now);
    // Lives through all the steps, since what it carries from one snapshot to the next is what is
    // being tested.
    FeedFitKeeper keeper;
    std::shared_ptr<const RankIndex> index;
    FeedFits kept;
    // Counts the items with fits over all 40 steps. More than 40 means over one for each step on
    // average; without it, empty fits on both sides would pass as equal.
    int named = 0;
    // The first step changes nothing and fills the keeper; the other 39 each apply one change,
    // chosen with the fits of the step before.
    for (int step = 0; step < 40; ++step) {
        if (step > 0)
            changing.apply(Changing::Change(change), kept);
        // The index takes the unchanged people's reading from the last, as the engine's does.
        index = RankIndex::of(changing.network, index.get());
        // The keeper and the fresh reckoning get the same network, moment and index, so a
        // difference between them can only come from what the keeper held on to.
        kept = keeper.fits(changing.network, changing.moment, index);
        const FeedFits fresh = FeedFit::compute(changing.network, changing.moment, index);
        QCOMPARE(kept, fresh);
        named += int(fresh.byItem.size());
    }
    // The network is one the fits name people in.
    QVERIFY(named > 40);
}

VELKA_TEST_GUILESS_MAIN(TestFeedFit)
} // namespace tst_feedfit
#include "tst_feedfit.moc"
