// log_touch and suggest_updates through the session, over a real store: what they write, what they
// refuse, the notice and the undo step. Local time is New York's, so days in UTC and local days
// differ in the evening.

#include "mcptesting.h"
#include "support/testmain.h"

#include "platform/clock.h"
#include "platform/graphemes.h"

#include <QTimeZone>
#include <QUuid>

#include <ctime>

namespace tst_mcpwritingtools {

namespace {

// The zone is looked up on each call, so the result depends on the TZ that the runner sets before
// any test starts. Seconds are zero, so expected times compare exactly with what the fixed clock
// gives.
QDateTime local(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::systemTimeZone());
}

// The smallest update that names an existing person. A note of visible text makes it a change
// worth sending; an empty one leaves it with nothing to change.
QJsonObject update(const QString &person, const QString &note)
{
    return QJsonObject { { "person", person }, { "note", note } };
}

} // namespace

// Qt Test runs the private slots, and a slot with a _data partner runs once for each row of that
// table. Tests build their own fixture, so contacts, notices and undo steps do not carry over.
// After an expected write a test hands settle a condition on the store before reading the rows;
// after a refusal it calls drain first, so that a late write would still be seen. Where the day
// matters, a FixedClock is declared ahead of the fixture and so outlives it.
class TestMcpWritingTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void logTouchWritesAndUndoes();
    void logTouchRefusals_data();
    void logTouchRefusals();
    void logTouchTurnedOff();
    void logTouchWriteFails();
    void touchDates_data();
    void touchDates();
    void logTouchDayIsReportedInUtc();
    void logTouchNoteIsTrimmedAndCut();
    void logTouchWordsForEachKind_data();
    void logTouchWordsForEachKind();
    void personGivenAsNumber();
    void suggestUpdatesStoresOneBatch();
    void suggestUpdatesRefusesTheWholeCall_data();
    void suggestUpdatesRefusesTheWholeCall();
    void suggestUpdatesChecksEachUpdate();
    void suggestUpdatesNamesAnItemThatIsNoUpdate();
    void suggestUpdatesLimits();
    void suggestUpdatesAllFailing();
};

void TestMcpWritingTools::initTestCase()
{
    // The expected days and noon times hold in this zone alone. When initTestCase fails, Qt Test
    // does not run the other slots, so a missing zone shows up as one clear failure instead of
    // many wrong dates.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("America/New_York"));
}

void TestMcpWritingTools::logTouchWritesAndUndoes()
{
    FixedClock clock(local(2025, 6, 10, 15));
    McpFixture fixture;
    const Contact ana = fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
    const ToolAnswer answer = fixture.call(QStringLiteral("log_touch"),
        { { "person", "Ana Lee" }, { "kind", "call" }, { "note", "Talked about her new studio." } });
    QVERIFY2(!answer.isError, qPrintable(answer.text));
    // The answer goes back as plain text with the bare name. The notice below wraps the app's name
    // and the person's in U+2068 and U+2069, the Unicode isolates that stop a right-to-left name
    // from reordering the words around it.
    QCOMPARE(answer.text, QStringLiteral("Logged a call with Ana Lee on 2025-06-10."));
    fixture.settle([&] { return !fixture.historyOf(*ana.id).isEmpty(); });
    const QList<Interaction> history = fixture.historyOf(*ana.id);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().kind, Interaction::Kind::call);
    QCOMPARE(history.first().source, QStringLiteral("Claude"));
    QCOMPARE(history.first().note, QStringLiteral("Talked about her new studio."));
    QCOMPARE(history.first().link, QString());
    // With no date argument the touch takes the exact moment of the clock, 15:00 here, not the
    // noon given to earlier days.
    QCOMPARE(history.first().date, clock.now());
    QCOMPARE(fixture.notices,
        QStringList({ "\u2068Claude\u2069 logged a call with \u2068Ana Lee\u2069. Ctrl+Z undoes." }));
    QCOMPARE(fixture.undo.count(), 1);
    // The undo text uses the first name alone, while the answer and the notice use the full name.
    QCOMPARE(fixture.undo.undoText(), QStringLiteral("Log Call with Ana"));

    // Undoing has to remove the stored row too, so the test waits for the history to become empty
    // and does not rely on the undo stack alone.
    fixture.undoStep();
    fixture.settle([&] { return fixture.historyOf(*ana.id).isEmpty(); });
    QVERIFY(fixture.historyOf(*ana.id).isEmpty());

    // A meeting reads "met up"; the undo step keeps the label's case.
    fixture.call(
        QStringLiteral("log_touch"), { { "person", QString::number(*ana.id) }, { "kind", "meeting" } });
    // The person was given as an id in text form, yet the notice shows the name. The earlier call
    // left its own notice in the list, hence last().
    QCOMPARE(fixture.notices.last(),
        QStringLiteral("\u2068Claude\u2069 logged a met up with \u2068Ana Lee\u2069. Ctrl+Z undoes."));
    QCOMPARE(fixture.undo.undoText(), QStringLiteral("Log Met up with Ana"));
}

