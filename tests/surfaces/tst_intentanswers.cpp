// The answers of the intents, built from hand-made snapshots: the sentences, who is named and
// returned, and the people offered and found.

#include "ideas/rankindex.h"
#include "store/network.h"
#include "support/testmain.h"
#include "surfaces/intentanswers.h"

#include <QTest>
#include <QTimeZone>

namespace tst_intentanswers {

namespace {

// A fixed UTC instant, so the day counts below depend neither on the wall clock nor on the local
// zone. It is handed to the functions under test that take a time.
const QDateTime now(QDate(2025, 3, 17), QTime(15, 0), QTimeZone::utc());

// Never touched, so the clock runs from the day added: `overdue` days past a 30-day target (0: none).
Contact person(qint64 id, const QString &first, const QString &last = {}, qint64 overdue = 0)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    // A cadence of 0 means no target: such a person was added 30 days ago like the rest, yet must
    // not count as going cold.
    contact.cadenceDays = overdue > 0 ? 30 : 0;
    // With overdue = 7 the person was added 37 days and one hour before now, which against a
    // 30-day target reads as 7 days over. The extra hour keeps the age just past the whole day
    // instead of exactly on it.
    contact.createdAt = now.addDays(-(30 + overdue)).addSecs(-3600);
    return contact;
}

} // namespace

// QtTest runs the private slots in turn. A slot whose name ends in _data fills a table, and the
// slot of the same name without the ending then runs once per row, so column names and types must
// agree between the two.
class TestIntentAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goingColdSentence_data();
    void goingColdSentence();
    void goingColdNamesNoNameAndSkipsNoTarget();
    void whoShouldGetThisSentence();
    void nobodyStandsOut();
    void whoShouldGetThisThroughTheIndex_data();
    void whoShouldGetThisThroughTheIndex();
    void bareLinkRanksAsItsAddressWords_data();
    void bareLinkRanksAsItsAddressWords();
    void logTouchTexts_data();
    void logTouchTexts();
    void touchKinds_data();
    void touchKinds();
    void suggestionsPutGoingColdFirst();
    void entitiesKeepTheOrderOfTheIds();
    void unknownPersonIsNotFound();
};

void TestIntentAnswers::goingColdSentence_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("nobody") << 0 << "Nobody’s going cold. You’re on top of it.";
    QTest::newRow("one, one day") << 1 << "One person is going cold: P1 Cold, 1 day over.";
    // Three is the most the sentence names, so this row sits on the boundary: the names end in a
    // full stop with no count after them.
    QTest::newRow("three: no tail")
        << 3 << "3 people are going cold: P3 Cold, 3 days over; P2 Cold, 2 days over; P1 Cold, 1 day over.";
    // One past the boundary. The names are still three, and the remainder (4 - 3 = 1) follows a
    // comma, not the semicolon that separates people.
    QTest::newRow("four: one more") << 4
                                    << "4 people are going cold: P4 Cold, 4 days over; P3 Cold, 3 days over; "
                                       "P2 Cold, 2 days over, and 1 more.";
    QTest::newRow("five: two more") << 5
                                    << "5 people are going cold: P5 Cold, 5 days over; P4 Cold, 4 days over; "
                                       "P3 Cold, 3 days over, and 2 more.";
}

void TestIntentAnswers::goingColdSentence()
{
    QFETCH(int, count);
    QFETCH(QString, dialog);
    Network network;
    // Id and days over are both i, and people are appended least overdue first. The expected order
    // is therefore the reverse of the list order, and an answer that merely kept the list would
    // fail.
    for (int i = 1; i <= count; ++i)
        network.contacts.append(person(i, QStringLiteral("P%1").arg(i), QStringLiteral("Cold"), i));
    // No target, so Warm must be missing from the answer in each row, including the one where
    // count is 0 and Warm is the whole network.
    network.contacts.append(person(99, QStringLiteral("Warm")));
    const Intents::Answer answer = Intents::goingCold(network, now);
    QCOMPARE(answer.dialog, dialog);
    // Everyone going cold comes back, most overdue first, not only the three named.
    QCOMPARE(answer.people.size(), count);
    // With count = 3 the expected ids are 3, 2, 1, the same as the days over in falling order.
    for (int i = 0; i < count; ++i)
        QCOMPARE(answer.people.at(i).id, qint64(count - i));
}

