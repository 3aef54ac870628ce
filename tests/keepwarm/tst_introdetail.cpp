// The introduction's page on screen: it draws its model, keeps a question being edited across new
// boards, acts through Outreach, and shows the failure of a write instead of its success.

#include "../people/openinghandlers.h"
#include "../window/outreachtesting.h"
#include "history/views/handoffprompt.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/introaskrow.h"
#include "keepwarm/views/introdetail.h"
#include "keepwarm/views/keepwarmdetail.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/sendbar.h"
#include "people/views/detailnote.h"
#include "people/views/detailsection.h"
#include "people/views/textaction.h"
#include "platform/clock.h"
#include "support/testmain.h"
#include "ui/views/mononums.h"
#include "window/outreachsteps.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tst_introdetail {

// Drives a real introduction page for two stored people, Ann and Ben, and checks what it shows and
// what it writes. A test makes the page with page(), clicks a button, waits for the store with the
// QTRY checks, then calls redraw() to hand the page a fresh board. The idea and the board are
// rebuilt from the fixture whenever they are asked for, so they follow what was just saved. Time
// stands still in now until passTime() moves it. The clock, clipboard and handoff flag are
// process-wide, so init() and cleanup() set and reset them around the tests.
class TestIntroDetail : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void init();
    void cleanup();

    void drawsItsModelBeforeAnyoneIsAsked();
    void keepsAnEditedQuestionAcrossANewBoard();
    void askingOneSideSendsTheQuestionAsEdited();
    void theLeadingActionFollowsTheFlow();
    void onceBothSaidYesTheIntroductionGoesOrIsCopied();
    void withOnlyCopyTheAskWaitsThenTakesTheAnswers();
    void answersAndSettingAsideGoThroughOutreach();
    void failedWritesShowTheirSentenceAndNoSuccess_data();
    void failedWritesShowTheirSentenceAndNoSuccess();
    void openingAPersonMovesTheWindowOnly();
    void aGoneIntroductionClosesThePage();
    void thePaneMakesThisPageForAnIntroduction();
    void aLongTitleIsElided();

private:
    // Ann is side a and Ben side b, so index 0 in the page's rows and buttons is Ann and index 1
    // is Ben.
    IntroIdea idea() const;
    KeepWarmBoard board() const;
    IntroDetail *page();
    // The page drawn from the board as it is now.
    void redraw(IntroDetail *detail) { QVERIFY(detail->showBoard(board())); }
    // Lets a "Yes" that waits its second be pressed.
    void passTime(IntroDetail *detail);

    std::unique_ptr<OutreachFixture> f;
    // What the page itself copies lands here, while a question copied through Outreach lands in
    // the fixture's own clipboard; the tests check the two apart.
    std::shared_ptr<RecordingClipboard> pageClipboard;
    std::unique_ptr<QWidget> window;
    // The clock source set in init() reads this field whenever the time is asked for, so assigning
    // to it moves the time for the page as well.
    QDateTime now;
    qint64 ann = 0;
    qint64 ben = 0;
};

void TestIntroDetail::init()
{
    now = QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);
    Clock::setSource([this] { return now; });
    f = std::make_unique<OutreachFixture>();
    QVERIFY(f->loaded());
    Contact a = person(QStringLiteral("Ann"), QStringLiteral("Lee"));
    a.email = QStringLiteral("ann@example.com");
    a.phone = QStringLiteral("+1 555 010 2030");
    Contact b = person(QStringLiteral("Ben"), QStringLiteral("Roe"));
    b.email = QStringLiteral("ben@example.org");
    b.phone = QStringLiteral("+1 555 010 4050");
    ann = f->add(a);
    ben = f->add(b);
    // A function and not a finished board, so the fixture gets the contacts and pending lines as
    // they are when it asks.
    f->currentBoard = [this] { return board(); };
    pageClipboard = std::make_shared<RecordingClipboard>();
    Clipboard::setShared(pageClipboard);
    window = std::make_unique<QWidget>();
    window->resize(640, 900);
}

// The window goes first because the page inside it still points at the store and workspace of the
// fixture, which goes next.
void TestIntroDetail::cleanup()
{
    window.reset();
    f.reset();
    Clipboard::setShared(nullptr);
    // The flag sits in a shared object that outlives the fixture, so a test that fails while it is
    // on would otherwise hand it to the next one.
    Handoffs::shared().setHistoryJustConfirmed(false);
    Clock::resetSource();
}