// The rows with a bad kind or date name a contact who exists, so the message can come only from
// the argument under test. The kind must match exactly, including case, and a number is not taken
// as an index into the kinds.
void TestMcpWritingTools::logTouchRefusals_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<QString>("text");
    const QString kind = QStringLiteral("kind must be text, email, call, meeting, or other.");
    const QString date = QStringLiteral("date must be YYYY-MM-DD, today or up to a year ago.");
    QTest::newRow("no kind") << QJsonObject({ { "person", "Ana" } }) << kind;
    QTest::newRow("capital M") << QJsonObject({ { "person", "Ana" }, { "kind", "Meeting" } }) << kind;
    QTest::newRow("intro") << QJsonObject({ { "person", "Ana" }, { "kind", "intro" } }) << kind;
    QTest::newRow("shared-link") << QJsonObject({ { "person", "Ana" }, { "kind", "shared-link" } }) << kind;
    QTest::newRow("kind a number") << QJsonObject({ { "person", "Ana" }, { "kind", 2 } }) << kind;
    // Both arguments are bad, and the answer speaks of the person: the lookup comes before the
    // check of the kind.
    QTest::newRow("nobody and a bad kind")
        << QJsonObject({ { "person", "Zed" }, { "kind", "fax" } }) << "There’s nobody called “Zed” in Velka.";
    // A missing person is looked up as empty text, so the quotes in the answer have nothing
    // between them.
    QTest::newRow("no person") << QJsonObject({ { "kind", "call" } }) << "There’s nobody called “” in Velka.";
    QTest::newRow("slashes") << QJsonObject(
        { { "person", "Ana" }, { "kind", "call" }, { "date", "2025/06/05" } })
                             << date;
    // The expected refusal means the last piece, 05T10:00, does not count as a day. Only 2025 and
    // 06 are left as numbers, the same shortage as in the row below.
    QTest::newRow("time after the day")
        << QJsonObject({ { "person", "Ana" }, { "kind", "call" }, { "date", "2025-06-05T10:00" } }) << date;
    QTest::newRow("two numbers") << QJsonObject({ { "person", "Ana" }, { "kind", "call" },
        { "date", "2025-06" } }) << date;
    // Tomorrow relative to the clock in logTouchRefusals, which stands at 2025-06-10. Moving that
    // clock means changing this row.
    QTest::newRow("tomorrow") << QJsonObject(
        { { "person", "Ana" }, { "kind", "call" }, { "date", "2025-06-11" } })
                              << date;
    QTest::newRow("month 13") << QJsonObject(
        { { "person", "Ana" }, { "kind", "call" }, { "date", "2025-13-01" } })
                              << date;
}

void TestMcpWritingTools::logTouchRefusals()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, text);
    FixedClock clock(local(2025, 6, 10, 15));
    McpFixture fixture;
    const Contact ana = fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
    const ToolAnswer answer = fixture.call(QStringLiteral("log_touch"), arguments);
    QVERIFY(answer.isError);
    QCOMPARE(answer.text, text);
    // Without this, a write still under way would go unnoticed and the empty history below would
    // prove little. A refusal must leave no row, no notice and no undo step.
    fixture.drain();
    QVERIFY(fixture.historyOf(*ana.id).isEmpty());
    QVERIFY(fixture.notices.isEmpty());
    QCOMPARE(fixture.undo.count(), 0);
}

