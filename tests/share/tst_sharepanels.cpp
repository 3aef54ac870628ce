// The small panels of the share page without their widgets: the phrasing editor, the brief on
// the one person a find is for, the everyone-covered beat and the ideas of a blank page.

#include "history/relativedaylabel.h"
#include "share/coveredbeat.h"
#include "share/ideasforyou.h"
#include "share/phrasingeditor.h"
#include "share/recipientprompt.h"
#include "support/testmain.h"

#include "sharetesting.h"

#include "ideas/ideas.h"
#include "ideas/textlines.h"
#include "share/sharephrasings.h"
#include "share/sharesession.h"

#include <QTest>

namespace tst_sharepanels {

using OptionalText = std::optional<QString>;

namespace {

// The last name may be left out; texts that show a full name, such as the one for someone going
// cold, use a contact with one.
Contact person(qint64 id, const QString &first, const QString &last = {})
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    return contact;
}

// The id is derived from the time, so entries at different times get different ids unless they lie
// a multiple of 100000 seconds apart. The three entries in promptLines() do not.
Interaction touch(qint64 contact, Interaction::Kind kind, const QString &note, const QDateTime &date)
{
    Interaction entry;
    entry.id = qint64(date.toSecsSinceEpoch() % 100000);
    entry.contactId = contact;
    entry.kind = kind;
    entry.note = note;
    entry.date = date;
    return entry;
}

// Ana is the one person at each meeting, which is why the expected help text names her.
MeetingBrief brief(const QString &id, const QDateTime &start, const QDateTime &end)
{
    MeetingBrief made;
    made.meeting.id = id;
    made.meeting.title = QStringLiteral("Meeting ") + id;
    made.meeting.start = start;
    made.meeting.end = end;
    MeetingBrief::Person ana;
    ana.contact = person(1, QStringLiteral("Ana"));
    made.people = { ana };
    return made;
}

TouchStatus cold(qint64 id, const QString &first, qint64 days)
{
    TouchStatus status;
    status.contact = person(id, first, QStringLiteral("Lee"));
    status.overdueBy = days;
    return status;
}

// The key reappears in the id of the resulting idea, behind a "followup:" prefix.
FollowUp followUp(const QString &key, const Contact &contact, const QString &phrase)
{
    FollowUp made;
    made.key = key;
    made.contact = contact;
    made.phrase = phrase;
    return made;
}

// Key, people and explanation are fixed, so two ideas made here differ only in score and reasons.
// Those two decide the strength word and whether the explanation is used as help.
IntroIdea intro(int score, const QStringList &reasons)
{
    IntroIdea idea;
    idea.key = QStringLiteral("intro:1:2");
    idea.a = std::make_shared<const Contact>(person(1, QStringLiteral("Ana")));
    idea.b = std::make_shared<const Contact>(person(2, QStringLiteral("Ben")));
    idea.score = score;
    idea.reasons = reasons;
    idea.why = QStringLiteral("Both build tools for clinics.");
    return idea;
}

} // namespace

// The tests build their own networks, boards and sessions and share no state. Times are counted
// from a fixed moment and the beat runs on driven timers, so the results do not hang on the clock.
class TestSharePanels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editorOpensWithThePhrasingsInUse_data();
    void editorOpensWithThePhrasingsInUse();
    void editorCountsAndCleans_data();
    void editorCountsAndCleans();
    void editorSavesIntoTheSetting();
    void promptLines();
    void promptShowsOnlyForABlankFindForOnePerson();
    void beat();
    void ideasOfTheBoard();
    void introductionStrength_data();
    void introductionStrength();
};

// The stored column is optional so that a missing setting can be told apart from a stored text.
void TestSharePanels::editorOpensWithThePhrasingsInUse_data()
{
    QTest::addColumn<OptionalText>("stored");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<bool>("offersRestore");
    QTest::newRow("nothing stored") << OptionalText() << PhrasingEditor::builtInText() << false;
    // This stored text is treated like no setting at all: the editor opens with the built-in set
    // and has nothing to restore.
    QTest::newRow("the one-line earlier default")
        << OptionalText(QStringLiteral("Hey {first_name}! Saw this and thought of you — {link} {comment}"))
        << PhrasingEditor::builtInText() << false;
    // Outer spaces and the empty line are gone when the editor opens, and since the text differs
    // from the built-in set, restoring is offered.
    QTest::newRow("the user's lines, cleaned") << OptionalText(QStringLiteral("  A {link}\n\nB {link}"))
                                               << QStringLiteral("A {link}\nB {link}") << true;
}

