// The five reading tools over the sample network in a real store, called through the session.

#include "mcptesting.h"
#include "support/testmain.h"

#include "ideas/ideas.h"
#include "platform/clock.h"
#include "store/derived.h"
#include "store/fulltextsearch.h"

#include <QSemaphore>

namespace tst_mcpreadingtools {

namespace {

// Keeps the cards' order and gives an empty string for a card without a name, so comparing the
// result with a list checks the people, their order and their number at once.
QStringList namesOf(const QJsonArray &cards)
{
    QStringList names;
    for (const QJsonValue &card : cards)
        names.append(card.toObject().value(QStringLiteral("name")).toString());
    return names;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, whose rows it runs one by one. The tests build their own McpFixture in the body, so a row
// starts from a new store and shares nothing with the row before. A renamed test needs its _data
// slot renamed with it, or it runs without its rows.
class TestMcpReadingTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findPeople_data();
    void findPeople();
    void findPeopleListsTwentyAtMost();
    void peopleWithoutIdAreNotListed();
    void getPerson();
    void getPersonFailures_data();
    void getPersonFailures();
    void goingCold();
    void keepWarmIdeas();
    void ideasAnswerOnceEveryKindIsIn();
    void whoShouldGet();
    void whoShouldGetRefusesNothingToMatch_data();
    void whoShouldGetRefusesNothingToMatch();
    void whoShouldGetRanksTenAtMostInIdOrder();
    void textAndStructuredContentAgree();
    void hugeArguments();
    void everyFormMaskedInEveryField_data();
    void everyFormMaskedInEveryField();
    void maskedDetailsCannotBeConfirmed_data();
    void maskedDetailsCannotBeConfirmed();
    void whoShouldGetThroughTheIndexAsOverTheTexts_data();
    void whoShouldGetThroughTheIndexAsOverTheTexts();
};

// The rows separate three cases that look alike: a query that is absent, blank or not a text lists
// everyone, a query with characters but no word in it finds nobody, and a query with words finds
// the people who match all of them.
void TestMcpReadingTools::findPeople_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<QStringList>("names");

    // The order matters, as the test compares whole lists: the sample's eight people are expected
    // by first name.
    const QStringList everyone { "Eli Brandt", "Jonas Weber", "Lucia Ferreira", "Maya Lindqvist",
        "Nora Quist", "Priya Raman", "Sam Okafor", "Theo Marsh" };
    QTest::newRow("no arguments") << QJsonObject() << everyone;
    QTest::newRow("spaces only") << QJsonObject({ { "query", "  \n " } }) << everyone;
    QTest::newRow("query of another type") << QJsonObject({ { "query", 5 } }) << everyone;
    // Not blank, yet without a word to look for. It must not fall back to the full list as the
    // blank query above does.
    QTest::newRow("punctuation only") << QJsonObject({ { "query", "?!-" } }) << QStringList();
    // A match on the start of a word, whatever the case: "lind" reaches Lindqvist.
    QTest::newRow("a name prefix") << QJsonObject({ { "query", "lind" } })
                                   << QStringList({ "Maya Lindqvist" });
    QTest::newRow("a word of the notes")
        << QJsonObject({ { "query", "accountant" } }) << QStringList({ "Priya Raman" });
    QTest::newRow("every word must match")
        << QJsonObject({ { "query", "small models" } }) << QStringList({ "Sam Okafor", "Theo Marsh" });
    // Lucia's sample entry speaks of podcasts, but one word out of two does not bring her into the
    // list.
    QTest::newRow("one word matching is not enough")
        << QJsonObject({ { "query", "gardens podcasts" } }) << QStringList();
    QTest::newRow("a touch's note") << QJsonObject({ { "query", "clinic pilot" } })
                                    << QStringList({ "Sam Okafor" });
    QTest::newRow("a tag") << QJsonObject({ { "query", "investor" } }) << QStringList({ "Jonas Weber" });
    // Read as full-text search syntax, the quotes, OR, NOT and the star would change what is
    // asked. Taken as plain words, design, or and not would all have to match the same person, and
    // nobody in the sample has the three.
    QTest::newRow("quotes and operators are words")
        << QJsonObject({ { "query", "\"design\" OR NOT*" } }) << QStringList();
}

// Runs once for a row. The answer must be a success even where the list is empty, so finding
// nobody is a result here and not an error as it is in get_person.
void TestMcpReadingTools::findPeople()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QStringList, names);
    McpFixture fixture;
    fixture.loadSample();
    const ToolAnswer answer = fixture.call(QStringLiteral("find_people"), arguments);
    QVERIFY(!answer.isError);
    QCOMPARE(namesOf(answer.structured.value(QStringLiteral("people")).toArray()), names);
}

// Checks the limit both without a query and with one that fits everybody, since all 25 people
// share the last name Climber. What is kept must be the first twenty in order, not just some
// twenty of them.
void TestMcpReadingTools::findPeopleListsTwentyAtMost()
{
    McpFixture fixture;
    // The number is padded to two digits, giving Kim00 to Kim24, so that order by name and order
    // of adding agree. Unpadded, Kim10 would sort ahead of Kim2 and the last name checked below
    // would be another one.
    for (int i = 0; i < 25; ++i)
        fixture.add(QStringLiteral("Kim%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Climber"));
    const ToolAnswer all = fixture.call(QStringLiteral("find_people"));
    QCOMPARE(all.structured.value(QStringLiteral("people")).toArray().size(), 20);
    const ToolAnswer found = fixture.call(QStringLiteral("find_people"), { { "query", "climber" } });
    const QStringList names = namesOf(found.structured.value(QStringLiteral("people")).toArray());
    QCOMPARE(names.size(), 20);
    QCOMPARE(names.first(), QStringLiteral("Kim00 Climber"));
    QCOMPARE(names.last(), QStringLiteral("Kim19 Climber"));
}