// The permission is checked before the arguments. An unknown person and an empty suggest_updates
// call would each earn a different message if the tools were turned on.
void TestMcpWritingTools::logTouchTurnedOff()
{
    McpFixture fixture;
    // One switch governs both tools, but each answers in its own words.
    fixture.canLog = false;
    const ToolAnswer answer
        = fixture.call(QStringLiteral("log_touch"), { { "person", "Nobody at all" }, { "kind", "call" } });
    QVERIFY(answer.isError);
    QCOMPARE(answer.text,
        QStringLiteral(
            "Logging touches is turned off for AI apps in Velka → Settings → AI Apps. Velka is read-only to "
            "Claude until the person turns it on."));
    const ToolAnswer suggest = fixture.call(QStringLiteral("suggest_updates"), {});
    QCOMPARE(suggest.text,
        QStringLiteral(
            "Changes from AI apps are turned off in Velka → Settings → AI Apps. Velka is read-only to Claude "
            "until the person turns them on."));
    QVERIFY(suggest.isError);
}

void TestMcpWritingTools::logTouchWriteFails()
{
    McpFixture fixture;
    const Contact ana = fixture.add(QStringLiteral("Ana"));
    // Writes are broken after the contact is stored, so the lookup still succeeds and the failure
    // comes from logging the touch itself.
    fixture.breakWrites();
    const ToolAnswer answer
        = fixture.call(QStringLiteral("log_touch"), { { "person", "Ana" }, { "kind", "text" } });
    QVERIFY(answer.isError);
    // The store's own reason has to reach the caller. The check is for a part of the text, which
    // leaves the wording around it free.
    QVERIFY2(answer.text.contains(QStringLiteral("The disk refused the change.")), qPrintable(answer.text));
    // The notice and the undo step belong to a touch that was stored. Had they appeared here,
    // Ctrl+Z would offer to take back something that is not in the history.
    QVERIFY(fixture.notices.isEmpty());
    QCOMPARE(fixture.undo.count(), 0);
    QVERIFY(fixture.historyOf(*ana.id).isEmpty());
}

// Today, an empty date and an absent one give the current moment; an earlier day gives noon local
// time. The oldest day accepted is the one whose noon is no more than 366 days before now, so the
// answer for the same date can change during the day.
void TestMcpWritingTools::touchDates_data()
{
    QTest::addColumn<QDateTime>("now");
    // An empty string is a case of its own in this table, so absence needs a marker that the test
    // turns into nullopt.
    QTest::addColumn<QString>("date"); // "-" for absent
    QTest::addColumn<QDateTime>("touchDate"); // invalid: refused

    const QDateTime afternoon = local(2025, 6, 10, 15);
    QTest::newRow("absent") << afternoon << "-" << afternoon;
    QTest::newRow("empty") << afternoon << "" << afternoon;
    QTest::newRow("today") << afternoon << "2025-06-10" << afternoon;
    QTest::newRow("yesterday at noon") << afternoon << "2025-06-09" << local(2025, 6, 9, 12);
    QTest::newRow("short numbers") << afternoon << "2025-6-5" << local(2025, 6, 5, 12);
    // Empty pieces between dashes are skipped: 2025--06-05- still yields 2025, 6 and 5. The next
    // row shows the same for a word, as June drops out and three numbers remain.
    QTest::newRow("repeated dashes") << afternoon << "2025--06-05-" << local(2025, 6, 5, 12);
    QTest::newRow("a word among the numbers") << afternoon << "2025-June-06-05" << local(2025, 6, 5, 12);
    QTest::newRow("tomorrow") << afternoon << "2025-06-11" << QDateTime();
    QTest::newRow("365 days back") << afternoon << "2024-06-10" << local(2024, 6, 10, 12);
    QTest::newRow("367 days back") << afternoon << "2024-06-08" << QDateTime();
    // Noon on 2024-06-09 lies 366 days less one minute before 11:59 on 2025-06-10, so it passes.
    // At 12:01, in the next row, it lies 366 days and one minute back and is refused.
    QTest::newRow("366 days back, before noon")
        << local(2025, 6, 10, 11, 59) << "2024-06-09" << local(2024, 6, 9, 12);
    QTest::newRow("366 days back, after noon") << local(2025, 6, 10, 12, 1) << "2024-06-09" << QDateTime();
    // An impossible day is refused, not carried over. Counting on from May would make it June 9, a
    // day within the year that would slip through.
    QTest::newRow("day 40") << afternoon << "2025-05-40" << QDateTime();
    // QDate has no year zero, so this is no valid date although its three pieces are numbers.
    QTest::newRow("year zero") << afternoon << "0-01-01" << QDateTime();
    // The year does not fit in a 32-bit integer. It must end as a refusal and not wrap round to
    // some other year.
    QTest::newRow("huge year") << afternoon << "99999999999-01-01" << QDateTime();
}

