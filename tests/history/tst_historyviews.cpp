// The touch composer and the history list on screen (offscreen platform), over a real store:
// saving by the button and by Ctrl+Return, what a failed save leaves in the box, the places for
// the voice control, and the history rows' buttons, menu, editor and folding.

#include "historytesting.h"
#include "support/testmain.h"

#include "history/handoffs.h"
#include "history/historyedits.h"
#include "history/historymodel.h"
#include "history/logcomposer.h"
#include "history/views/historydelegate.h"
#include "history/views/historylistview.h"
#include "history/views/historypane.h"
#include "history/views/logcomposerview.h"
#include "history/views/newideanoticeview.h"
#include "history/views/voicecontrol.h"
#include "people/views/inlinenotice.h"
#include "people/views/noteeditor.h"
#include "people/views/textaction.h"
#include "platform/clock.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

namespace tst_historyviews {

// Tests of the touch composer and history list as real widgets, with QTest sending the keys,
// clicks and wheel turns. Most tests build their own HistoryFixture, show a HistoryPane over its
// store, act on the widgets and then look at both the screen and the store. Writes finish after
// the call that starts them, so results are awaited with HistoryFixture::settle or a QTRY macro,
// and a check that nothing was written calls f.drain() first.
class TestHistoryViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before each test function. A failed QVERIFY returns from its test at once,
    // so undoKeysInTheEmptiedNoteUndoTheLog could end before it resets the main stack, leaving a
    // pointer into a fixture that is gone; clearing it here keeps that from reaching the next
    // test.
    void init() { setMainUndoStack(nullptr); }
    void saveButtonAndShortcut();
    void failedSaveKeepsTheTypingOnScreen();
    void undoKeysInTheEmptiedNoteUndoTheLog();
    void requestedKindShowsInThePicker();
    void theWheelChangesOnlyAFocusedPicker();
    void voiceControlPlaces();
    void theSpeechModelBringsTheVoiceControl();
    void newIdeaNoticeButton();
    void emptyHistorySaysSo();
    void rowButtonsAndMenu();
    void editingOneRow();
    void longNotesFold();
};

// Logs one touch with the shortcut and a second with the button, using the number of stored
// touches to tell which action saved: it must be 1 after Ctrl+Return in the note, still 1 after
// Ctrl+Return in the kind picker, and 2 after the click.
void TestHistoryViews::saveButtonAndShortcut()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    HistoryPane pane(f.store.get(), nullptr);
    pane.resize(600, 500);
    pane.setContact(ada);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    LogComposerView *view = pane.composerView();
    QCOMPARE(view->saveHint()->text(), QStringLiteral("Notes feed matching, so the right finds reach Ada."));
    QCOMPARE(view->saveButton()->text(), QStringLiteral("Save to History"));
    QCOMPARE(view->noteEditor()->placeholderText(),
        QStringLiteral("What did you talk about? Plans, news, what they’re into…"));

    // Ctrl+Return in the note saves.
    view->noteEditor()->setFocus();
    // Keys go to the editor, yet the next check reads the composer, so it proves that typing in
    // the view reaches the object that does the saving.
    QTest::keyClicks(view->noteEditor(), QStringLiteral("Lunch by the river"));
    QCOMPARE(pane.composer()->note(), QStringLiteral("Lunch by the river"));
    QTest::keyClick(view->noteEditor(), Qt::Key_Return, Qt::ControlModifier);
    // The stored touch and the emptied box are awaited one after the other, because neither check
    // may assume that the other has already happened.
    QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).size() == 1; }));
    QTRY_VERIFY(view->noteEditor()->toPlainText().isEmpty());
    QCOMPARE(view->notice()->text(), QStringLiteral("Logged. Ctrl+Z undoes."));

    // Ctrl+Return elsewhere does not; the button does.
    QTest::keyClick(view->kindPicker(), Qt::Key_Return, Qt::ControlModifier);
    // Gives a save wrongly started by the picker time to reach the store. Without it the count
    // could still read 1 simply because the write had not landed.
    f.drain();
    QCOMPARE(f.historyOf(*ada.id).size(), 1);
    // The first save emptied the note and nothing has been typed since, so this click also shows
    // that a touch can be logged without any text.
    view->saveButton()->click();
    QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).size() == 2; }));
    // The new touches appear as rows, newest first.
    QTRY_COMPARE(pane.model()->rowCount(), 2);
    QVERIFY(pane.list()->emptyNote()->isHidden());
}