void TestMcpReadingTools::peopleWithoutIdAreNotListed()
{
    // The search's answer is only ever read against the snapshot's saved people.
    McpFixture fixture;
    fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
    // Asks the search directly instead of through the tool. It answers with a set of ids, which
    // carries no order and no names.
    const QSet<qint64> ids = MCPSession::searchPeople(QStringLiteral("ana"), *fixture.store);
    QCOMPARE(ids.size(), 1);
    // Without a word to look for, the search itself finds nobody. That find_people lists everyone
    // for a blank query is therefore the tool's own rule and cannot come from this answer.
    QVERIFY(MCPSession::searchPeople(QStringLiteral("...."), *fixture.store).isEmpty());
    QVERIFY(MCPSession::searchPeople(QString(), *fixture.store).isEmpty());
    // Sixty-four words are looked for; more find nobody without asking the database.
    QCOMPARE(
        MCPSession::searchPeople(QStringLiteral("ana").append(QString(" a").repeated(63)), *fixture.store)
            .size(),
        1);
    // "ana" and 63 times "a" make 64 words, the most that are looked for, and one more makes 65.
    // As "a" begins Ana, the added words all match her, so only their number can turn the answer
    // from one person to none.
    QVERIFY(MCPSession::searchPeople(QStringLiteral("ana").append(QString(" a").repeated(64)), *fixture.store)
                .isEmpty());
}

// Resolves the same person from several kinds of argument and checks that the page is the same
// each time, then reads a second person whose ideas are known word for word.
void TestMcpReadingTools::getPerson()
{
    McpFixture fixture;
    fixture.loadSample(true);
    const qint64 maya = fixture.idOf(QStringLiteral("Maya Lindqvist"));
    // The full name, part of it in lower case with spaces around it, the id as text, the id as a
    // JSON number, and words that are neither her name nor her id. All five must lead to Maya
    // alone, as an argument that fits several people is an error.
    for (const QJsonValue &who : { QJsonValue(QStringLiteral("Maya Lindqvist")),
             QJsonValue(QStringLiteral(" maya ")), QJsonValue(QString::number(maya)),
             QJsonValue(double(maya)), QJsonValue(QStringLiteral("hand-lettered")) }) {
        const ToolAnswer answer = fixture.call(QStringLiteral("get_person"), { { "person", who } });
        QVERIFY2(!answer.isError, qPrintable(answer.text));
        const QJsonObject page = answer.structured;
        QCOMPARE(
            page.value(QStringLiteral("person")).toObject().value(QStringLiteral("id")).toInteger(), maya);
        QCOMPARE(page.value(QStringLiteral("howYouMet")).toString(),
            QStringLiteral("Harbor Founders Night · 2024 — Talked about type design over bad coffee."));
        QCOMPARE(page.value(QStringLiteral("stayInTouchEveryDays")).toInteger(), 60);
        // Checking the kind of the first entry as well as the count pins where the history starts,
        // not only how long it is.
        const QJsonArray history = page.value(QStringLiteral("history")).toArray();
        QCOMPARE(history.size(), 3);
        QCOMPARE(history.first().toObject().value(QStringLiteral("kind")).toString(),
            QStringLiteral("Shared a link"));
        // Never the stored phone or e-mail address.
        QVERIFY(!answer.text.contains(QStringLiteral("555 0101")));
        QVERIFY(!answer.text.contains(QStringLiteral("maya.lindqvist@")));
        QVERIFY(page.value(QStringLiteral("ideas")).isArray());
    }
    // These are the ideas that keep_warm_ideas gives for the whole network, told from Nora's side:
    // there the introduction names both people, here only the other one, with the same reason
    // after the colon.
    const ToolAnswer nora = fixture.call(QStringLiteral("get_person"), { { "person", "Nora Quist" } });
    QCOMPARE(nora.structured.value(QStringLiteral("ideas")).toArray(),
        QJsonArray({ "Introduce them to Lucia Ferreira: Lucia wants to learn about podcasts",
            "They could help with the monthly founders meetup: tagged media, for the press" }));
}

// An argument that is missing or of another type is treated as an empty name, so both rows expect
// the message with nothing between the quotes.
void TestMcpReadingTools::getPersonFailures_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("nobody") << QJsonObject({ { "person", "Zed" } })
                            << "There’s nobody called “Zed” in Velka.";
    QTest::newRow("no argument") << QJsonObject() << "There’s nobody called “” in Velka.";
    QTest::newRow("argument of another type")
        << QJsonObject({ { "person", QJsonArray({ "Maya" }) } }) << "There’s nobody called “” in Velka.";
    // The ids are not known until the sample is in a store, so the row holds markers that the test
    // fills in. They are numbered against the reading order: Eli has %3, Jonas %2 and Theo %1.
    QTest::newRow("words that fit two") << QJsonObject({ { "person", "Fantasy" } })
                                        << "More than one person matches “Fantasy”: Eli Brandt, Broker · "
                                           "Brandt & Co, id %3; Jonas Weber, Partner · "
                                           "Alder Ventures, id %2; Theo Marsh, Staff engineer · Brightline "
                                           "Labs, id %1. Ask again with their id.";
}

void TestMcpReadingTools::getPersonFailures()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, text);
    McpFixture fixture;
    fixture.loadSample();
    const ToolAnswer answer = fixture.call(QStringLiteral("get_person"), arguments);
    QVERIFY(answer.isError);
    // A failed call carries its message as text only, so a client cannot take an empty structured
    // object for a result.
    QVERIFY(!answer.hasStructured);
    // Only the row with several matches has markers; the other texts are compared as they stand.
    if (text.contains(QLatin1String("%1"))) {
        // Each arg() call replaces the lowest marker still in the text, so the order of the calls
        // has to be %1 Theo, %2 Jonas, %3 Eli. An id is made of digits only and cannot bring in a
        // new marker for the next call.
        text = text.arg(fixture.idOf(QStringLiteral("Theo Marsh")))
                   .arg(fixture.idOf(QStringLiteral("Jonas Weber")))
                   .arg(fixture.idOf(QStringLiteral("Eli Brandt")));
    }
    QCOMPARE(answer.text, text);
}