void TestIntentAnswers::goingColdNamesNoNameAndSkipsNoTarget()
{
    Network network;
    // The first person has neither name and is 7 days over; the second has a name but no target.
    // Only the first may be counted, and the placeholder must appear both in the sentence and in
    // the returned entity.
    network.contacts = { person(1, QString(), QString(), 7), person(2, QStringLiteral("Ana"), QString(), 0) };
    const Intents::Answer answer = Intents::goingCold(network, now);
    QCOMPARE(answer.dialog, QStringLiteral("One person is going cold: (no name), 7 days over."));
    QCOMPARE(answer.people.size(), 1);
    QCOMPARE(answer.people.first().name, QStringLiteral("(no name)"));
}

void TestIntentAnswers::whoShouldGetThisSentence()
{
    Network network;
    // Six people match, one more than the answer may return. They differ only in id and in the
    // number in their name, so their scores tie and the id has to decide.
    for (int i = 1; i <= 6; ++i) {
        Contact contact = person(i, QStringLiteral("Climber%1").arg(i));
        contact.tags = { QStringLiteral("climbing") };
        network.contacts.append(contact);
    }
    // Shares no word with the text, so Baker is there to be left out.
    network.contacts.append(person(7, QStringLiteral("Baker")));
    const Intents::Answer answer
        = Intents::whoShouldGetThis(network, QStringLiteral("A new climbing gym opens downtown"), now);
    // Five people at most; equal scores go to the lower id.
    QCOMPARE(answer.people.size(), 5);
    QCOMPARE(answer.people.first().id, qint64(1));
    // The wording between the dash and the closing part is not pinned. QVERIFY2 prints the whole
    // sentence when a check fails, since startsWith alone would report just true or false.
    QVERIFY2(answer.dialog.startsWith(QStringLiteral("Climber1 — ")), qPrintable(answer.dialog));
    // Only the second and the third are named after the first.
    QVERIFY2(
        answer.dialog.endsWith(QStringLiteral(". Also: Climber2 and Climber3.")), qPrintable(answer.dialog));

    // Leaves Climber1 and Baker. The right side is built from copies before the list is replaced,
    // so reading the list while assigning to it is sound here.
    network.contacts = { network.contacts.first(), network.contacts.last() };
    const Intents::Answer single = Intents::whoShouldGetThis(network, QStringLiteral("climbing"), now);
    QCOMPARE(single.people.size(), 1);
    // With one match there is nobody to add, so the sentence must end after the first person and
    // still close with a full stop.
    QVERIFY2(!single.dialog.contains(QStringLiteral("Also")), qPrintable(single.dialog));
    QVERIFY(single.dialog.endsWith(u'.'));
}

void TestIntentAnswers::nobodyStandsOut()
{
    Network network;
    // Ana has no tags, notes or conversations, so the text finds nothing to match. The expected
    // result is the plain sentence and an empty list.
    network.contacts = { person(1, QStringLiteral("Ana")) };
    const Intents::Answer answer
        = Intents::whoShouldGetThis(network, QStringLiteral("quantum chromodynamics"), now);
    QCOMPARE(answer.dialog, QStringLiteral("Nobody in Velka stands out for that one."));
    QVERIFY(answer.people.isEmpty());
}

void TestIntentAnswers::whoShouldGetThisThroughTheIndex_data()
{
    QTest::addColumn<QString>("find");
    QTest::newRow("a tag") << QStringLiteral("A new climbing gym opens downtown");
    // The words lie in different places: "sourdough" and "kayaks" in notes, "starters" only in the
    // conversation recorded for id 2. An index that left out conversations could rank differently
    // here.
    QTest::newRow("notes and conversations") << QStringLiteral("sourdough starters and kayaks");
    // Ids 1, 3, 4, 6 and 7 have identical notes with this word, so the order among them shows
    // whether both ways settle ties alike.
    QTest::newRow("equal scores") << QStringLiteral("kayaks");
    QTest::newRow("nobody") << QStringLiteral("quantum chromodynamics");
}

