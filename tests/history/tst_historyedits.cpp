// The history rows of a person: their words, the list keyed by touch id, and the changes a row
// makes (note, reply, delete), each one undo step registered once its write committed.

#include "historytesting.h"
#include "support/testmain.h"

#include "history/deleteloggedtouch.h"
#include "history/historyedits.h"
#include "history/historyentry.h"
#include "history/historymodel.h"
#include "history/newideanotice.h"
#include "history/repliedmark.h"
#include "platform/clock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace tst_historyedits {

using Kind = Interaction::Kind;
using Source = ShareOutcome::Source;

// The tests of edits share a pattern: log a touch in a new fixture, change it through
// HistoryEdits, then settle on the stored value and on the undo count separately. The two waits
// are needed because the step is registered after the write, so the new value can be visible while
// the count is still 0.
class TestHistoryEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindLabelsAndSymbols_data();
    void kindLabelsAndSymbols();
    void shortAndLongNotes_data();
    void shortAndLongNotes();
    void rowTexts();
    void repliedMark_data();
    void repliedMark();
    void newIdeaNotice_data();
    void newIdeaNotice();
    void modelFollowsTheSnapshotById();
    void editingTheNote();
    void sameNoteWritesNothing();
    void emptiedNote();
    void notAReplyAndBack();
    void markAsReplied();
    void repliedToggleOnAGoneTouch();
    void deleteAndUndoAlternate_data();
    void deleteAndUndoAlternate();
    void failedWritesRegisterNothing();
    void deleteLoggedTouchAlone();
};

void TestHistoryEdits::kindLabelsAndSymbols_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("shared link") << Kind::sharedLink << "Shared a link"
                                 << "link";
    QTest::newRow("text") << Kind::text << "Text"
                          << "message";
    QTest::newRow("email") << Kind::email << "Email"
                           << "envelope";
    QTest::newRow("call") << Kind::call << "Call"
                          << "phone";
    QTest::newRow("meeting") << Kind::meeting << "Met up"
                             << "person.2";
    QTest::newRow("intro") << Kind::intro << "Intro"
                           << "hands.clap";
    QTest::newRow("other") << Kind::other << "Other"
                           << "checkmark";
}

void TestHistoryEdits::kindLabelsAndSymbols()
{
    QFETCH(Kind, kind);
    QFETCH(QString, label);
    QFETCH(QString, symbol);
    QCOMPARE(Interaction::label(kind), label);
    QCOMPARE(Interaction::symbol(kind), symbol);
    // The undo name is put together from the label as it stands, so a meeting gives "Delete Met
    // up". Changing a label therefore changes the undo texts too, and with them the names spelled
    // out in deleteAndUndoAlternate_data.
    QCOMPARE(HistoryEdits::deleteName(kind), QStringLiteral("Delete ") + label);
}

void TestHistoryEdits::shortAndLongNotes_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("isShort");
    const QString line = QString(59, u'a');
    // 4 lines of 59 and 3 line feeds: 239 characters; one more makes 240.
    const QString fourLines = QStringList { line, line, line, line }.join(u'\n');
    QTest::newRow("240 characters on 4 lines") << fourLines + u'b' << true;
    QTest::newRow("241 characters") << fourLines + QStringLiteral("bc") << false;
    // These five lines come to 9 characters with their line feeds, so the limit of 4 lines alone
    // makes this note long.
    QTest::newRow("a fifth line") << QStringLiteral("a\nb\nc\nd\ne") << false;
    // Eight lines, of which four have text: empty ones don't count towards the limit, or this note
    // would be long like the one above.
    QTest::newRow("empty lines between paragraphs") << QStringLiteral("a\n\nb\n\nc\n\n\nd") << true;
    // Each letter is an e followed by a combining accent, so the string is 480 UTF-16 units long
    // but 240 characters to a reader. Going by QString's size() would call it long.
    QTest::newRow("240 accented characters")
        << QString(240, u'e').replace(u'e', QStringLiteral("e\u0301")) << true;
    QTest::newRow("empty") << QString() << true;
}

void TestHistoryEdits::shortAndLongNotes()
{
    QFETCH(QString, note);
    QFETCH(bool, isShort);
    QCOMPARE(HistoryEntry::isShortNote(note), isShort);
}

