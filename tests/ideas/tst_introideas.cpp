/*
 * Checks how introductions between contacts are suggested, scored, ranked and worded, by building
 * small address books in code and comparing the ideas that come out. Most tests list people as
 * Seed rows, which intros() turns into Contacts, digests with PersonDigest::people and passes to
 * IntroIdeas::build. A pair scores in two ways that add up: one person's notes ask for something
 * the other offers, or both notes share words. Dates hang on one fixed moment and on ids, so
 * ranking by age is repeatable. The randomised test also flips a switch on IntroIdeas that
 * outlives the call, and has to put it back.
 */
#include "ideas/ideaengine.h"
#include "ideas/introideas.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QtTest>

#include <random>

namespace tst_introideas {

namespace {

// Fixed and in UTC, so creation dates and mark dates do not depend on the day or the time zone in
// which the tests run.
const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// The tests fill this by position and leave off the tail, so the order of the fields matters. A
// new field belongs at the end with a default, otherwise existing rows would put their values in
// the wrong place.
struct Seed
{
    // Also decides the person's age: contact() adds it as seconds to the creation date, so a
    // higher id means a newer person.
    qint64 id;
    QString first;
    QString notes;
    QStringList tags;
    QString company;
    QStringList circles;
    bool sample = false;
    QString role;
};

Contact contact(const Seed &seed)
{
    Contact c;
    c.id = seed.id;
    c.firstName = seed.first;
    c.notes = seed.notes;
    c.tags = seed.tags;
    c.company = seed.company;
    c.circles = seed.circles;
    c.isSample = seed.sample;
    c.role = seed.role;
    c.cadenceDays = 0;
    // Id 1 is created 30 days before now plus one second, id 2 a second later. No two ids tie,
    // which tooManyHelpers() needs to know which helpers are the newest.
    c.createdAt = now.addDays(-30).addSecs(seed.id);
    return c;
}

// Runs the whole path from seeds to ranked ideas. The limit caps the helpers kept for an asker, as
// tooManyHelpers() shows with 25 helpers and the default of 20.
QList<IntroIdea> intros(const QList<Seed> &seeds, const QHash<QString, IdeaMark> &marks = {}, int limit = 20)
{
    QList<Contact> contacts;
    for (const Seed &seed : seeds)
        contacts.append(contact(seed));
    // The contacts and digests are gone once this returns, yet callers go on reading idea.a and
    // idea.b. Ideas therefore have to keep their people alive themselves, and messages() hands
    // them over as shared pointers.
    return IntroIdeas::build(PersonDigest::people(contacts, {}, {}), marks, limit);
}

// Gives entries such as "intro:1-2=12" in the order of the ideas, so a single comparison checks
// the pairs, their scores and their ranking.
QStringList keys(const QList<IntroIdea> &ideas)
{
    QStringList result;
    for (const IntroIdea &idea : ideas)
        result.append(idea.key + u'=' + QString::number(idea.score));
    return result;
}

IdeaMark mark(const QString &key, IdeaMark::State state)
{
    IdeaMark m;
    m.key = key;
    m.state = state;
    m.at = now;
    return m;
}

// Filler people with nothing in common, to set a group's size.
QList<Seed> filler(int count, qint64 firstId)
{
    // Ids run from firstId upwards, so callers pick a start clear of their own people's ids. The
    // notes stay empty, which leaves nothing to ask for or to share.
    QList<Seed> seeds;
    for (int i = 0; i < count; ++i)
        seeds.append({ firstId + i, QStringLiteral("F%1").arg(i) });
    return seeds;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name. The test body then runs once for each row.
class TestIntroIdeas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void askMeetsOffer()
    {
        // The smallest match: Maria's notes hold the ask, Theo's tag answers it, and that one tag
        // hit is worth 10.
        const auto ideas
            = intros({ { 1, "Maria", "Is hiring a designer" }, { 2, "Theo", "", { "design" } } });
        QCOMPARE(ideas.size(), 1);
        const IntroIdea &idea = ideas.first();
        QCOMPARE(idea.key, QStringLiteral("intro:1-2"));
        QCOMPARE(idea.a->firstName, QStringLiteral("Maria"));
        QCOMPARE(idea.score, 10);
        QCOMPARE(idea.reasons, (QStringList { "Maria is hiring a designer", "Theo: tagged design" }));
        // The reasons list both the ask and the offer, while this sentence mentions the ask alone.
        QCOMPARE(idea.why, QStringLiteral("Maria is hiring a designer"));
    }

    // The helper matches through the role field only. Compare askMeetsOffer(), where a single tag
    // reaches 10 and makes a pair.
    void offerBelowTenIsIgnored()
    {
        // Two role words give 8: not enough for a match.
        QVERIFY(intros({ { 1, "Maria", "Is hiring a pastry chef" },
                           { 2, "Theo", "", {}, "", {}, false, "Pastry chef" } })
                    .isEmpty());
    }

    void offerPhraseUsesWorkFirst()
    {
        // The tag gives 10 and the role word "designer" another 4, hence 14. Role and company are
        // trimmed and joined with a comma, and they take the place of "tagged design" in the
        // phrase.
        const auto ideas = intros({ { 1, "Maria", "Is hiring a designer" },
            { 2, "Theo", "", { "design" }, " Acme ", {}, false, " Lead designer " } });
        QCOMPARE(ideas.first().reasons.last(), QStringLiteral("Theo: Lead designer, Acme"));
        QCOMPARE(ideas.first().score, 14);
    }

    // Two hits on one tag ("ai" found by the tag and by a word of the notes) name the tag once.
    void offerPhraseNamesATagOnce()
    {
        // The digest is left without a role or company, so the phrase falls back to the tags. The
        // hits ai, ai, design come out as "ai, design", in the order in which each tag first
        // appears.
        PersonDigest helper;
        TextReading::Offer offer;
        offer.hits = { TextReading::Hit { QStringLiteral("ai"), QStringLiteral("ai"), true },
            TextReading::Hit { QStringLiteral("ai"), QStringLiteral("machine learning"), false },
            TextReading::Hit { QStringLiteral("design"), QStringLiteral("design"), true } };
        QCOMPARE(IntroIdeas::offerPhrase(helper, offer), QStringLiteral("tagged ai, design"));
    }

    // The columns describe Theo, apart from companyA. Maria is the same in each row: a real person
    // whose one circle is "Work".
    void neverPaired_data()
    {
        QTest::addColumn<QString>("companyA");
        QTest::addColumn<QString>("companyB");
        QTest::addColumn<QStringList>("circlesB");
        QTest::addColumn<bool>("sampleB");
        QTest::addColumn<bool>("paired");
        // Company names are compared without regard to case or surrounding spaces.
        QTest::newRow("same company") << "Acme Labs"
                                      << "  acme LABS " << QStringList {} << false << false;
        QTest::newRow("shared circle") << ""
                                       << "" << QStringList { "Climbing", "Work" } << false << false;
        // The common circle is third in the list, so a check that stopped after two circles would
        // wrongly let this pair through.
        QTest::newRow("circle shared past the second")
            << ""
            << "" << QStringList { "Alpha", "Beta", "Work" } << false << false;
        QTest::newRow("other circles") << ""
                                       << "" << QStringList { "Alpha", "Beta" } << false << true;
        QTest::newRow("three other circles")
            << ""
            << "" << QStringList { "Alpha", "Beta", "Gamma" } << false << true;
        QTest::newRow("one sample") << ""
                                    << "" << QStringList {} << true << false;
        // Two freelancers do not work at the same place, so this kind of company name does not
        // keep people apart, even when both entries match.
        QTest::newRow("generic company") << "Freelance"
                                         << " freelance " << QStringList {} << false << true;
        QTest::newRow("self employed") << "Self-Employed"
                                       << "self-employed" << QStringList {} << false << true;
        // A name counts as generic only as a whole. This one merely begins with "Freelance", so it
        // is treated as a real shared employer.
        QTest::newRow("not generic as a whole")
            << "Freelance Design Studio"
            << "Freelance Design Studio" << QStringList {} << false << false;
    }

    void neverPaired()
    {
        QFETCH(QString, companyA);
        QFETCH(QString, companyB);
        QFETCH(QStringList, circlesB);
        QFETCH(bool, sampleB);
        QFETCH(bool, paired);
        // Both phases: an ask that the other meets, and two shared words.
        const auto ideas = intros(
            { { 1, "Maria", "Is hiring a designer. Loves climbing and sourdough", {}, companyA, { "Work" } },
                { 2, "Theo", "climbing, sourdough", { "design" }, companyB, circlesB, sampleB } });
        // Either phase alone would be enough to produce an idea here, so an empty list means that
        // the pair was kept out of both.
        QCOMPARE(!ideas.isEmpty(), paired);
    }

    void anyMarkKeepsThePairOut_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("paired");
        // Each row is named after the stored value of its state, and the test body reads that name
        // back to know which state to use.
        for (auto state : { IdeaMark::State::done, IdeaMark::State::dismissed, IdeaMark::State::picked,
                 IdeaMark::State::asked, IdeaMark::State::agreed, IdeaMark::State::declined })
            QTest::addRow("%s", qPrintable(storedValue(state))) << QStringLiteral("intro:1-2") << false;
        // This key contains the pair's key but is not equal to it. Only a mark filed under exactly
        // "intro:1-2" keeps the pair out.
        QTest::newRow("introAsk") << QStringLiteral("introAsk:intro:1-2:1") << true;
        QTest::newRow("other pair") << QStringLiteral("intro:1-3") << true;
    }

