/*
 * Checks the right-hand pane of Keep Warm by driving it through the shared workspace and reading
 * back what it shows. A test sets the selection, the warm state or a notice on the workspace. The
 * pane answers by making a page, showing a placeholder or the celebration card, or clearing the
 * notice itself. Some tests swap the real pages for a probe that counts calls; others use the real
 * cold page to compare its draft with the row's menu. Time comes from timers moved by hand, while
 * board changes arrive later through the event loop and must be waited for.
 */
#include "keepwarm/views/keepwarmdetail.h"
#include "support/testmain.h"

#include "../people/openinghandlers.h"
#include "history/views/handoffprompt.h"
#include "keepwarm/views/colddetail.h"
#include "keepwarm/views/everyonecovered.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/nothingselected.h"
#include "keepwarmpagetesting.h"
#include "share/coveredbeat.h"
#include "window/keepwarmmenu.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTextEdit>

namespace tst_keepwarmdetail {

using namespace std::chrono_literals;

namespace {

// A page that records what the pane asked of it, with a leading button.
class ProbePage : public KeepWarmPage
{
    Q_OBJECT

public:
    // The button is a child of the page, so a page dropped by the pane takes it along.
    ProbePage(const KeepWarmItem &item, const KeepWarmPageContext &context, QWidget *parent)
        : KeepWarmPage(item, context, parent)
        , button(new QPushButton(QStringLiteral("Send"), this))
    {
        // Marking the button as leading is what lets the pane find it for Ctrl+Return; tests take
        // the mark off again to check that the key then does nothing.
        Leads::apply(button, true);
        connect(button, &QPushButton::clicked, this, [this] { ++pressed; });
    }

    // The return value tells the pane whether the entry is still on the board. Answering false
    // makes the pane show nothing while the selection stays.
    bool showBoard(const KeepWarmBoard &) override
    {
        ++boards;
        return onBoard;
    }

    QPushButton *button;
    int boards = 0;
    int pressed = 0;
    // Set by the page maker before the page is handed to the pane, so the first board shown
    // already gets the right answer.
    bool onBoard = true;
};

// A pane in a window of its own over a fresh fixture. The fixture is declared before the window,
// so the window and the pane in it are destroyed first, while the workspace, store and source they
// point to still exist. The page maker captures this object's address, so a Pane has to stay where
// it was built.
struct Pane
{
    KeepWarmPageFixture f;
    QWidget window;
    KeepWarmDetail *pane = nullptr;
    // Pages in the order they were made. The pointers are weak because the pane decides how long a
    // page lives; the list's size still counts pages that are gone.
    QList<QPointer<ProbePage>> made;
    // Entries whose pages say they are no longer on the board.
    QList<KeepWarmItem> gone;

    // Pass false to keep the pane's own page maker, for tests that need the real pages or a kind
    // that has none. With probes, every kind of entry gets a page.
    explicit Pane(bool probes = true)
    {
        pane = new KeepWarmDetail(&f.workspace, &f.store(), &f.source, &window);
        // Handed over as a function, so the pane asks the fixture for its outreach when it needs
        // it.
        pane->setOutreach([this] { return f.outreach(); });
        if (probes) {
            pane->setPageMaker(
                [this](const KeepWarmItem &item, const KeepWarmPageContext &context, QWidget *parent) {
                    auto *page = new ProbePage(item, context, parent);
                    page->onBoard = !gone.contains(item);
                    made.append(page);
                    return page;
                });
        }
        window.resize(700, 500);
        pane->resize(700, 500);
    }

    // Shortcuts fire only in the active window and notices count down only there, so tests of
    // either call this before they press keys or move the time.
    void showActive()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Goes through the workspace, as a click in the list would, then lets queued events run so the
    // pane has caught up before the test looks at it.
    void select(const std::optional<KeepWarmItem> &item)
    {
        f.workspace.setKeepWarmSelection(item);
        QCoreApplication::processEvents();
    }