void TestMcpWritingTools::touchDates()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, date);
    QFETCH(QDateTime, touchDate);
    const std::optional<QString> argument
        = date == QLatin1String("-") ? std::nullopt : std::optional<QString>(date);
    // The moment is passed in UTC, so touchDate has to find the local day by itself. QDateTime
    // compares instants, so a result in another time zone still equals the expected local value.
    const std::optional<QDateTime> got = MCPSession::touchDate(argument, now.toUTC());
    if (!touchDate.isValid()) {
        QCOMPARE(got, std::nullopt);
        return;
    }
    QVERIFY(got);
    QCOMPARE(*got, touchDate);
}

void TestMcpWritingTools::logTouchDayIsReportedInUtc()
{
    // 23:30 on June 10 in New York is 03:30 on June 11 in UTC. The answer names the UTC day, which
    // is why it reads one day later than the local calendar.
    FixedClock clock(local(2025, 6, 10, 23, 30));
    McpFixture fixture;
    fixture.add(QStringLiteral("Ana"));
    const ToolAnswer answer
        = fixture.call(QStringLiteral("log_touch"), { { "person", "Ana" }, { "kind", "email" } });
    QCOMPARE(answer.text, QStringLiteral("Logged an email with Ana on 2025-06-11."));
    // The date is a JSON number here, not text, and is treated as absent. The touch falls on the
    // current moment, so the answer says June 11 and not June 9.
    const ToolAnswer yesterday = fixture.call(
        QStringLiteral("log_touch"), { { "person", "Ana" }, { "kind", "other" }, { "date", 20250609 } });
    QCOMPARE(yesterday.text, QStringLiteral("Logged a touch with Ana on 2025-06-11."));
}

// The words are fixed for each kind, article included: email takes "an", meeting uses its label
// "met up", and other becomes "touch".
void TestMcpWritingTools::logTouchWordsForEachKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("words");
    QTest::newRow("text") << "text"
                          << "a text";
    QTest::newRow("email") << "email"
                           << "an email";
    QTest::newRow("call") << "call"
                          << "a call";
    QTest::newRow("meeting") << "meeting"
                             << "a met up";
    QTest::newRow("other") << "other"
                           << "a touch";
}

void TestMcpWritingTools::logTouchWordsForEachKind()
{
    // The answer and the notice name the touch with the article its words take.
    QFETCH(QString, kind);
    QFETCH(QString, words);
    FixedClock clock(local(2025, 6, 10, 15));
    McpFixture fixture;
    fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
    const ToolAnswer answer
        = fixture.call(QStringLiteral("log_touch"), { { "person", "Ana Lee" }, { "kind", kind } });
    QCOMPARE(answer.text, QStringLiteral("Logged ") + words + QStringLiteral(" with Ana Lee on 2025-06-10."));
    // Comparing the whole list also proves that one call raises exactly one notice.
    QCOMPARE(fixture.notices,
        QStringList({ QStringLiteral("\u2068Claude\u2069 logged ") + words
            + QStringLiteral(" with \u2068Ana Lee\u2069. Ctrl+Z undoes.") }));
}