    void anyMarkKeepsThePairOut()
    {
        QFETCH(QString, key);
        QFETCH(bool, paired);
        QHash<QString, IdeaMark> marks;
        for (auto state : { IdeaMark::State::done, IdeaMark::State::dismissed, IdeaMark::State::picked,
                 IdeaMark::State::asked, IdeaMark::State::agreed, IdeaMark::State::declined }) {
            // A mark with state done goes in first for every row, and the row's own state then
            // replaces it, because insert overwrites the value of an existing key. In the row for
            // dismissed the hash ends with one dismissed mark. The last two rows name no state, so
            // they keep the done mark under their own key.
            if (QTest::currentDataTag() == storedValue(state) || state == IdeaMark::State::done)
                marks.insert(key, mark(key, state));
        }
        const auto ideas
            = intros({ { 1, "Maria", "Is hiring a designer" }, { 2, "Theo", "", { "design" } } }, marks);
        QCOMPARE(!ideas.isEmpty(), paired);
    }

    void sharedInterests_data()
    {
        QTest::addColumn<QString>("notesA");
        QTest::addColumn<QString>("notesB");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("reason");
        // One shared word with no shared tag is too little for an idea. The row "one word and a
        // tag" shows what tips it over.
        QTest::newRow("one word") << "climbing"
                                  << "climbing" << QStringList {} << 0 << "";
        // Two words give 12, so a word is worth 6. The reason names the words in the order of the
        // first person's notes, not the second's.
        QTest::newRow("two words") << "climbing sourdough"
                                   << "sourdough climbing" << QStringList {} << 12
                                   << "climbing and sourdough come up for both";
        // The word's 6 and 2 for the shared tag make 8. The tag raises the score but is not named
        // in the reason, and the verb turns singular for one word.
        QTest::newRow("one word and a tag")
            << "climbing"
            << "climbing" << QStringList { "friends" } << 8 << "climbing comes up for both";
        // The total fits a cap of three words and two tags: 3 x 6 + 2 x 2 = 22. Without a cap,
        // four words and three tags would give 30. The reason likewise stops at three words and
        // leaves out chess.
        QTest::newRow("four words, three tags")
            << "climbing sourdough pottery chess"
            << "chess pottery sourdough climbing" << QStringList { "friends", "oslo", "family" } << 22
            << "climbing, sourdough and pottery come up for both";
        QTest::newRow("short words never count") << "art gym"
                                                 << "art gym" << QStringList {} << 0 << "";
        // An everyday verb, or a word that is only part of a compound, is no shared interest.
        QTest::newRow("a common verb") << "learning sourdough climbing"
                                       << "learning climbing sourdough" << QStringList {} << 12
                                       << "sourdough and climbing come up for both";
        // "learning" belongs to "machine learning" in one note and stands alone in the other, so
        // it does not count. The score stays at 12, from the other two words.
        QTest::newRow("machine learning is not learning")
            << "machine learning, sourdough, climbing"
            << "learning Japanese, sourdough, climbing" << QStringList {} << 12
            << "sourdough and climbing come up for both";
        QTest::newRow("real estate is not an estate") << "real estate, sourdough, climbing"
                                                      << "estate sale, sourdough, climbing" << QStringList {}
                                                      << 12 << "sourdough and climbing come up for both";
        // In the first note "estate" occurs twice, once inside "real estate" and once on its own.
        // The occurrence on its own is enough for the word to be shared.
        QTest::newRow("a compound's word standing alone elsewhere still counts")
            << "real estate and an estate sale, climbing"
            << "estate sale, climbing" << QStringList {} << 12 << "estate and climbing come up for both";
    }