    // Moves the hand-driven time on in small steps, so delays set on the way fall due too.
    void runFor(std::chrono::milliseconds span)
    {
        // Each step is 20 ms, so 2 s takes 100 steps. A span that is no multiple is rounded up: 50
        // ms runs three steps and moves the time on by 60 ms.
        for (auto step = 0ms; step < span; step += 20ms)
            f.timers.advance(20ms);
    }

    // Null when no page shows, and also when the page is a real one and not a probe.
    ProbePage *probe() const { return qobject_cast<ProbePage *>(pane->page()); }
};

} // namespace

// Qt Test runs each private slot as a test of its own, in the order declared. Each test builds its
// own Pane, so selection, notices and time never carry over from one to the next.
class TestKeepWarmDetail : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void nothingSelectedShowsThePlaceholder();
    void everyoneWarmShowsTheCardAndPlaysThePulse();
    void aPageLastsWhileItsEntryStaysSelected();
    void theRowMenuCopiesTheLineThePageShows();
    void anEditedLineStaysForThePerson();
    void anEntryOffTheBoardShowsAnEmptyPaneAndKeepsTheSelection();
    void aKindWithoutAPageShowsAnEmptyPane();
    void ctrlReturnRunsTheLeadingActionOfThePageShowing();
    void ctrlReturnReachesALeadingPromptThatBoundTheKeyItself();
    void aNoticeClearsAfterFourSecondsInFront();
    void aNoticeWaitsWhileTheWindowIsInTheBackground();
    void aNewNoticeGetsItsOwnFourSeconds();
    void theSameNoticeAgainDoesNotStartOver();
    void aNoticeMovesNothingUnderThePointer();
};

void TestKeepWarmDetail::nothingSelectedShowsThePlaceholder()
{
    Pane p;
    QCOMPARE(p.pane->showing(), KeepWarmDetail::Showing::nothingSelected);
    QCOMPARE(p.pane->placeholder()->title(), QStringLiteral("Nothing Selected"));
    QCOMPARE(p.pane->placeholder()->symbol(), QStringLiteral("flame"));
    QCOMPARE(p.pane->placeholder()->description(),
        QStringLiteral("Pick someone to see why now and the message to send."));
    QVERIFY(!p.pane->showsNotice());
    QVERIFY(!p.pane->runLeadingAction());
}

void TestKeepWarmDetail::everyoneWarmShowsTheCardAndPlaysThePulse()
{
    Pane p;
    // The beat has to be put on the hand-driven timers before a pulse starts, or runFor could not
    // bring it to its end.
    p.pane->celebration()->beat()->setLater(p.f.timers.later());
    p.f.workspace.setWarmCleared(true);
    QCoreApplication::processEvents();
    QCOMPARE(p.pane->showing(), KeepWarmDetail::Showing::everyoneWarm);
    QCOMPARE(p.pane->celebration()->title(), QStringLiteral("Everyone’s warm."));
    QCOMPARE(p.pane->celebration()->detail(),
        QStringLiteral("Nobody’s past their stay-in-touch target. Nice work."));
    QVERIFY(p.pane->celebration()->maximumWidth() <= 420);

    // No events are processed between raising the pulse and the check, so the beat must start
    // within this call.
    p.f.workspace.setWarmPulse(true);
    QVERIFY(p.pane->celebration()->beat()->isBeating());
    QVERIFY(p.f.workspace.warmPulse());
    p.runFor(2s);
    QVERIFY(!p.pane->celebration()->beat()->isBeating());
    // The test never lowers the pulse; it has to be cleared as the beat ends, or the card would
    // play it again the next time it is shown.
    QVERIFY(!p.f.workspace.warmPulse());

    // A pulse raised while a page shows waits for the card to come on screen.
    p.select(KeepWarmItem::cold(1));
    p.f.workspace.setWarmPulse(true);
    QVERIFY(!p.pane->celebration()->beat()->isBeating());
    // The cleared state set at the start still holds, so dropping the selection brings the card
    // back, and the waiting pulse starts with it.
    p.select(std::nullopt);
    QVERIFY(p.pane->celebration()->beat()->isBeating());
    p.runFor(2s);
    QVERIFY(!p.f.workspace.warmPulse());
}