IntroIdea TestIntroDetail::idea() const
{
    IntroIdea idea;
    idea.key = IntroIdea::makeKey(ann, ben);
    idea.a = std::make_shared<const Contact>(f->stored(ann));
    idea.b = std::make_shared<const Contact>(f->stored(ben));
    idea.score = 15;
    idea.reasons = { QStringLiteral("Both into pottery"), QStringLiteral("Both in Lansing") };
    idea.why = QStringLiteral("both into pottery");
    return idea;
}

// Takes the fixture's board, then puts this one introduction in place of its intros and the lines
// pending right now in waiting. A board made before a click therefore lacks the line that the
// click adds.
KeepWarmBoard TestIntroDetail::board() const
{
    KeepWarmBoard board = f->board();
    board.intros = IntroList { idea() };
    board.waiting = f->handoffs.pending();
    return board;
}

// Makes the page inside the window and shows it. The window is its parent and owns it, so the
// tests hold a bare pointer and must not delete it.
IntroDetail *TestIntroDetail::page()
{
    KeepWarmPageContext context;
    context.store = f->store.get();
    context.workspace = &f->workspace;
    // Outreach is built when the page acts, from the board of that moment, so it also sees marks
    // set after the page was made.
    context.outreach = [this] { return f->outreach(board()); };
    auto *detail = new IntroDetail(KeepWarmItem::intro(idea().key), context, window.get());
    auto *layout = window->layout() ? window->layout() : new QVBoxLayout(window.get());
    layout->addWidget(detail);
    // QVERIFY returns without a value, so it cannot be used in a function that returns a pointer;
    // qFatal ends the run instead.
    if (!detail->showBoard(board()))
        qFatal("the introduction is on the board");
    window->show();
    // The isVisible() checks in the tests hold only inside a window that is shown, so the page is
    // handed out after that.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("the window never showed");
    return detail;
}

// Moves the clock five seconds, past the second that a Yes waits, and has the page's prompts look
// at the time again. Call it after redraw(): a prompt that is not drawn yet is not found here.
void TestIntroDetail::passTime(IntroDetail *detail)
{
    now = now.addSecs(5);
    for (HandoffPrompt *prompt : detail->findChildren<HandoffPrompt *>())
        prompt->checkReady();
}

void TestIntroDetail::drawsItsModelBeforeAnyoneIsAsked()
{
    IntroDetail *detail = page();
    QCOMPARE(static_cast<ElidedLabel *>(detail->titleLabel())->fullText(), QStringLiteral("Ann & Ben"));
    QCOMPARE(detail->reasonsSection()->rowCount(), 2);
    QVERIFY(!detail->introPrompt());
    // Ann's send bar leads; Ben's shows without leading.
    IntroAskRow *a = detail->askRow(0);
    IntroAskRow *b = detail->askRow(1);
    QCOMPARE(a->nameLabel()->fullText(), QStringLiteral("Ann Lee"));
    QVERIFY(a->sendBar()->isVisible());
    QVERIFY(a->sendBar()->leads());
    QVERIFY(b->sendBar()->isVisible());
    QVERIFY(!b->sendBar()->leads());
    QVERIFY(!a->questionRow()->isVisible());
    QCOMPARE(a->question(), idea().askMessage(f->stored(ann)));
    // The introduction waits for both, dimmed, its button shown but off.
    QVERIFY(detail->notReadyNote()->isVisible());
    QCOMPARE(detail->primaryButton()->text(), QStringLiteral("Email the Intro"));
    QVERIFY(!detail->primaryButton()->isEnabled());
    QCOMPARE(detail->primaryButton()->toolTip(), QStringLiteral("Once both say yes"));
    QVERIFY(!Leads::leads(detail->primaryButton()));
    QVERIFY(!detail->copyButton()->isVisible());
    QCOMPARE(detail->subjectLabel()->text(), idea().introMessage().subject);
    // Laid out in the page's sections, each draft is as tall as its lines.
    for (MessageDraft *draft : { detail->introductionDraft(), a->draft(), b->draft() }) {
        // Heights settle once the layout has run in the event loop, so this is retried instead of
        // checked once.
        QTRY_VERIFY(draft->editor()->height() >= int(draft->editor()->document()->size().height()));
        QVERIFY(draft->height() > draft->editor()->height());
    }
    QCOMPARE(detail->openButton(0)->text(), QStringLiteral("Open Ann"));
    QCOMPARE(detail->openButton(1)->text(), QStringLiteral("Open Ben"));
}