// The notice says Ctrl+Z undoes while the focus is still in the note the save emptied: the window's
// Undo takes the keys, not the empty field's own. Typing again gives the field its own undo back.
void TestHistoryViews::undoKeysInTheEmptiedNoteUndoTheLog()
{
    // Declared before the window so that it is destroyed after it: the pane uses the fixture's
    // store and both actions come from its undo stack.
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    // The main stack and the window's two actions are the same f.undo, so a key press that takes
    // the window's route shows up as a change in the stored history.
    setMainUndoStack(&f.undo);
    QWidget window;
    auto *pane = new HistoryPane(f.store.get(), nullptr, &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(pane);
    // The shortcuts belong to actions on the window, as in a main window's menu. An action's
    // shortcut works by default only while its window is active, which is why the test activates
    // the window and waits before pressing keys.
    QAction *undo = f.undo.createUndoAction(&window);
    undo->setShortcut(QKeySequence::Undo);
    window.addAction(undo);
    QAction *redo = f.undo.createRedoAction(&window);
    redo->setShortcut(QKeySequence::Redo);
    window.addAction(redo);
    window.resize(600, 500);
    pane->setContact(ada);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());

    NoteEditor *note = pane->composerView()->noteEditor();
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("Lunch by the river"));
    QTest::keyClick(note, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).size() == 1; }));
    QTRY_VERIFY(note->toPlainText().isEmpty());
    // The undo step is awaited separately from the stored touch; pressing Undo before it is on the
    // stack would have nothing to take back.
    QTRY_VERIFY(f.undo.canUndo());
    QVERIFY(note->hasFocus());

    // The key goes to the note while it has the focus. The history must become empty and the note
    // must stay empty: had the field used its own undo, the typed lunch text would have come back
    // and the touch would have stayed.
    QTest::keySequence(note, QKeySequence::Undo);
    QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).isEmpty(); }));
    QVERIFY(note->hasFocus());
    QVERIFY(note->toPlainText().isEmpty());
    QTest::keySequence(note, QKeySequence::Redo);
    QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).size() == 1; }));

    // With its own typing to take back, the field undoes that first.
    QTest::keyClicks(note, QStringLiteral("Also"));
    // Now the field has an edit of its own, so the same key must remove "Also" and go no further.
    // The drain and the count of 1 afterwards show that the logged touch was left alone.
    QTest::keySequence(note, QKeySequence::Undo);
    QVERIFY(note->toPlainText().isEmpty());
    f.drain();
    QCOMPARE(f.historyOf(*ada.id).size(), 1);
    // The stack is a member of the fixture, which is destroyed when this function returns, so the
    // global pointer must be dropped first.
    setMainUndoStack(nullptr);
}

// Writes are broken only after the person is stored and before the click, so the save itself is
// what fails. The text must remain in the editor on screen, with the reason shown beside it as a
// warning.
void TestHistoryViews::failedSaveKeepsTheTypingOnScreen()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    HistoryPane pane(f.store.get(), nullptr);
    pane.setContact(ada);
    pane.show();
    f.breakWrites();
    pane.composerView()->noteEditor()->setPlainText(QStringLiteral("Do not lose me"));
    pane.composerView()->saveButton()->click();
    // A refused write adds no row to wait for, so the end of the saving state is the signal that
    // the attempt is over.
    QVERIFY(HistoryFixture::settle([&] { return !pane.composer()->isSaving(); }));
    QTRY_COMPARE(pane.composerView()->notice()->text(), QStringLiteral("The disk refused the change."));
    QVERIFY(pane.composerView()->notice()->isWarning());
    QCOMPARE(pane.composerView()->noteEditor()->toPlainText(), QStringLiteral("Do not lose me"));
}