void TestIntentAnswers::whoShouldGetThisThroughTheIndex()
{
    // The store's ideas hold a ranking index of everyone (in name order): the answer through it is
    // the answer over everyone's texts (ranked in id order).
    QFETCH(QString, find);
    Network network;
    // The names run backwards through the alphabet while ids rise from 1 (Zoe) to 7 (Tom).
    // Prepending below then gives a list in name order whose ids fall from 7 to 1, so a tie
    // settled by list position instead of id would show.
    const QStringList names { "Zoe", "Yann", "Xia", "Will", "Vera", "Uma", "Tom" };
    for (int i = 0; i < names.size(); ++i) {
        // The moduli mix the traits: ids 1, 4 and 7 are 10 days over, ids 1, 3, 5 and 7 carry the
        // tag, and ids 2 and 5 have the sourdough notes.
        Contact contact = person(i + 1, names.at(i), {}, i % 3 == 0 ? 10 : 0);
        if (i % 2 == 0)
            contact.tags = { QStringLiteral("climbing") };
        contact.notes = i % 3 == 1 ? QStringLiteral("Bakes sourdough.") : QStringLiteral("Paddles kayaks.");
        network.contacts.prepend(contact);
    }
    Interaction talk;
    talk.contactId = 2;
    talk.kind = Interaction::Kind::call;
    talk.date = now.addDays(-3);
    talk.note = QStringLiteral("Swapped sourdough starters");
    network.historyByContact.insert(2, { talk });

    // Built once the contacts and the conversation are in place, so that the index covers the same
    // snapshot as the direct ranking. The owner stays in scope because the call below takes a bare
    // pointer.
    const auto index = RankIndex::of(network);
    const Intents::Answer overTexts = Intents::whoShouldGetThis(network, find, now);
    const Intents::Answer throughIndex = Intents::whoShouldGetThis(network, find, now, index.get());
    QCOMPARE(throughIndex.dialog, overTexts.dialog);
    QCOMPARE(throughIndex.people, overTexts.people);
}

void TestIntentAnswers::bareLinkRanksAsItsAddressWords_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("typed");
    // Only the words of the last path segment should matter: the host, the date numbers, the file
    // ending and the tracking parameter must not change who is chosen.
    QTest::newRow("path words") << QStringLiteral(
        "https://news.example.org/2026/11/30/sourdough-starters-and-kayaks.html?utm_source=feed")
                                << QStringLiteral("sourdough starters and kayaks");
    // The path gives "find" and the q parameter gives "climbing gym", its plus sign read as a
    // space. The page number is not among the expected words.
    QTest::newRow("query words") << QStringLiteral("https://search.example.net/find?q=climbing+gym&page=2")
                                 << QStringLiteral("find climbing gym");
}

// No page title is fetched for the intent, so a bare link says what it is about through its address,
// as the share page ranks a link whose preview gave no title.
void TestIntentAnswers::bareLinkRanksAsItsAddressWords()
{
    QFETCH(QString, link);
    QFETCH(QString, typed);
    Network network;
    for (int i = 0; i < 40; ++i) {
        // The number is padded to two digits (P00 to P39), so that name order equals number order.
        // Prepending then puts P39, id 40, first, again opposite to the order of the ids.
        Contact contact = person(i + 1, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')));
        if (i % 4 == 0)
            contact.tags = { QStringLiteral("climbing") };
        contact.notes = i % 3 == 0 ? QStringLiteral("Bakes sourdough.")
            : i % 3 == 1           ? QStringLiteral("Paddles kayaks.")
                                   : QStringLiteral("Collects stamps.");
        network.contacts.prepend(contact);
    }
    const auto index = RankIndex::of(network);
    const Intents::Answer expected = Intents::whoShouldGetThis(network, typed, now);
    // Two empty lists would compare equal, so without this check the comparisons below could pass
    // with nothing ranked at all.
    QVERIFY(!expected.people.isEmpty());
    QCOMPARE(Intents::whoShouldGetThis(network, link, now).people, expected.people);
    QCOMPARE(Intents::whoShouldGetThis(network, link, now, index.get()).people, expected.people);
}

void TestIntentAnswers::logTouchTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("notice");
    // The sentences use the phrase in lower case after an article, while the undo name uses the
    // capitalised label and the first name alone. In the notice the name stands between the
    // Unicode isolate marks U+2068 and U+2069, which keep a right-to-left name from reordering the
    // text around it.
    QTest::newRow("meeting, no work line")
        << "meeting"
        << ""
        << "Log a met up with Ana Lee?"
        << "Logged a met up with Ana Lee."
        << "Log Met up with Ana"
        << "Logged a met up with \u2068Ana Lee\u2069 from the command line. Ctrl+Z undoes.";
    // The role belongs to the question alone, where it helps to tell people apart. This row also
    // covers the article "an" before a vowel.
    QTest::newRow("email, with a role")
        << "email"
        << "Founder"
        << "Log an email with Ana Lee, Founder?"
        << "Logged an email with Ana Lee."
        << "Log Email with Ana"
        << "Logged an email with \u2068Ana Lee\u2069 from the command line. Ctrl+Z undoes.";
    // This kind reads "touch" in the sentences but keeps its label "Other" in the undo name.
    QTest::newRow("other") << "other"
                           << ""
                           << "Log a touch with Ana Lee?"
                           << "Logged a touch with Ana Lee."
                           << "Log Other with Ana"
                           << "Logged a touch with \u2068Ana Lee\u2069 from the command line. Ctrl+Z undoes.";
}

