// The hand-off prompt and the still-waiting row on screen (offscreen platform).

#include "history/handoffs.h"
#include "history/views/handoffprompt.h"
#include "platform/announcer.h"
#include "platform/clock.h"
#include "support/testmain.h"
#include "ui/theme.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace tst_handoffprompt {

namespace {

const QDateTime start(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

// A hand-off to person 7 made at the given time. The distance between that time and the fixed
// clock decides whether "Yes" is ready, so the tests vary mostly this value.
Handoffs::Handoff handoffAt(const QDateTime &at, const QString &names = QStringLiteral("Ana"))
{
    Handoffs::Handoff h;
    h.id = QUuid::createUuid();
    h.place = Handoffs::Place::contact(7);
    h.contactIds = { 7 };
    h.names = names;
    h.subject = QStringLiteral("A check-in");
    h.detail = QStringLiteral("Written in Messages.");
    h.at = at;
    return h;
}

// Whether the button is filled with the warm accent, read just inside its top edge.
bool filledWithAccent(QPushButton *button)
{
    // Grabs the button as drawn and reads one pixel, halfway across and three rows down, where the
    // fill shows and the label text doesn't reach. Each colour channel may differ by up to 8,
    // which allows for small differences in rendering.
    const QImage image = button->grab().toImage();
    const QColor color = image.pixelColor(image.width() / 2, 3);
    const QColor accent = Theme::coralFill();
    return std::abs(color.red() - accent.red()) <= 8 && std::abs(color.green() - accent.green()) <= 8
        && std::abs(color.blue() - accent.blue()) <= 8;
}

} // namespace

// Covers the two widgets that ask whether a message went: HandoffPrompt, which reports the answer
// through signals and runs a timer of its own, and StillWaiting, which answers straight on a
// Handoffs list and works out readiness when painted. The clock is fixed, so waiting is done by
// advancing it and calling checkReady().
class TestHandoffPrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void yesWaitsOneSecondAfterTheHandoff();
    void anOldHandoffIsReadyAtOnce();
    void aHandoffAheadOfTheClockWaitsPastItsTime();
    void theWaitRunsOnItsOwnTimer();
    void aNewHandoffInTheSamePromptStaysReady();
    void buttonsAnswerThroughTheSignals();
    void theKeysPressYesOnlyWhenAskedAndReady();
    void leadingPromptsSpeakOnActivation();
    void looksFollowLeading();
    void compactLeavesOutTheSecondLine();
    void stillWaitingAnswersOnTheHandoffList();
    void stillWaitingWorksOutReadinessWhenDrawn();

private:
    std::unique_ptr<FixedClock> m_clock;
    // Shared with the Announcer while a test runs, and kept here so the test can read what was
    // announced.
    std::shared_ptr<RecordingAnnouncer> m_announcer;
};

void TestHandoffPrompt::init()
{
    m_clock = std::make_unique<FixedClock>(start);
    m_announcer = std::make_shared<RecordingAnnouncer>();
    // A fresh recorder for each test, so announcements from one test can't be counted in the next.
    Announcer::setShared(m_announcer);
}

void TestHandoffPrompt::cleanup()
{
    // Takes the recorder out of the global slot, which would otherwise keep it beyond the test.
    Announcer::setShared(nullptr);
    m_clock.reset();
}

void TestHandoffPrompt::yesWaitsOneSecondAfterTheHandoff()
{
    // After the hand-off come three flags: whether the prompt leads, whether it is compact, and
    // whether it takes the keyboard shortcut. With the hand-off 300 ms old, 700 ms of the
    // one-second wait remain.
    HandoffPrompt prompt(handoffAt(start.addMSecs(-300)), true, false, false);
    QVERIFY(!prompt.yesButton()->isEnabled()); // not shown yet: no wait has run
    prompt.show();
    QVERIFY(!prompt.isReady());
    QVERIFY(!prompt.yesButton()->isEnabled());
    QCOMPARE(prompt.yesButton()->accessibleDescription(),
        QStringLiteral("Ready in a moment, once the app has come forward"));
    QVERIFY(prompt.isWaiting());

    // Looking again before the clock moved changes nothing.
    prompt.checkReady();
    QVERIFY(!prompt.yesButton()->isEnabled());
    // 300 + 699 is 999 ms since the hand-off, one short of the second; the next step of 1 ms
    // reaches it exactly, and that is enough.
    m_clock->advanceMilliseconds(699);
    prompt.checkReady();
    QVERIFY(!prompt.yesButton()->isEnabled());
    m_clock->advanceMilliseconds(1);
    prompt.checkReady();
    QVERIFY(prompt.isReady());
    QVERIFY(prompt.yesButton()->isEnabled());
    // The hint that explains the disabled button has to go with the wait, or a screen reader would
    // still say "Ready in a moment" on a button that works.
    QCOMPARE(prompt.yesButton()->accessibleDescription(), QString());
    QVERIFY(!prompt.isWaiting());
}