// The picker offers five kinds and intro is not among them, yet a request for intro must show as
// the current text. Picking an ordinary kind afterwards must bring the list back to five entries.
void TestHistoryViews::requestedKindShowsInThePicker()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    HistoryPane pane(f.store.get(), nullptr);
    pane.setContact(ada);
    QComboBox *picker = pane.composerView()->kindPicker();
    QCOMPARE(picker->count(), 5);
    QCOMPARE(picker->itemText(0), QStringLiteral("Call"));
    QCOMPARE(picker->itemText(1), QStringLiteral("Met up"));
    // The request names this pane's own person; LogComposer turns down a request for someone else,
    // and then the picker would not change.
    QVERIFY(pane.takeRequest(LogComposer::Request { *ada.id, Interaction::Kind::intro }));
    QCOMPARE(picker->currentText(), QStringLiteral("Intro"));
    // Choosing an offered kind again leaves the five.
    picker->setCurrentIndex(2);
    // QComboBox emits activated only when a user chooses an entry, not for setCurrentIndex, so the
    // test emits it to play the user's part. Index 2 must still mean Text although Intro was
    // showing a moment ago.
    Q_EMIT picker->activated(2);
    QCOMPARE(pane.composer()->kind(), Interaction::Kind::text);
    QCOMPARE(picker->count(), 5);
    QCOMPARE(picker->currentText(), QStringLiteral("Text"));
}