void TestSharePanels::editorOpensWithThePhrasingsInUse()
{
    QFETCH(OptionalText, stored);
    QFETCH(QString, opens);
    QFETCH(bool, offersRestore);
    Network network;
    // Has to be in place before the editor is built, because the text is checked right after
    // construction.
    if (stored)
        network.settings.insert(QStringLiteral("shareTemplate"), *stored);
    PhrasingEditor editor(network);
    QCOMPARE(editor.text(), opens);
    QCOMPARE(editor.offersRestore(), offersRestore);
    QVERIFY(!editor.text().endsWith(u'\n'));
}

void TestSharePanels::editorCountsAndCleans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("offersRestore");
    QTest::newRow("built-in") << PhrasingEditor::builtInText() << "7 phrasings in rotation"
                              << PhrasingEditor::builtInText() << false;
    // The count and the stored value ignore the extra line feed, but restoring is offered all the
    // same: that comparison uses the text as typed, not as cleaned.
    QTest::newRow("a trailing line feed")
        << PhrasingEditor::builtInText() + u'\n' << "7 phrasings in rotation" << PhrasingEditor::builtInText()
        << true;
    QTest::newRow("one line") << " \tHi {first_name} {link}  "
                              << "1 phrasing in rotation"
                              << "Hi {first_name} {link}" << true;
    // The line of spaces and a tab counts as blank too, so five line pieces come down to two
    // phrasings, "A" and "B".
    QTest::newRow("blank lines are not counted") << "A\n \t \n\nB\n"
                                                 << "2 phrasings in rotation"
                                                 << "A\nB" << true;
    QTest::newRow("repeats are kept") << "A\nA"
                                      << "2 phrasings in rotation"
                                      << "A\nA" << true;
    // The label counts what is typed, giving 0, while the value to store falls back to the
    // built-in text, so saving an empty editor cannot leave the user without phrasings.
    QTest::newRow("empty saves the built-in text")
        << ""
        << "0 phrasings in rotation" << PhrasingEditor::builtInText() << true;
}

void TestSharePanels::editorCountsAndCleans()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(QString, stored);
    QFETCH(bool, offersRestore);
    PhrasingEditor editor { Network() };
    editor.setText(text);
    QCOMPARE(editor.countLabel(), label);
    QCOMPARE(editor.storedValue(), stored);
    QCOMPARE(editor.offersRestore(), offersRestore);
    // Comes last because it replaces the text that the checks above read.
    editor.restore();
    QCOMPARE(editor.text(), PhrasingEditor::builtInText());
    QVERIFY(!editor.offersRestore());
}

void TestSharePanels::editorSavesIntoTheSetting()
{
    ShareFixture fixture;
    PhrasingEditor editor(*fixture.store->network());
    editor.setText(QStringLiteral("  Yo {first_name} {link}\n\n"));
    editor.save(*fixture.store);
    // The condition fetches the network from the store again at each call, so it sees the state
    // after the save and not an earlier snapshot.
    QVERIFY(HistoryFixture::settle([&] {
        return fixture.store->network()->settings.value(QStringLiteral("shareTemplate"))
            == QLatin1String("Yo {first_name} {link}");
    }));
    QCOMPARE(SharePhrasings::inUse(*fixture.store->network()),
        QStringList { QStringLiteral("Yo {first_name} {link}") });
    // Saved unchanged, the built-in set is stored as its text, never removed.
    PhrasingEditor again(Network {});
    // This editor was built from an empty network, so it holds the built-in text although the
    // store has the "Yo" line. Saving must overwrite that line.
    again.save(*fixture.store);
    QVERIFY(HistoryFixture::settle([&] {
        return fixture.store->network()->settings.value(QStringLiteral("shareTemplate"))
            == builtInSharePhrasings();
    }));
    QCOMPARE(SharePhrasings::inUse(*fixture.store->network()), SharePhrasings::builtIn());
}