    void sharedInterests()
    {
        QFETCH(QString, notesA);
        QFETCH(QString, notesB);
        QFETCH(QStringList, tags);
        QFETCH(int, score);
        QFETCH(QString, reason);
        // Both people get the same tags, so each tag in the row is a shared one.
        const auto ideas = intros({ { 1, "Ana", notesA, tags }, { 2, "Bo", notesB, tags } });
        // A score of 0 in the table stands for no idea at all, not for an idea that scores 0.
        if (score == 0) {
            QVERIFY(ideas.isEmpty());
            return;
        }
        QCOMPARE(ideas.size(), 1);
        QCOMPARE(ideas.first().reasons, QStringList { reason });
        QCOMPARE(ideas.first().score, score);
    }

    // Past the first 64 tags a tag's bit is another's too: only a tag held by both adds to a pair.
    void manyTagsShareOnlyTheirOwn()
    {
        // Fay comes first and holds all 70 tags in order. With 64 bits, tag65 wraps round to the
        // bit of tag1 (65 - 64 = 1), so comparing bits alone would make Bo look like he shares a
        // tag with Ana and with Cy. Only Ana and Cy really hold the same tag, and they score 6 + 2
        // = 8.
        QStringList every;
        for (int i = 0; i < 70; ++i)
            every.append(QStringLiteral("tag%1").arg(i));
        QList<Seed> seeds = { { 1, "Fay", "", every }, { 2, "Ana", "climbing", { "tag65" } },
            { 3, "Bo", "climbing", { "tag1" } }, { 4, "Cy", "climbing", { "tag65" } } };
        // Raises the group to 64 people. Three of them say "climbing", and a word held by too
        // large a part of the group stops counting; at 64 the bound is 3, so it still counts.
        seeds.append(filler(60, 10));
        const auto ideas = intros(seeds);
        QCOMPARE(keys(ideas), QStringList { IntroIdea::makeKey(2, 4) + QStringLiteral("=8") });
    }