// A row is made from a touch, a Network and a time, so the values here are filled in by hand
// without a store. The Network starts empty, which means no outcome is found for touch 4 until one
// is inserted further down.
void TestHistoryEdits::rowTexts()
{
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(15, 0), Qt::UTC);
    Network network;
    Interaction shortcut;
    shortcut.id = 4;
    shortcut.contactId = 1;
    shortcut.kind = Kind::call;
    shortcut.date = now.addSecs(-60);
    shortcut.source = QStringLiteral("Shortcuts");
    shortcut.link = QStringLiteral("bareword");
    HistoryEntry row = HistoryEntry::make(shortcut, network, now);
    QCOMPARE(row.label, QStringLiteral("Call"));
    QCOMPARE(row.symbol, QStringLiteral("phone"));
    // The intents' touches as Linux users log them; any other writer by its name.
    QCOMPARE(row.loggedBy, QStringLiteral("Logged from the command line"));
    Interaction byApp = shortcut;
    byApp.source = QStringLiteral("Claude");
    QCOMPARE(
        HistoryEntry::make(byApp, network, now).loggedBy, QStringLiteral("Logged by \u2068Claude\u2069"));
    // What came from outside can't reorder the row around it.
    byApp.source = QStringLiteral("\u202Eevil\u0007");
    // The override U+202E and the control character U+0007 are dropped from the name. What is left
    // is wrapped in U+2068 and U+2069, which isolate its text direction from the words around it.
    QCOMPARE(HistoryEntry::make(byApp, network, now).loggedBy, QStringLiteral("Logged by \u2068evil\u2069"));
    QCOMPARE(row.age, QStringLiteral("today"));
    QVERIFY(row.dateHelp.contains(QStringLiteral("2026")));
    QVERIFY(!row.linkUrl);
    QVERIFY(!row.isSharedLink());
    QCOMPARE(row.editTitle(), QStringLiteral("Add a Note"));
    QCOMPARE(row.menuEditTitle(), QStringLiteral("Add a Note"));

    Interaction shared = shortcut;
    shared.kind = Kind::sharedLink;
    shared.source.clear();
    shared.note = QStringLiteral("Shared: the piece on tides");
    shared.link = QStringLiteral("https://example.com/tides");
    shared.date = now.addDays(-3);
    row = HistoryEntry::make(shared, network, now);
    QVERIFY(row.loggedBy.isEmpty());
    QCOMPARE(row.age, QStringLiteral("3d ago"));
    QCOMPARE(row.linkUrl, QUrl(QStringLiteral("https://example.com/tides")));
    QCOMPARE(row.replyToggleTitle(), QStringLiteral("They Replied"));
    QCOMPARE(row.editTitle(), QStringLiteral("Edit"));
    QCOMPARE(row.menuEditTitle(), QStringLiteral("Edit Note"));
    // Outcomes are keyed by touch id, and this touch kept the 4 of the one it was copied from, so
    // make finds the entry. The row has to be made again to show it, because a row already held is
    // a value that doesn't follow the network.
    network.outcomes.insert(4, ShareOutcome { 4, Source::marked, now });
    row = HistoryEntry::make(shared, network, now);
    QVERIFY(row.isReplied());
    QCOMPARE(row.replyToggleTitle(), QStringLiteral("Not a Reply"));
    network.outcomes.insert(4, ShareOutcome { 4, Source::notReplied, now });
    row = HistoryEntry::make(shared, network, now);
    QVERIFY(!row.isReplied());
    // A touch marked as no reply differs from one without an outcome: isReplied() is false for
    // both, but here the outcome stays in the row, ready to be passed to toggleReplied.
    QVERIFY(row.outcome);
}

void TestHistoryEdits::repliedMark_data()
{
    QTest::addColumn<qint64>("afterSeconds");
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("help");
    const QString seen = QStringLiteral("They texted back after this, as Messages shows");
    const QString marked = QStringLiteral("You marked this as replied");
    // Elapsed time is rounded down: 40 minutes is within the hour, 90 minutes gives 1h, 23h59
    // still gives 23h, and 50 hours, two days and two hours, gives 2d. A reply dated before the
    // share counts as within the hour instead of showing a negative time.
    QTest::newRow("40 minutes") << qint64(40 * 60) << Source::messages << "Replied · within the hour" << seen;
    QTest::newRow("90 minutes") << qint64(90 * 60) << Source::messages << "Replied · 1h later" << seen;
    QTest::newRow("23h59") << qint64(23 * 3600 + 59 * 60) << Source::messages << "Replied · 23h later"
                           << seen;
    QTest::newRow("50 hours") << qint64(50 * 3600) << Source::messages << "Replied · 2d later" << seen;
    QTest::newRow("before the share")
        << qint64(-7200) << Source::messages << "Replied · within the hour" << seen;
    // For a reply the user marked, the date tells when they marked it, not when the answer came.
    // No delay is shown, though 50 hours lie between.
    QTest::newRow("marked") << qint64(50 * 3600) << Source::marked << "Replied" << marked;
    QTest::newRow("not a reply") << qint64(60) << Source::notReplied << ""
                                 << "";
}