void TestKeepWarmDetail::aPageLastsWhileItsEntryStaysSelected()
{
    Pane p;
    // No person with this number exists in the store. The probe takes whatever entry it is given,
    // so the board's content does not matter here.
    p.select(KeepWarmItem::cold(1));
    QCOMPARE(p.pane->showing(), KeepWarmDetail::Showing::page);
    QPointer<ProbePage> first = p.probe();
    QVERIFY(first);
    QCOMPARE(first->item(), KeepWarmItem::cold(1));
    QCOMPARE(first->boards, 1);

    // A new board (someone added) goes to the same page.
    p.f.addPerson(QStringLiteral("Ana"), 30, 3);
    QVERIFY(KeepWarmPageFixture::settle([&] { return first->boards >= 2; }));
    QCOMPARE(p.probe(), first.data());
    QCOMPARE(p.made.size(), 1);

    // Another entry gets a page of its own; the first one goes.
    p.select(KeepWarmItem::cold(2));
    QVERIFY(p.probe() != first.data());
    QCOMPARE(p.probe()->item(), KeepWarmItem::cold(2));
    // The old page may be deleted a little after the new one is shown, so its end is waited for.
    QVERIFY(KeepWarmPageFixture::settle([&] { return first.isNull(); }));
    // The same key of another kind is another entry.
    p.select(KeepWarmItem::healthy(2));
    // One page each for cold 1, cold 2 and healthy 2; the board change in between made none.
    QCOMPARE(p.made.size(), 3);
}

namespace {

// The line "Copy Message" of the row's menu hands on, and the one its first route sends.
QString menuCopies(KeepWarmPageFixture &f, const KeepWarmItem &item)
{
    // Built anew on each call, so the answer reflects the line as it stands now and not as it was
    // when some earlier menu was made.
    const std::optional<KeepWarmMenu> menu = KeepWarmMenu::make(item, f.outreach(), std::nullopt);
    // The bracketed texts are no possible draft, so a failed comparison shows at once which part
    // was absent.
    if (!menu)
        return QStringLiteral("(no menu)");
    for (const KeepWarmMenu::Entry &entry : menu->entries) {
        if (entry.action == KeepWarmMenu::Action::copyMessage)
            return entry.message;
    }
    return QStringLiteral("(no copy)");
}

// Looks only at the first check-in entry, the counterpart of the copy entry above, so that sending
// and copying can be held to the same line.
QString menuSends(KeepWarmPageFixture &f, const KeepWarmItem &item)
{
    const std::optional<KeepWarmMenu> menu = KeepWarmMenu::make(item, f.outreach(), std::nullopt);
    for (const KeepWarmMenu::Entry &entry : menu->entries) {
        if (entry.action == KeepWarmMenu::Action::checkIn)
            return entry.message;
    }
    return QStringLiteral("(no send)");
}

} // namespace

// Reword twice, or edit the line: the row's menu copies and sends what the page shows.
void TestKeepWarmDetail::theRowMenuCopiesTheLineThePageShows()
{
    Pane p(false);
    const Contact ana = p.f.addPerson(QStringLiteral("Ana"), 30, 5, QStringLiteral("ana@example.com"));
    const KeepWarmItem item = KeepWarmItem::cold(*ana.id);
    // The person reaches the board only after the store's change has been worked through; a menu
    // or page made earlier could not count on her entry.
    QVERIFY(KeepWarmPageFixture::settle([&] { return p.f.source.board().cold.indexOfPerson(*ana.id) >= 0; }));
    const QString first = menuCopies(p.f, item);
    p.select(item);
    auto *page = qobject_cast<ColdDetail *>(p.pane->page());
    QVERIFY(page);
    QCOMPARE(page->draft()->text(), first);

    // Two rewords must end on a line other than the first, so a wording that merely flips between
    // two texts would fail.
    page->sendBar()->rewordButton()->click();
    page->sendBar()->rewordButton()->click();
    const QString reworded = page->draft()->text();
    QVERIFY(reworded != first);
    QCOMPARE(menuCopies(p.f, item), reworded);
    QCOMPARE(menuSends(p.f, item), reworded);

    // Changing the editor's text directly stands in for typing; the menus must follow without any
    // further step such as saving.
    page->draft()->editor()->setPlainText(QStringLiteral("Ana! Coffee next week?"));
    QCOMPARE(menuCopies(p.f, item), QStringLiteral("Ana! Coffee next week?"));
    QCOMPARE(menuSends(p.f, item), QStringLiteral("Ana! Coffee next week?"));
}

