/*
 * Checks how a person and a find become one short phrase for a draft message. Context::make tidies
 * the raw texts, isThin holds back a context with too little to go on, prompt lays the rest out as
 * lines, and write or writeNow sends them to the model and cleans its answer. The rules for that
 * answer are tested on their own through check, with no model involved. Where an answer is needed,
 * FakeLanguageModel gives a scripted one and records the requests.
 */
#include "ideas/draftwriter.h"
#include "platform/fakelanguagemodel.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_draftwriter {

namespace {

// The overlap between the two texts decides the rows of check_data. "Sourdough" and "bakery" occur
// in both knownAbout and find, so a phrase with either can pass, while "blue door" is only in
// knownAbout, so "your blue door" fails. Changing a word here can flip rows there.
DraftWriter::Context bakeryContext()
{
    DraftWriter::Context c;
    c.firstName = QStringLiteral("Theo");
    c.work = QStringLiteral("Baker, Leith Loaves");
    c.knownAbout = QStringLiteral("Runs a bakery in Leith with a big blue door. Bakes sourdough bread");
    c.find = QStringLiteral("sourdough bakery tips");
    return c;
}

Contact bakerContact()
{
    Contact c;
    c.id = 1;
    c.firstName = QStringLiteral(" Theo\t");
    c.metEvent = QStringLiteral("  Spring Fair ");
    c.metDate = QStringLiteral("2024");
    c.role = QStringLiteral("Baker");
    c.company = QString();
    c.metContext = QStringLiteral("\n  Met at the bread stall ");
    c.notes = QStringLiteral("Runs a bakery in Leith.");
    return c;
}

} // namespace

class TestDraftWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contextFromPerson();
    void check_data();
    void check();
    void checkWithoutFirstName();
    void groundingSkipsSentencesThatSayItIsOver();
    void wordSetFoldsLongPlurals();
    void promptLines_data();
    void promptLines();
    void fullPrompt();
    void writeAsksTheModelOnce();
    void thinContextMakesNoRequest();
    void answerThatDoesNotConnect();
    void modelErrorsReachTheCaller();
};

void TestDraftWriter::contextFromPerson()
{
    const DraftWriter::Context c = DraftWriter::Context::make(bakerContact(),
        QStringLiteral(" talked ovens \n"), QStringLiteral("see https://x.example/a  new\n oven"),
        QStringLiteral(" Title "), QStringLiteral("A https://y.example summary"));
    QCOMPARE(c.firstName, QStringLiteral("Theo"));
    QCOMPARE(c.howYouMet, QStringLiteral("Spring Fair, 2024"));
    QCOMPARE(c.work, QStringLiteral("Baker"));
    // Three texts are joined by single spaces in a fixed order: the meeting context, the notes,
    // then the text given as make's second argument.
    QCOMPARE(c.knownAbout, QStringLiteral("Met at the bread stall Runs a bakery in Leith. talked ovens"));
    QCOMPARE(c.find, QStringLiteral("see new oven"));
    QCOMPARE(c.title, QStringLiteral(" Title "));
    QCOMPARE(c.summary, QStringLiteral("A summary"));
    QVERIFY(!DraftWriter::isThin(c));
    QVERIFY(DraftWriter::isThin(DraftWriter::Context::make(Contact(), {}, QStringLiteral("x"), {}, {})));
}