void TestHistoryEdits::repliedMark()
{
    QFETCH(qint64, afterSeconds);
    QFETCH(Source, source);
    QFETCH(QString, title);
    QFETCH(QString, help);
    Interaction shared;
    shared.id = 1;
    shared.kind = Kind::sharedLink;
    shared.date = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    const ShareOutcome outcome { 1, source, shared.date.addSecs(afterSeconds) };
    const std::optional<RepliedMark> mark = RepliedMark::of(shared, outcome);
    // An empty title in the table stands for no mark at all: a notReplied outcome gives nullopt,
    // just as a missing outcome does in the last check.
    QCOMPARE(mark.has_value(), !title.isEmpty());
    if (mark) {
        QCOMPARE(mark->title, title);
        QCOMPARE(mark->help, help);
        QCOMPARE(mark->symbol, QStringLiteral("arrowshape.turn.up.left"));
    }
    QVERIFY(!RepliedMark::of(shared, std::nullopt));
}

void TestHistoryEdits::newIdeaNotice_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("more");
    QTest::addColumn<bool>("canOpenBoard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("button");
    // The button needs two things: a key of the intro or ask kind, and a window in which the board
    // can open. The last two rows each take one of them away, and the sentence is still shown.
    QTest::newRow("an introduction alone")
        << "intro:1:2" << 0 << true << "New idea: Ada could meet Bob." << true;
    QTest::newRow("a project ask and two more")
        << "ask:3:7" << 2 << true << "New idea: Ada could meet Bob (and 2 more)." << true;
    QTest::newRow("another kind of key")
        << "followup:7" << 0 << true << "New idea: Ada could meet Bob." << false;
    QTest::newRow("no window") << "intro:1:2" << 1 << false << "New idea: Ada could meet Bob (and 1 more)."
                               << false;
}

void TestHistoryEdits::newIdeaNotice()
{
    QFETCH(QString, key);
    QFETCH(int, more);
    QFETCH(bool, canOpenBoard);
    QFETCH(QString, text);
    QFETCH(bool, button);
    // The first idea gives the sentence and the others are just counted. The fillers carry another
    // text, so a notice built from the wrong entry fails the comparison.
    QList<Store::IdeaLine> fresh { { key, QStringLiteral("Ada could meet Bob") } };
    for (int i = 0; i < more; ++i)
        fresh.append({ QStringLiteral("intro:9:%1").arg(i), QStringLiteral("Another") });
    const std::optional<NewIdeaNotice> notice = NewIdeaNotice::of(fresh, canOpenBoard);
    QVERIFY(notice);
    QCOMPARE(notice->text, text);
    QCOMPARE(notice->target.has_value(), button);
    QCOMPARE(notice->symbol, QStringLiteral("lightbulb"));
    QVERIFY(!NewIdeaNotice::of({}));
}

