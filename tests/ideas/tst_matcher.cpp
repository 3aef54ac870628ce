/*
 * Pins down how text becomes words, concepts and tags, and how those rank people for a find. The
 * first tests work on single texts through tables of rows; the later ones pass whole contacts to
 * the ranking and check names, score and reasons together, since the reasons show where the points
 * came from. Read together, they fix the points: ten for a matching tag, three for a word in notes
 * or conversations, four for being past the contact target. The time is handed in through the
 * options, so results do not move with the clock. The word set cache outlives a single call, so
 * its test clears it first.
 */
#include "ideas/matcher.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

namespace tst_matcher {

namespace {

// The trailing Z in the strings used here makes the result a UTC time. A string that cannot be
// parsed gives an invalid date, not an error.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

Contact person(qint64 id, const QString &first)
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.cadenceDays = 0;
    return c;
}

// Keeps the order of the results, so comparing the returned list checks both who was found and how
// they were ranked.
QStringList names(const QList<MatchResult> &results)
{
    QStringList out;
    for (const MatchResult &r : results)
        out.append(r.contact.firstName);
    return out;
}

} // namespace

class TestMatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt runs this once before the tests. A fixed default locale keeps code that relies on the
    // default from varying with the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void keywords_data();
    void keywords();
    void titleWords_data();
    void titleWords();
    void concepts_data();
    void concepts();
    void suggestedTags_data();
    void suggestedTags();
    void wordSetCacheEmptiesPastItsBound();

    void rankEmptyTextWithCircleReturnsEveryMember();
    void rankTagsFromQueryWordsAndTitleConcepts();
    void rankCountsEachWordOnce();
    void rankReasonsNameWhatPeopleCareAbout();
    void rankReadsWordsWrittenAnotherWay_data();
    void rankReadsWordsWrittenAnotherWay();
    void rankNamesARepeatedTagOnce();
    void rankCapsNoteHits();
    void rankLandedTopics();
    void rankOverdue_data();
    void rankOverdue();
    void rankKeepsInputOrderOnTies();
};

void TestMatcher::keywords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // The address goes as a whole, so neither "https" nor "example" turns up as a word. "and" and
    // "for" are dropped as common words, while "ai", "ml" and "ux" stay despite having two
    // letters.
    QTest::newRow("address and dash") << QStringLiteral("Check https://example.com/x?y=1 — AI and ML for UX")
                                      << QStringList { "check", "ai", "ml", "ux" };
    QTest::newRow("capital address removed")
        << QStringLiteral("HTTPS://EXAMPLE.COM/Path design") << QStringList { "design" };
    // Being two characters long is not enough to be kept or dropped: "3d", "vr" and "hr" are let
    // through, "go", "tv" and "ab" are not.
    QTest::newRow("short words") << QStringLiteral("go tv 3d vr hr ab") << QStringList { "3d", "vr", "hr" };
    QTest::newRow("repeats keep first place")
        << QStringLiteral("design tools design systems") << QStringList { "design", "tools", "systems" };
    QTest::newRow("apostrophes stay whole")
        << QStringLiteral("don't it's") << QStringList { "don't", "it's" };
    QTest::newRow("hyphen splits, accent stays")
        << QStringLiteral("pre-seed café") << QStringList { "pre", "seed", "café" };
    // The input spells the last letter as e plus U+0301, and the expected word has the single
    // U+00E9. Words are composed before they are returned, so both spellings yield the same
    // keyword.
    QTest::newRow("a combining accent joins its letter")
        << QStringLiteral("cafe\u0301 bar") << QStringList { QStringLiteral("caf\u00E9"), "bar" };
    // The two-character word 東京 falls to the length rule. Lower-casing İ gives an i followed by
    // U+0307, which has no single composed letter, so that word keeps the combining dot.
    QTest::newRow("letters of any script")
        << QStringLiteral("привет 東京 naïve café İstanbul")
        << QStringList { "привет", "naïve", "café", QStringLiteral("i\u0307stanbul") };
    // The first word is one character carrying two accents, and the second is two characters in
    // three code units. Counted in raw units the second would reach three and be kept; counted in
    // characters both are too short.
    QTest::newRow("short words count characters")
        << QStringLiteral("é\u0301 ée\u0301 ai") << QStringList { "ai" };
    // Unlike the straight apostrophe above, this one separates words. The "s" left over is too
    // short to be kept.
    QTest::newRow("typographic apostrophe splits")
        << QStringLiteral("founder’s") << QStringList { "founder" };
    // Digits follow the length rule too: four of them pass, two do not.
    QTest::newRow("numbers of three digits") << QStringLiteral("2024 42") << QStringList { "2024" };
}