// Covers both ends: a contact with nothing on file gives no lines, and one with everything on file
// gives six in a fixed order.
void TestSharePanels::promptLines()
{
    const QDateTime now = QDateTime(QDate(2026, 5, 10), QTime(12, 0), Qt::UTC);
    Network network;
    Contact ana = person(1, QStringLiteral("Ana"));
    // The list gets a copy of Ana before her tags and notes are added below. The expected lines
    // still contain them, so they are not read from this copy.
    network.contacts = { ana };
    // Only the instruction for someone with nothing on file.
    QVERIFY(RecipientPrompt::lines(ana, network, nullptr, now).isEmpty());
    QCOMPARE(RecipientPrompt::instruction(ana),
        QStringLiteral(
            "Paste a link above, or drop one anywhere in the window. It goes to Ana alone, with a line "
            "written for them, and you press Send."));

    ana.tags = { QStringLiteral("design"), QStringLiteral("ai") };
    ana.notes = QStringLiteral("Line one\nline two\nline three\nline four");
    // Newest first. The call is the latest entry but not a share, so "Last shared" must skip it
    // and take the link from an hour ago, with "Shared: " cut off, and must ignore the one from
    // nine days ago.
    network.historyByContact.insert(1,
        { touch(1, Interaction::Kind::call, QStringLiteral("Newer call"), now.addSecs(-600)),
            touch(1, Interaction::Kind::sharedLink, QStringLiteral("Shared: Soil and roots"),
                now.addSecs(-3600)),
            touch(1, Interaction::Kind::sharedLink, QStringLiteral("Shared: Older"), now.addDays(-9)) });
    Ideas ideas;
    // Ben's follow-up is put first, so taking the first entry without matching the contact would
    // show "moving" on Ana's prompt.
    ideas.followUps
        = { followUp(QStringLiteral("loop:2:1"), person(2, QStringLiteral("Ben")), QStringLiteral("moving")),
              followUp(QStringLiteral("loop:1:1"), ana, QStringLiteral("about to launch a podcast")) };
    // Ana fits three projects, added out of order. The prompt names 10 and 20, so they come in id
    // order and stop after two.
    for (qint64 project : { 30, 10, 20 }) {
        Project made;
        made.id = project;
        made.name = QStringLiteral("Project %1").arg(project);
        ProjectFit fit;
        fit.project = made;
        fit.contact = ana;
        ideas.fits.insert(project, { fit });
    }
    const QList<RecipientPrompt::Line> lines = RecipientPrompt::lines(ana, network, &ideas, now);
    // The third field is a day label, filled here for the shared link alone. The notes are passed
    // on whole, with all four of their lines.
    const QList<RecipientPrompt::Line> expected {
        { QStringLiteral("Into"), QStringLiteral("design, ai"), std::nullopt },
        { QStringLiteral("Last you heard"), QStringLiteral("about to launch a podcast"), std::nullopt },
        { QStringLiteral("Could help with"), QStringLiteral("Project 10"), std::nullopt },
        { QStringLiteral("Could help with"), QStringLiteral("Project 20"), std::nullopt },
        { QStringLiteral("Your notes"), ana.notes, std::nullopt },
        { QStringLiteral("Last shared"), QStringLiteral("Soil and roots"), QStringLiteral("today") },
    };
    QCOMPARE(lines, expected);
}

// The recipient comes back empty in three cases: none set, content already present, or an id the
// network does not know.
void TestSharePanels::promptShowsOnlyForABlankFindForOnePerson()
{
    Network network;
    network.contacts = { person(1, QStringLiteral("Ana")) };
    ShareSession session;
    QVERIFY(!RecipientPrompt::recipient(session, network));
    session.setRecipient(1);
    QCOMPARE(RecipientPrompt::recipient(session, network)->firstName, QStringLiteral("Ana"));
    session.setContent(QStringLiteral("https://example.com"));
    QVERIFY(!RecipientPrompt::recipient(session, network));
    // Emptied again, so that the unknown id is the one remaining reason for an empty result.
    session.setContent(QString());
    session.setRecipient(5);
    QVERIFY(!RecipientPrompt::recipient(session, network));
}