void TestHistoryEdits::modelFollowsTheSnapshotById()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Contact bob = f.add(QStringLiteral("Bob"));
    HistoryModel model;
    // The tester listens to the model's signals and checks its indexes and row counts at each
    // change, reporting through Qt Test. The insert, edit and removal below are thus checked
    // beyond the explicit comparisons.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setStore(f.store.get());
    model.setContactId(ada.id);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(HistoryModel::emptyText(), QStringLiteral("Nothing logged yet."));

    const QDateTime now = Clock::now();
    const Interaction older = f.log(*ada.id, Kind::call, QStringLiteral("Older"), now.addDays(-10));
    f.log(*bob.id, Kind::call, QStringLiteral("Bob's"), now.addDays(-1));
    QVERIFY(HistoryFixture::settle([&] { return model.rowCount() == 1; }));
    // A persistent index follows its row only if the model announces inserts and removals; a reset
    // would invalidate it. Together with the spy it shows that the list is updated by touch id
    // instead of being rebuilt.
    const QPersistentModelIndex kept = model.index(0);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    const Interaction newer = f.log(*ada.id, Kind::meeting, QStringLiteral("Newer"), now.addDays(-2));
    QVERIFY(HistoryFixture::settle([&] { return model.rowCount() == 2; }));
    // Newest first; the row already shown keeps its index, moved down by one.
    QCOMPARE(model.entry(0).id(), *newer.id);
    QCOMPARE(model.entry(1).id(), *older.id);
    QCOMPARE(kept.row(), 1);
    QCOMPARE(model.data(model.index(0), HistoryModel::LabelRole).toString(), QStringLiteral("Met up"));
    QCOMPARE(model.data(model.index(0), HistoryModel::AgeRole).toString(), QStringLiteral("2d ago"));

    await(f.store->editNote(*older.id, QStringLiteral("Older, edited")));
    QVERIFY(
        HistoryFixture::settle([&] { return model.entry(1).entry.note == QStringLiteral("Older, edited"); }));
    await(f.store->deleteInteraction(*newer.id));
    QVERIFY(HistoryFixture::settle([&] { return model.rowCount() == 1; }));
    QCOMPARE(kept.row(), 0);
    QVERIFY(reset.isEmpty());
    QCOMPARE(model.rowOf(*older.id), 0);
    QCOMPARE(model.rowOf(*newer.id), -1);

    model.setContactId(bob.id);
    // There is no settling here: the rows of the new contact must be in place when setContactId
    // returns.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.entry(0).entry.note, QStringLiteral("Bob's"));
}

void TestHistoryEdits::editingTheNote()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    // The stored note has spaces around it: undo brings it back exactly.
    const Interaction touch = f.log(*ada.id, Kind::text, QStringLiteral("  as typed  "), Clock::now());
    HistoryEdits edits(f.store.get());
    edits.setRegisterUndo(f.registerUndo());
    // The text is trimmed before it is stored, so the line feeds and outer spaces go. True tells
    // the caller that the note was accepted, not that it has been written, which is why the test
    // settles next.
    QVERIFY(edits.editNote(touch, QStringLiteral("\n Moving to Porto \n")));
    QVERIFY(HistoryFixture::settle(
        [&] { return f.touch(*touch.id)->note == QStringLiteral("Moving to Porto"); }));
    QVERIFY(HistoryFixture::settle([&] { return f.undo.count() == 1; }));
    QCOMPARE(f.undo.undoText(), QStringLiteral("Edit Note"));
    // The second round repeats the steps so that a value lost or trimmed on the way, such as the
    // outer spaces of the first note, would show.
    for (int round = 0; round < 2; ++round) {
        f.undoStep();
        QVERIFY(HistoryFixture::settle(
            [&] { return f.touch(*touch.id)->note == QStringLiteral("  as typed  "); }));
        QCOMPARE(f.undo.redoText(), QStringLiteral("Edit Note"));
        f.redoStep();
        QVERIFY(HistoryFixture::settle(
            [&] { return f.touch(*touch.id)->note == QStringLiteral("Moving to Porto"); }));
    }
    // An entry never stored keeps the editor open and writes nothing.
    Interaction unsaved = touch;
    unsaved.id.reset();
    QVERIFY(!edits.editNote(unsaved, QStringLiteral("x")));
}

void TestHistoryEdits::sameNoteWritesNothing()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Interaction touch = f.log(*ada.id, Kind::text, QStringLiteral("Same"), Clock::now());
    HistoryEdits edits(f.store.get());
    edits.setRegisterUndo(f.registerUndo());
    QVERIFY(edits.editNote(touch, QStringLiteral("  Same\n")));
    // The right result is that nothing happens, so there is no change to settle on. Draining first
    // gives a write started by mistake the chance to finish and register its step before the count
    // is read.
    f.drain();
    QCOMPARE(f.undo.count(), 0);
}

void TestHistoryEdits::emptiedNote()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Interaction touch = f.log(*ada.id, Kind::text, QStringLiteral("Soon gone"), Clock::now());
    HistoryEdits edits(f.store.get());
    // A note of spaces is trimmed to nothing, which empties the note but leaves the touch in the
    // history. No registerUndo is set here, so editNote must also work without one.
    QVERIFY(edits.editNote(touch, QStringLiteral("   ")));
    QVERIFY(HistoryFixture::settle([&] { return f.touch(*touch.id)->note.isEmpty(); }));
    const HistoryEntry row = HistoryEntry::make(*f.touch(*touch.id), *f.store->network(), Clock::now());
    QCOMPARE(row.editTitle(), QStringLiteral("Add a Note"));
}