// A redraw must not put the model's question back over text the user has typed. The other side
// changes between typing and redrawing, so the new board really differs from the old one.
void TestIntroDetail::keepsAnEditedQuestionAcrossANewBoard()
{
    IntroDetail *detail = page();
    MessageDraft *draft = detail->askRow(0)->draft();
    draft->editor()->setPlainText(QStringLiteral("Ann, want to meet Ben? He throws pots too."));
    QVERIFY(draft->isEdited());
    // Ben is asked elsewhere; the new board keeps Ann's edit.
    f->setMark(Outreach::askKey(idea().key, ben), IdeaMark::State::asked);
    redraw(detail);
    QCOMPARE(detail->askRow(0)->question(), QStringLiteral("Ann, want to meet Ben? He throws pots too."));
    // Ben's row did take the new board, so Ann's kept edit is not merely the result of a page that
    // ignored the redraw.
    QVERIFY(detail->askRow(1)->questionRow()->isVisible());
    QCOMPARE(detail->askRow(1)->questionLabel()->text(), QStringLiteral("What did Ben say?"));
    QCOMPARE(detail->askRow(1)->askedLabel()->text(), QStringLiteral("asked today"));
}

// Follows one ask from click to mark: the click opens a message and adds a pending line, the
// selection moves to that line, and Yes on the prompt then writes the asked mark together with an
// undo step.
void TestIntroDetail::askingOneSideSendsTheQuestionAsEdited()
{
    IntroDetail *detail = page();
    f->workspace.setKeepWarmSelection(KeepWarmItem::intro(idea().key));
    detail->askRow(1)->draft()->editor()->setPlainText(QStringLiteral("Ben, up for meeting Ann?"));
    QTest::mouseClick(detail->askRow(1)->sendBar()->primaryButton(), Qt::LeftButton);
    QCOMPARE(f->opener.opened.size(), 1);
    // The text is escaped inside the link, so it is decoded before the search; the closing
    // question mark is left out of the comparison.
    QVERIFY(QUrl::fromPercentEncoding(f->opener.opened.first().toEncoded())
                .contains(QStringLiteral("Ben, up for meeting Ann")));
    const auto line = f->handoffs.pendingAt(Handoffs::Place::introAsk(idea().key, ben));
    QVERIFY(line);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(line->id)));

    // Ben's ask now waits: his row shows the prompt and leads, although Ann comes first.
    redraw(detail);
    // A waiting ask outranks an unsent one; with nothing waiting, Ann's send bar would lead.
    QCOMPARE(detail->model().lead, IntroPageModel::Lead::sideB);
    QVERIFY(detail->askRow(1)->prompt());
    QVERIFY(detail->askRow(1)->prompt()->leads());
    QVERIFY(!detail->askRow(1)->sendBar()->isVisible());
    QVERIFY(!detail->askRow(0)->sendBar()->leads());

    // "Yes" on the prompt logs the ask.
    passTime(detail);
    QTest::mouseClick(detail->askRow(1)->prompt()->yesButton(), Qt::LeftButton);
    QTRY_COMPARE(f->state(Outreach::askKey(idea().key, ben)), std::optional(IdeaMark::State::asked));
    QTRY_COMPARE(f->undo.undoText(), QStringLiteral("Ask Ben About the Intro"));
    redraw(detail);
    QVERIFY(!detail->askRow(1)->prompt());
    QVERIFY(detail->askRow(1)->questionRow()->isVisible());
}

// runLeadingAction() returns false when nothing may be run, either because nothing leads or
// because the leading prompt is not ready. Both cases are met here on the way from Ann's send bar
// to the introduction's button.
void TestIntroDetail::theLeadingActionFollowsTheFlow()
{
    IntroDetail *detail = page();
    // Nobody asked: Ctrl+Return sends Ann's question by her first route.
    QVERIFY(detail->runLeadingAction());
    QCOMPARE(f->opener.opened.size(), 1);
    QVERIFY(f->handoffs.pendingAt(Handoffs::Place::introAsk(idea().key, ann)));
    redraw(detail);
    // Her prompt leads now; its "Yes" waits its second.
    QCOMPARE(detail->model().lead, IntroPageModel::Lead::sideA);
    QVERIFY(!detail->runLeadingAction());
    passTime(detail);
    QVERIFY(detail->runLeadingAction());
    QTRY_COMPARE(f->state(Outreach::askKey(idea().key, ann)), std::optional(IdeaMark::State::asked));

    // While the Messages history's confirmation shows, nothing leads.
    f->setMark(Outreach::askKey(idea().key, ann), IdeaMark::State::agreed);
    f->setMark(Outreach::askKey(idea().key, ben), IdeaMark::State::agreed);
    Handoffs::shared().setHistoryJustConfirmed(true);
    redraw(detail);
    QVERIFY(!Leads::leads(detail->primaryButton()));
    QVERIFY(!detail->runLeadingAction());
    Handoffs::shared().setHistoryJustConfirmed(false);
    // The page follows the flag going off.
    QTRY_VERIFY(Leads::leads(detail->primaryButton()));
    QCOMPARE(detail->primaryButton()->toolTip(),
        QStringLiteral("One email to both of them — you press Send") + Leads::hint());
}