void TestMatcher::keywords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Matcher::keywords(text), expected);
}

void TestMatcher::titleWords_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("expected");
    // Titles are stricter than plain text: the year is dropped here, although the keyword test
    // above keeps "2024".
    QTest::newRow("state of design") << QStringLiteral("The 2024 State of Design Tools")
                                     << QStringList { "state", "design", "tools" };
    // "it's" is a keyword in ordinary text but says nothing about a title, so nothing is left and
    // the list is empty.
    QTest::newRow("apostrophe and common word") << QStringLiteral("It's here") << QStringList {};
    QTest::newRow("empty") << QString() << QStringList {};
}

void TestMatcher::titleWords()
{
    QFETCH(QString, title);
    QFETCH(QStringList, expected);
    QCOMPARE(Matcher::titleWords(title), expected);
}

void TestMatcher::concepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Both "pre-seed" and "fundraising" could point to the same concept, and it must be listed
    // once only.
    QTest::newRow("pre-seed once") << QStringLiteral("Pre-seed fundraising tips")
                                   << QStringList { "investor" };
    // "Hiring" comes first in the text, yet "design" comes first in the result: the order is the
    // concept table's, not the order of the words.
    QTest::newRow("table order") << QStringLiteral("Hiring a designer")
                                 << QStringList { "design", "recruiting" };
    QTest::newRow("llm is not llms") << QStringLiteral("LLMs") << QStringList { "ai" };
    QTest::newRow("ai-powered") << QStringLiteral("ai-powered apps") << QStringList { "ai" };
    // "aim" begins with the letters of "ai", so this row breaks if concepts are matched by prefix
    // without regard to where the word ends.
    QTest::newRow("aim is no ai") << QStringLiteral("our aim") << QStringList {};
    QTest::newRow("empty") << QString() << QStringList {};
}

void TestMatcher::concepts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Matcher::concepts(text), expected);
}

void TestMatcher::suggestedTags_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QStringList>("expected");
    // The letters c, t, o stand in a row inside "Director". Matching has to respect word edges, or
    // this role would be tagged as a founder or the like; the "ui" in "building" and the "vC" in
    // "vCard" are the same trap.
    QTest::newRow("no cto inside director")
        << QStringLiteral("Director of Sales") << QString() << QStringList { "sales" };
    QTest::newRow("no ui inside building")
        << QString() << QStringLiteral("building a house") << QStringList {};
    QTest::newRow("no vc inside vCard")
        << QString() << QStringLiteral("Imported from a vCard file.") << QStringList {};
    // This row and the next two put the short word after a space, before a full stop and alone in
    // its field, so an edge may be a blank, punctuation or the end of the text.
    QTest::newRow("ai between spaces") << QString() << QStringLiteral("works on AI") << QStringList { "ai" };
    QTest::newRow("ai before a dot") << QString() << QStringLiteral("works on AI.") << QStringList { "ai" };
    QTest::newRow("field exactly AI") << QStringLiteral("AI") << QString() << QStringList { "ai" };
    QTest::newRow("a plural") << QString() << QStringLiteral("Met at the Founders dinner")
                              << QStringList { "founder" };
    QTest::newRow("a phrase of two words")
        << QStringLiteral("Partner at Northwind") << QString() << QStringList { "investor" };
    QTest::newRow("the data science stem")
        << QStringLiteral("Data Scientist") << QString() << QStringList { "ai" };
    QTest::newRow("a hyphenated word")
        << QStringLiteral("Co-founder, CEO") << QString() << QStringList { "founder" };
    // What someone looks for or hires is what they need, not what they are.
    QTest::newRow("looking for investors")
        << QString() << QStringLiteral("Looking for investors") << QStringList {};
    QTest::newRow("hiring a designer")
        << QString() << QStringLiteral("Thinking about hiring a UX designer") << QStringList {};
    // The role gives "founder". "seed round" and "angels" stand inside what the person is raising,
    // so they must not add "investor".
    QTest::newRow("raising a round") << QStringLiteral("Founder")
                                     << QStringLiteral("Raising a seed round from angels next spring")
                                     << QStringList { "founder" };
    // The need covers the lawyer only. The full stop closes it, and "Angel investor" in the next
    // sentence counts as a description of the person again.
    QTest::newRow("a need ends with its sentence")
        << QString() << QStringLiteral("Needs a lawyer. Angel investor in fintech.")
        << QStringList { "investor" };
    QTest::newRow("a need ends at but")
        << QString() << QStringLiteral("seeking a cofounder but works as a product designer")
        << QStringList { "design" };
    // Hiring engineers is a need and adds no tag, but it does not take away the tag the role earns
    // by itself.
    QTest::newRow("a need of the role stays the role")
        << QStringLiteral("Recruiter") << QStringLiteral("hiring engineers") << QStringList { "recruiting" };
}