void TestHistoryEdits::notAReplyAndBack()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const QDateTime shared = Clock::now().addDays(-2);
    const Interaction touch = f.log(*ada.id, Kind::sharedLink, QStringLiteral("Shared: tides"), shared);
    f.setOutcome(*touch.id, Source::messages, shared.addSecs(3 * 3600));
    // This copy is taken before the toggle, both to tell toggleReplied what the row shows and to
    // compare with what undo restores. The whole value has to come back: its source and the date
    // three hours after the share.
    const ShareOutcome seen = *f.outcomeOf(*touch.id);

    HistoryEdits edits(f.store.get());
    edits.setRegisterUndo(f.registerUndo());
    edits.toggleReplied(touch, seen);
    // Turning a reply off stores a notReplied outcome instead of removing the entry.
    QVERIFY(HistoryFixture::settle([&] { return f.outcomeOf(*touch.id)->source == Source::notReplied; }));
    QVERIFY(HistoryFixture::settle([&] { return f.undo.count() == 1; }));
    QCOMPARE(f.undo.undoText(), QStringLiteral("Not a Reply"));
    const HistoryEntry row = HistoryEntry::make(*f.touch(*touch.id), *f.store->network(), Clock::now());
    QVERIFY(!row.replied);
    QCOMPARE(row.replyToggleTitle(), QStringLiteral("They Replied"));

    f.undoStep();
    // The reply seen in the chat history comes back as it was, date included.
    QVERIFY(HistoryFixture::settle([&] { return f.outcomeOf(*touch.id) == seen; }));
    QCOMPARE(f.undo.redoText(), QStringLiteral("Not a Reply"));
    f.redoStep();
    QVERIFY(HistoryFixture::settle([&] { return f.outcomeOf(*touch.id)->source == Source::notReplied; }));
}

void TestHistoryEdits::markAsReplied()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Interaction touch = f.log(*ada.id, Kind::sharedLink, QString(), Clock::now().addDays(-1));
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-30);
    // From here on Clock::now() gives this fixed instant, so the date of the mark can be compared
    // exactly. The touch was logged before that, dated by the clock then in force.
    FixedClock clock(at);
    HistoryEdits edits(f.store.get());
    edits.setRegisterUndo(f.registerUndo());
    // Passing nullopt means there is no outcome yet, so the toggle marks one. Undo then has to
    // remove it altogether rather than store notReplied.
    edits.toggleReplied(touch, std::nullopt);
    QVERIFY(HistoryFixture::settle([&] { return f.outcomeOf(*touch.id).has_value(); }));
    QCOMPARE(*f.outcomeOf(*touch.id), (ShareOutcome { *touch.id, Source::marked, at }));
    QVERIFY(HistoryFixture::settle([&] { return f.undo.count() == 1; }));
    QCOMPARE(f.undo.undoText(), QStringLiteral("Mark as Replied"));
    f.undoStep();
    QVERIFY(HistoryFixture::settle([&] { return !f.outcomeOf(*touch.id); }));
    // Redo marks it again at the time of the redo.
    clock.advanceSeconds(60);
    f.redoStep();
    QVERIFY(HistoryFixture::settle([&] { return f.outcomeOf(*touch.id).has_value(); }));
    QCOMPARE(f.outcomeOf(*touch.id)->date, at.addSecs(60));
}

void TestHistoryEdits::repliedToggleOnAGoneTouch()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Interaction touch = f.log(*ada.id, Kind::sharedLink, QString(), Clock::now());
    f.setOutcome(*touch.id, Source::messages, Clock::now());
    const ShareOutcome seen = *f.outcomeOf(*touch.id);
    // The outcome must disappear along with its touch, which leaves both local values outdated,
    // like those of a row clicked after its touch was deleted. The toggle must not write an
    // outcome for an id that has no touch.
    await(f.store->deleteInteraction(*touch.id));
    HistoryEdits edits(f.store.get());
    edits.toggleReplied(touch, seen);
    f.drain();
    QVERIFY(HistoryFixture::settle([&] { return !f.outcomeOf(*touch.id); }));
}