void TestIntroDetail::onceBothSaidYesTheIntroductionGoesOrIsCopied()
{
    f->setMark(Outreach::askKey(idea().key, ann), IdeaMark::State::agreed);
    f->setMark(Outreach::askKey(idea().key, ben), IdeaMark::State::agreed);
    IntroDetail *detail = page();
    QVERIFY(!detail->notReadyNote()->isVisible());
    QVERIFY(detail->primaryButton()->isEnabled());
    QVERIFY(Leads::leads(detail->primaryButton()));
    QVERIFY(detail->askRow(0)->saidYesLabel()->isVisible());
    QVERIFY(!detail->askRow(0)->sendBar()->isVisible());
    QVERIFY(detail->copyButton()->isVisible());
    QCOMPARE(detail->copyButton()->toolTip(),
        QStringLiteral("Copy the introduction (")
            + QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C).toString(QKeySequence::NativeText) + u')');

    // "Copy" copies subject, a blank line and body, says so, and leaves nothing waiting.
    const IntroIdea::Message message = idea().introMessage();
    QTest::mouseClick(detail->copyButton(), Qt::LeftButton);
    // The page's own copy starts no handoff, unlike a copied question, which waits to be confirmed
    // like a sent one.
    QCOMPARE(pageClipboard->copied, QStringList { message.subject + QStringLiteral("\n\n") + message.body });
    QCOMPARE(f->workspace.keepWarmNotice(), std::optional(QStringLiteral("Copied.")));
    QVERIFY(f->handoffs.pending().isEmpty());

    // "Email the Intro" writes to both and waits for the user's word.
    QTest::mouseClick(detail->primaryButton(), Qt::LeftButton);
    QCOMPARE(f->opener.opened.size(), 1);
    QCOMPARE(f->opener.opened.first().scheme(), QStringLiteral("mailto"));
    // The line's place is the introduction itself and not the ask of one side, so it appears as
    // introPrompt() and not in a row.
    QVERIFY(f->handoffs.pendingAt(Handoffs::Place::keepWarm(KeepWarmItem::intro(idea().key))));
    redraw(detail);
    QVERIFY(detail->introPrompt());
    QCOMPARE(detail->model().lead, IntroPageModel::Lead::introPrompt);
    QVERIFY(!Leads::leads(detail->primaryButton()));
    // Losing the lead does not switch the button off; it can still be pressed while the line
    // waits.
    QVERIFY(detail->primaryButton()->isEnabled());

    // "Not Yet" drops the line.
    QTest::mouseClick(detail->introPrompt()->notYetButton(), Qt::LeftButton);
    QVERIFY(f->handoffs.pending().isEmpty());
    redraw(detail);
    QVERIFY(!detail->introPrompt());
}