    // Two shared words are enough for an idea, so this fails as soon as any two of the three words
    // are taken for interests.
    void namesConceptsAndTagsAreNoInterests()
    {
        // "investor" is a concept keyword, "maria" is a name, "sailing" a tag.
        QVERIFY(intros({ { 1, "Ana", "investor maria sailing" },
                           { 2, "Maria", "investor maria sailing", { "sailing" } } })
                    .isEmpty());
    }

    // Three people share the word and the tag in both rows, and only the size of the group
    // differs. At 50 the bound is 2, so a word held by three is too common and gives no pairs. At
    // 60 the bound is 3, and the three people form three pairs.
    void sharingBound_data()
    {
        QTest::addColumn<int>("groupSize");
        QTest::addColumn<int>("pairs");
        QTest::newRow("group of 50") << 50 << 0;
        QTest::newRow("group of 60") << 60 << 3;
    }

    void sharingBound()
    {
        QFETCH(int, groupSize);
        QFETCH(int, pairs);
        QList<Seed> seeds = { { 1, "Ana", "woodworking", { "friends" } },
            { 2, "Bo", "woodworking", { "friends" } }, { 3, "Cy", "woodworking", { "friends" } } };
        // The three named people are part of the group, so the filler makes up the rest. Its ids
        // start at 100 to stay clear of theirs.
        seeds += filler(groupSize - 3, 100);
        const auto ideas = intros(seeds);
        QCOMPARE(ideas.size(), pairs);
        if (pairs)
            QCOMPARE(keys(ideas), (QStringList { "intro:1-2=8", "intro:1-3=8", "intro:2-3=8" }));
        // The values follow one person in 25, rounded up: 50 / 25 is 2, while 51 / 25 is just over
        // 2 and becomes 3. In the same way 75 gives 3 and 76 gives 4.
        QCOMPARE(IntroIdeas::sharingBound(50), 2);
        QCOMPARE(IntroIdeas::sharingBound(51), 3);
        QCOMPARE(IntroIdeas::sharingBound(75), 3);
        QCOMPARE(IntroIdeas::sharingBound(76), 4);
        QCOMPARE(IntroIdeas::sharingBound(100), 4);
        QCOMPARE(IntroIdeas::sharingBound(10000), 400);
    }