void TestHistoryEdits::deleteAndUndoAlternate_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("withOutcome");
    QTest::addColumn<QString>("name");
    QTest::newRow("an e-mail") << Kind::email << false << "Delete Email";
    QTest::newRow("a meeting") << Kind::meeting << false << "Delete Met up";
    QTest::newRow("a shared link and its reply") << Kind::sharedLink << true << "Delete Shared a link";
}

void TestHistoryEdits::deleteAndUndoAlternate()
{
    QFETCH(Kind, kind);
    QFETCH(bool, withOutcome);
    QFETCH(QString, name);
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Interaction touch = f.log(*ada.id, kind, QStringLiteral("Kept whole"), Clock::now().addDays(-6),
        QStringLiteral("https://example.com/x"), QStringLiteral("Shortcuts"));
    if (withOutcome)
        f.setOutcome(*touch.id, Source::marked, Clock::now().addDays(-5));
    // In the rows without a reply this is nullopt, and undo must then bring back none; comparing
    // the optionals covers both cases.
    const std::optional<ShareOutcome> outcome = f.outcomeOf(*touch.id);

    HistoryEdits edits(f.store.get());
    edits.setRegisterUndo(f.registerUndo());
    edits.deleteEntry(touch, outcome);
    QVERIFY(HistoryFixture::settle([&] { return !f.touch(*touch.id); }));
    QVERIFY(HistoryFixture::settle([&] { return f.undo.count() == 1; }));
    QCOMPARE(f.undo.undoText(), name);
    for (int round = 0; round < 2; ++round) {
        f.undoStep();
        // The whole touch is compared, id included. Undo must restore it under the same id rather
        // than log a new one, because the later steps look it up by that id and its outcome is
        // keyed by it.
        QVERIFY(HistoryFixture::settle([&] { return f.touch(*touch.id) == touch; }));
        // The outcome is read straight after the touch reappears, without settling, so both have
        // to come back in the same change.
        QCOMPARE(f.outcomeOf(*touch.id), outcome);
        QCOMPARE(f.undo.redoText(), name);
        f.redoStep();
        QVERIFY(HistoryFixture::settle([&] { return !f.touch(*touch.id); }));
        QCOMPARE(f.undo.undoText(), name);
    }
}

void TestHistoryEdits::failedWritesRegisterNothing()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Interaction touch = f.log(*ada.id, Kind::sharedLink, QStringLiteral("Note"), Clock::now());
    f.breakWrites();
    HistoryEdits edits(f.store.get());
    edits.setRegisterUndo(f.registerUndo());
    QSignalSpy failed(&edits, &HistoryEdits::failed);
    // The three changes are started without waiting in between, and each must report its own
    // failure. They can share one touch because the refused delete leaves it in place.
    edits.deleteEntry(touch, std::nullopt);
    edits.editNote(touch, QStringLiteral("Other"));
    edits.toggleReplied(touch, std::nullopt);
    QVERIFY(HistoryFixture::settle([&] { return failed.size() == 3; }));
    for (const QList<QVariant> &signal : failed)
        QCOMPARE(signal.first().toString(), QStringLiteral("The disk refused the change."));
    QCOMPARE(f.undo.count(), 0);
    QCOMPARE(f.touch(*touch.id), touch);
    QVERIFY(!f.outcomeOf(*touch.id));
}

void TestHistoryEdits::deleteLoggedTouchAlone()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Interaction touch = f.log(*ada.id, Kind::call, QString(), Clock::now());
    // Started and left alone, as the undo of a touch from an AI app does.
    deleteLoggedTouch(*f.store, *touch.id);
    QVERIFY(HistoryFixture::settle([&] { return !f.touch(*touch.id); }));

    // A failure reaches the caller as its sentence.
    const Interaction other = f.log(*ada.id, Kind::call, QString(), Clock::now());
    f.breakWrites();
    // The outer optional says whether the callback has run; the inner one carries the failure
    // sentence and is empty on success. Assigning an empty inner value still fills the outer one,
    // so an unexpected success would end the wait too and then fail the comparison.
    std::optional<std::optional<QString>> result;
    deleteLoggedTouch(
        *f.store, *other.id, nullptr, [&](const std::optional<QString> &failure) { result = failure; });
    QVERIFY(HistoryFixture::settle([&] { return result.has_value(); }));
    QCOMPARE(*result, std::optional<QString>(QStringLiteral("The disk refused the change.")));
    QVERIFY(f.touch(*other.id));
}

VELKA_TEST_GUILESS_MAIN(TestHistoryEdits)
} // namespace tst_historyedits
#include "tst_historyedits.moc"