// No app here sends a text or an e-mail: the copied question waits like a sent one ("Asked them?"),
// then the answers are offered, and once both said yes the introduction can be copied.
void TestIntroDetail::withOnlyCopyTheAskWaitsThenTakesTheAnswers()
{
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>());
    // The guard also runs when a failing check returns early, so the next test again finds
    // handlers for these four schemes.
    const auto restore = qScopeGuard([] {
        SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("sms"),
            QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("http") }));
    });
    IntroDetail *detail = page();
    f->workspace.setKeepWarmSelection(KeepWarmItem::intro(idea().key));
    // This pointer is used again after the redraws below, so showBoard() has to update the rows it
    // has and not replace them.
    IntroAskRow *row = detail->askRow(0);
    QVERIFY(!row->sendBar()->primaryButton()->isVisible());
    const QString question = row->question();
    QTest::mouseClick(row->sendBar()->copyButton(), Qt::LeftButton);
    // A question copied in place of sending goes through Outreach, hence the fixture's clipboard
    // and not pageClipboard.
    QCOMPARE(f->clipboard.copied, QStringList { question });
    QVERIFY(f->opener.opened.isEmpty());
    const auto line = f->handoffs.pendingAt(Handoffs::Place::introAsk(idea().key, ann));
    QVERIFY(line);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(line->id)));

    redraw(detail);
    QVERIFY(row->prompt());
    QVERIFY(row->prompt()->detailLabel()->text().startsWith(
        QStringLiteral("Copied, to paste where you talk to Ann.")));
    passTime(detail);
    QTest::mouseClick(row->prompt()->yesButton(), Qt::LeftButton);
    QTRY_COMPARE(f->state(Outreach::askKey(idea().key, ann)), std::optional(IdeaMark::State::asked));
    // Once the line is confirmed the selection must not stay on it; it goes back to the
    // introduction it came from.
    QTRY_COMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::intro(idea().key)));
    redraw(detail);
    QVERIFY(!row->prompt());
    QVERIFY(row->questionRow()->isVisible());
    QTest::mouseClick(row->yesButton(), Qt::LeftButton);
    QTRY_COMPARE(f->state(Outreach::askKey(idea().key, ann)), std::optional(IdeaMark::State::agreed));

    f->setMark(Outreach::askKey(idea().key, ben), IdeaMark::State::agreed);
    redraw(detail);
    QCOMPARE(detail->primaryButton()->text(), QStringLiteral("Copy the Intro"));
    QVERIFY(detail->primaryButton()->isEnabled());
}

// Covers two kinds of mark: an answer is stored under one person's ask key, setting aside under
// the introduction's own key. Either way the click has to leave the mark, an undo step and a
// notice.
void TestIntroDetail::answersAndSettingAsideGoThroughOutreach()
{
    f->setMark(Outreach::askKey(idea().key, ann), IdeaMark::State::asked);
    IntroDetail *detail = page();
    IntroAskRow *a = detail->askRow(0);
    QCOMPARE(a->yesButton()->toolTip(), QStringLiteral("Ann would like the intro"));
    QCOMPARE(a->yesButton()->accessibleName(), QStringLiteral("Yes, Ann would like the intro"));
    QTest::mouseClick(a->yesButton(), Qt::LeftButton);
    QTRY_COMPARE(f->state(Outreach::askKey(idea().key, ann)), std::optional(IdeaMark::State::agreed));
    QTRY_COMPARE(f->undo.undoText(), QStringLiteral("Ann Said Yes"));
    QCOMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Ann said yes.") + OutreachSteps::undoes()));
    redraw(detail);
    QVERIFY(a->saidYesLabel()->isVisible());
    QVERIFY(!a->questionRow()->isVisible());

    f->workspace.setKeepWarmSelection(KeepWarmItem::intro(idea().key));
    QCOMPARE(detail->dismissButton()->toolTip(),
        QStringLiteral("Won’t suggest these two again (")
            + QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)
            + QStringLiteral(" brings it back)"));
    QTest::mouseClick(detail->dismissButton(), Qt::LeftButton);
    QTRY_COMPARE(f->state(idea().key), std::optional(IdeaMark::State::dismissed));
    QTRY_COMPARE(f->undo.undoText(), QStringLiteral("Dismiss Intro"));
    QCOMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Won’t suggest that again.") + OutreachSteps::undoes()));
}

// The word in the column picks the button to press, and the row name is what a failing run prints.
// The confirm row starts with Ann not asked, the other three with Ann asked.
void TestIntroDetail::failedWritesShowTheirSentenceAndNoSuccess_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Yes") << "yes";
    QTest::newRow("No") << "no";
    QTest::newRow("Not a Fit") << "dismiss";
    QTest::newRow("confirming an ask") << "confirm";
}