void TestHandoffPrompt::anOldHandoffIsReadyAtOnce()
{
    // A minute is well past the one-second wait, so showing the prompt is enough and no timer is
    // started.
    HandoffPrompt prompt(handoffAt(start.addSecs(-60)), true, false, false);
    prompt.show();
    QVERIFY(prompt.yesButton()->isEnabled());
    QVERIFY(!prompt.isWaiting());
}

void TestHandoffPrompt::aHandoffAheadOfTheClockWaitsPastItsTime()
{
    // The clock was set back after the hand-off: "Yes" waits until a second after its time.
    HandoffPrompt prompt(handoffAt(start.addSecs(5)), true, false, false);
    prompt.show();
    // The hand-off is 5 s ahead and the wait ends 1 s after it, at 6000 ms. At 5900 ms "Yes" is
    // still off, and the last 100 ms bring it on.
    m_clock->advanceMilliseconds(5900);
    prompt.checkReady();
    QVERIFY(!prompt.yesButton()->isEnabled());
    QVERIFY(prompt.isWaiting());
    m_clock->advanceMilliseconds(100);
    prompt.checkReady();
    QVERIFY(prompt.yesButton()->isEnabled());
}

void TestHandoffPrompt::theWaitRunsOnItsOwnTimer()
{
    // With the system clock, the timer alone makes "Yes" ready, a moment after its second.
    m_clock.reset();
    // Clock::now() is the system time here, because the fixed clock was just removed. A hand-off
    // 900 ms old leaves about 100 ms of real waiting, and checkReady() isn't called by the test.
    HandoffPrompt prompt(handoffAt(Clock::now().addMSecs(-900)), true, false, false);
    prompt.show();
    QVERIFY(!prompt.yesButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(prompt.yesButton()->isEnabled(), 3000);
}

void TestHandoffPrompt::aNewHandoffInTheSamePromptStaysReady()
{
    HandoffPrompt prompt(handoffAt(start), true, false, false);
    prompt.show();
    QVERIFY(prompt.isWaiting());
    // Another hand-off while the first one's wait runs: the wait is cut short, and ends ready.
    const Handoffs::Handoff next = handoffAt(start, QStringLiteral("Bo"));
    // The clock hasn't moved, so worked out afresh the new hand-off would need a full second. The
    // prompt is already in front of the user, and swapping its contents makes "Yes" ready at once.
    prompt.setHandoff(next);
    QVERIFY(prompt.yesButton()->isEnabled());
    QCOMPARE(prompt.titleLabel()->text(), QStringLiteral("Sent to Bo?"));
    QCOMPARE(prompt.yesButton()->accessibleName(), QStringLiteral("Yes, sent to Bo"));
    // Nothing makes it wait again.
    prompt.setHandoff(handoffAt(start.addMSecs(500), QStringLiteral("Cy")));
    QVERIFY(prompt.yesButton()->isEnabled());
}

void TestHandoffPrompt::buttonsAnswerThroughTheSignals()
{
    HandoffPrompt prompt(handoffAt(start.addSecs(-5)), true, false, false);
    prompt.show();
    QSignalSpy yes(&prompt, &HandoffPrompt::yesPressed);
    QSignalSpy notYet(&prompt, &HandoffPrompt::notYetPressed);
    prompt.notYetButton()->click();
    QCOMPARE(notYet.count(), 1);
    QCOMPARE(yes.count(), 0);
    prompt.yesButton()->click();
    prompt.yesButton()->click();
    // The prompt sends a signal for each press and doesn't guard against a second one. Whoever
    // receives it has to cope, as Handoffs::confirm() does by ignoring an id it no longer holds.
    QCOMPARE(yes.count(), 2);
    QCOMPARE(prompt.notYetButton()->toolTip(),
        QStringLiteral("Nothing is logged. Send it whenever you’re ready."));
    QCOMPARE(prompt.notYetButton()->accessibleName(), QStringLiteral("Not sent to Ana yet"));
    QCOMPARE(prompt.yesButton()->toolTip(), QStringLiteral("It went: log it. Ctrl+Z takes it back."));
}

void TestHandoffPrompt::theKeysPressYesOnlyWhenAskedAndReady()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *withKeys = new HandoffPrompt(handoffAt(start.addMSecs(-200)), true, false, true, &window);
    layout->addWidget(withKeys);
    window.show();
    window.activateWindow();
    // Keyboard shortcuts work in the active window, so without this wait the key presses below
    // could go nowhere.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy yes(withKeys, &HandoffPrompt::yesPressed);
    QCOMPARE(withKeys->yesButton()->toolTip(),
        QStringLiteral("It went: log it (Ctrl+Return). Ctrl+Z takes it back."));

    // 200 ms have passed since the hand-off. The shortcut obeys the same wait as the button, and
    // after 800 ms more it presses it.
    QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(yes.count(), 0); // still waiting
    m_clock->advanceMilliseconds(800);
    withKeys->checkReady();
    QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(yes.count(), 1);
    // Deleted before the loop so that its own Ctrl+Return can't answer in place of the prompts
    // tested there.
    delete withKeys;

    // Leading without the shortcut, and not leading: no key is bound.
    for (const auto &[leads, shortcut] : { std::pair { true, false }, std::pair { false, true } }) {
        auto *prompt = new HandoffPrompt(handoffAt(start.addSecs(-60)), leads, false, shortcut, &window);
        layout->addWidget(prompt);
        prompt->show();
        // Makes sure the prompt is ready, so that a count of 0 below means no key is bound and not
        // that the wait is still running.
        QVERIFY(prompt->yesButton()->isEnabled());
        QSignalSpy pressed(prompt, &HandoffPrompt::yesPressed);
        QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(pressed.count(), 0);
        delete prompt;
    }
}