void TestHistoryViews::theWheelChangesOnlyAFocusedPicker()
{
    // Scrolling a person's page past the composer leaves its day and kind alone: the wheel reaches
    // them only once they have the focus, and is otherwise left for the page to scroll.
    HistoryFixture f;
    HistoryPane pane(f.store.get(), nullptr);
    pane.setContact(f.add(QStringLiteral("Ada")));
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QDateEdit *day = pane.composerView()->dayPicker();
    QComboBox *kind = pane.composerView()->kindPicker();
    const QDate today = day->date();
    const int firstKind = kind->currentIndex();
    // Sends one downward wheel notch (an angle delta of -120) to the middle of a field and returns
    // whether it was accepted. A wheel event that is not accepted is what a scrolling page around
    // the field can act on, so false is the wanted answer for a field without the focus.
    const auto turn = [](QWidget *field) {
        const QPoint inside = field->rect().center();
        QWheelEvent wheel(QPointF(inside), QPointF(field->mapToGlobal(inside)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &wheel);
        return wheel.isAccepted();
    };
    // Puts the focus in the note so that neither picker holds it when the first two notches
    // arrive; otherwise a changed day or kind would prove nothing.
    pane.composerView()->noteEditor()->setFocus();
    QTRY_VERIFY(pane.composerView()->noteEditor()->hasFocus());
    QVERIFY(!turn(day));
    QVERIFY(!turn(kind));
    QCOMPARE(day->date(), today);
    QCOMPARE(kind->currentIndex(), firstKind);
    // Qt's spin boxes start with Qt::WheelFocus, which would let a notch focus the field and the
    // following ones change it. Qt::StrongFocus keeps tabbing and clicking but leaves out the
    // wheel.
    QCOMPARE(day->focusPolicy(), Qt::StrongFocus); // the wheel does not give the focus either

    day->setFocus();
    QTRY_VERIFY(day->hasFocus());
    // The notch turns downward, toward an earlier date, because the composer does not take days
    // after today. The check asks only for a different date, since the part of the date that a
    // notch moves depends on the field's current section.
    turn(day);
    QVERIFY(day->date() != today);
}

// Uses a plain button and label in place of real voice widgets, so the layout is tested without a
// speech model or a microphone.
void TestHistoryViews::voiceControlPlaces()
{
    HistoryFixture f;
    HistoryPane pane(f.store.get(), nullptr);
    pane.setContact(f.add(QStringLiteral("Ada")));
    auto *control = new QPushButton(QStringLiteral("Record a Note"));
    auto *failure = new QLabel(QStringLiteral("The microphone is busy."));
    // Both widgets are created without a parent. The ancestor checks below show that the view has
    // taken them into its widget tree, which also means that they are destroyed with it.
    pane.composerView()->setVoiceControl(control, failure);
    pane.show();
    QVERIFY(pane.composerView()->isAncestorOf(control));
    QVERIFY(pane.composerView()->isAncestorOf(failure));
    // The control ends the header row, after the day; the failure row sits under the note.
    QVERIFY(
        control->mapTo(&pane, QPoint()).x() > pane.composerView()->dayPicker()->mapTo(&pane, QPoint()).x());
    // Both positions are mapped to the pane before they are compared, because each widget's own
    // coordinates are relative to a different parent.
    QVERIFY(
        failure->mapTo(&pane, QPoint()).y() > pane.composerView()->noteEditor()->mapTo(&pane, QPoint()).y());
    // The transcript is added to what is already written, with one space between: "Lunch." and
    // "They are moving." become "Lunch. They are moving."
    pane.composerView()->noteEditor()->setPlainText(QStringLiteral("Lunch."));
    pane.composerView()->insertTranscript(QStringLiteral("They are moving."));
    QCOMPARE(pane.composerView()->noteEditor()->toPlainText(), QStringLiteral("Lunch. They are moving."));
}

// Here the pane itself creates the VoiceControl, unlike in voiceControlPlaces, and it must do so
// exactly when VoiceControl::isAvailable() says that it can.
void TestHistoryViews::theSpeechModelBringsTheVoiceControl()
{
    HistoryFixture f;
    HistoryPane pane(f.store.get(), nullptr);
    pane.setContact(f.add(QStringLiteral("Ada")));
    auto *control = pane.findChild<VoiceControl *>();
    // setup.sh installs the model, so the control is there wherever the tests run.
    QCOMPARE(bool(control), VoiceControl::isAvailable());
    // By now a missing control has been matched against isAvailable(), so the skip covers a
    // computer without the model and cannot hide a control that should have been there.
    if (!control)
        QSKIP("No speech model on this computer.");
    QVERIFY(pane.composerView()->isAncestorOf(control));
    // Signals are public members in Qt, so the test can emit this one for the control. That checks
    // the path from a finished transcript to the note without any recording.
    Q_EMIT control->transcribed(QStringLiteral("They are moving."));
    QCOMPARE(pane.composerView()->noteEditor()->toPlainText(), QStringLiteral("They are moving."));
}

// Walks one view through three states: an idea with somewhere to go, which has the button; an idea
// without, which shows its text only; and no notice, which hides the whole view. The key's prefix
// makes the difference between the first two.
void TestHistoryViews::newIdeaNoticeButton()
{
    NewIdeaNoticeView view;
    view.setNotice(
        NewIdeaNotice::of({ { QStringLiteral("intro:1:2"), QStringLiteral("Ada could meet Bo") } }));
    QVERIFY(!view.isHidden());
    QCOMPARE(view.text(), QStringLiteral("New idea: Ada could meet Bo."));
    QVERIFY(!view.showButton()->isHidden());
    QSignalSpy show(&view, &NewIdeaNoticeView::showRequested);
    view.showButton()->click();
    QCOMPARE(show.size(), 1);
    // The signal carries its target as its first argument, and the key must arrive whole, since it
    // identifies which introduction to show.
    QCOMPARE(show.first().first().value<Store::BoardTarget>().introKey, QStringLiteral("intro:1:2"));
    view.setNotice(
        NewIdeaNotice::of({ { QStringLiteral("followup:3"), QStringLiteral("Ask about the move") } }));
    QVERIFY(view.showButton()->isHidden());
    view.setNotice(std::nullopt);
    QVERIFY(view.isHidden());
}

// The empty note and the list take turns: with no touches the note shows and the list is hidden.
// saveButtonAndShortcut checks the other direction, where the note goes once rows exist.
void TestHistoryViews::emptyHistorySaysSo()
{
    HistoryFixture f;
    HistoryPane pane(f.store.get(), nullptr);
    pane.setContact(f.add(QStringLiteral("Ada")));
    pane.show();
    QTRY_VERIFY(!pane.list()->emptyNote()->isHidden());
    QCOMPARE(pane.list()->emptyNote()->text(), QStringLiteral("Nothing logged yet."));
    QVERIFY(pane.list()->list()->isHidden());
}

// Compares two rows that differ in kind and in having a note: a shared link with a note, and a
// day-old call without one. Menus are read by title, while the buttons and the link are painted by
// the delegate and so have to be found by position.
void TestHistoryViews::rowButtonsAndMenu()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Interaction call = f.log(*ada.id, Interaction::Kind::call, QString(), Clock::now().addDays(-1));
    const Interaction shared = f.log(*ada.id, Interaction::Kind::sharedLink, QStringLiteral("Shared: tides"),
        Clock::now(), QStringLiteral("https://example.com/tides"));
    HistoryPane pane(f.store.get(), nullptr);
    pane.resize(640, 600);
    pane.setContact(ada);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QTRY_COMPARE(pane.model()->rowCount(), 2);
    QListView *list = pane.list()->list();
    QTRY_VERIFY(list->height() > 0);

    // The menu is made with a null parent, so no widget would delete it; the unique_ptr does. A
    // separator has no text of its own and is written as a dash to keep its place in the list.
    const auto titles = [&](qint64 id) {
        std::unique_ptr<QMenu> menu(pane.list()->menuFor(id, nullptr));
        QStringList out;
        for (QAction *action : menu->actions())
            out << (action->isSeparator() ? QStringLiteral("—") : action->text());
        return out;
    };
    QCOMPARE(titles(*shared.id), (QStringList { "They Replied", "—", "Edit Note", "Delete Entry" }));
    QCOMPARE(titles(*call.id), (QStringList { "Add a Note", "Delete Entry" }));

    // Hovering the shared link shows its buttons; clicking "They Replied" marks it.
    const QModelIndex first = pane.model()->index(pane.model()->rowOf(*shared.id));
    const QRect rect = list->visualRect(first);
    // The row's buttons appear on hover, so the mouse must be over the row, and the move handled,
    // before the delegate is asked where they are.
    QTest::mouseMove(list->viewport(), rect.center());
    QApplication::processEvents();
    const HistoryDelegate *delegate = pane.list()->delegate();
    QPoint toggle;
    for (int x = rect.left(); x < rect.right() && toggle.isNull(); ++x) {
        const QPoint point(x, rect.top() + 9 + 5);
        if (delegate->partAt(first, rect, point) == HistoryDelegate::Part::replyToggle)
            toggle = point;
    }
    QVERIFY(!toggle.isNull());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, toggle);
    QVERIFY(HistoryFixture::settle([&] { return f.outcomeOf(*shared.id).has_value(); }));
    QCOMPARE(f.outcomeOf(*shared.id)->source, ShareOutcome::Source::marked);

    // Its link opens through the window.
    QSignalSpy opened(&pane, &HistoryPane::linkOpened);
    // The index and rectangle are fetched again because marking the reply changed the entry. A
    // QModelIndex is not meant to be kept across model changes, and the row may have a different
    // height now.
    const QModelIndex again = pane.model()->index(pane.model()->rowOf(*shared.id));
    const QRect now = list->visualRect(again);
    QPoint link;
    // This search goes down the row, 4 pixels in from its left edge, because the link has a line
    // of its own at a height that depends on what stands above it.
    for (int y = now.top(); y < now.bottom() && link.isNull(); ++y) {
        if (delegate->partAt(again, now, QPoint(now.left() + 4, y)) == HistoryDelegate::Part::link)
            link = QPoint(now.left() + 4, y);
    }
    QVERIFY(!link.isNull());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, link);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toUrl(), QUrl(QStringLiteral("https://example.com/tides")));

    // The call's row has no reply toggle anywhere.
    const QModelIndex callRow = pane.model()->index(pane.model()->rowOf(*call.id));
    const QRect callRect = list->visualRect(callRow);
    // The call's row is hovered first, as the shared one was, so a missing toggle cannot be put
    // down to a row that was not hovered. The scan then uses the same line, 14 pixels below the
    // top.
    QTest::mouseMove(list->viewport(), callRect.center());
    QApplication::processEvents();
    for (int x = callRect.left(); x < callRect.right(); ++x)
        QVERIFY(delegate->partAt(callRow, callRect, QPoint(x, callRect.top() + 14))
            != HistoryDelegate::Part::replyToggle);
}