    // All four notes are the same, so only the sample flag separates them. Of the six possible
    // pairs, the four that mix a sample with a real person are dropped.
    void samplePeopleShareOnlyAmongThemselves()
    {
        const auto ideas = intros(
            { { 1, "Ana", "climbing sourdough", {}, "", {}, true }, { 2, "Bo", "climbing sourdough" },
                { 3, "Cy", "climbing sourdough", {}, "", {}, true }, { 4, "Di", "climbing sourdough" } });
        QCOMPARE(keys(ideas), (QStringList { "intro:1-3=12", "intro:2-4=12" }));
    }

    void bothPhasesAndDirections()
    {
        const auto ideas
            = intros({ { 1, "Maria", "Is hiring a designer. climbing sourdough", { "engineering" } },
                { 2, "Theo", "Is hiring an engineer. climbing sourdough", { "design" } } });
        QCOMPARE(ideas.size(), 1);
        // Each ask that is met gives 10 and the two shared words give 12. The pair still makes one
        // idea, with its scores added up.
        QCOMPARE(ideas.first().score, 10 + 10 + 12);
        // Each ask is followed by the offer that answers it, one direction after the other, and
        // the shared words come last.
        QCOMPARE(ideas.first().reasons,
            (QStringList { "Maria is hiring a designer", "Theo: tagged design", "Theo is hiring an engineer",
                "Maria: tagged engineering", "climbing and sourdough come up for both" }));
        // The sentence leaves out the offers and words the shared part differently from the
        // reasons: "with both of you" instead of "for both".
        QCOMPARE(ideas.first().why,
            QStringLiteral("Maria is hiring a designer, and Theo is hiring an engineer, and "
                           "climbing and sourdough come up with both of you"));
    }

    void tooManyHelpers()
    {
        // 25 helpers for one asker and a limit of 20: the five lowest-ranked
        // get nothing from that asker.
        QList<Seed> seeds = { { 1, "Maria", "Is hiring a designer" } };
        // The first five score 10 for the tag and 4 for the role, and take five of the 20 places.
        // The other 15 go to the newest of the twenty who score 10, which are H10 to H24. H5 to H9
        // are the five who drop out.
        for (int i = 0; i < 25; ++i) {
            Seed helper { 10 + i, QStringLiteral("H%1").arg(i), "", { "design" } };
            if (i < 5)
                helper.role = QStringLiteral("Designer");
            seeds.append(helper);
        }
        const auto ideas = intros(seeds);
        QCOMPARE(ideas.size(), 20);
        QStringList kept;
        for (const auto &idea : ideas)
            kept.append(idea.b->firstName);
        // Role-word helpers rank 14; of the 10s the newest (highest ids)
        // stay; scores then order them, equal scores in found order.
        QStringList expected;
        for (int i = 0; i < 5; ++i)
            expected.append(QStringLiteral("H%1").arg(i));
        for (int i = 10; i < 25; ++i)
            expected.append(QStringLiteral("H%1").arg(i));
        QCOMPARE(kept, expected);
    }