// An edited line outlives the page: away and back, it is still there, and the menu still copies
// it; a line only reworded starts over. Once the person is caught up, the edit is forgotten.
void TestKeepWarmDetail::anEditedLineStaysForThePerson()
{
    Pane p(false);
    const Contact ana = p.f.addPerson(QStringLiteral("Ana"), 30, 5, QStringLiteral("ana@example.com"));
    const Contact ben = p.f.addPerson(QStringLiteral("Ben"), 30, 4, QStringLiteral("ben@example.com"));
    const KeepWarmItem anaItem = KeepWarmItem::cold(*ana.id);
    const KeepWarmItem benItem = KeepWarmItem::cold(*ben.id);
    QVERIFY(KeepWarmPageFixture::settle([&] { return p.f.source.board().cold.size() == 2; }));
    // Taken before Ben's line is reworded, as the text his page must return to.
    const QString benFirst = menuCopies(p.f, benItem);

    p.select(benItem);
    qobject_cast<ColdDetail *>(p.pane->page())->sendBar()->rewordButton()->click();
    p.select(anaItem);
    auto *page = qobject_cast<ColdDetail *>(p.pane->page());
    QVERIFY(page);
    // One reword before the edit moves the shift to 1. The edit has to keep that number, which is
    // checked once the page has been made again.
    page->sendBar()->rewordButton()->click();
    page->draft()->editor()->setPlainText(QStringLiteral("Ana! Coffee next week?"));

    p.select(benItem);
    QCOMPARE(qobject_cast<ColdDetail *>(p.pane->page())->draft()->text(), benFirst);
    // Ben's page is showing now, so Ana's text cannot come from an open editor; it has to be kept
    // outside the page.
    QCOMPARE(menuCopies(p.f, anaItem), QStringLiteral("Ana! Coffee next week?"));
    p.select(std::nullopt);
    p.select(anaItem);
    // Fetched again because coming back makes a new page; the pointer from before belongs to the
    // page the pane has let go.
    page = qobject_cast<ColdDetail *>(p.pane->page());
    QVERIFY(page);
    QCOMPARE(page->draft()->text(), QStringLiteral("Ana! Coffee next week?"));
    QVERIFY(page->draft()->isEdited());
    // Reword still walks on from where the edit was written.
    QCOMPARE(page->shift(), 1);

    // Logged as caught up, Ana leaves the board, and her edit with her.
    p.select(std::nullopt);
    // Nothing is selected while Ana is logged, so the edit must be dropped without her page being
    // open.
    p.f.outreach().caughtUp(ana);
    QVERIFY(
        KeepWarmPageFixture::settle([&] { return p.f.source.board().allCold.indexOfPerson(*ana.id) < 0; }));
    p.select(benItem);
    QVERIFY(!p.f.workspace.keepWarmLine(anaItem));
}

void TestKeepWarmDetail::anEntryOffTheBoardShowsAnEmptyPaneAndKeepsTheSelection()
{
    Pane p;
    // Must be filled before the selection is set, as the page maker reads it when it makes the
    // page.
    p.gone = { KeepWarmItem::linkedIn() };
    p.select(KeepWarmItem::linkedIn());
    QCOMPARE(p.pane->showing(), KeepWarmDetail::Showing::nothing);
    QCOMPARE(p.pane->page(), nullptr);
    QCOMPARE(p.f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::linkedIn()));
    QVERIFY(!p.pane->runLeadingAction());
    // The probe's button is still marked as leading, so this shows that a page turned away is not
    // acted on.
    QCOMPARE(p.made.first()->pressed, 0);
}