void TestMcpWritingTools::personGivenAsNumber()
{
    // An id as the app read it on a card, a JSON number, names the person as its text does.
    FixedClock clock(local(2025, 6, 10, 15));
    McpFixture fixture;
    // Zed is stored first, so code that fell back to the first contact would give the wrong name.
    fixture.add(QStringLiteral("Zed"));
    const Contact ana = fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
    const ToolAnswer logged
        = fixture.call(QStringLiteral("log_touch"), { { "person", double(*ana.id) }, { "kind", "call" } });
    QCOMPARE(logged.text, QStringLiteral("Logged a call with Ana Lee on 2025-06-10."));
    const ToolAnswer suggested = fixture.call(QStringLiteral("suggest_updates"),
        { { "updates", QJsonArray({ QJsonObject({ { "person", double(*ana.id) }, { "note", "n" } }) }) } });
    QVERIFY2(!suggested.isError, qPrintable(suggested.text));
    QVERIFY(suggested.text.contains(QStringLiteral("(Ana Lee)")));
    // A number that is not whole names nobody.
    const ToolAnswer half
        = fixture.call(QStringLiteral("log_touch"), { { "person", *ana.id + 0.5 }, { "kind", "call" } });
    QCOMPARE(half.text, QStringLiteral("There’s nobody called “” in Velka."));
}

void TestMcpWritingTools::logTouchNoteIsTrimmedAndCut()
{
    McpFixture fixture;
    const Contact ana = fixture.add(QStringLiteral("Ana"));
    // The leading blanks make the order of steps visible. Cutting before trimming would spend
    // three of the 1000 characters on them and leave 997.
    QString note = QStringLiteral("  \n");
    for (int i = 0; i < 1200; ++i)
        note += (i % 2) ? QStringLiteral("e\u0301") : QStringLiteral("x");
    fixture.call(QStringLiteral("log_touch"), { { "person", "Ana" }, { "kind", "text" }, { "note", note } });
    fixture.settle([&] { return !fixture.historyOf(*ana.id).isEmpty(); });
    const QString stored = fixture.historyOf(*ana.id).first().note;
    // The limit counts characters as the reader sees them, so 1000 of them take 1500 units here.
    // The last one kept has index 999, which is odd, so the note must end in a whole accented e. A
    // cut at 1000 units would end on an x.
    QCOMPARE(graphemeCount(stored), 1000);
    QVERIFY(stored.startsWith(QLatin1Char('x')));
    QVERIFY(stored.endsWith(QStringLiteral("e\u0301")));
}