void TestMcpReadingTools::goingCold()
{
    McpFixture fixture;
    // Asked before the sample is loaded: an empty network gives a success with an empty list under
    // the usual key, so a client can read "people" without checking for it first.
    const ToolAnswer none = fixture.call(QStringLiteral("going_cold"));
    QVERIFY(!none.isError);
    QCOMPARE(none.structured, QJsonObject({ { "people", QJsonArray() } }));

    fixture.loadSample();
    // An argument the tool does not know is passed over and does not make the call fail.
    const ToolAnswer answer = fixture.call(QStringLiteral("going_cold"), { { "ignored", 1 } });
    const QJsonArray people = answer.structured.value(QStringLiteral("people")).toArray();
    QVERIFY(!people.isEmpty());
    // Starts at the largest value so that the first card always passes the comparison. From then
    // on the days may stay equal or fall but not rise, which puts the person most overdue first
    // and allows ties.
    qint64 before = std::numeric_limits<qint64>::max();
    for (const QJsonValue &card : people) {
        const qint64 by = card.toObject().value(QStringLiteral("goingColdBy")).toInteger();
        // Somebody who reaches the target just today is 0 days over it and does not belong in the
        // list.
        QVERIFY(by >= 1);
        QVERIFY(by <= before);
        before = by;
    }
    // Eli was added 700 days ago against a 120-day target and never touched.
    QCOMPARE(namesOf(people).first(), QStringLiteral("Eli Brandt"));
    // The value counts the days beyond the target, not the days of silence: 700 - 120 = 580. With
    // no touch on record, the count runs from the day he was added.
    QCOMPARE(people.first().toObject().value(QStringLiteral("goingColdBy")).toInteger(), 580);
}

void TestMcpReadingTools::keepWarmIdeas()
{
    McpFixture fixture;
    const ToolAnswer empty = fixture.call(QStringLiteral("keep_warm_ideas"));
    // All three kinds are there as empty arrays even when there is nothing to suggest.
    QCOMPARE(empty.structured,
        QJsonObject(
            { { "followUps", QJsonArray() }, { "intros", QJsonArray() }, { "projectHelp", QJsonArray() } }));

    fixture.loadSample(true);
    const ToolAnswer answer = fixture.call(QStringLiteral("keep_warm_ideas"));
    QVERIFY(!answer.isError);
    // Compares the whole array, so the order of the pairs and the wording of their reasons are
    // fixed too. The reason may be something shared, as with Theo and Sam, or what one wants set
    // against what the other does.
    QCOMPARE(answer.structured.value(QStringLiteral("intros")).toArray(),
        QJsonArray({ "Lucia Ferreira and Nora Quist: Lucia wants to learn about podcasts; Nora: Reporter, "
                     "The Harbor "
                     "Ledger",
            "Theo Marsh and Sam Okafor: model comes up for both" }));
    // Only the first suggestion is checked. Its wording goes further than the one get_person shows
    // for Nora, as it adds how long she has been left without contact.
    QCOMPARE(answer.structured.value(QStringLiteral("projectHelp")).toArray().first().toString(),
        QStringLiteral(
            "Nora Quist could help with the monthly founders meetup: tagged media, for the press; never "
            "contacted since meeting"));
    QCOMPARE(answer.structured.value(QStringLiteral("followUps")).toArray(), QJsonArray());
}

// While the first ideas come in stages, the tools that read introductions and project fits wait
// for them rather than answer that there are none.
void TestMcpReadingTools::ideasAnswerOnceEveryKindIsIn()
{
    McpFixture fixture;
    // The sample goes in, and its eight people are awaited, before the recompute below is set. The
    // first ideas are then worked out over the full network and not over an empty one.
    await(fixture.store->loadSampleNetwork());
    QVERIFY(fixture.settle([&] { return fixture.store->network()->contacts.size() >= 8; }));
    // Starts with no permits, so the wait inside the recompute lasts until the test releases one.
    QSemaphore release;
    // Atomic because it is set inside the recompute, which stays blocked there while the test goes
    // on and reads it.
    std::atomic_bool handedOver = false;
    const Recompute engine = IdeaEngine::storeRecompute();
    // Wraps the real engine and changes only its early hand-over: the first ideas are passed on as
    // usual, then the run is held. The store is thereby kept in the stage where some kinds of idea
    // are in and the rest are still to come, for as long as the test needs it. Cancelling still
    // works, as the outer run's flag is handed through.
    fixture.store->setRecompute([&](std::shared_ptr<const Network> network, const Derived &previous,
                                    const RecomputeRun &run) {
        return engine(std::move(network), previous, RecomputeRun(run.cancelled(), [&](const Derived &first) {
            run.publishEarly(first);
            handedOver = true;
            // Waits for the release further down, at most 60000 milliseconds.
            release.tryAcquire(1, 60000);
        }));
    });
    // The store now has ideas that are marked as incomplete, which is the state the two requests
    // below must meet.
    QVERIFY(fixture.settle([&] { return fixture.store->ideas() && fixture.store->ideas()->stillComing; }));

    QStringList replies;
    // Sent through the session with a callback rather than with fixture.call, which returns a
    // finished answer: here both requests have to stay open while the test goes on.
    for (const QString &tool : { QStringLiteral("keep_warm_ideas"), QStringLiteral("get_person") }) {
        const QJsonObject request { { "jsonrpc", "2.0" }, { "id", replies.size() + 1 },
            { "method", "tools/call" },
            { "params",
                QJsonObject { { "name", tool },
                    { "arguments", QJsonObject { { "person", QStringLiteral("Nora Quist") } } } } } };
        fixture.session->handle(QJsonDocument(request).toJson(QJsonDocument::Compact),
            [&](const std::optional<QByteArray> &reply) {
                replies.append(QString::fromUtf8(reply.value_or("")));
            });
    }
    // Gives a reply that was sent too early the chance to arrive, so that the empty list checked
    // next means the tools are waiting and not merely that events have not been handled.
    QCoreApplication::processEvents();
    QVERIFY(handedOver.load());
    QVERIFY(replies.isEmpty());

    // Lets the held recompute finish. Both waiting requests must then be answered without being
    // sent again.
    release.release();
    QVERIFY(fixture.settle([&] { return replies.size() == 2; }));
    QVERIFY(!fixture.store->ideas()->stillComing);
    // Relies on the replies coming in the order of the requests: keep_warm_ideas first, with the
    // introduction between two named people, then get_person for Nora.
    QVERIFY(replies.first().contains("Lucia Ferreira and Nora Quist"));
    QVERIFY(replies.last().contains("Nora Quist could help with")
        || replies.last().contains("Introduce them to"));
}