void TestKeepWarmDetail::aKindWithoutAPageShowsAnEmptyPane()
{
    // Probes would supply a page for this kind too, so the pane's own maker is needed to get the
    // case without one.
    Pane p(false);
    p.select(KeepWarmItem::review(QStringLiteral("batch")));
    QCOMPARE(p.pane->showing(), KeepWarmDetail::Showing::nothing);
    QCOMPARE(p.f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::review(QStringLiteral("batch"))));
}

void TestKeepWarmDetail::ctrlReturnRunsTheLeadingActionOfThePageShowing()
{
    Pane p;
    p.showActive();
    p.select(KeepWarmItem::cold(1));
    QCOMPARE(p.pane->leadingKey()->key(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    // Sent to the window and not to the button, so the press can only arrive through the pane's
    // shortcut.
    QTest::keyClick(&p.window, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(p.probe()->pressed, 1);

    // Also while the user is editing the drafted line.
    auto *draft = new MessageDraft(QStringLiteral("Hey Ana!"), p.probe());
    // A child added to a parent that is already visible stays hidden until shown, and a hidden
    // editor could not take the focus.
    draft->show();
    draft->editor()->setFocus();
    QTest::keyClick(draft->editor(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(p.probe()->pressed, 2);
    // The unchanged text proves that the shortcut took the key and no line break was typed into
    // the draft as well.
    QCOMPARE(draft->text(), QStringLiteral("Hey Ana!"));

    // Nothing leads: the key does nothing.
    Leads::apply(p.probe()->button, false);
    QTest::keyClick(&p.window, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(p.probe()->pressed, 2);

    // Away from Keep Warm the pane is hidden and its key is idle.
    Leads::apply(p.probe()->button, true);
    // Only the pane is hidden; the window stays active, so an inactive window cannot be the reason
    // the key does nothing.
    p.pane->hide();
    QTest::keyClick(&p.window, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(p.probe()->pressed, 2);
}

void TestKeepWarmDetail::ctrlReturnReachesALeadingPromptThatBoundTheKeyItself()
{
    Pane p;
    QPointer<HandoffPrompt> prompt;
    int yes = 0;
    p.pane->setPageMaker([&](const KeepWarmItem &item, const KeepWarmPageContext &context, QWidget *parent) {
        auto *page = new ProbePage(item, context, parent);
        // Leaves the prompt as the one leading control on the page, so the key cannot go to the
        // Send button.
        Leads::apply(page->button, false);
        Handoffs::Handoff handoff;
        handoff.id = QUuid::createUuid();
        handoff.names = QStringLiteral("Ana");
        handoff.at = Clock::now();
        // Built as a leading prompt with its own key, as pages outside the pane would use it.
        prompt = new HandoffPrompt(handoff, true, false, true, page);
        connect(prompt, &HandoffPrompt::yesPressed, page, [&] { ++yes; });
        return page;
    });
    p.showActive();
    p.select(KeepWarmItem::cold(1));
    QVERIFY(prompt);
    // The clock is moved past the moment of the hand-off and the prompt told to check again, so
    // the test need not wait in real time.
    p.f.clock.advanceSeconds(2);
    prompt->checkReady();
    QTest::keyClick(&p.window, Qt::Key_Return, Qt::ControlModifier);
    // Qt fires neither of two shortcuts that share a key in the same window, it reports them as
    // ambiguous. Exactly one Yes shows that the key was neither lost that way nor handled twice.
    QCOMPARE(yes, 1);
}

void TestKeepWarmDetail::aNoticeClearsAfterFourSecondsInFront()
{
    Pane p;
    p.showActive();
    p.f.workspace.setKeepWarmNotice(QStringLiteral("Won’t suggest that again. Ctrl+Z undoes."));
    QVERIFY(p.pane->showsNotice());
    QCOMPARE(p.pane->notice(), QStringLiteral("Won’t suggest that again. Ctrl+Z undoes."));
    // Stops 100 ms short of the four seconds, then crosses them, so a limit that is too short
    // fails as surely as one that is too long.
    p.f.timers.advance(3900ms);
    QVERIFY(p.f.workspace.keepWarmNotice());
    p.f.timers.advance(100ms);
    QVERIFY(!p.f.workspace.keepWarmNotice());
    QVERIFY(!p.pane->showsNotice());
}

void TestKeepWarmDetail::aNoticeWaitsWhileTheWindowIsInTheBackground()
{
    Pane p;
    p.showActive();
    p.f.workspace.setKeepWarmNotice(QStringLiteral("Logged."));
    p.f.timers.advance(2s);

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!p.pane->appearsActive());
    // Far longer than a notice lasts, so a countdown still running in the background would have
    // cleared it.
    p.f.timers.advance(60s);
    QCOMPARE(p.f.workspace.keepWarmNotice(), std::optional(QStringLiteral("Logged.")));

    p.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
    // With the 2 s before the switch this makes 5 s in front, yet the notice stays: coming back
    // starts a full four seconds, which the next second completes.
    p.f.timers.advance(3s);
    QVERIFY(p.f.workspace.keepWarmNotice());
    p.f.timers.advance(1s);
    QVERIFY(!p.f.workspace.keepWarmNotice());
}

void TestKeepWarmDetail::aNewNoticeGetsItsOwnFourSeconds()
{
    Pane p;
    p.showActive();
    p.f.workspace.setKeepWarmNotice(QStringLiteral("First."));
    p.f.timers.advance(3s);
    p.f.workspace.setKeepWarmNotice(QStringLiteral("Second."));
    // Five seconds after the first notice but two after the second. Had the first countdown kept
    // running, it would have cleared the second notice a second ago.
    p.f.timers.advance(2s);
    QCOMPARE(p.f.workspace.keepWarmNotice(), std::optional(QStringLiteral("Second.")));
    p.f.timers.advance(2s);
    QVERIFY(!p.f.workspace.keepWarmNotice());
}

void TestKeepWarmDetail::theSameNoticeAgainDoesNotStartOver()
{
    Pane p;
    p.showActive();
    p.f.workspace.setKeepWarmNotice(QStringLiteral("Logged."));
    p.f.timers.advance(3s);
    // Setting an equal text must leave the countdown alone: 3 s before and 1 s after make four.
    // Starting over would keep the notice until 7 s.
    p.f.workspace.setKeepWarmNotice(QStringLiteral("Logged."));
    p.f.timers.advance(1s);
    QVERIFY(!p.f.workspace.keepWarmNotice());
}

// A notice coming and going leaves the page's controls where they were, so a click lands on the
// button the pointer is over.
void TestKeepWarmDetail::aNoticeMovesNothingUnderThePointer()
{
    Pane p(false);
    const Contact ana = p.f.addPerson(QStringLiteral("Ana"), 30, 5, QStringLiteral("ana@example.com"));
    QVERIFY(KeepWarmPageFixture::settle([&] { return p.f.source.board().cold.indexOfPerson(*ana.id) >= 0; }));
    p.showActive();
    p.select(KeepWarmItem::cold(*ana.id));
    auto *page = qobject_cast<ColdDetail *>(p.pane->page());
    QVERIFY(page);
    QPushButton *reword = page->sendBar()->rewordButton();
    // Gives the button's corner in window coordinates once the layout has come to rest. Laying out
    // one level can post a request for another, so the requests are delivered in three rounds
    // rather than one.
    const auto where = [&] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        return reword->mapTo(&p.window, QPoint());
    };
    const QPoint before = where();
    p.f.workspace.setKeepWarmNotice(QStringLiteral("Copied."));
    QVERIFY(p.pane->showsNotice());
    QCOMPARE(where(), before);
    // Taken away by hand, so the check covers the notice's going without depending on the
    // countdown.
    p.f.workspace.setKeepWarmNotice(std::nullopt);
    QVERIFY(!p.pane->showsNotice());
    QCOMPARE(where(), before);
}

// Both the probe and the test class carry Q_OBJECT in a source file, so moc's output has to be
// included after them.
VELKA_TEST_WIDGETS_MAIN(TestKeepWarmDetail)
} // namespace tst_keepwarmdetail
#include "tst_keepwarmdetail.moc"