void TestSharePanels::beat()
{
    using namespace std::chrono_literals;
    // Time moves only when advance() is called, so the beat can be checked step by step without
    // waiting.
    DrivenTimers timers;
    CoveredBeat beat;
    beat.setLater(timers.later());
    QList<bool> beats;
    connect(&beat, &CoveredBeat::beatChanged, this, [&](bool on) { beats.append(on); });
    bool celebrate = true;
    // Handed to run() as the way to lower the flag; the beat reports its end through it and does
    // not hold the flag itself.
    const auto lower = [&] { celebrate = false; };

    // Reduce motion: lowered at once, nothing moves.
    beat.run(true, true, lower);
    QVERIFY(!celebrate);
    QVERIFY(beats.isEmpty());

    // Flag down when the row shows: nothing moves.
    beat.run(false, false, lower);
    QVERIFY(beats.isEmpty());

    celebrate = true;
    // The full run, in steps of 420 ms: up at 0, down at 420, up at 840, down at 1260, and the
    // flag lowered at 1680.
    beat.run(true, false, lower);
    QCOMPARE(beat.scale(), 1.12);
    timers.advance(420ms);
    QCOMPARE(beat.scale(), 1.0);
    timers.advance(420ms);
    QVERIFY(beat.isBeating());
    timers.advance(420ms);
    // Both beats are over at 1260 ms, but the flag stays up for one more step.
    QVERIFY(celebrate);
    timers.advance(420ms);
    QVERIFY(!celebrate);
    QCOMPARE(beats, (QList<bool> { true, false, true, false }));

    // Cut short: at rest at once, flag lowered.
    celebrate = true;
    // Forgets the four changes of the full run, so the last comparison sees the cut short one
    // alone.
    beats.clear();
    beat.run(true, false, lower);
    timers.advance(100ms);
    beat.cancel();
    QVERIFY(!beat.isBeating());
    QVERIFY(!celebrate);
    // Longer than the full 1680 ms, so any step left waiting after cancel() would show up as an
    // extra beat.
    timers.advance(2s);
    QCOMPARE(beats, (QList<bool> { true, false }));
}