void TestHandoffPrompt::leadingPromptsSpeakOnActivation()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *leading = new HandoffPrompt(handoffAt(start), true, false, false, &window);
    // Given the shortcut but not leading, to show that leading alone decides who speaks.
    auto *following = new HandoffPrompt(handoffAt(start, QStringLiteral("Bo")), false, false, true, &window);
    layout->addWidget(leading);
    layout->addWidget(following);
    window.show();
    QVERIFY(m_announcer->announced.isEmpty()); // coming on screen says nothing

    // The application's state signal is sent by hand, as the test doesn't switch between real
    // applications. Going inactive must stay silent; becoming active is what makes the leading
    // prompt speak.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(m_announcer->announced.isEmpty());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(m_announcer->announced, QStringList { "Sent to Ana? Yes or Not Yet." });
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Each activation announces the question again, even when nothing about the prompt has
    // changed.
    QCOMPARE(m_announcer->announced.size(), 2);

    // A prompt off screen stays silent.
    leading->hide();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(m_announcer->announced.size(), 2);
}

void TestHandoffPrompt::looksFollowLeading()
{
    HandoffPrompt leading(handoffAt(start.addSecs(-60)), true, false, false);
    HandoffPrompt following(handoffAt(start.addSecs(-60)), false, false, false);
    leading.show();
    following.show();
    // The hand-offs are a minute old so that both "Yes" buttons are enabled, and the colour
    // differs because of leading and not because one of them is still waiting.
    QVERIFY(filledWithAccent(leading.yesButton()));
    QVERIFY(!filledWithAccent(following.yesButton()));
    QVERIFY(!filledWithAccent(leading.notYetButton()));
}