// Many of the rejected rows keep the word "bakery", which both of the context's texts contain, so
// the rule named by the row turns them down and not a missing link to the find.
void TestDraftWriter::check_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("expected"); // empty: rejected
    // The lead-in and the closing name are cut before the name is looked for. Otherwise "Theo"
    // would reject this phrase, as it does in the row "name as a word".
    QTest::newRow("lead-in and name") << "This made me think of your bakery in Leith, Theo."
                                      << "your bakery in Leith";
    QTest::newRow("quotes trimmed") << "“your bakery in Leith”"
                                    << "your bakery in Leith";
    QTest::newRow("The lowered") << "The bakery’s blue door"
                                 << "the bakery’s blue door";
    // "Their" begins with the letters of "The", so the lowering has to match a whole word.
    QTest::newRow("Their stays") << "Their bakery"
                                 << "Their bakery";
    QTest::newRow("you're") << "You're opening a bakery"
                            << "";
    QTest::newRow("you’ll curly") << "You’ll love this bakery"
                                  << "";
    QTest::newRow("nine words") << "your bakery in leith with the big blue door"
                                << "your bakery in leith with the big blue door";
    QTest::newRow("ten words") << "your bakery in leith with the big blue red door"
                               << "";
    // "your bakery in Leith " has 21 characters, so 39 more make 60, the longest phrase allowed,
    // and 40 make 61. The run of x counts as one word, which keeps the limit of nine words out of
    // it.
    QTest::newRow("sixty characters")
        << "your bakery in Leith " + QString(39, u'x') << "your bakery in Leith " + QString(39, u'x');
    QTest::newRow("sixty-one characters") << "your bakery in Leith " + QString(40, u'x') << "";
    QTest::newRow("name as a word") << "Theo's bakery"
                                    << "";
    QTest::newRow("name inside a word") << "your Theodora bakery"
                                        << "your Theodora bakery";
    QTest::newRow("passion") << "your passion for baking bread"
                             << "";
    QTest::newRow("family") << "your mom's bakery"
                            << "";
    QTest::newRow("notes") << "your notes on the bakery"
                           << "";
    QTest::newRow("journey") << "your bakery journey"
                             << "";
    QTest::newRow("semicolon") << "your bakery; the oven"
                               << "";
    QTest::newRow("em dash") << "your bakery — in Leith"
                             << "";
    QTest::newRow("not known") << "your pottery studio"
                               << "";
    QTest::newRow("not in the find") << "your blue door"
                                     << "";
    QTest::newRow("empty") << " .,! "
                           << "";
}

void TestDraftWriter::check()
{
    QFETCH(QString, phrase);
    QFETCH(QString, expected);
    // value_or turns a rejection into an empty string, so one column can hold both outcomes.
    QCOMPARE(DraftWriter::check(phrase, bakeryContext()).value_or(QString()), expected);
}

void TestDraftWriter::checkWithoutFirstName()
{
    DraftWriter::Context c = bakeryContext();
    // An empty string is found in any text, so a plain search for the name would reject the phrase
    // here.
    c.firstName.clear();
    // Without a name there is nothing to find, so the phrase stands on its own merits.
    QCOMPARE(DraftWriter::check(QStringLiteral("your bakery in Leith"), c).value_or(QString()),
        QStringLiteral("your bakery in Leith"));
}

void TestDraftWriter::groundingSkipsSentencesThatSayItIsOver()
{
    DraftWriter::Context c;
    c.firstName = QStringLiteral("Theo");
    c.knownAbout = QStringLiteral("She quit the sourdough bakery. Runs a bakery in Leith");
    c.find = QStringLiteral("sourdough starter guide");
    // The two links may rest on different words. "Bakery" is known from the second sentence and
    // "sourdough" is in the find, which is enough, although the sentence that mentions sourdough
    // is skipped for its "quit".
    QCOMPARE(DraftWriter::check(QStringLiteral("your sourdough bakery"), c).value_or(QString()),
        QStringLiteral("your sourdough bakery"));
    c.find = QStringLiteral("guide to pottery");
    QVERIFY(!DraftWriter::check(QStringLiteral("your sourdough bakery"), c));
    c.find = QStringLiteral("sourdough starter guide");
    c.knownAbout = QStringLiteral("She quit the sourdough bakery");
    QVERIFY(!DraftWriter::check(QStringLiteral("your sourdough bakery"), c));
    c.knownAbout = QStringLiteral("She isn’t running the sourdough bakery anymore");
    QVERIFY(!DraftWriter::check(QStringLiteral("your sourdough bakery"), c));
}

void TestDraftWriter::wordSetFoldsLongPlurals()
{
    // Folding only drops a final "s": "bakeries" becomes "bakerie" and so does not match "bakery",
    // while "glass" and "cats" stay whole.
    QCOMPARE(DraftWriter::wordSet(QStringLiteral("bakeries plugins glass cats")),
        (QSet<QString> { "bakerie", "plugin", "glass", "cats" }));
    QCOMPARE(DraftWriter::sentences(QStringLiteral("One. Two! Three?\nFour; five")),
        (QStringList { "One", " Two", " Three", "Four", " five" }));
}

void TestDraftWriter::promptLines_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("only an address") << "https://example.com/a"
                                     << ""
                                     << "The find: a link with no description";
    QTest::newRow("address and title") << "https://example.com/a"
                                       << "Bread Science"
                                       << "The find: Bread Science";
    QTest::newRow("two words and title") << "great read"
                                         << "Bread Science"
                                         << "The find: great read. Title: Bread Science";
}

