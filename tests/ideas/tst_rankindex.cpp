/*
 * Checks that ranking people through a prebuilt RankIndex gives the same answer as ranking the
 * plain contact list, and that the shorter routes on the index agree with its full ranking. A
 * generator builds one pseudo-random Network; most tests turn it into an index and compare Matcher
 * results by position, score and reasons. Indexes built with the help of an earlier one are held
 * against indexes built from nothing, also after people are changed, removed or added. The last
 * test pins the lookups down on two handwritten people. Tests share only constants and the
 * generator, so they do not depend on each other's order.
 */
#include "ideas/matcher.h"
#include "ideas/rankindex.h"
#include "ideas/touchfacts.h"
#include "ideas/whatlanded.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QTest>

#include <random>

namespace tst_rankindex {

namespace {

// A fixed UTC moment stands in for the clock in both the generated dates and the ranking options,
// so results do not shift with the day or time zone of the run.
const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// The vocabulary mixes awkward cases on purpose: two-letter words, accents, capitals, and
// "founder" beside "Founders". Some entries are also tags, so one word can reach a person by
// either route.
const QStringList words = { "climbing", "sourdough", "pottery", "design", "founder", "investor", "podcast",
    "chess", "sailing", "ai", "ux", "typography", "hiring", "crypto", "jazz", "opera", "café", "naïve",
    "kayaking", "ml", "Founders", "SEO", "startup" };
const QStringList tags = { "design", "engineering", "founder", "investor", "ai", "media", "friends", "oslo" };

// A network of people who share a small vocabulary, so most finds reach
// many of them: notes, how-met texts, roles, cities, tags, circles, logged
// and observed touches, a few without an id and a few with the same id.
Network generated()
{
    // The constant seed makes repeated calls in one build return the same network. Draws happen in
    // sequence, so adding, removing or reordering a pick or chance changes everything generated
    // after it.
    std::mt19937 random(20260301u);
    // Gives an index from 0 to size - 1, so size must be at least 1; pick(4) yields 0, 1, 2 or 3.
    const auto pick = [&random](qsizetype size) {
        return int(std::uniform_int_distribution<qsizetype>(0, size - 1)(random));
    };
    const auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
    // Words are drawn independently and may repeat within one text. The separator is drawn last,
    // so both spaces and commas get split into words.
    const auto text = [&](int count) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out.append(words[pick(words.size())]);
        return out.join(chance(0.5) ? QStringLiteral(" ") : QStringLiteral(", "));
    };
    Network network;
    qint64 touchId = 1;
    for (int i = 0; i < 300; ++i) {
        Contact c;
        // Positions 5, 102, 199 and 296 get no id. Position 0 gets id 1 by the i + 1 rule, and
        // positions 7, 120 and 233 get id 1 too, so four people share it. Everyone else's id is
        // their position plus one, which the tests below rely on when they name ids.
        c.id = i % 97 == 5 ? std::nullopt : std::optional<qint64>(i % 113 == 7 ? 1 : i + 1);
        c.firstName = QStringLiteral("P%1").arg(i);
        c.notes = chance(0.8) ? text(1 + pick(4)) : QString();
        c.metContext = chance(0.3) ? text(2) : QString();
        c.role = chance(0.4) ? text(1) : QString();
        c.company = chance(0.3) ? QStringLiteral("Company %1").arg(pick(10)) : QString();
        c.metEvent = chance(0.2) ? QStringLiteral("Web Summit") : QString();
        c.city = chance(0.2) ? QStringLiteral("Oslo") : QString();
        c.cadenceDays = chance(0.5) ? 30 * (1 + pick(4)) : 0;
        c.createdAt = now.addDays(-pick(400));
        for (int t = pick(3); t > 0; --t)
            c.tags.append(tags[pick(tags.size())]);
        if (chance(0.3))
            c.circles.append(QStringLiteral("Circle %1").arg(pick(3)));
        network.contacts.append(c);
        // History is keyed by id, so people without one get none. For the shared id 1, later
        // holders are passed over once a history is stored, which keeps it from being replaced.
        // The contact itself has already been appended.
        if (!c.id || network.historyByContact.contains(*c.id))
            continue;
        QList<Interaction> history;
        for (int t = pick(4); t > 0; --t) {
            Interaction touch;
            touch.id = touchId++;
            touch.contactId = *c.id;
            touch.date = now.addDays(-pick(200));
            touch.kind = Interaction::Kind::call;
            touch.note = chance(0.7) ? text(2) : QString();
            history.append(touch);
        }
        // Puts the newest touch first, since the dates were drawn in random order.
        std::sort(history.begin(), history.end(),
            [](const Interaction &a, const Interaction &b) { return a.date > b.date; });
        // An empty history leaves no entry, so the network also holds people whose id is missing
        // from the map.
        if (!history.isEmpty())
            network.historyByContact.insert(*c.id, history);
        if (chance(0.2))
            network.observedByContact.insert(
                *c.id, { ObservedTouch { *c.id, ObservedTouch::Source::messages, now.addDays(-pick(100)) } });
    }
    return network;
}

} // namespace