void TestMcpReadingTools::whoShouldGet()
{
    McpFixture fixture;
    fixture.loadSample();
    // Mixes a link, free text and a tag in one call, as the tool takes all of them together.
    const ToolAnswer answer = fixture.call(QStringLiteral("who_should_get"),
        { { "text", "https://example.com/ai-clinics Small AI models in health clinics" },
            { "tags", QJsonArray({ "health" }) } });
    QVERIFY2(!answer.isError, qPrintable(answer.text));
    const QJsonArray matches = answer.structured.value(QStringLiteral("matches")).toArray();
    QVERIFY(!matches.isEmpty());
    const QJsonObject best = matches.first().toObject();
    QCOMPARE(best.value(QStringLiteral("person")).toObject().value(QStringLiteral("name")).toString(),
        QStringLiteral("Sam Okafor"));
    // The exact strength is left open: the test fixes the three phrases a match may carry and not
    // the score that leads to one of them.
    QVERIFY(QStringList({ "strong match", "good match", "worth a shot" })
                .contains(best.value(QStringLiteral("strength")).toString()));
    QVERIFY(!best.value(QStringLiteral("reasons")).toArray().isEmpty());
    // The link's slashes are written as they are.
    QVERIFY(!answer.text.contains(QStringLiteral("\\/")));

    // Tags that are not all texts count as no tags.
    const ToolAnswer numbers = fixture.call(QStringLiteral("who_should_get"),
        { { "text", "Small AI models in health clinics" }, { "tags", QJsonArray({ "health", 3 }) } });
    // The comparison shows that one wrong entry discards the whole list. Had only the 3 been
    // dropped, "health" would still count in the first call and not in this one.
    const ToolAnswer untagged
        = fixture.call(QStringLiteral("who_should_get"), { { "text", "Small AI models in health clinics" } });
    QCOMPARE(numbers.structured, untagged.structured);
}

void TestMcpReadingTools::whoShouldGetRefusesNothingToMatch_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    QTest::newRow("spaces") << QJsonObject({ { "text", " \n\t " } });
    QTest::newRow("absent") << QJsonObject();
    QTest::newRow("a number") << QJsonObject({ { "text", 12 } });
}

// The store holds nobody here, so the message must come from the argument alone: an empty network
// does not turn the refusal into an empty list of matches.
void TestMcpReadingTools::whoShouldGetRefusesNothingToMatch()
{
    QFETCH(QJsonObject, arguments);
    McpFixture fixture;
    const ToolAnswer answer = fixture.call(QStringLiteral("who_should_get"), arguments);
    QVERIFY(answer.isError);
    QCOMPARE(answer.text, QStringLiteral("Pass the link or text to match."));
}

// Fourteen people with the same single tag fit the text equally well, so the test shows both the
// limit of ten and what decides between equals: the lower id goes first.
void TestMcpReadingTools::whoShouldGetRanksTenAtMostInIdOrder()
{
    McpFixture fixture;
    QList<qint64> ids;
    for (int i = 0; i < 14; ++i) {
        // Added in reverse name order, so the snapshot's order is not the order of ids.
        Contact contact;
        // Counts down from Zed20 for i = 0 to Zed7 for i = 13, while the ids are collected in the
        // order of adding.
        contact.firstName = QStringLiteral("Zed%1").arg(20 - i);
        contact.tags = { QStringLiteral("ceramics") };
        ids.append(await(fixture.store->addContact(contact)));
    }
    HistoryFixture::settle([&] { return fixture.store->network()->contacts.size() == 14; });
    const ToolAnswer answer
        = fixture.call(QStringLiteral("who_should_get"), { { "text", "A ceramics studio opens" } });
    const QJsonArray matches = answer.structured.value(QStringLiteral("matches")).toArray();
    QCOMPARE(matches.size(), 10);
    // Expects the first ten added, Zed20 to Zed11, in that order. Sorting equals by name, or
    // cutting to ten before sorting by id, would put others here.
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(matches.at(i)
                     .toObject()
                     .value(QStringLiteral("person"))
                     .toObject()
                     .value(QStringLiteral("id"))
                     .toInteger(),
            ids.at(i));
    }
}

void TestMcpReadingTools::textAndStructuredContentAgree()
{
    McpFixture fixture;
    fixture.loadSample(true);
    // These three tools answer without an argument, so one loop can call them alike.
    for (const QString &tool :
        { QStringLiteral("find_people"), QStringLiteral("going_cold"), QStringLiteral("keep_warm_ideas") }) {
        const ToolAnswer answer = fixture.call(tool);
        QVERIFY(answer.hasStructured);
        // First the text is parsed and compared as data; the last check in the loop is stricter
        // and compares the bytes, so spacing and key order count as well.
        QCOMPARE(QJsonDocument::fromJson(answer.text.toUtf8()).object(), answer.structured);
        // Indented, keys sorted.
        QVERIFY(answer.text.contains(QStringLiteral("\n    \"")));
        QCOMPARE(QJsonDocument(answer.structured).toJson(QJsonDocument::Indented), answer.text.toUtf8());
    }
}