void TestDraftWriter::promptLines()
{
    QFETCH(QString, find);
    QFETCH(QString, title);
    QFETCH(QString, firstLine);
    // The context is built through make because that is where the address is taken out of the
    // find, before prompt sees it.
    const auto c = DraftWriter::Context::make(bakerContact(), {}, find, title, {});
    QCOMPARE(DraftWriter::prompt(c).split(u'\n').first(), firstLine);
}

void TestDraftWriter::fullPrompt()
{
    DraftWriter::Context c;
    c.firstName = QStringLiteral("Theo");
    c.find = QStringLiteral("bread");
    c.summary = QString(1000, u's');
    c.work = QStringLiteral("Baker");
    c.howYouMet = QStringLiteral("Spring Fair");
    c.knownAbout = QString(2000, u'k');
    // Long texts are cut to bound the prompt: 400 of the summary's 1000 characters remain, and
    // 1200 of the 2000 known about the friend.
    QCOMPARE(DraftWriter::prompt(c),
        QStringLiteral("The find: bread\nWhat it says: ") + QString(400, u's')
            + QStringLiteral("\nThe friend: Theo\nTheir work: Baker\nWhere you met: "
                             "Spring Fair\nWhat you know about them: ")
            + QString(1200, u'k'));
    c = DraftWriter::Context();
    // The find and friend lines are written even with nothing to put in them; the other lines are
    // left out when empty.
    QCOMPARE(DraftWriter::prompt(c), QStringLiteral("The find: a link with no description\nThe friend: "));
}

void TestDraftWriter::writeAsksTheModelOnce()
{
    FakeLanguageModel model;
    model.setResponder([](const FakeLanguageModel::Request &) {
        // The capital and the full stop show that the answer is cleaned: the phrase expected below
        // has neither.
        return DraftWriter::Connection { QStringLiteral("Your bakery in Leith."), true }.toContent();
    });
    const DraftWriter::Context c = bakeryContext();
    QCOMPARE(DraftWriter::writeNow(c, model).value_or(QString()), QStringLiteral("your bakery in Leith"));
    QCOMPARE(model.requestCount(), 1);
    const FakeLanguageModel::Request r = model.requests().first();
    QCOMPARE(r.instructions, DraftWriter::instructions());
    // The comparison above follows any edit of the instructions, so their length is pinned as
    // well: a rewording that changes it must be acknowledged here.
    QCOMPARE(r.instructions.size(), 529);
    QCOMPARE(r.prompt, DraftWriter::prompt(c));
    QCOMPARE(r.schema, DraftWriter::Connection::schema());
    QVERIFY(r.describeShapeInPrompt);
    QCOMPARE(r.options.sampling, GenerationOptions::Sampling::greedy);
    QVERIFY(!r.options.temperature);
    QVERIFY(!r.options.maximumResponseTokens);
}

void TestDraftWriter::thinContextMakesNoRequest()
{
    FakeLanguageModel model;
    DraftWriter::Context c;
    c.firstName = QStringLiteral("Theo");
    c.find = QStringLiteral("bread");
    QVERIFY(!DraftWriter::writeNow(c, model));
    // An empty result could also come from a rejected answer; the count of zero shows that the
    // model was not asked.
    QCOMPARE(model.requestCount(), 0);
}

void TestDraftWriter::answerThatDoesNotConnect()
{
    FakeLanguageModel model;
    model.setResponder([](const FakeLanguageModel::Request &) {
        // This phrase passes check on its own, so the false flag is what stops it.
        return DraftWriter::Connection { QStringLiteral("your bakery in Leith"), false }.toContent();
    });
    QVERIFY(!DraftWriter::writeNow(bakeryContext(), model));
}

void TestDraftWriter::modelErrorsReachTheCaller()
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->setResponder([](const FakeLanguageModel::Request &) -> QJsonObject {
        throw LanguageModelError(LanguageModelError::Kind::refusal);
    });
    QFuture<std::optional<QString>> future = DraftWriter::write(bakeryContext(), model);
    try {
        // Waiting rethrows the exception held by the future, so QFAIL is reached only when none
        // arrived.
        future.waitForFinished();
        QFAIL("the error was swallowed");
    } catch (const LanguageModelError &error) {
        QCOMPARE(error.kind(), LanguageModelError::Kind::refusal);
        QVERIFY(error.isFinal());
    }
    // On this computer there is no model: the session says so.
    QVERIFY_THROWS_EXCEPTION(
        LanguageModelError, DraftWriter::writeNow(bakeryContext(), UnsupportedLanguageModel()));
}

VELKA_TEST_GUILESS_MAIN(TestDraftWriter)
} // namespace tst_draftwriter
#include "tst_draftwriter.moc"