void TestMatcher::suggestedTags()
{
    QFETCH(QString, role);
    QFETCH(QString, notes);
    QFETCH(QStringList, expected);
    Contact c;
    c.role = role;
    c.notes = notes;
    QCOMPARE(Matcher::suggestedTags(c), expected);
}

// Fills the cache with texts that differ only in their number, 0 to 50000, making 50001 entries.
// Passing the bound does not empty the cache at once: it stays at 50001 until a text it does not
// hold arrives. That text clears everything and is then stored, which leaves a size of 1.
void TestMatcher::wordSetCacheEmptiesPastItsBound()
{
    // The cache is reached without any matcher object and keeps texts from earlier calls, so
    // leftovers would shift the counts below.
    Matcher::clearWordSetCache();
    for (int i = 0; i < 50001; ++i)
        Matcher::wordSet(QStringLiteral("text %1").arg(i));
    QCOMPARE(Matcher::wordSetCacheSize(), 50001);
    // A text already held is a lookup, not a new entry.
    QCOMPARE(Matcher::wordSet(QStringLiteral("text 7")), QSet<QString> { "text" });
    QCOMPARE(Matcher::wordSetCacheSize(), 50001);
    QCOMPARE(Matcher::wordSet(QStringLiteral("fresh words")), (QSet<QString> { "fresh", "words" }));
    QCOMPARE(Matcher::wordSetCacheSize(), 1);
}

void TestMatcher::rankEmptyTextWithCircleReturnsEveryMember()
{
    Contact a = person(1, "Ana");
    a.circles = { "Climbing" };
    Contact b = person(2, "Ben");
    b.circles = { "climbing" }; // exact names only
    Contact c = person(3, "Cy");
    c.circles = { "Climbing", "Work" };
    Matcher::Options options;
    options.now = at("2026-03-01T12:00:00Z");

    // With neither text nor circle there is nothing to match on, and nobody is returned.
    QVERIFY(Matcher::rank({ a, b, c }, {}, {}, {}, {}, options).isEmpty());

    options.circle = QStringLiteral("Climbing");
    const QList<MatchResult> results = Matcher::rank({ a, b, c }, {}, {}, {}, {}, options);
    QCOMPARE(names(results), (QStringList { "Ana", "Cy" }));
    // Membership alone brings people in, so they carry no points and have the circle as their only
    // reason.
    for (const MatchResult &r : results) {
        QCOMPARE(r.score, 0);
        QCOMPARE(r.reasons, QStringList { "in Climbing" });
    }
}

// Two sources feed the tag terms: "AI" in the text gives "ai", and "seed round" in the title gives
// the concept "investor". That is two tags at ten points, 20 in all. The third tag, "AI", differs
// from "ai" only by case and adds neither points nor a second mention.
void TestMatcher::rankTagsFromQueryWordsAndTitleConcepts()
{
    Contact p = person(1, "Ana");
    p.tags = { "investor", "ai", "AI" };
    Matcher::Options options;
    options.now = at("2026-03-01T12:00:00Z");
    const QList<MatchResult> results = Matcher::rank(
        { p }, QStringLiteral("New AI tools"), QStringLiteral("Raising a seed round"), {}, {}, options);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().score, 20);
    QCOMPARE(results.first().reasons, QStringList { "tagged investor, ai" });

    // Extra terms count as tag terms.
    const QList<MatchResult> extra
        = Matcher::rank({ p }, QStringLiteral("gardening"), {}, { "AI" }, {}, options);
    // The reason shows "AI", the spelling of the extra term, even though the tag "ai" stands
    // earlier in the contact's list.
    QCOMPARE(extra.first().reasons, QStringList { "tagged AI" });
}