// Tries two shapes of large input, one enormous word and a great many short ones, since a search
// may cope with the one and not with the other. The tools must answer as they do for small input:
// nobody found, nobody called that, and a ranking without an error.
void TestMcpReadingTools::hugeArguments()
{
    // A line of a megabyte is as much as a connection hands on: every tool answers it.
    McpFixture fixture;
    fixture.loadSample();
    // 1 << 20 is 1048576 letters in a single word, which nobody's details contain.
    const QString oneWord(1 << 20, QLatin1Char('a'));
    QString manyWords;
    // Gives w0 to w99999, 688890 characters with the spaces. That is far more than the 64 words
    // the search looks for, so it finds nobody whatever the network holds.
    for (int i = 0; i < 100000; ++i)
        manyWords += QStringLiteral("w%1 ").arg(i);
    for (const QString &text : { oneWord, manyWords }) {
        const ToolAnswer found = fixture.call(QStringLiteral("find_people"), { { "query", text } });
        QVERIFY(!found.isError);
        QCOMPARE(found.structured.value(QStringLiteral("people")).toArray(), QJsonArray());
        const ToolAnswer person = fixture.call(QStringLiteral("get_person"), { { "person", text } });
        QVERIFY(person.isError);
        // Only the start is compared, as the message goes on to quote what was asked for.
        QVERIFY(person.text.startsWith(QStringLiteral("There’s nobody called “")));
        const ToolAnswer matches = fixture.call(QStringLiteral("who_should_get"), { { "text", text } });
        QVERIFY(!matches.isError);
    }
}

void TestMcpReadingTools::everyFormMaskedInEveryField_data()
{
    // How the detail is written, the parts of it that must not reach the app, and a word of it a
    // search must not find her by.
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("search");
    // Shared by the rows that write the same number in different ways. Looking for its groups one
    // by one, and not for the whole number, also catches a mask that covers just a part of it.
    const QStringList number { QStringLiteral("0147"), QStringLiteral("555") };
    QTest::newRow("en dashes") << QStringLiteral("212–555–0147") << number << "0147";
    QTest::newRow("em dashes") << QStringLiteral("212—555—0147") << number << "0147";
    QTest::newRow("minus signs") << QStringLiteral("212−555−0147") << number << "0147";
    QTest::newRow("slashes") << QStringLiteral("212/555/0147") << number << "0147";
    QTest::newRow("dots") << QStringLiteral("212.555.0147") << number << "0147";
    QTest::newRow("no-break spaces") << QStringLiteral("212\u00A0555\u00A00147") << number << "0147";
    QTest::newRow("thin spaces") << QStringLiteral("+1\u2009212\u2009555\u20090147") << number << "0147";
    QTest::newRow("narrow no-break spaces") << QStringLiteral("212\u202F555\u202F0147") << number << "0147";
    // U+200B has no width, so the number looks like ten digits in a row while the text has three
    // separate groups.
    QTest::newRow("zero-width spaces") << QStringLiteral("212\u200B555\u200B0147") << number << "0147";
    // The parts and the search word are in the row's own script, because an unmasked detail would
    // appear in those digits and not as 0 to 9.
    QTest::newRow("arabic-indic digits")
        << QStringLiteral("٢١٢–٥٥٥–٠١٤٧") << QStringList({ "٠١٤٧", "٥٥٥" }) << QStringLiteral("٠١٤٧");
    QTest::newRow("devanagari digits")
        << QStringLiteral("२१२ ५५५ ०१४७") << QStringList({ "०१४७", "५५५" }) << QStringLiteral("०१४७");
    QTest::newRow("full-width digits") << QStringLiteral("２１２－５５５－０１４７")
                                       << QStringList({ "０１４７" }) << QStringLiteral("０１４７");
    QTest::newRow("accented domain") << QStringLiteral("zed@exämple.de") << QStringList({ "zed@", "exämple" })
                                     << QStringLiteral("exämple");
    QTest::newRow("accented name") << QStringLiteral("zéd.ünal@example.com") << QStringList({ "zéd", "ünal" })
                                   << QStringLiteral("ünal");
    QTest::newRow("another script") << QStringLiteral("用户@例子.广告") << QStringList({ "用户", "例子" })
                                    << QStringLiteral("用户");
    QTest::newRow("full-width at sign")
        << QStringLiteral("zed＠example.com") << QStringList({ "zed＠" }) << QStringLiteral("zed");
    // %40 is an encoded @, so the address cannot be seen in the link as written. The same link
    // also has a number without separators.
    QTest::newRow("percent-encoded query")
        << QStringLiteral("https://example.com/card?email=zed%40example.com&tel=2125550147")
        << QStringList({ "zed", "2125550147" }) << QStringLiteral("zed");
    // Needs two rounds of decoding: %2540 becomes %40, and only that becomes @.
    QTest::newRow("encoded twice") << QStringLiteral("https://example.com/c?to=zed%2540example.com")
                                   << QStringList({ "zed" }) << QStringLiteral("zed");
    // Decodes to +1 212 555 0147, as %2B is the plus sign and %20 a space.
    QTest::newRow("encoded number") << QStringLiteral("https://example.com/c?tel=%2B1%20212%20555%200147")
                                    << number << "0147";
    // In a query a plus sign stands for a space, so this reads 1 212 555 0147.
    QTest::newRow("plus signs in a query")
        << QStringLiteral("https://example.com/c?tel=1+212+555+0147") << number << "0147";
    QTest::newRow("number in a path")
        << QStringLiteral("https://example.com/people/212-555-0147/card") << number << "0147";
    QTest::newRow("address in a path") << QStringLiteral("https://example.com/u/zed@example.com")
                                       << QStringList({ "zed" }) << QStringLiteral("zed");
    // For the rows that use it alone, what must not get through is the word of the domain.
    const QStringList glaze { QStringLiteral("glazeworks") };
    QTest::newRow("bracketed at and dots")
        << QStringLiteral("ana (at) glazeworks (dot) com") << glaze << QStringLiteral("glazeworks");
    QTest::newRow("at and dot as words")
        << QStringLiteral("zed at glazeworks dot com") << glaze << QStringLiteral("glazeworks");
    QTest::newRow("spaced at sign") << QStringLiteral("zed @ glazeworks.com") << glaze
                                    << QStringLiteral("glazeworks");
    // U+FE6B is a separate character that looks like a small @, so a comparison with the ordinary
    // sign does not find it.
    QTest::newRow("small at sign") << QStringLiteral("zed\uFE6Bglazeworks.com") << glaze
                                   << QStringLiteral("glazeworks");
    // &#64; is the HTML reference for the character with code 64, which is @.
    QTest::newRow("character reference")
        << QStringLiteral("zed&#64;glazeworks.com") << glaze << QStringLiteral("glazeworks");
    // Within quotes the name before the @ may contain a space, so the masked stretch has to begin
    // at the opening quote and not at the last space.
    QTest::newRow("quoted name") << QStringLiteral("\"zed smith\"@glazeworks.com")
                                 << QStringList({ "glazeworks", "zed smith" })
                                 << QStringLiteral("glazeworks");
    QTest::newRow("underscores") << QStringLiteral("212_555_0147") << number << "0147";
    QTest::newRow("middle dots") << QStringLiteral("212\u00B7555\u00B70147") << number << "0147";
    QTest::newRow("bullets") << QStringLiteral("212\u2022555\u20220147") << number << "0147";
    QTest::newRow("commas") << QStringLiteral("212,555,0147") << number << "0147";
    // U+0301 is an accent that attaches to the character before it, here the last digit of a
    // group, so the groups are divided by something that is neither a space nor punctuation.
    QTest::newRow("combining marks between digits")
        << QStringLiteral("212\u0301555\u03010147") << number << "0147";
}