void TestMcpWritingTools::suggestUpdatesStoresOneBatch()
{
    FixedClock clock(local(2025, 6, 10, 15));
    McpFixture fixture;
    const Contact ana = fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
    const Contact bo = fixture.add(QStringLiteral("Bo"), QStringLiteral("Park"));
    QJsonArray tags;
    // Eleven tags, one over the limit. The first is 50 letters long and gets cut to 40; the others
    // have blanks to trim. The first ten are kept, so the last one stored is tag9 and tag10 is
    // dropped.
    for (int i = 0; i < 11; ++i)
        tags.append(i == 0 ? QString(50, QLatin1Char('t')) : QStringLiteral(" tag%1 ").arg(i));
    // The four updates cover how the person is chosen. The second fails by itself. The third has
    // both person and a new_person object, and the new person wins. In the fourth new_person is
    // plain text, so it is ignored and Bo is used. An empty kind or a number as kind falls back to
    // meeting.
    const ToolAnswer answer = fixture.call(QStringLiteral("suggest_updates"),
        { { "about", "  Tuesday's product sync  " }, { "date", "2025-06-09" },
            { "updates",
                QJsonArray({
                    QJsonObject({ { "person", "Ana Lee" }, { "note", " Raising a seed round. " },
                        { "quote", "we're raising" }, { "kind", "call" }, { "role", "CEO" },
                        { "add_tags", tags } }),
                    QJsonObject({ { "person", "Nobody" }, { "note", "x" } }),
                    QJsonObject({ { "person", "Bo" },
                        { "new_person", QJsonObject({ { "first_name", "Cy" } }) }, { "kind", "" } }),
                    QJsonObject(
                        { { "person", "Bo" }, { "new_person", "Cy" }, { "company", "Acme" }, { "kind", 3 } }),
                }) } });
    QVERIFY2(!answer.isError, qPrintable(answer.text));
    // A call that sends at least one update is no error. Failures are listed after the names,
    // numbered from one by their place in the call, so the caller can find update 2 even though
    // three others were stored.
    QCOMPARE(answer.text,
        QStringLiteral(
            "Sent 3 updates to Velka for review (Ana Lee, Cy (new), Bo Park). Nothing changes until the "
            "person applies them in Velka.\nNot sent:\nUpdate 2: There’s nobody called “Nobody” in Velka."));
    QCOMPARE(fixture.notices,
        QStringList({ "\u2068Claude\u2069 suggested updates for 3 people. Review them in Keep Warm." }));
    fixture.settle([&] { return fixture.store->network()->suggestions.size() == 3; });
    const QList<Suggestion> stored = fixture.store->network()->suggestions;
    QCOMPARE(stored.size(), 3);
    const QString batch = stored.first().batch;
    // The batch is a UUID in capitals without braces, 36 characters with its four dashes. It ties
    // together the suggestions of one call.
    QCOMPARE(batch.size(), 36);
    QCOMPARE(batch, batch.toUpper());
    QVERIFY(!QUuid::fromString(batch).isNull());
    for (const Suggestion &suggestion : stored) {
        QCOMPARE(suggestion.batch, batch);
        QCOMPARE(suggestion.source, QStringLiteral("Claude"));
        QCOMPARE(suggestion.about, QStringLiteral("Tuesday's product sync"));
        // The date goes by the same rule as in log_touch: an earlier day becomes noon local time.
        // createdAt keeps the moment of the call.
        QCOMPARE(suggestion.date, local(2025, 6, 9, 12));
        QCOMPARE(suggestion.createdAt, clock.now());
    }
    const Suggestion &first = stored.at(0);
    QCOMPARE(first.contactId, ana.id);
    QCOMPARE(first.kind, Interaction::Kind::call);
    QCOMPARE(first.note, QStringLiteral("Raising a seed round."));
    QCOMPARE(first.excerpt, QStringLiteral("we're raising"));
    QCOMPARE(first.role, QStringLiteral("CEO"));
    QCOMPARE(first.addTags.size(), 10);
    QCOMPARE(first.addTags.first(), QString(40, QLatin1Char('t')));
    QCOMPARE(first.addTags.last(), QStringLiteral("tag9"));
    const Suggestion &cy = stored.at(1);
    QCOMPARE(cy.contactId, std::nullopt);
    QCOMPARE(cy.firstName, QStringLiteral("Cy"));
    QCOMPARE(cy.kind, Interaction::Kind::meeting);
    // Without a place, where they met is what the notes came from.
    QCOMPARE(cy.metEvent, QStringLiteral("Tuesday's product sync"));
    const Suggestion &third = stored.at(2);
    QCOMPARE(third.contactId, bo.id);
    QCOMPARE(third.company, QStringLiteral("Acme"));
    QCOMPARE(third.kind, Interaction::Kind::meeting);
    QCOMPARE(third.firstName, QString());
    // Bo is already a contact, so "about" is not copied into where they met, as it was for Cy.
    QCOMPARE(third.metEvent, QString());

    // One update: no plural, and the notice names the person.
    const ToolAnswer one = fixture.call(QStringLiteral("suggest_updates"),
        { { "updates", QJsonArray({ update("Bo", "Moved to Lisbon") }) } });
    QCOMPARE(one.text,
        QStringLiteral(
            "Sent 1 update to Velka for review (Bo Park). Nothing changes until the person applies them in "
            "Velka."));
    QCOMPARE(fixture.notices.last(),
        QStringLiteral(
            "\u2068Claude\u2069 suggested updates for \u2068Bo Park\u2069. Review them in Keep Warm."));
    fixture.settle([&] { return fixture.store->network()->suggestions.size() == 4; });
    // A later call gets a batch of its own, even with the same person and the same app.
    QVERIFY(fixture.store->network()->suggestions.last().batch != batch);
}