// The board offers more than fits: one meeting, two people going cold, one follow-up and one
// introduction are picked from it, in that order.
void TestSharePanels::ideasOfTheBoard()
{
    const QDateTime now = QDateTime(QDate(2026, 5, 10), QTime(12, 0), Qt::UTC);
    IdeasForYou::Board board;
    QVERIFY(IdeasForYou::ideas(board, now).isEmpty());

    // The first meeting has ended, the second is under way: the row is for the second.
    board.briefs = { brief(QStringLiteral("m1"), now.addSecs(-7200), now.addSecs(-3600)),
        brief(QStringLiteral("m2"), now.addSecs(-600), now.addSecs(1800)),
        brief(QStringLiteral("m3"), now.addDays(1), now.addDays(1).addSecs(3600)) };
    // Three people are cold and the first two get a row, so Eli must not appear.
    board.cold = { cold(7, QStringLiteral("Cleo"), 12), cold(8, QStringLiteral("Dev"), 3),
        cold(9, QStringLiteral("Eli"), 1) };
    board.followUps = { followUp(QStringLiteral("loop:4:9"), person(4, QStringLiteral("Fay")),
                            QStringLiteral("moving to Oslo")),
        followUp(QStringLiteral("loop:5:9"), person(5, QStringLiteral("Gus")), QStringLiteral("hiring")) };
    // Both have the same key, so the score tells which was taken: 15 reads as a strong match,
    // while 3 would be "worth a shot".
    board.intros = { intro(15, {}), intro(3, {}) };

    const QList<IdeasForYou::Idea> ideas = IdeasForYou::ideas(board, now);
    QCOMPARE(ideas.size(), 5);
    QStringList ids;
    for (const IdeasForYou::Idea &idea : ideas)
        ids.append(idea.id);
    // Ids are a prefix for the sort of idea followed by its own key. The introduction reads
    // "intro:intro:" because its key already starts with "intro:".
    QCOMPARE(ids,
        (QStringList { QStringLiteral("meeting:m2"), QStringLiteral("cold:7"), QStringLiteral("cold:8"),
            QStringLiteral("followup:loop:4:9"), QStringLiteral("intro:intro:1:2") }));

    const IdeasForYou::Idea &meeting = ideas.at(0);
    QCOMPARE(meeting.title, QStringLiteral("Meeting m2"));
    // The meta is either a text or a number of overdue days. For a meeting it is the label of its
    // start, ten minutes before noon on the same day.
    QCOMPARE(meeting.meta,
        (std::optional<std::variant<IdeasForYou::Idea::Overdue, QString>>(
            relativeDayLabel(now.addSecs(-600), now))));
    QVERIFY(std::get<QString>(*meeting.meta).startsWith(QLatin1String("Today ")));
    QCOMPARE(meeting.help, QStringLiteral("Open the brief: what to bring up with Ana"));
    // The action is a variant, and std::get throws if it holds another type, so this checks what a
    // click leads to as well as its value.
    QCOMPARE(std::get<KeepWarmItem>(meeting.action), KeepWarmItem::meeting(QStringLiteral("m2")));

    const IdeasForYou::Idea &cleo = ideas.at(1);
    QVERIFY(cleo.cold);
    QCOMPARE(cleo.symbol, QStringLiteral("snowflake"));
    QCOMPARE(cleo.title, QStringLiteral("Cleo Lee is going cold"));
    QCOMPARE(cleo.help, QStringLiteral("Find something Cleo would like. A good find warms them up."));
    // Kept as a number of days rather than a finished text, unlike the meta of the other ideas.
    QCOMPARE(std::get<IdeasForYou::Idea::Overdue>(*cleo.meta).days, 12);
    QCOMPARE(std::get<Contact>(cleo.action).id, 7);

    const IdeasForYou::Idea &followUp = ideas.at(3);
    QCOMPARE(followUp.title, QStringLiteral("Fay was moving to Oslo"));
    QCOMPARE(followUp.help, QStringLiteral("Ask Fay how it’s going"));
    QCOMPARE(std::get<QString>(*followUp.meta), QStringLiteral("follow up"));

    const IdeasForYou::Idea &introduction = ideas.at(4);
    QCOMPARE(introduction.title, QStringLiteral("Introduce Ana and Ben"));
    // No reasons were given for this pair, so the help falls back to the explanation. The last
    // check in this test has a reason, and that is shown instead.
    QCOMPARE(introduction.help, QStringLiteral("Both build tools for clinics."));
    QCOMPARE(std::get<QString>(*introduction.meta), QStringLiteral("strong match"));

    // Every meeting over, nobody cold: only the follow-up and the introduction.
    board.briefs = { brief(QStringLiteral("m1"), now.addSecs(-7200), now) };
    board.cold.clear();
    board.intros = { intro(9, { QStringLiteral("Both love kayaks") }) };
    // The meeting ends exactly at the present moment and gives no row, so a meeting counts as over
    // from its end time on.
    const QList<IdeasForYou::Idea> fewer = IdeasForYou::ideas(board, now);
    QCOMPARE(fewer.size(), 2);
    QCOMPARE(fewer.at(1).help, QStringLiteral("Both love kayaks"));
}

// The rows sit on both sides of the two limits: 8 is the lowest good match and 14 the lowest
// strong one.
void TestSharePanels::introductionStrength_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("word");
    QTest::newRow("7") << 7 << "worth a shot";
    QTest::newRow("8") << 8 << "good match";
    QTest::newRow("13") << 13 << "good match";
    QTest::newRow("14") << 14 << "strong match";
}

void TestSharePanels::introductionStrength()
{
    QFETCH(int, score);
    QFETCH(QString, word);
    QCOMPARE(IdeasForYou::strengthWord(score), word);
}

VELKA_TEST_GUI_MAIN(TestSharePanels)
} // namespace tst_sharepanels
#include "tst_sharepanels.moc"