// Writes the same detail into the free-text fields of one person, a touch and a project, then
// reads it back through all five tools. The detail must be replaced wherever it would be shown,
// and searching for a word of it must not lead to her.
void TestMcpReadingTools::everyFormMaskedInEveryField()
{
    QFETCH(QString, detail);
    QFETCH(QStringList, parts);
    QFETCH(QString, search);
    McpFixture fixture;
    // Every project's help is everyone: the ideas' own rules are not what is tested here.
    fixture.store->setRecompute(
        [](std::shared_ptr<const Network> network, const Derived &, const std::atomic_bool &) {
            auto ideas = std::make_shared<Ideas>();
            for (const Project &project : network->projects) {
                QList<ProjectFit> fits;
                // Fits everyone to every project, so Ines is sure to appear in the project help
                // whatever her details say.
                for (const Contact &contact : network->contacts)
                    fits.append(ProjectFit { project, contact, {}, 10 });
                ideas->fits.insert(project.id.value_or(-1), FitList(fits));
            }
            return Derived { ideas, nullptr };
        });
    // Ana carries no detail and comes ahead of Ines, so the last line of the project help read
    // below is the one about Ines.
    fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
    Contact ines;
    ines.firstName = QStringLiteral("Ines");
    ines.lastName = QStringLiteral("Castro");
    // Here and in most fields below, plain words stand before the detail. They make the fields
    // recognisable and let the ranking find her by something that stays visible.
    ines.role = QStringLiteral("Potter, ") + detail;
    ines.company = QStringLiteral("Kiln ") + detail;
    ines.city = QStringLiteral("Lisbon ") + detail;
    ines.metEvent = QStringLiteral("Fair ") + detail;
    ines.metContext = QStringLiteral("Stall ") + detail;
    ines.notes = QStringLiteral("Runs a pottery studio. ") + detail;
    // The detail is in the second tag, which is why the last one is read from the card.
    ines.tags = QStringList({ QStringLiteral("media"), QStringLiteral("pottery ") + detail });
    ines.circles = QStringList({ QStringLiteral("Clay ") + detail });
    ines.links = QStringList({ detail });
    const qint64 id = await(fixture.store->addContact(ines));
    await(fixture.store->logTouches(
        { { id, Interaction::Kind::call, QStringLiteral("Call back on ") + detail } }));
    // The project she could help with carries the detail in its name.
    Project meetup;
    meetup.name = QStringLiteral("meetup, RSVP ") + detail;
    meetup.need = QStringLiteral("A venue");
    meetup.createdAt = Clock::now();
    // The lambda takes its own copy of the project, so the write does not depend on the local
    // variable.
    await(fixture.store->write<qint64>(
        [meetup](db::Connection &connection) { return Store::insertProject(connection, meetup); }));
    // The touch and the ideas reach the snapshot separately. Without waiting for both, the page
    // could lack the note or the project line, and the fields read below would be empty.
    QVERIFY(HistoryFixture::settle([&] {
        const auto ideas = fixture.store->ideas();
        return fixture.store->network()->historyByContact.contains(id) && ideas && !ideas->fits.isEmpty();
    }));

    // Looks for the raw characters of the row's parts, so one surviving part is enough to count as
    // a leak.
    const auto leaks = [&](const QString &text) {
        for (const QString &part : parts) {
            if (text.contains(part))
                return true;
        }
        return false;
    };
    // Qt Test's macros return from the function they stand in, here the lambda. A failure is
    // recorded, but the test itself goes on to its next statement.
    const auto checkAnswer = [&](const ToolAnswer &answer) {
        QVERIFY2(!leaks(answer.text), qPrintable(answer.text));
        // As the text is byte for byte the structured content, the leak check on the text covers
        // both.
        QCOMPARE(QJsonDocument(answer.structured).toJson(QJsonDocument::Indented), answer.text.toUtf8());
    };

    // Asked for by id, so finding her does not depend on what is masked.
    const ToolAnswer page = fixture.call(QStringLiteral("get_person"), { { "person", QString::number(id) } });
    QVERIFY2(!page.isError, qPrintable(page.text));
    const QJsonObject card = page.structured.value(QStringLiteral("person")).toObject();
    const QJsonObject touch = page.structured.value(QStringLiteral("history")).toArray().first().toObject();
    // One entry for each place the detail was put, the project name included, so that a field left
    // out of the masking shows up by itself.
    const QStringList fields {
        card.value(QStringLiteral("role")).toString(),
        card.value(QStringLiteral("company")).toString(),
        card.value(QStringLiteral("city")).toString(),
        card.value(QStringLiteral("tags")).toArray().last().toString(),
        card.value(QStringLiteral("circles")).toArray().first().toString(),
        page.structured.value(QStringLiteral("howYouMet")).toString(),
        page.structured.value(QStringLiteral("notes")).toString(),
        page.structured.value(QStringLiteral("links")).toArray().first().toString(),
        touch.value(QStringLiteral("note")).toString(),
        page.structured.value(QStringLiteral("ideas")).toArray().last().toString(),
    };
    for (const QString &field : fields) {
        QVERIFY2(!field.isEmpty() && !leaks(field), qPrintable(page.text));
        // The placeholder must be there: a field that was cut or lost its detail without a trace
        // would pass the leak check, yet hide from the reader that something was withheld.
        QVERIFY2(field.contains(QStringLiteral("[phone]")) || field.contains(QStringLiteral("[email]")),
            qPrintable(field));
    }
    // The day Velka writes stays a day.
    QCOMPARE(touch.value(QStringLiteral("date")).toString().size(), 10);
    QVERIFY(!touch.value(QStringLiteral("date")).toString().contains(QStringLiteral("[phone]")));
    checkAnswer(page);

    checkAnswer(fixture.call(QStringLiteral("find_people")));
    const ToolAnswer ideas = fixture.call(QStringLiteral("keep_warm_ideas"));
    const QString help = ideas.structured.value(QStringLiteral("projectHelp")).toArray().last().toString();
    // The words in front of the detail must survive: masking replaces the detail inside the
    // project's name and not the whole name.
    QVERIFY2(help.startsWith(QStringLiteral("Ines Castro could help with meetup, RSVP "))
            && (help.contains(QStringLiteral("[phone]")) || help.contains(QStringLiteral("[email]"))),
        qPrintable(help));
    checkAnswer(ideas);
    const ToolAnswer matches
        = fixture.call(QStringLiteral("who_should_get"), { { "text", "pottery studio" } });
    // She matches by the visible words of her notes. Without this check, an answer that left her
    // out would pass the leak check for the wrong reason.
    QVERIFY(matches.text.contains(QStringLiteral("Ines Castro")));
    checkAnswer(matches);

    // Nobody is found through the masked detail.
    const ToolAnswer found = fixture.call(QStringLiteral("find_people"), { { "query", search } });
    QCOMPARE(found.structured.value(QStringLiteral("people")).toArray(), QJsonArray());
    // The search word must fail here too: a page would confirm that the word belongs to somebody,
    // even with the detail masked on it.
    QVERIFY(fixture.call(QStringLiteral("get_person"), { { "person", search } }).isError);
    const ToolAnswer ranked = fixture.call(QStringLiteral("who_should_get"), { { "text", search } });
    QVERIFY2(!ranked.text.contains(QStringLiteral("Ines Castro")), qPrintable(ranked.text));
}