// Words every note holds for how people met and talked, and common words, are no reason to send
// someone a find: "mentions next, met" says nothing about them.
void TestMatcher::rankReasonsNameWhatPeopleCareAbout()
{
    Contact priya = person(3, "Priya");
    priya.metContext = QStringLiteral("Sat next to each other at a demo day.");
    priya.notes = QStringLiteral("Starting a company for community gardens.");
    Contact jonas = person(4, "Jonas");
    jonas.metContext = QStringLiteral("Met on a panel about climate funds.");
    Matcher::Options options;
    options.now = at("2026-03-01T12:00:00Z");
    // Conversations are looked up by contact id, so this text belongs to Jonas. It shares
    // "talked", "met" and "next" with the find, and he must still not appear.
    options.conversations.insert(4, QStringLiteral("we talked and met again next week"));
    const QList<MatchResult> results = Matcher::rank({ priya, jonas },
        QStringLiteral("What comes next? I met someone who talked about gardens"), {}, {}, {}, options);
    QCOMPARE(names(results), QStringList { "Priya" });
    QCOMPARE(results.first().reasons, QStringList { "mentions gardens in their notes" });
}

// Each word scores at its strongest place only. "design" is a tag, a note word and a conversation
// word but earns just the tag's 10; "typography" is in notes and conversation and earns 3 once;
// "kerning" is only in the conversation and earns 3. The total is 16.
void TestMatcher::rankCountsEachWordOnce()
{
    Contact p = person(7, "Ana");
    p.tags = { "design" };
    p.notes = QStringLiteral("design systems and typography");
    Matcher::Options options;
    options.now = at("2026-03-01T12:00:00Z");
    options.conversations.insert(7, QStringLiteral("we talked typography and kerning and design"));
    const QList<MatchResult> results
        = Matcher::rank({ p }, QStringLiteral("design typography kerning"), {}, {}, {}, options);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().score, 10 + 3 + 3);
    QCOMPARE(results.first().reasons,
        (QStringList {
            "tagged design", "mentions typography in their notes", "kerning came up when you talked" }));
}

// Whichever side is decomposed, the word must match and the reason must show the composed
// spelling. In the Greek row the expected reason ends in σ rather than ς, because it shows the
// folded word and not the spelling found in the notes.
void TestMatcher::rankReadsWordsWrittenAnotherWay_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("reason");
    const QString composed = QStringLiteral("sk\u00E4rg\u00E5rden");
    const QString decomposed = QStringLiteral("ska\u0308rga\u030Arden");
    QTest::newRow("a decomposed find, composed notes")
        << QStringLiteral("sailing in the ") + composed << QStringLiteral("summer in the ") + decomposed
        << QStringLiteral("mentions ") + composed + QStringLiteral(" in their notes");
    QTest::newRow("composed find, decomposed notes")
        << QStringLiteral("sailing in the ") + decomposed << QStringLiteral("summer in the ") + composed
        << QStringLiteral("mentions ") + composed + QStringLiteral(" in their notes");
    // Capitals fold with the final sigma: ΕΠΕΝΔΥΤΈΣ is the word επενδυτές.
    QTest::newRow("capitals and a final sigma")
        << QStringLiteral("Μιλήσαμε με επενδυτές στην Αθήνα") << QStringLiteral("ΝΕΟΙ ΕΠΕΝΔΥΤΈΣ")
        << QStringLiteral("mentions επενδυτέσ in their notes");
}

void TestMatcher::rankReadsWordsWrittenAnotherWay()
{
    QFETCH(QString, notes);
    QFETCH(QString, find);
    Contact p = person(1, "Ana");
    p.notes = notes;
    Matcher::Options options;
    options.now = at("2026-03-01T12:00:00Z");
    const QList<MatchResult> results = Matcher::rank({ p }, find, {}, {}, {}, options);
    QCOMPARE(results.size(), 1);
    // Joining the reasons with a bar makes an unexpected second reason fail the comparison as
    // well.
    QTEST(results.first().reasons.join(u'|'), "reason");
}

// The repeated tag must not double the score: one match on "ai" stays at 10, and "design" has
// nothing to match in the find.
void TestMatcher::rankNamesARepeatedTagOnce()
{
    Contact p = person(1, "Ana");
    p.tags = { "ai", "design", "ai" };
    Matcher::Options options;
    options.now = at("2026-03-01T12:00:00Z");
    const QList<MatchResult> results
        = Matcher::rank({ p }, QStringLiteral("New AI tools"), {}, {}, {}, options);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().reasons, QStringList { "tagged ai" });
    QCOMPARE(results.first().score, 10);
}

// All six words match, but points stop after five: 5 times 3 is 15. The reason names only three of
// them, in the order of the find and not of the notes.
void TestMatcher::rankCapsNoteHits()
{
    Contact p = person(1, "Ana");
    p.notes = QStringLiteral("alpha bravo charlie delta echo foxtrot");
    Matcher::Options options;
    options.now = at("2026-03-01T12:00:00Z");
    const QList<MatchResult> results
        = Matcher::rank({ p }, QStringLiteral("foxtrot echo delta charlie bravo alpha"), {}, {}, {}, options);
    QCOMPARE(results.first().score, 15);
    QCOMPARE(results.first().reasons, QStringList { "mentions foxtrot, echo, delta in their notes" });
}