    // The run's compact list finds the ideas naming some people by itself; it must find what a
    // look through every idea's two people finds, with and without a limit per person.
    void namingMatchesALookThroughEveryIdea_data()
    {
        QTest::addColumn<QList<qint64>>("people");
        // How many ideas to return for each person: -1 sets no limit and 0 allows none.
        QTest::addColumn<qsizetype>("perPerson");
        QTest::newRow("one person, all") << QList<qint64> { 1 } << qsizetype(-1);
        QTest::newRow("one person, first") << QList<qint64> { 1 } << qsizetype(1);
        QTest::newRow("askers and helpers, two each") << QList<qint64> { 1, 2, 12 } << qsizetype(2);
        // Person 10 helps person 1, so the idea 1-10 can be reached from either of its people.
        // Rows like this one show whether both ways of looking treat such an idea alike.
        QTest::newRow("both sides of ideas, all") << QList<qint64> { 1, 10, 11, 12 } << qsizetype(-1);
        QTest::newRow("both sides of ideas, first") << QList<qint64> { 1, 2, 10, 11, 12 } << qsizetype(1);
        QTest::newRow("no room") << QList<qint64> { 1, 2 } << qsizetype(0);
        QTest::newRow("someone in no idea") << QList<qint64> { 99 } << qsizetype(1);
        QTest::newRow("nobody") << QList<qint64> {} << qsizetype(-1);
    }

    void namingMatchesALookThroughEveryIdea()
    {
        QFETCH(QList<qint64>, people);
        QFETCH(qsizetype, perPerson);
        // Two askers, and helpers for one or both of them.
        QList<Contact> contacts = { contact({ 1, "Maria", "Is hiring a designer" }),
            contact({ 2, "Theo", "Is hiring an engineer" }) };
        // Ids 10 to 21 fall into three groups of four: design only, engineering only, and both.
        // Maria and Theo therefore have eight helpers each, which makes the 16 ideas checked
        // below.
        for (qint64 id = 10; id < 22; ++id) {
            const QStringList tags = id % 3 == 0 ? QStringList { "design", "engineering" }
                : id % 3 == 1                    ? QStringList { "design" }
                                                 : QStringList { "engineering" };
            contacts.append(contact({ id, QStringLiteral("H%1").arg(id), "", tags }));
        }
        const IntroList compact = IntroIdeas::find(PersonDigest::people(contacts, {}, {}), {}, 20);
        const IntroList madeOut(compact.toList());
        // If the two lists shared their data, the last comparison would ask the same list twice
        // and prove nothing.
        QVERIFY(!compact.isSharedWith(madeOut));
        QCOMPARE(compact.size(), 16);
        const QSet<qint64> ids(people.cbegin(), people.cend());
        QCOMPARE(compact.naming(ids, perPerson), madeOut.naming(ids, perPerson));
    }

    // An asker's asks are scored once for each kind of helper (people who hold the same of the
    // asks' words), and the kinds' people taken best first; the introductions must be those of
    // reading every candidate. Many helpers tie on score and on when they were added, some may not
    // meet the asker (same company, a shared circle), some askers ask two or three things at once,
    // and helpers' notes may name the asks' words.
    void keptTopIsTheSameWithoutTheBound_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<int>("limit");
        // The seed is fixed for each row, and the standard lays down the sequence of std::mt19937,
        // so a failing row gives the same numbers on each run.
        QTest::addColumn<quint32>("seed");
        // In 100: how many are in one circle, whose people may not meet each other.
        QTest::addColumn<int>("inOneCircle");
        // In 100: how many of those who ask nothing have a note naming some of the asks' words.
        QTest::addColumn<int>("withNotes");
        QTest::newRow("few helpers, limit above them") << 40 << 20 << 1u << 10 << 0;
        QTest::newRow("limit of one") << 300 << 1 << 2u << 10 << 0;
        QTest::newRow("limit of three, many helpers") << 400 << 3 << 3u << 10 << 0;
        QTest::newRow("limit of twenty") << 600 << 20 << 4u << 10 << 0;
        QTest::newRow("limit of zero") << 100 << 0 << 5u << 10 << 0;
        QTest::newRow("most may not meet") << 800 << 20 << 6u << 95 << 0;
        QTest::newRow("helpers' notes name the asks' words") << 600 << 5 << 7u << 10 << 50;
        QTest::newRow("notes, most may not meet") << 500 << 20 << 8u << 90 << 80;
    }