void TestHandoffPrompt::compactLeavesOutTheSecondLine()
{
    HandoffPrompt full(handoffAt(start), true, false, false);
    full.show();
    QVERIFY(full.detailLabel()->isVisible());
    // The second line joins the hand-off's own detail with a fixed sentence.
    QCOMPARE(full.detailLabel()->text(),
        QStringLiteral("Written in Messages. Nothing’s logged until you say it went."));
    QCOMPARE(full.titleLabel()->text(), QStringLiteral("Sent to Ana?"));
    QCOMPARE(full.titleLabel()->textFormat(), Qt::PlainText);

    HandoffPrompt compact(handoffAt(start), true, true, false);
    compact.show();
    QVERIFY(!compact.detailLabel()->isVisible());
    // A compact leading prompt without the shortcut names plain Return, where the full one names
    // Ctrl+Return if it has the shortcut.
    QCOMPARE(
        compact.yesButton()->toolTip(), QStringLiteral("It went: log it (Return). Ctrl+Z takes it back."));
}

void TestHandoffPrompt::stillWaitingAnswersOnTheHandoffList()
{
    Handoffs handoffs;
    QList<bool> logged;
    // Records a hand-off for one person, 10 s old so that its "Yes" is ready as soon as the row is
    // shown. Different people mean different places, so the three lines don't replace one another.
    const auto record = [&](qint64 person, const QString &name) {
        return handoffs.record(QUuid::createUuid(), Handoffs::Place::contact(person), { person }, name,
            QStringLiteral("A check-in"), QStringLiteral("Keep Warm"), QString(), Handoffs::Route {},
            start.addSecs(-10), [&logged](bool byMessages) { logged.append(byMessages); });
    };
    const Handoffs::Handoff ana = record(1, QStringLiteral("Ana"));
    const Handoffs::Handoff bo = record(2, QStringLiteral("Bo"));
    const Handoffs::Handoff cy = record(3, QStringLiteral("Cy"));

    // The row gets the list itself and answers on it, so no signal has to be connected here.
    StillWaiting anaRow(ana, &handoffs);
    anaRow.show();
    QCOMPARE(anaRow.subjectLabel()->toolTip(), QStringLiteral("A check-in"));
    QCOMPARE(anaRow.notYetButton()->toolTip(), QStringLiteral("Nothing is logged"));
    QCOMPARE(anaRow.yesButton()->toolTip(), QStringLiteral("It went: log it. Ctrl+Z takes it back."));
    QCOMPARE(anaRow.notYetButton()->accessibleName(), QStringLiteral("Not sent to Ana yet"));
    QVERIFY(!filledWithAccent(anaRow.yesButton()));
    anaRow.notYetButton()->click();
    // Only Ana's line is dropped, as not sent, and nothing is logged.
    QVERIFY(!handoffs.pendingWithId(ana.id));
    QCOMPARE(handoffs.outcome(ana.id)->sent, false);
    QVERIFY(handoffs.pendingWithId(bo.id));
    QVERIFY(handoffs.pendingWithId(cy.id));
    QVERIFY(logged.isEmpty());

    StillWaiting boRow(bo, &handoffs);
    boRow.show();
    boRow.yesButton()->click();
    // Confirmed as the user's word: remembered as sent, and its touch logged once.
    QVERIFY(!handoffs.pendingWithId(bo.id));
    QCOMPARE(handoffs.outcome(bo.id)->sent, true);
    // The logged value tells who confirmed: false for the user's click, true for a confirmation by
    // Messages.
    QCOMPARE(logged, QList<bool> { false });
    QVERIFY(handoffs.pendingWithId(cy.id));
}

void TestHandoffPrompt::stillWaitingWorksOutReadinessWhenDrawn()
{
    Handoffs handoffs;
    // The hand-off isn't recorded in the list, which doesn't matter here, as readiness depends on
    // its time alone.
    StillWaiting row(handoffAt(start.addMSecs(-300)), &handoffs);
    row.show();
    // The first painting must be over before the clock moves; a late one would work out readiness
    // again and enable the button too early.
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QVERIFY(!row.yesButton()->isEnabled());
    m_clock->advanceMilliseconds(700);
    QVERIFY(!row.yesButton()->isEnabled()); // no timer of its own
    // repaint() paints within the call, and that is when the row looks at the clock: 300 + 700 ms
    // makes the full second.
    row.repaint();
    QVERIFY(row.yesButton()->isEnabled());
}

VELKA_TEST_WIDGETS_MAIN(TestHandoffPrompt)
} // namespace tst_handoffprompt
#include "tst_handoffprompt.moc"