// The names are what the tools may return for the query. Only the visible word finds somebody; the
// rest are found by the store's own search but must find nobody through the tools.
void TestMcpReadingTools::maskedDetailsCannotBeConfirmed_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("a word the app may see") << QStringLiteral("pottery") << QStringList({ "Ines Castro" });
    QTest::newRow("a masked phone number") << QStringLiteral("7946 0958") << QStringList();
    QTest::newRow("part of a masked phone number") << QStringLiteral("503 555") << QStringList();
    QTest::newRow("part of a masked e-mail address") << QStringLiteral("claymail") << QStringList();
    QTest::newRow("a masked address in a touch's note") << QStringLiteral("kiln-co") << QStringList();
    // One visible and one masked word. Had this found Ines, trying digits next to a word known to
    // match would reveal her number bit by bit.
    QTest::newRow("a visible word with a masked one") << QStringLiteral("pottery 0958") << QStringList();
    QTest::newRow("part of an address written out") << QStringLiteral("glazeworks") << QStringList();
    QTest::newRow("part of an address with a spaced at sign")
        << QStringLiteral("wheelhouse") << QStringList();
    QTest::newRow("part of a number split by underscores") << QStringLiteral("0123") << QStringList();
    QTest::newRow("an address written out in a touch's note")
        << QStringLiteral("lanternworks") << QStringList();
}