    void keptTopIsTheSameWithoutTheBound()
    {
        QFETCH(int, people);
        QFETCH(int, limit);
        QFETCH(quint32, seed);
        QFETCH(int, inOneCircle);
        QFETCH(int, withNotes);
        const QStringList asks = { "Is hiring a designer.", "Wants intros to investors.",
            "Is hiring a designer. Wants intros to investors.",
            "Needs a good accountant. Is hiring an engineer. Wants intros to investors.",
            "Looking for a lawyer who knows leases.",
            "Is hiring a designer who knows leases, accountant work and an engineer." };
        const QStringList noteWords
            = { "designer", "investors", "accountant", "engineer", "lawyer", "leases", "knows", "good" };
        const QStringList tags = { "design", "engineering", "investor", "finance", "legal" };
        const QStringList roles = { "", "Designer", "Partner", "Engineer", "Accountant", "Lawyer" };
        std::mt19937 random(seed);
        // Returns 0 to size - 1, and size must not be 0 because it is the divisor. Each call moves
        // the generator on, so adding, removing or reordering a call changes all the people
        // generated after it.
        const auto pick = [&random](qsizetype size) { return qsizetype(random() % quint32(size)); };
        QList<Contact> contacts;
        for (int i = 0; i < people; ++i) {
            Seed person { i + 1, QStringLiteral("P%1").arg(i), QString(), {} };
            // About one person in four asks for something. Only the others draw for a note, so
            // withNotes is a share of those who do not ask. At 0 the condition is never true,
            // since pick() does not return a negative number.
            if (pick(4) == 0) {
                person.notes = asks[pick(asks.size())];
            } else if (pick(100) < withNotes) {
                QStringList said;
                // The count is drawn once, before the loop, and is between 1 and 4. The same word
                // may be picked more than once.
                for (qsizetype w = 0, count = 1 + pick(4); w < count; ++w)
                    said.append(noteWords[pick(noteWords.size())]);
                person.notes = said.join(u' ');
            }
            for (const QString &tag : tags) {
                if (pick(3) == 0)
                    person.tags.append(tag);
            }
            person.role = roles[pick(roles.size())];
            if (pick(3) == 0)
                person.company = QStringLiteral("Company %1").arg(pick(4));
            // With inOneCircle at 95, nearly everyone is in "Close friends" and few pairs are
            // allowed, so a search that takes the best helpers first has to pass over many of them
            // to fill the limit.
            if (pick(100) < inOneCircle)
                person.circles = QStringList { QStringLiteral("Close friends") };
            else if (pick(4) == 0)
                person.circles = QStringList { QStringLiteral("Circle %1").arg(pick(3)) };
            Contact c = contact(person);
            // Many added at the same moment, so the newer-person key ties often.
            c.createdAt = now.addDays(-int(pick(4)));
            contacts.append(c);
        }
        const QList<PersonDigest> digests = PersonDigest::people(contacts, {}, {});
        const QList<IntroIdea> bounded = IntroIdeas::build(digests, {}, limit);
        // The result with the bound has to be built before this line. The second build uses the
        // same digests and serves as the reference.
        IntroIdeas::boundAsks(false);
        const QList<IntroIdea> everyCandidate = IntroIdeas::build(digests, {}, limit);
        // Turned back on before the comparisons, because a failing QCOMPARE returns from the
        // function at once and would leave the bound off for the tests that follow.
        IntroIdeas::boundAsks(true);
        // Comparing the keys first gives a readable message that points to the first entry that
        // differs. The next line then compares the ideas themselves.
        QCOMPARE(keys(bounded), keys(everyCandidate));
        QVERIFY(bounded == everyCandidate);
    }

    // The pairs are nested, 1 with 4 and 2 with 3, and both score 12. The pair holding the
    // earliest person comes first.
    void equalScoresKeepCreationOrder()
    {
        const auto ideas = intros({ { 1, "Ana", "climbing sourdough" }, { 2, "Bo", "pottery woodworking" },
            { 3, "Cy", "pottery woodworking" }, { 4, "Di", "climbing sourdough" } });
        QCOMPARE(keys(ideas), (QStringList { "intro:1-4=12", "intro:2-3=12" }));
    }