// These calls store nothing. The limit of 25 refuses the whole list; it does not send the first 25
// and drop the rest.
void TestMcpWritingTools::suggestUpdatesRefusesTheWholeCall_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<QString>("text");
    QJsonArray twentySix;
    for (int i = 0; i < 26; ++i)
        twentySix.append(update(QStringLiteral("Ana"), QStringLiteral("n")));
    QTest::newRow("no updates") << QJsonObject() << "Pass at least one update.";
    QTest::newRow("empty list") << QJsonObject({ { "updates", QJsonArray() } })
                                << "Pass at least one update.";
    QTest::newRow("not a list") << QJsonObject({ { "updates", update("Ana", "n") } })
                                << "Pass at least one update.";
    // With no update left to send, the answer is the list of reasons alone, without the "Not
    // sent:" heading of a partly successful call.
    QTest::newRow("nothing but texts") << QJsonObject({ { "updates", QJsonArray({ "Ana", 7 }) } })
                                       << "Update 1: each update must be an object with person or "
                                          "new_person.\nUpdate 2: each update must be an object with "
                                          "person or new_person.";
    QTest::newRow("26 updates") << QJsonObject({ { "updates", twentySix } })
                                << "At most 25 updates at a time.";
    // The only update would fail too, with an unknown person and an empty note, but the date is
    // shared by the whole call and is checked first.
    QTest::newRow("bad date") << QJsonObject(
        { { "date", "next week" }, { "updates", QJsonArray({ update("Nobody", "") }) } })
                              << "date must be YYYY-MM-DD, today or up to a year ago.";
}

void TestMcpWritingTools::suggestUpdatesRefusesTheWholeCall()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, text);
    McpFixture fixture;
    fixture.add(QStringLiteral("Ana"));
    const ToolAnswer answer = fixture.call(QStringLiteral("suggest_updates"), arguments);
    QVERIFY(answer.isError);
    QCOMPARE(answer.text, text);
    fixture.drain();
    QVERIFY(fixture.store->network()->suggestions.isEmpty());
    QVERIFY(fixture.notices.isEmpty());
}

void TestMcpWritingTools::suggestUpdatesNamesAnItemThatIsNoUpdate()
{
    // One item that is no object is named by its number; the updates beside it are sent.
    McpFixture fixture;
    const Contact ana = fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
    const ToolAnswer answer = fixture.call(QStringLiteral("suggest_updates"),
        { { "updates", QJsonArray({ update("Ana", "n"), "Ana", update("Ana", "m") }) } });
    QVERIFY2(!answer.isError, qPrintable(answer.text));
    // Two updates for the same person stay separate: the name appears twice and two suggestions
    // are stored.
    QCOMPARE(answer.text,
        QStringLiteral("Sent 2 updates to Velka for review (Ana Lee, Ana Lee). Nothing changes until the "
                       "person applies them in Velka.\nNot sent:\nUpdate 2: each update must be an object "
                       "with person or new_person."));
    fixture.settle([&] { return fixture.store->network()->suggestions.size() == 2; });
    QCOMPARE(fixture.store->network()->suggestions.size(), 2);
}

void TestMcpWritingTools::suggestUpdatesChecksEachUpdate()
{
    McpFixture fixture;
    const Contact ana = fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
    // A kind in text that is not on the list is refused here, unlike an empty one. Update 2
    // matches Ana Lee regardless of case, and the answer repeats the name as it was given. A quote
    // or an empty tag list does not count as a change. The last update passes: a first name
    // without a last name does not clash with Ana Lee, and a new person needs no note.
    const ToolAnswer answer = fixture.call(QStringLiteral("suggest_updates"),
        { { "updates",
            QJsonArray({
                QJsonObject({ { "person", "Ana" }, { "note", "n" }, { "kind", "intro" } }),
                QJsonObject(
                    { { "new_person", QJsonObject({ { "first_name", "ana" }, { "last_name", "LEE" } }) } }),
                QJsonObject({ { "new_person", QJsonObject({ { "last_name", "Lee" } }) } }),
                QJsonObject(
                    { { "person", "Ana" }, { "quote", "only a quote" }, { "add_tags", QJsonArray() } }),
                QJsonObject(
                    { { "new_person", QJsonObject({ { "first_name", "Ana" }, { "where_you_met", "" } }) } }),
            }) } });
    QVERIFY2(!answer.isError, qPrintable(answer.text));
    QCOMPARE(answer.text,
        QStringLiteral(
            "Sent 1 update to Velka for review (Ana (new)). Nothing changes until the person applies them in "
            "Velka.\nNot sent:\n"
            "Update 1: kind must be meeting, call, text, email, or other.\n"
            "Update 2: ana LEE is already in Velka (id %1); pass them as person instead.\n"
            "Update 3: new_person needs a first_name.\n"
            "Update 4 doesn’t change anything.")
            .arg(*ana.id));
    fixture.settle([&] { return fixture.store->network()->suggestions.size() == 1; });
    // where_you_met was empty and the call had no "about", so there was nothing to fall back on.
    QCOMPARE(fixture.store->network()->suggestions.first().metEvent, QString());
}