// Qt Test runs each private slot as a test and fills it from the slot of the same name ending in
// _data, if there is one.
class TestRankIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The index ranks exactly as the ranking over the people list does:
    // same people, same order, same scores and sentences.
    void ranksAsTheListDoes_data()
    {
        // Names and types here must match the QFETCH calls in the test, and each row must stream
        // its values in this same order.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("extraTerms");
        QTest::addColumn<QString>("circle");
        QTest::addColumn<bool>("landed");

        QTest::newRow("one word") << "climbing" << QString() << QStringList() << QString() << false;
        QTest::newRow("many words, link")
            << "A podcast about climbing, sourdough and jazz for founders "
               "https://example.com/episode-12"
            << "Episode 12: climbing founders" << QStringList() << QString() << false;
        QTest::newRow("tag words and concepts")
            << "design ai investor"
            << "Machine learning for designers" << QStringList() << QString() << false;
        QTest::newRow("extra terms") << "chess" << QString() << QStringList { "friends", "oslo" } << QString()
                                     << false;
        // The query's capitals differ from the vocabulary's "café" and "naïve", so this row covers
        // case folding of accented letters.
        QTest::newRow("accents and case")
            << "Café NAÏVE kayaking" << QString() << QStringList() << QString() << false;
        QTest::newRow("more than five words")
            << "climbing sourdough pottery design founder investor podcast chess" << QString()
            << QStringList() << QString() << false;
        QTest::newRow("nobody's words")
            << "zeppelin quasar" << QString() << QStringList() << QString() << false;
        // With no words at all, the circle alone has to bring people up, because the test demands
        // a non-empty result for this row.
        QTest::newRow("empty text in a circle")
            << QString() << QString() << QStringList() << "Circle 1" << false;
        QTest::newRow("words in a circle")
            << "sailing opera" << QString() << QStringList() << "Circle 0" << false;
        QTest::newRow("landed finds")
            << "jazz opera startup" << QString() << QStringList() << QString() << true;
        QTest::newRow("landed finds only") << "hiring" << QString() << QStringList() << QString() << true;
    }

    void ranksAsTheListDoes()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QStringList, extraTerms);
        QFETCH(QString, circle);
        QFETCH(bool, landed);

        const Network network = generated();
        Matcher::Options options;
        options.now = now;
        // The list ranking needs the conversation texts handed to it, while the index is built
        // from the network and holds them itself.
        options.conversations = TouchFacts::conversations(network);
        if (!circle.isEmpty())
            options.circle = circle;
        if (landed) {
            // These ids belong to positions 2, 8, 9, 43 and 119, and id 1 to the four people who
            // share it, so a landed entry is also tried on a repeated id.
            for (qint64 id : { 3, 9, 10, 44, 120, 1 })
                options.landed.insert(id, { { QStringLiteral("hiring"), 2 }, { QStringLiteral("jazz"), 1 } });
            options.landed.insert(77, { { QStringLiteral("startup"), 3 } });
        }

        const QList<MatchResult> expected = Matcher::rank(
            network.contacts, text, title, extraTerms, TouchFacts::lastTouches(network), options);
        const std::shared_ptr<const RankIndex> index = RankIndex::of(network);
        // Clearing the conversations shows that the index ranking draws on its own copy of the
        // words and not on the options.
        Matcher::Options withoutConversations = options;
        withoutConversations.conversations.clear();
        QList<MatchResult> indexed;
        // The index ranking names people by position, so each is turned back into a contact before
        // the two lists can be compared.
        for (const Matcher::Ranked &ranked :
            Matcher::rank(*index, text, title, extraTerms, withoutConversations))
            indexed.append({ index->person(ranked.person), ranked.score, ranked.reasons });

        QCOMPARE(indexed, expected);
        // Two empty lists would compare equal and prove nothing, so all rows but the one with
        // unknown words must find someone.
        if (QByteArray(QTest::currentDataTag()) != "nobody's words")
            QVERIFY(!expected.isEmpty());

        // Scored without the sentences: the same order and scores, and the sentences written
        // afterwards for any of them are the full ranking's.
        const QList<Matcher::Ranked> full
            = Matcher::rank(*index, text, title, extraTerms, withoutConversations);
        // The trailing false leaves out the sentences, so only person and score are compared in
        // the loop below.
        const QList<Matcher::Ranked> bare
            = Matcher::rank(*index, text, title, extraTerms, withoutConversations, false);
        QCOMPARE(bare.size(), full.size());
        QList<qsizetype> positions;
        for (qsizetype i = 0; i < full.size(); ++i) {
            QCOMPARE(bare.at(i).person, full.at(i).person);
            QCOMPARE(bare.at(i).score, full.at(i).score);
            // Prepending asks for the sentences in reverse order, which shows that reasonsOf
            // follows the positions it is given and not the ranking. For a ranking of 8, 2, 5 it
            // is asked for 5, 2, 8, so the answer at 2 belongs to the ranking's entry 0.
            positions.prepend(full.at(i).person);
        }
        const QList<QStringList> reasons
            = Matcher::reasonsOf(*index, positions, text, title, extraTerms, withoutConversations);
        QCOMPARE(reasons.size(), full.size());
        for (qsizetype i = 0; i < full.size(); ++i)
            QCOMPARE(reasons.at(full.size() - 1 - i), full.at(i).reasons);
    }

    // The index of a snapshot carries the topics that drew replies, read with it; one made from a
    // list of people carries none.
    void carriesTheLandedTopics()
    {
        Network network = generated();
        // Id 10 is the person at position 9. The [] lookup creates an empty history if the
        // generator stored none, so the touch can be added either way.
        QList<Interaction> &history = network.historyByContact[10];
        Interaction touch;
        // Generated touch ids stay below 1000, as 300 people have at most three touches each, so
        // this one cannot clash. The outcome below is tied to the touch by this id.
        touch.id = 100000;
        touch.contactId = 10;
        touch.date = now.addDays(-3);
        touch.kind = Interaction::Kind::sharedLink;
        touch.note = QStringLiteral("Shared: an investor podcast https://example.com/p");
        touch.link = QStringLiteral("https://example.com/p");
        history.prepend(touch);
        ShareOutcome outcome;
        outcome.interactionId = *touch.id;
        outcome.source = ShareOutcome::Source::marked;
        outcome.date = now;
        network.outcomes.insert(*touch.id, outcome);

        const auto landed = WhatLanded::landedTopics(network);
        QVERIFY(landed.value(10).contains(QStringLiteral("investor")));
        QCOMPARE(RankIndex::of(network)->landed(), std::optional(landed));
        // The temporary earlier index lives until the end of the full expression, so the raw
        // pointer stays valid while the second index is built from it.
        QCOMPARE(RankIndex::of(network, RankIndex::of(network).get(), {})->landed(), std::optional(landed));
        QVERIFY(!RankIndex(network.contacts, {}, {}).landed());
    }

    // The best few above a bar are the first of the ranking who pass, with the same scores and
    // sentences, whoever is left out and wherever the bar stands.
    void bestAreTheFirstOfTheRanking_data()
    {
        // Qt Test checks a streamed value's type against its column, hence the qint64 casts on the
        // bars; a plain 8 would be an int.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("atLeast");
        QTest::addColumn<int>("count");
        QTest::newRow("many words, bar 8")
            << "A podcast about climbing, sourdough and jazz for founders" << qint64(8) << 3;
        QTest::newRow("tag words, bar 14") << "design ai investor" << qint64(14) << 3;
        QTest::newRow("one word, bar 1") << "climbing" << qint64(1) << 5;
        QTest::newRow("landed words, bar 8") << "jazz opera startup hiring" << qint64(8) << 3;
        QTest::newRow("nobody's words") << "zeppelin quasar" << qint64(8) << 3;
        QTest::newRow("a bar nobody reaches") << "climbing sourdough" << qint64(60) << 3;
    }

    void bestAreTheFirstOfTheRanking()
    {
        QFETCH(QString, text);
        QFETCH(qint64, atLeast);
        QFETCH(int, count);
        const Network network = generated();
        Matcher::Options options;
        options.now = now;
        for (qint64 id : { 3, 9, 10, 44, 120, 1 })
            options.landed.insert(id, { { QStringLiteral("hiring"), 2 }, { QStringLiteral("jazz"), 1 } });
        const std::shared_ptr<const RankIndex> index = RankIndex::of(network);
        // Every third person is left out.
        const auto skip = [](qsizetype position) { return position % 3 == 0; };
        QList<Matcher::Ranked> expected;
        for (const Matcher::Ranked &ranked : Matcher::rank(*index, text, {}, {}, options)) {
            // The bar is inclusive and skipped people do not use up the count. With bar 8 and
            // count 3, a ranking of position 9 at 20, 2 at 14, 8 at 8 and 43 at 7 would give 2 and
            // 8.
            if (ranked.score >= atLeast && !skip(ranked.person) && expected.size() < count)
                expected.append(ranked);
        }
        QCOMPARE(Matcher::best(*index, text, {}, {}, options, atLeast, count, skip), expected);
    }

    // An index that takes the unchanged people's words from an earlier one
    // ranks as one made afresh.
    void takesUnchangedPeopleFromAnEarlierIndex()
    {
        const Network network = generated();
        const std::shared_ptr<const RankIndex> earlier = RankIndex::of(network);
        Network changed = network;
        // Each edit touches another source of words: notes, tags, a removed person, an added
        // person and a logged touch. The queries below aim at them; "media" occurs only as a tag,
        // never in the generated texts.
        changed.contacts[3].notes += QStringLiteral(" kayaking opera");
        changed.contacts[10].tags.append(QStringLiteral("media"));
        // Everyone after position 20 moves down by one, so words taken from the earlier index must
        // follow the person and not the old position.
        changed.contacts.removeAt(20);
        Contact added = changed.contacts[30];
        added.id = 1000;
        added.notes = QStringLiteral("sailing jazz startup");
        changed.contacts.append(added);
        // After the removal this is the person generated at position 41, whose id is 42, so
        // reading the optional is valid.
        const qint64 talker = *changed.contacts[40].id;
        Interaction touch;
        touch.id = 5000;
        touch.contactId = talker;
        touch.kind = Interaction::Kind::call;
        touch.date = now.addDays(-1);
        touch.note = QStringLiteral("talked about pottery and chess");
        changed.historyByContact[talker].prepend(touch);

        const std::shared_ptr<const RankIndex> fresh = RankIndex::of(changed);
        const std::shared_ptr<const RankIndex> reused = RankIndex::of(changed, earlier.get());
        Matcher::Options options;
        options.now = now;
        for (const QString &text :
            { QStringLiteral("climbing sourdough jazz"), QStringLiteral("kayaking opera"),
                QStringLiteral("pottery chess media"), QStringLiteral("sailing startup founder") }) {
            const QList<Matcher::Ranked> expected = Matcher::rank(*fresh, text, {}, {}, options);
            QVERIFY(!expected.isEmpty());
            QCOMPARE(Matcher::rank(*reused, text, {}, {}, options), expected);
        }
    }

    // A chain of indexes, each from the one before, while every person's notes are reworded: the
    // words no one holds any more neither match nor move the ranking, and each index ranks as one
    // made afresh (also once the chain starts a table of its own).
    void rewordedChainRanksAsAfresh()
    {
        Network network = generated();
        std::shared_ptr<const RankIndex> index = RankIndex::of(network);
        Matcher::Options options;
        options.now = now;
        const QStringList rounds { QStringLiteral("kayaking opera"), QStringLiteral("pottery chess"),
            QStringLiteral("sailing sourdough"), QStringLiteral("falconry tango") };
        for (qsizetype round = 0; round < rounds.size(); ++round) {
            for (qsizetype i = 0; i < network.contacts.size(); ++i)
                network.contacts[i].notes = rounds[round] + QStringLiteral(" word%1x%2").arg(i).arg(round);
            // The old index is released only by the assignment, after the new one has been built
            // from it.
            index = RankIndex::of(network, index.get());
            const std::shared_ptr<const RankIndex> fresh = RankIndex::of(network);
            // Queries also cover rounds that are past or still to come, where the expected list
            // may be empty; only the current round's words must find someone, as checked after the
            // loop.
            for (const QString &text : rounds + QStringList { QStringLiteral("word7x0 word7x3") }) {
                const QList<Matcher::Ranked> expected = Matcher::rank(*fresh, text, {}, {}, options);
                QCOMPARE(Matcher::rank(*index, text, {}, {}, options), expected);
            }
            QVERIFY(!Matcher::rank(*index, rounds[round], {}, {}, options).isEmpty());
        }
    }

    // A person's words, tags and last touch are found by position.
    void holdsEachPersonsWords()
    {
        Contact ana;
        ana.id = 4;
        ana.notes = QStringLiteral("Loves climbing");
        // The tag is doubled so that the tagHolders check below proves a person is listed once per
        // tag.
        ana.tags = { QStringLiteral("design"), QStringLiteral("design") };
        Contact bo;
        bo.id = 9;
        bo.role = QStringLiteral("Climbing coach");
        // Conversations and last touches are passed by contact id, while the lookups below take
        // positions: Ana (id 4) is 0 and Bo (id 9) is 1.
        const RankIndex index(
            { ana, bo }, { { 9, QStringLiteral("we talked sourdough") } }, { { 4, now.addDays(-3) } });

        QCOMPARE(index.size(), 2);
        const int climbing = index.wordId(QStringLiteral("climbing"));
        QVERIFY(climbing >= 0);
        // Bo matches through his role and its capital C, so note words cover more than the notes
        // field and ignore case. The extra parentheses keep the comma in the braces from splitting
        // the macro's arguments.
        QCOMPARE(index.noteHolders(climbing), (std::vector<int> { 0, 1 }));
        QCOMPARE(index.talkHolders(index.wordId(QStringLiteral("sourdough"))), (std::vector<int> { 1 }));
        // Ana has "design" only as a tag, so tags count among the note words too. Conversation
        // words are looked up separately through the talk calls.
        QVERIFY(index.notesHold(0, index.wordId(QStringLiteral("design"))));
        QVERIFY(!index.talkHolds(0, index.wordId(QStringLiteral("sourdough"))));
        QCOMPARE(index.wordId(QStringLiteral("kayaking")), -1);
        // An unknown word's id of -1 can be passed straight on and yields no holders, so callers
        // need no check of their own.
        QVERIFY(index.noteHolders(-1).empty());
        QCOMPARE(index.tagHolders(QStringLiteral("design")), (std::vector<int> { 0 }));
        QVERIFY(index.hasConversation(1));
        QVERIFY(!index.hasConversation(0));
        QCOMPARE(index.lastTouch(0), std::optional<QDateTime>(now.addDays(-3)));
        QCOMPARE(index.lastTouch(1), std::nullopt);
        // The answer is a list because several people may carry the same id.
        QCOMPARE(index.positionsOf(9), QList<int> { 1 });
    }
};

// Stands inside the namespace so the class can be named without a prefix. The moc include comes
// after the closing brace because the generated code spells out the namespace itself.
VELKA_TEST_GUILESS_MAIN(TestRankIndex)
} // namespace tst_rankindex
#include "tst_rankindex.moc"