    void messages()
    {
        Contact ana;
        ana.id = 1;
        ana.firstName = QStringLiteral("Ana");
        Contact theo;
        theo.id = 2;
        theo.firstName = QStringLiteral("Theo");
        theo.role = QStringLiteral(" Designer ");
        theo.company = QStringLiteral("Acme");
        // The ids are passed in reverse on purpose. makeKey puts the lower one first, so a pair
        // has a single key and a mark on it is found whichever way round the two people are given.
        IntroIdea idea { IntroIdea::makeKey(2, 1), std::make_shared<const Contact>(ana),
            std::make_shared<const Contact>(theo), 10, {}, {} };
        QCOMPARE(idea.key, QStringLiteral("intro:1-2"));
        // The argument is the person who receives the message, and the text describes the other
        // one. Theo's role is trimmed before it goes into the brackets.
        QCOMPARE(idea.askMessage(ana),
            QStringLiteral("Hey Ana! Would you like an intro to Theo (Designer, Acme)? I think you two would "
                           "get on. Happy to connect you if so, and no worries if not."));
        // The first 41 characters end exactly at the question mark. As it follows "Ana" directly,
        // nothing in brackets was added for someone without a role or company.
        QCOMPARE(idea.askMessage(theo).left(41), QStringLiteral("Hey Theo! Would you like an intro to Ana?"));
        const auto message = idea.introMessage();
        QCOMPARE(message.subject, QStringLiteral("Ana <> Theo"));
        QCOMPARE(message.body,
            QStringLiteral("Hi Ana and Theo!\n\nYou both said you’d like to meet, so here you "
                           "are.\n\nAna, meet Theo (Designer, Acme). Theo, meet Ana.\n\nI’ll let "
                           "you take it from here!"));
        Contact nameless;
        nameless.id = 3;
        nameless.company = QStringLiteral("Acme");
        IntroIdea other { IntroIdea::makeKey(1, 3), std::make_shared<const Contact>(ana),
            std::make_shared<const Contact>(nameless), 8, {}, {} };
        QVERIFY(other.askMessage(ana).startsWith(
            QStringLiteral("Hey Ana! Would you like an intro to (no name) (Acme)? ")));
        QCOMPARE(other.askMessage(nameless).left(15), QStringLiteral("Hey (no name)! "));
        QCOMPARE(IntroIdea::workAside(nameless), QStringLiteral(" (Acme)"));
        // A company of nothing but spaces counts as none, and the result is then fully empty,
        // without the leading space or brackets.
        nameless.company = QStringLiteral("  ");
        QCOMPARE(IntroIdea::workAside(nameless), QString());
    }

    // Wherever a sentence calls a person by their first name, one without
    // a first name is called by their full name.
    void namelessPeopleAreCalledByTheirFullName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("called");
        QTest::newRow("first name") << "Maria"
                                    << "Lind"
                                    << "Maria";
        QTest::newRow("last name only") << ""
                                        << "Lind"
                                        << "Lind";
        QTest::newRow("no name") << ""
                                 << ""
                                 << "(no name)";
    }

    void namelessPeopleAreCalledByTheirFullName()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, called);
        // Asker and helper get the same name, so one expected value covers both sides of each
        // sentence checked below.
        Contact asker = contact({ 1, first, "Raising a seed round" });
        asker.lastName = last;
        Contact helper = contact({ 2, first, "", { "investor" } });
        helper.lastName = last;
        const auto ideas = IntroIdeas::build(PersonDigest::people({ asker, helper }, {}, {}), {}, 20);
        QCOMPARE(ideas.size(), 1);
        const IntroIdea &idea = ideas.first();
        QCOMPARE(idea.reasons,
            (QStringList { called + " is raising a seed round", called + ": tagged investor" }));
        QCOMPARE(idea.why, called + " is raising a seed round");
        QVERIFY(idea.askMessage(asker).startsWith("Hey " + called + "! Would you like an intro to "));
        const IntroIdea::Message message = idea.introMessage();
        QCOMPARE(message.subject, called + " <> " + called);
        QVERIFY(message.body.startsWith("Hi " + called + " and " + called + "!"));
        QVERIFY(message.body.contains(called + ", meet " + called + "."));

        Ideas all;
        all.intros = ideas;
        // The first person is called by the short form and the second by the full name, so the
        // first row expects "introduce Maria to Maria Lind".
        QCOMPARE(all.lines(1).value(idea.key), "introduce " + called + " to " + helper.fullName());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after the class
// definition, and outside the namespace because it names the class with its namespace.
VELKA_TEST_GUILESS_MAIN(TestIntroIdeas)
} // namespace tst_introideas
#include "tst_introideas.moc"