void TestMcpWritingTools::suggestUpdatesLimits()
{
    McpFixture fixture;
    fixture.add(QStringLiteral("Ana"));
    QJsonArray updates;
    // Exactly 25 updates, the most a call may hold. The last names differ, so these are 25
    // distinct people, and every long field exceeds its limit.
    for (int i = 0; i < 25; ++i)
        updates.append(QJsonObject({ { "new_person",
                                         QJsonObject({ { "first_name", QString(70, QLatin1Char('f')) },
                                             { "last_name", QStringLiteral("L%1").arg(i) },
                                             { "where_you_met", QString(120, QLatin1Char('w')) } }) },
            { "role", QString(120, QLatin1Char('r')) }, { "quote", QString(1100, QLatin1Char('q')) } }));
    const ToolAnswer answer = fixture.call(QStringLiteral("suggest_updates"),
        { { "about", QString(90, QLatin1Char('a')) }, { "updates", updates } });
    QVERIFY2(!answer.isError, qPrintable(answer.text));
    QVERIFY(answer.text.startsWith(QStringLiteral("Sent 25 updates")));
    fixture.settle([&] { return fixture.store->network()->suggestions.size() == 25; });
    const Suggestion first = fixture.store->network()->suggestions.first();
    // Text that is too long is shortened, not refused. The place keeps 100 characters, which shows
    // it came from where_you_met: "about" would have given 80.
    QCOMPARE(first.about.size(), 80);
    QCOMPARE(first.firstName.size(), 60);
    QCOMPARE(first.metEvent.size(), 100);
    QCOMPARE(first.role.size(), 100);
    QCOMPARE(first.excerpt.size(), 1000);
}

void TestMcpWritingTools::suggestUpdatesAllFailing()
{
    McpFixture fixture;
    fixture.add(QStringLiteral("Ana"));
    // Naming a known person with nothing else is no change, so both updates fail and the call as a
    // whole becomes an error.
    const ToolAnswer answer = fixture.call(QStringLiteral("suggest_updates"),
        { { "updates", QJsonArray({ update("Zed", "n"), QJsonObject({ { "person", "Ana" } }) }) } });
    QVERIFY(answer.isError);
    QCOMPARE(answer.text,
        QStringLiteral("Update 1: There’s nobody called “Zed” in Velka.\nUpdate 2 doesn’t change anything."));
    fixture.drain();
    QVERIFY(fixture.store->network()->suggestions.isEmpty());
    QVERIFY(fixture.notices.isEmpty());
}

static int runMcpWritingToolsTests(int argc, char *argv[])
{
    // Five hours behind UTC in June: an evening's local day is the next day in UTC.
    qputenv("TZ", "America/New_York");
    // The C library may hold zone data from before the variable was set, and tzset makes it read
    // TZ again. Both steps come before the application and the tests, so that no local time is
    // worked out in the machine's own zone.
    tzset();
    // The application object must exist before qExec, since Qt's event handling relies on it, and
    // it stays alive until the tests have returned.
    QCoreApplication app(argc, argv);
    TestMcpWritingTools test;
    return QTest::qExec(&test, argc, argv);
}
VELKA_TEST_ENTRY(runMcpWritingToolsTests)
} // namespace tst_mcpwritingtools

#include "tst_mcpwritingtools.moc"