// A refused write must leave the selection, the undo stack and the success notice untouched. The
// order inside is strict: marks, page and sending come first, then the store is told to refuse,
// then comes the click under test.
void TestIntroDetail::failedWritesShowTheirSentenceAndNoSuccess()
{
    QFETCH(QString, action);
    if (action != QStringLiteral("confirm"))
        f->setMark(Outreach::askKey(idea().key, ann), IdeaMark::State::asked);
    IntroDetail *detail = page();
    f->workspace.setKeepWarmSelection(KeepWarmItem::intro(idea().key));
    if (action == QStringLiteral("confirm")) {
        QTest::mouseClick(detail->askRow(0)->sendBar()->primaryButton(), Qt::LeftButton);
        // Sending moved the selection to the waiting line. It is put back so that the check at the
        // end expects the same selection for all four actions.
        f->workspace.setKeepWarmSelection(KeepWarmItem::intro(idea().key));
        redraw(detail);
        passTime(detail);
    }
    // Inserts and updates are both refused, because the mark may be new, as for a dismissal, or
    // replace one, as for Ann's answer.
    f->refuse(QStringLiteral("ideaMark"), QStringLiteral("INSERT"));
    f->refuse(QStringLiteral("ideaMark"), QStringLiteral("UPDATE"));
    QSignalSpy failures(&f->workspace, &Workspace::failureNoticeChanged);
    // The warning is expected: Qt Test swallows the matching message and fails the test if it is
    // not printed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("failed:.*The disk said no")));
    if (action == QStringLiteral("yes"))
        QTest::mouseClick(detail->askRow(0)->yesButton(), Qt::LeftButton);
    else if (action == QStringLiteral("no"))
        QTest::mouseClick(detail->askRow(0)->noButton(), Qt::LeftButton);
    else if (action == QStringLiteral("dismiss"))
        QTest::mouseClick(detail->dismissButton(), Qt::LeftButton);
    else
        QTest::mouseClick(detail->askRow(0)->prompt()->yesButton(), Qt::LeftButton);
    QTRY_COMPARE(failures.count(), 1);
    QVERIFY(f->workspace.failureNotice()->contains(QStringLiteral("The disk said no.")));
    // No success notice, nothing to undo, and the introduction still selected.
    QVERIFY(!f->workspace.keepWarmNotice());
    QCOMPARE(f->undo.count(), 0);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::intro(idea().key)));
    // No mark under the introduction's own key means it was not set aside, which both No and Not a
    // Fit would have done.
    QVERIFY(!f->state(idea().key));
    redraw(detail);
}

// Opening a person is navigation: the destination and the selected contact change, but nothing is
// written and the introduction stays selected in Keep Warm.
void TestIntroDetail::openingAPersonMovesTheWindowOnly()
{
    IntroDetail *detail = page();
    f->workspace.setKeepWarmSelection(KeepWarmItem::intro(idea().key));
    QTest::mouseClick(detail->openButton(1), Qt::LeftButton);
    QCOMPARE(f->workspace.destination(), std::optional(Destination::contacts()));
    QCOMPARE(f->workspace.selectedContactIds(), QSet<qint64> { ben });
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::intro(idea().key)));
    QCOMPARE(f->undo.count(), 0);
    QVERIFY(!f->workspace.keepWarmNotice());
}

// showBoard() returns false when the introduction is not on the board. page() and redraw() treat
// that as an error, so the test calls it directly.
void TestIntroDetail::aGoneIntroductionClosesThePage()
{
    IntroDetail *detail = page();
    KeepWarmBoard gone = board();
    gone.intros = IntroList {};
    QVERIFY(!detail->showBoard(gone));
}

void TestIntroDetail::aLongTitleIsElided()
{
    Contact a = f->stored(ann);
    a.firstName = QString(200, u'A');
    // The name goes through the store because idea() reads stored contacts, and the page is made
    // after the new name can be read back.
    await(f->store->saveContact(a));
    QTRY_COMPARE(f->stored(ann).firstName, a.firstName);
    IntroDetail *detail = page();
    auto *title = static_cast<ElidedLabel *>(detail->titleLabel());
    QTRY_VERIFY(title->isElided());
    QVERIFY(detail->dismissButton()->geometry().right() <= detail->width());
    QVERIFY(detail->askRow(0)->nameLabel()->isElided());
}

// Makes the page through KeepWarmDetail::makePage() and not its constructor, which ties this kind
// of item to this class. The context has no outreach, so the page is drawn here but not asked to
// act.
void TestIntroDetail::thePaneMakesThisPageForAnIntroduction()
{
    KeepWarmPageContext context;
    context.store = f->store.get();
    context.workspace = &f->workspace;
    // The parent is null, so this pointer owns the page.
    std::unique_ptr<KeepWarmPage> made(
        KeepWarmDetail::makePage(KeepWarmItem::intro(idea().key), context, nullptr));
    QVERIFY(qobject_cast<IntroDetail *>(made.get()));
    QVERIFY(made->showBoard(board()));
}

VELKA_TEST_WIDGETS_MAIN(TestIntroDetail)
} // namespace tst_introdetail
#include "tst_introdetail.moc"