// Edits the same row twice, first cancelled with Escape and then saved with Ctrl+Return, and reads
// the stored note after each.
void TestHistoryViews::editingOneRow()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Interaction call
        = f.log(*ada.id, Interaction::Kind::call, QStringLiteral("Old note"), Clock::now());
    HistoryPane pane(f.store.get(), nullptr);
    pane.resize(640, 600);
    pane.setContact(ada);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QTRY_COMPARE(pane.model()->rowCount(), 1);
    const int before = pane.list()->list()->height();

    pane.list()->beginEditing(*call.id);
    QCOMPARE(pane.list()->editingId(), std::optional<qint64>(*call.id));
    // This pointer is used again for the second edit, so the list has to keep one editor and
    // refill it, not create a new one per edit.
    NoteEditor *editor = pane.list()->editor();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Old note"));
    QTRY_VERIFY(editor->isVisible());
    // The row makes room for the editor.
    QVERIFY(pane.list()->list()->height() > before);

    // Escape cancels without writing; the next edit starts from the stored note.
    editor->setPlainText(QStringLiteral("Thrown away"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!pane.list()->editingId());
    // Lets a write that Escape should not have started come through, so that finding the old note
    // really means that nothing was saved.
    f.drain();
    QCOMPARE(f.touch(*call.id)->note, QStringLiteral("Old note"));

    pane.list()->beginEditing(*call.id);
    // The spaces and the line break around the text must not be stored: "  New note \n" becomes
    // "New note". The editor closes at once, while the stored note is awaited.
    editor->setPlainText(QStringLiteral("  New note \n"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!pane.list()->editingId());
    QVERIFY(HistoryFixture::settle([&] { return f.touch(*call.id)->note == QStringLiteral("New note"); }));
}

// Seven short lines are more than a folded row shows. The list's height follows its rows, so
// unfolding must make it taller and folding again must bring back exactly the first height.
void TestHistoryViews::longNotesFold()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Interaction call = f.log(*ada.id, Interaction::Kind::call,
        QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven"), Clock::now());
    HistoryPane pane(f.store.get(), nullptr);
    pane.resize(640, 600);
    pane.setContact(ada);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QTRY_COMPARE(pane.model()->rowCount(), 1);
    // Waits for a real height before measuring; a zero taken before layout would make the
    // comparison with the unfolded list meaningless.
    QTRY_VERIFY(pane.list()->list()->height() > 0);
    const int folded = pane.list()->list()->height();
    pane.list()->toggleExpanded(*call.id);
    QVERIFY(pane.list()->isExpanded(*call.id));
    QVERIFY(pane.list()->list()->height() > folded);
    pane.list()->toggleExpanded(*call.id);
    QCOMPARE(pane.list()->list()->height(), folded);
}

VELKA_TEST_WIDGETS_MAIN(TestHistoryViews)
} // namespace tst_historyviews
#include "tst_historyviews.moc"