// Compares two searches over the same people: the store's, which sees the full details, and the
// tools', which may answer only from what they would show.
void TestMcpReadingTools::maskedDetailsCannotBeConfirmed()
{
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    McpFixture fixture;
    Contact ines;
    ines.firstName = QStringLiteral("Ines");
    ines.lastName = QStringLiteral("Castro");
    ines.notes = QStringLiteral("Runs a pottery studio. Cell 503-555-0199, home 7946 0958 12, "
                                "ines.castro@claymail.example, ines (at) glazeworks (dot) com, "
                                "ines @ wheelhouse.example, studio 503_555_0123");
    const qint64 id = await(fixture.store->addContact(ines));
    // Someone whose only detail is an address written out in a touch's note.
    Contact omar;
    omar.firstName = QStringLiteral("Omar");
    omar.lastName = QStringLiteral("Haddad");
    const qint64 omarId = await(fixture.store->addContact(omar));
    await(fixture.store->logTouches({ { id, Interaction::Kind::email,
                                          QStringLiteral("Sent the glaze notes to orders@kiln-co.example") },
        { omarId, Interaction::Kind::email, QStringLiteral("Wrote to omar (at) lanternworks (dot) com") } }));
    HistoryFixture::settle([&] {
        return fixture.store->network()->historyByContact.contains(id)
            && fixture.store->network()->historyByContact.contains(omarId);
    });
    // The store itself finds them by every one of these.
    QVERIFY(fixture.store->searchIds(query).contains(id) || fixture.store->searchIds(query).contains(omarId));

    const ToolAnswer found = fixture.call(QStringLiteral("find_people"), { { "query", query } });
    QCOMPARE(namesOf(found.structured.value(QStringLiteral("people")).toArray()), names);
    const ToolAnswer person = fixture.call(QStringLiteral("get_person"), { { "person", query } });
    // get_person has to fail exactly where find_people lists nobody, so that neither tool tells
    // more than the other.
    QCOMPARE(person.isError, names.isEmpty());

    // The ranking's reasons quote what the app may see, never a masked detail.
    const ToolAnswer matches
        = fixture.call(QStringLiteral("who_should_get"), { { "text", "A pottery studio at 503 555 0199" } });
    const QJsonArray ranked = matches.structured.value(QStringLiteral("matches")).toArray();
    // Ines matches by the visible words alone; Omar shares none of them and stays out.
    QCOMPARE(ranked.size(), 1);
    const QString reasons
        = ranked.first().toObject().value(QStringLiteral("reasons")).toVariant().toStringList().join(u'|');
    // Makes sure there are reasons to inspect, as an empty list would satisfy the check for digits
    // too.
    QVERIFY2(reasons.contains(QStringLiteral("studio")), qPrintable(reasons));
    QVERIFY2(!reasons.contains(QStringLiteral("503")) && !reasons.contains(QStringLiteral("555"))
            && !reasons.contains(QStringLiteral("0199")),
        qPrintable(reasons));
}

// The rows pick texts for which ranking by index and ranking by text could come apart: words
// beside masked details, words within them, words that come from the masking itself, and words
// nobody has.
void TestMcpReadingTools::whoShouldGetThroughTheIndexAsOverTheTexts_data()
{
    QTest::addColumn<QString>("find");
    QTest::newRow("words of the sample") << QStringLiteral("Small AI models in health clinics");
    QTest::newRow("a word beside masked details") << QStringLiteral("A pottery studio at 503 555 0199");
    // Of these words only "glaze" is visible, in Ines's touch; the others are parts of masked
    // addresses.
    QTest::newRow("part of a masked address") << QStringLiteral("claymail kiln-co glaze");
    // A masked detail reads as the word "email" or "phone" to the ranking, whoever it belongs to.
    QTest::newRow("the placeholders' words") << QStringLiteral("email and phone etiquette");
    // Masking a number inside a word leaves its two ends as words of their own.
    QTest::newRow("a word only masking makes") << QStringLiteral("zeta release");
    QTest::newRow("nothing") << QStringLiteral("quantum chromodynamics");
}

void TestMcpReadingTools::whoShouldGetThroughTheIndexAsOverTheTexts()
{
    // Once the store's ideas bring a ranking index, the tool ranks through it instead of over
    // everyone's texts: the same people, scores and reasons, masked details included.
    QFETCH(QString, find);
    McpFixture fixture;
    fixture.loadSample();
    Contact ines;
    ines.firstName = QStringLiteral("Ines");
    ines.lastName = QStringLiteral("Castro");
    ines.notes = QStringLiteral("Runs a pottery studio. Cell 503-555-0199, ines.castro@claymail.example");
    const qint64 inesId = await(fixture.store->addContact(ines));
    Contact odd;
    odd.firstName = QStringLiteral("Odd");
    odd.lastName = QStringLiteral("Berg");
    // The number is joined to letters on both sides, which gives the row about "zeta" its case:
    // once it is masked, "zeta" stands alone and can be matched.
    odd.notes = QStringLiteral("Ticket orderno5035550199zeta about the release");
    const qint64 oddId = await(fixture.store->addContact(odd));
    await(fixture.store->logTouches({ { inesId, Interaction::Kind::email,
                                          QStringLiteral("Sent the glaze notes to orders@kiln-co.example") },
        { oddId, Interaction::Kind::call,
            QStringLiteral("Talked pottery, call back on +44 20 7946 0958") } }));
    HistoryFixture::settle([&] { return fixture.store->network()->historyByContact.contains(oddId); });
    // Without this, the first call could already go through the index, and the comparison at the
    // end would set the index against itself.
    QVERIFY(!fixture.store->ideas());

    // The tag goes with every row, so the tags' part in the ranking is compared as well, even for
    // the text that matches nobody.
    const QJsonObject arguments { { "text", find }, { "tags", QJsonArray({ "design" }) } };
    const ToolAnswer overTexts = fixture.call(QStringLiteral("who_should_get"), arguments);
    fixture.store->setRecompute(IdeaEngine::storeRecompute());
    // Waits for the ranking index itself, since the store may have ideas without one.
    QVERIFY(
        HistoryFixture::settle([&] { return fixture.store->ideas() && fixture.store->ideas()->ranking; }));
    const ToolAnswer throughIndex = fixture.call(QStringLiteral("who_should_get"), arguments);
    QVERIFY(!throughIndex.isError);
    // Compares the complete answer, so a different order, strength or reason fails as surely as a
    // different person.
    QCOMPARE(throughIndex.structured, overTexts.structured);
}

// The class is declared in a .cpp file, so the code generated for its Q_OBJECT has to be included
// at the end, after the declaration it refers to.
VELKA_TEST_GUILESS_MAIN(TestMcpReadingTools)
} // namespace tst_mcpreadingtools
#include "tst_mcpreadingtools.moc"