void TestIntentAnswers::logTouchTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, role);
    Contact ana = person(1, QStringLiteral("Ana"), QStringLiteral("Lee"));
    ana.role = role;
    // Dereferenced without a check, so the kind column may hold only names that touchKind accepts.
    const Interaction::Kind touchKind = *Intents::touchKind(kind);
    // QTEST compares with the named column of the current row, which is why the four expected
    // texts are not fetched above.
    QTEST(Intents::logTouchQuestion(ana, touchKind), "question");
    QTEST(Intents::loggedDialog(ana, touchKind), "dialog");
    QTEST(Intents::undoName(ana, touchKind), "undo");
    QTEST(Intents::loggedNotice(ana, touchKind, QStringLiteral("Ctrl+Z")), "notice");
}

void TestIntentAnswers::touchKinds_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("accepted");
    // The accepted rows come from the list the code itself offers, so a kind added there is tested
    // without a new row.
    for (const QString &raw : Intents::touchKindNames())
        QTest::newRow(qPrintable(raw)) << raw << true;
    QTest::newRow("letter case counts") << "Meeting" << false;
    QTest::newRow("an introduction is Velka's own") << "intro" << false;
    QTest::newRow("empty") << "" << false;
    // The match is exact: surrounding spaces are not trimmed, just as letter case is not folded.
    QTest::newRow("padded") << " call" << false;
}

void TestIntentAnswers::touchKinds()
{
    QFETCH(QString, raw);
    QFETCH(bool, accepted);
    const std::optional<Interaction::Kind> kind = Intents::touchKind(raw);
    QCOMPARE(kind.has_value(), accepted);
    // An accepted name must survive the round trip: the stored value of the parsed kind is the
    // text it was parsed from.
    if (kind)
        QCOMPARE(storedValue(*kind), raw);
}

void TestIntentAnswers::suggestionsPutGoingColdFirst()
{
    Network network;
    // The people without a target come first in the list, so keeping the list order would put them
    // ahead of those going cold.
    for (int i = 1; i <= 10; ++i)
        network.contacts.append(person(100 + i, QStringLiteral("Other%1").arg(i)));
    for (int i = 1; i <= 25; ++i)
        network.contacts.append(person(i, QStringLiteral("Cold%1").arg(i), QString(), i));
    const QList<Intents::PersonEntity> suggested = Intents::suggestedEntities(network, now);
    // Of 35 people 30 are offered. The 25 going cold take positions 0 to 24, from 25 days over
    // down to 1, and the five places left go to ids 101 to 105 in list order.
    QCOMPARE(suggested.size(), 30);
    QCOMPARE(suggested.first().id, qint64(25));
    QCOMPARE(suggested.at(24).id, qint64(1));
    QCOMPARE(suggested.at(25).id, qint64(101));
    QCOMPARE(suggested.last().id, qint64(105));
}

void TestIntentAnswers::entitiesKeepTheOrderOfTheIds()
{
    Network network;
    Contact five = person(5, QStringLiteral("Five"));
    five.role = QStringLiteral("Chef");
    five.company = QStringLiteral("Noma");
    network.contacts = { person(3, QStringLiteral("Three")), five };
    // The list holds 3 before 5, but the answer follows the ids asked for. Id 999 belongs to
    // nobody and is dropped without a gap, and the repeated 5 is returned twice, which makes three
    // entities.
    const QList<Intents::PersonEntity> entities = Intents::entitiesFor(network, { 5, 999, 3, 5 });
    QCOMPARE(entities.size(), 3);
    // The second line joins role and company with a middle dot. For a person with neither, as in
    // the next check, it is empty.
    QCOMPARE(
        entities.at(0), (Intents::PersonEntity { 5, QStringLiteral("Five"), QStringLiteral("Chef · Noma") }));
    QCOMPARE(entities.at(1), (Intents::PersonEntity { 3, QStringLiteral("Three"), QString() }));
    QCOMPARE(entities.at(2).id, qint64(5));
}

void TestIntentAnswers::unknownPersonIsNotFound()
{
    Network network;
    network.contacts = { person(3, QStringLiteral("Three")) };
    try {
        // This is the lookup in Intents, not the helper above that builds a contact. It must throw
        // for id 4; if it returns, QFAIL ends the test as failed.
        Intents::person(network, 4);
        QFAIL("a missing person was found");
    } catch (const Intents::Failure &failure) {
        QCOMPARE(failure.failureCase(), Intents::Failure::Case::notFound);
        QCOMPARE(failure.sentence(), QStringLiteral("That person isn’t in Velka anymore."));
    }
}

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// after the class, as the last line does.
VELKA_TEST_GUILESS_MAIN(TestIntentAnswers)
} // namespace tst_intentanswers
#include "tst_intentanswers.moc"