void TestMatcher::rankLandedTopics()
{
    Contact p = person(4, "Ana");
    Matcher::Options options;
    options.now = at("2026-03-01T12:00:00Z");
    // "bravo" is listed first but has the lowest count. The reason names the two topics with a
    // count of 2 and leaves it out, so position in this list does not decide.
    options.landed.insert(4, { { "bravo", 1 }, { "alpha", 2 }, { "charlie", 2 } });
    const QList<MatchResult> results
        = Matcher::rank({ p }, QStringLiteral("alpha bravo charlie"), {}, {}, {}, options);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().score, 10);
    QCOMPARE(results.first().reasons, QStringList { "they replied to alpha and charlie finds before" });

    // No id: landed finds and conversations need one.
    Contact anonymous = p;
    // The landed topics are stored under id 4. Without an id the contact cannot be tied to them,
    // and with no other match it drops out.
    anonymous.id.reset();
    QVERIFY(Matcher::rank({ anonymous }, QStringLiteral("alpha"), {}, {}, {}, options).isEmpty());
}

// Every row starts from the 3 points of one note word; being past the target adds 4. Days are
// counted whole, so 45.9 reads as 45, and exactly 30 days against a target of 30 is not yet past
// it. A target of 0 switches the check off, even after 400 days.
void TestMatcher::rankOverdue_data()
{
    QTest::addColumn<qint64>("cadence");
    QTest::addColumn<double>("daysAgo");
    QTest::addColumn<bool>("hasTouch");
    QTest::addColumn<qint64>("score");
    QTest::addColumn<QString>("reason");
    QTest::newRow("45.9 days past 30") << qint64(30) << 45.9 << true << qint64(7) << "no touch in 45 days";
    QTest::newRow("exactly the target") << qint64(30) << 30.0 << true << qint64(3) << QString();
    QTest::newRow("no target") << qint64(0) << 400.0 << true << qint64(3) << QString();
    QTest::newRow("never touched") << qint64(30) << 0.0 << false << qint64(7)
                                   << "never contacted since meeting";
}

void TestMatcher::rankOverdue()
{
    QFETCH(qint64, cadence);
    QFETCH(double, daysAgo);
    QFETCH(bool, hasTouch);
    QFETCH(qint64, score);
    QFETCH(QString, reason);
    Contact p = person(1, "Ana");
    p.cadenceDays = cadence;
    p.notes = QStringLiteral("ceramics");
    Matcher::Options options;
    options.now = at("2026-03-01T12:00:00Z");
    QHash<qint64, QDateTime> last;
    // Someone never touched has no entry at all, rather than an invalid date. The offset needs 64
    // bits: 45.9 days are 3,965,760,000 milliseconds, more than a 32-bit int can hold.
    if (hasTouch)
        last.insert(1, options.now.addMSecs(-qint64(daysAgo * 86400000.0)));
    const QList<MatchResult> results
        = Matcher::rank({ p }, QStringLiteral("ceramics"), {}, {}, last, options);
    QCOMPARE(results.first().score, score);
    QStringList expected { "mentions ceramics in their notes" };
    if (!reason.isEmpty())
        expected.append(reason);
    QCOMPARE(results.first().reasons, expected);

    // A long silence alone earns nothing.
    QVERIFY(Matcher::rank({ p }, QStringLiteral("pottery"), {}, {}, last, options).isEmpty());
}

// Ben matches two words and leads with 6 points. Cy and Ana tie at 3 and stay in the order they
// were passed in, which here is neither by id nor by name.
void TestMatcher::rankKeepsInputOrderOnTies()
{
    Contact a = person(1, "Ana");
    a.notes = QStringLiteral("climbing");
    Contact b = person(2, "Ben");
    b.notes = QStringLiteral("climbing and chess");
    Contact c = person(3, "Cy");
    c.notes = QStringLiteral("climbing");
    Matcher::Options options;
    options.now = at("2026-03-01T12:00:00Z");
    QCOMPARE(names(Matcher::rank({ c, a, b }, QStringLiteral("climbing chess"), {}, {}, {}, options)),
        (QStringList { "Ben", "Cy", "Ana" }));
}

VELKA_TEST_GUILESS_MAIN(TestMatcher)
} // namespace tst_matcher
#include "tst_matcher.moc"
