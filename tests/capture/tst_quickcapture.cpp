/*
 * Drives a QuickCapture controller over a faked desktop: the window in front, the clipboard, the
 * panel and the delays are fakes that the test sets and inspects. A case sets the stage, calls
 * show(), showShared(), toggle() or a key press, then moves the driven timers forward by hand, so
 * the delayed read of the page in front happens at a known point. Assertions before that step
 * describe the panel while the read is pending, those after it the result. The fakes are members
 * of one test object and live through every case, so init() has to put them back before each. The
 * controller gets plain pointers to them and to the fixture's store, which must outlive it.
 */
#include "capture/quick/quickcapture.h"
#include "support/testmain.h"

#include "../people/openinghandlers.h"
#include "../share/sharetesting.h"
#include "quickcapturetesting.h"

#include "capture/globalhotkey.h"
#include "capture/hotkeybackend.h"
#include "history/handoffs.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "share/sharesession.h"

#include <QTest>
#include <QUuid>

namespace tst_quickcapture {

namespace {

const QString pageLink = QStringLiteral("https://example.com/kayak-trips");
const QString otherLink = QStringLiteral("https://example.org/sailing");
// Hand-off ages are counted back from this moment, so the half-hour limit can be tested to the
// second: an age of 1800 gives 08:30:00.
const QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

} // namespace

// The members below are lent to each controller by address. A case keeps its controller in a local
// variable, so the controller is gone before any of them.
class TestQuickCapture : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function, and around each row of a
    // data-driven one.
    void init();
    void cleanup();
    void nothingBeforeStart();
    void readsThePageInFront_data();
    void readsThePageInFront();
    void openedFromVelkaTakesTheClipboardsLink();
    void aFindTypedMeanwhileStays();
    void keepsAFindHandedOnRecently_data();
    void keepsAFindHandedOnRecently();
    void aKeptFindMeetsThePageInFront_data();
    void aKeptFindMeetsThePageInFront();
    void handedOver_data();
    void handedOver();
    void toggle();
    void staysUpWhileSending();
    void aThirdProgramInFrontEndsTheSend();
    void openInMainWindow();
    void reset();
    void hotKeyFollowsTheSetting();

private:
    // A started controller over the stage, its panel recorded and its delays driven by the test.
    std::unique_ptr<QuickCapture> controller(ShareFixture &fixture);
    // A hand-off of the controller's find to `people`, `ageSeconds` ago.
    void handOff(QuickCapture &capture, const QList<qint64> &people, qint64 ageSeconds);

    // Window, clipboard and the reader over both; a case changes it before the controller looks.
    FrontStage m_stage;
    RecordingPanel m_panel;
    DrivenTimers m_timers;
    Handoffs m_handoffs;
    // Counts captureTried signals since init().
    int m_tried = 0;
    // Content of each find asked for in the main window, taken while the signal is delivered.
    QList<QString> m_opened;
    // Held by pointer so that each case gets a new clock and cleanup() can end it.
    std::unique_ptr<FixedClock> m_clock;
};

// Qt Test reuses the same object for all cases, so whatever a case leaves in a member would reach
// the next one unless it is put back here.
void TestQuickCapture::init()
{
    // Without a window the stage is what the "none" rows need: no program known to be in front.
    m_stage.window.reset();
    m_stage.clipboard = RecordingClipboard();
    m_panel = RecordingPanel();
    // A case may end with a read still pending. Fresh timers keep it out of the next case, where
    // its callback would outlive its controller and upset the checks on `pending`.
    m_timers = DrivenTimers();
    m_handoffs.reset();
    m_tried = 0;
    m_opened.clear();
    m_clock = std::make_unique<FixedClock>(start);
}

// Runs after a failed case too, so the clock made in init() never outlasts the case.
void TestQuickCapture::cleanup()
{
    m_handoffs.reset();
    m_clock.reset();
}

// Wires all the fakes first and calls start() last. The store is only lent, so the caller declares
// its fixture before the controller: locals are destroyed in reverse order, and the controller
// then goes first.
std::unique_ptr<QuickCapture> TestQuickCapture::controller(ShareFixture &fixture)
{
    auto capture = std::make_unique<QuickCapture>();
    capture->setFrontTabReader(&m_stage.reader);
    capture->setHandoffs(&m_handoffs);
    capture->setLater(m_timers.later());
    // Hands out the member itself, so the counts in m_panel are those of the panel the controller
    // works with.
    capture->setPanelMaker([this] { return &m_panel; });
    connect(capture.get(), &QuickCapture::captureTried, this, [this] { ++m_tried; });
    // Stores the text instead of the pointer, so a later change to the session can't alter what
    // was recorded.
    connect(capture.get(), &QuickCapture::openInMainWindowRequested, this,
        [this](const ShareSession *find) { m_opened.append(find->content()); });
    capture->start(fixture.store.get());
    return capture;
}

// Identity, key, title and content are read from the session at the time of the call, so a case
// must set its find before calling this. `people` must not be empty: its first entry names the
// place of the hand-off, while the whole list is recorded with it.
void TestQuickCapture::handOff(QuickCapture &capture, const QList<qint64> &people, qint64 ageSeconds)
{
    ShareSession *find = capture.session();
    m_handoffs.add(QUuid::createUuid(),
        Handoffs::Place::share(find->identity(), find->findKey(), people.first()), people,
        QStringLiteral("Ada"), find->findTitle(), QStringLiteral("Quick Capture"), find->content(),
        QStringLiteral("In Messages"), QStringLiteral("Written in Messages."), false,
        Clock::now().addSecs(-ageSeconds), [](bool) {});
}

// Reader, panel maker and timers are all in place and a browser is in front, so only the missing
// start() can explain why nothing is shown.
void TestQuickCapture::nothingBeforeStart()
{
    QuickCapture capture;
    capture.setFrontTabReader(&m_stage.reader);
    capture.setPanelMaker([this] { return &m_panel; });
    capture.setLater(m_timers.later());
    m_stage.browser(QStringLiteral("Kayaks — Mozilla Firefox"));
    capture.show();
    capture.showShared(pageLink, std::nullopt);
    QCOMPARE(capture.shown(), 0);
    QCOMPARE(m_panel.presented, 0);
    QVERIFY(capture.panel() == nullptr);
    // Not even a delayed read may be left waiting, or it would run later without a store.
    QVERIFY(m_timers.pending.isEmpty());
}

// Each row gives the stage, then what is expected. "reading" is checked while the read is pending,
// the later columns after it. An empty string stands for a value that isn't there, because the
// test compares through value_or(QString()).
void TestQuickCapture::readsThePageInFront_data()
{
    QTest::addColumn<QString>("window"); // "browser", "other", "none"
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("linkTitle");
    QTest::addColumn<QString>("source");
    // True only where a browser is in front but neither its title nor the clipboard yields a link.
    QTest::addColumn<bool>("hinted");

    // The title loses its browser suffix: "Kayak trips — Mozilla Firefox" leaves "Kayak trips" as
    // the link's title.
    QTest::newRow("browser with the link copied")
        << "browser"
        << "Kayak trips — Mozilla Firefox" << pageLink << "Firefox" << pageLink << "Kayak trips"
        << "Firefox" << false;
    // The surrounding spaces and the line break must be gone from the content, or it would not
    // equal pageLink.
    QTest::newRow("browser, link copied with spaces around") << "browser"
                                                             << "Kayak trips — Mozilla Firefox"
                                                             << "  " + pageLink + "\n"
                                                             << "Firefox" << pageLink << "Kayak trips"
                                                             << "Firefox" << false;
    // Once the browser's name is taken off, no page title is left. The copied link is still taken,
    // and still credited to Firefox.
    QTest::newRow("browser on a new tab") << "browser"
                                          << "Mozilla Firefox" << pageLink << "Firefox" << pageLink << ""
                                          << "Firefox" << false;
    // The clipboard is empty, so the link can only come from the window title. The address then
    // serves as content and is not repeated as a title.
    QTest::newRow("browser showing an address as its title") << "browser" << pageLink + " — Mozilla Firefox"
                                                             << ""
                                                             << "Firefox" << pageLink << ""
                                                             << "Firefox" << false;
    QTest::newRow("browser without a link anywhere: the hint") << "browser"
                                                               << "Kayak trips — Mozilla Firefox"
                                                               << "some words"
                                                               << "Firefox"
                                                               << ""
                                                               << ""
                                                               << "" << true;
    // Outside a browser the window title says nothing about the link: "Terminal" must not become
    // its title, and the source is the clipboard.
    QTest::newRow("another program, a link copied") << "other"
                                                    << "Terminal" << pageLink << "" << pageLink << ""
                                                    << "the clipboard" << false;
    // Copied words are not taken as a find; only a web link is. No hint appears either, since no
    // browser is in front.
    QTest::newRow("another program, text copied") << "other"
                                                  << "Terminal"
                                                  << "kayak trips"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "" << false;
    QTest::newRow("no window known (Wayland), a link copied") << "none"
                                                              << "" << pageLink << "" << pageLink << ""
                                                              << "the clipboard" << false;
    QTest::newRow("no window known, nothing copied") << "none"
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << "" << false;
    // Being a well-formed address is not enough: the ftp scheme is turned down, and the session
    // stays empty as if nothing had been copied.
    QTest::newRow("a link that is no web page") << "other"
                                                << "Terminal"
                                                << "ftp://example.com/file"
                                                << ""
                                                << ""
                                                << ""
                                                << "" << false;
}

// Checks two moments of one showing: straight after show(), with the read still pending, and after
// readDelay has passed.
void TestQuickCapture::readsThePageInFront()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QString, clipboard);
    QFETCH(QString, reading);
    QFETCH(QString, content);
    QFETCH(QString, linkTitle);
    QFETCH(QString, source);
    QFETCH(bool, hinted);

    ShareFixture fixture;
    auto capture = controller(fixture);
    // "none" matches neither branch and keeps the empty window from init().
    if (window == QLatin1String("browser"))
        m_stage.browser(title);
    else if (window == QLatin1String("other"))
        m_stage.otherProgram();
    // An empty column means that nothing was ever copied, not that an empty text was.
    if (!clipboard.isEmpty())
        m_stage.copy(clipboard);

    capture->show();
    // The panel is up before anything is read; the placeholder names the browser meanwhile.
    QCOMPARE(m_panel.placed, 1);
    QCOMPARE(m_panel.presented, 1);
    QCOMPARE(capture->shown(), 1);
    // Set only over a browser. Over other programs the read is pending as well, but there is no
    // browser to name.
    QCOMPARE(capture->reading().value_or(QString()), reading);
    QCOMPARE(capture->session()->content(), QString());
    // Whatever is in front, opening the panel is trying it.
    QCOMPARE(m_tried, 1);

    // Runs the pending read inside this call; no real time passes.
    m_timers.advance(QuickCapture::readDelay);
    QVERIFY(!capture->reading());
    QCOMPARE(capture->session()->content(), content);
    QCOMPARE(capture->session()->linkTitle() ? capture->session()->linkTitle()->title : QString(), linkTitle);
    // A title is tied to the address it was read for, so it has to carry the same link as the
    // content.
    if (capture->session()->linkTitle())
        QCOMPARE(capture->session()->linkTitle()->url, content);
    QCOMPARE(capture->source().value_or(QString()), source);
    QCOMPARE(capture->hint().has_value(), hinted);
    // The hint has to name the browser and be worded as advice, not as a problem.
    if (hinted) {
        QVERIFY(capture->hint()->text.contains(QStringLiteral("Firefox")));
        QVERIFY(!capture->hint()->isProblem);
    }
}

// Opened over Velka's own window there is no page to read, but a link on the clipboard is taken, as
// over any program that isn't a browser; it counts as trying quick capture all the same.
void TestQuickCapture::openedFromVelkaTakesTheClipboardsLink()
{
    ShareFixture fixture;
    auto capture = controller(fixture);
    m_stage.velka();
    m_stage.copy(pageLink);
    capture->show();
    // No browser is named, yet a read is on its way: the link arrives only after the delay below.
    QVERIFY(!capture->reading());
    QCOMPARE(capture->shown(), 1);
    m_timers.advance(QuickCapture::readDelay);
    QCOMPARE(capture->session()->content(), pageLink);
    QCOMPARE(capture->source().value_or(QString()), QStringLiteral("the clipboard"));
    QCOMPARE(m_tried, 1);
}

// The find changes between show() and the delayed read. The read must notice this and drop its
// result, although the stage offers a link it would otherwise take. An unset source shows that
// nothing of the read was used.
void TestQuickCapture::aFindTypedMeanwhileStays()
{
    ShareFixture fixture;
    auto capture = controller(fixture);
    m_stage.browser(QStringLiteral("Kayak trips — Mozilla Firefox"));
    m_stage.copy(pageLink);
    capture->show();
    capture->session()->setContent(QStringLiteral("sailing"));
    m_timers.advance(QuickCapture::readDelay);
    QCOMPARE(capture->session()->content(), QStringLiteral("sailing"));
    QVERIFY(!capture->source());
    QVERIFY(!capture->reading());
}

// Ages are in seconds and -1 means no hand-off at all. The limit is half an hour, with the end
// excluded: 1799 keeps the find, 1800 starts an empty one.
void TestQuickCapture::keepsAFindHandedOnRecently_data()
{
    QTest::addColumn<qint64>("age");
    QTest::addColumn<int>("people");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("selected");
    QTest::newRow("29 minutes, one person") << qint64(29 * 60) << 1 << true << true;
    QTest::newRow("just under half an hour") << qint64(1799) << 1 << true << true;
    // The find stays, but nobody is selected: with two people the hand-off points to no single
    // one.
    QTest::newRow("29 minutes, two people") << qint64(29 * 60) << 2 << true << false;
    QTest::newRow("exactly half an hour") << qint64(1800) << 1 << false << false;
    QTest::newRow("an hour") << qint64(3600) << 1 << false << false;
    QTest::newRow("no hand-off") << qint64(-1) << 1 << false << false;
}

// The stage has no window and an empty clipboard, and the check comes before the delayed read, so
// the outcome depends on the hand-off alone.
void TestQuickCapture::keepsAFindHandedOnRecently()
{
    QFETCH(qint64, age);
    QFETCH(int, people);
    QFETCH(bool, kept);
    QFETCH(bool, selected);
    ShareFixture fixture;
    auto capture = controller(fixture);
    capture->session()->setContent(pageLink);
    // An id that no hand-off uses. Seeing 7 afterwards proves that the selection came from the
    // hand-off, and seeing none proves that the old one was cleared.
    capture->session()->setSelectedId(99);
    if (age >= 0)
        handOff(*capture, people == 1 ? QList<qint64> { 7 } : QList<qint64> { 7, 8 }, age);
    capture->show();
    QCOMPARE(capture->session()->content(), kept ? pageLink : QString());
    QCOMPARE(capture->session()->selectedId(), selected ? std::optional<qint64>(7) : std::nullopt);
}

// A kept find and a freshly read link compete here. An empty source means that the kept find won
// and the read left no trace.
void TestQuickCapture::aKeptFindMeetsThePageInFront_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("source");
    QTest::newRow("the same page") << pageLink << pageLink << "";
    // The two spellings differ as text but count as one page. The kept spelling stays; the one on
    // the clipboard doesn't replace it.
    QTest::newRow("the same page, written with www. and a slash")
        << "https://www.example.com/kayak-trips/" << pageLink << "";
    // A link to a different page wins over the kept find, and the source names the browser it was
    // read from.
    QTest::newRow("another page") << otherLink << otherLink << "Firefox";
}

void TestQuickCapture::aKeptFindMeetsThePageInFront()
{
    QFETCH(QString, copied);
    QFETCH(QString, content);
    QFETCH(QString, source);
    ShareFixture fixture;
    auto capture = controller(fixture);
    capture->session()->setContent(pageLink);
    // One minute old, far inside the half hour, so show() keeps the find.
    handOff(*capture, { 7 }, 60);
    m_stage.browser(QStringLiteral("A page — Mozilla Firefox"));
    m_stage.copy(copied);
    capture->show();
    // Until the read has run, the kept find is what the panel shows, whichever page is in front.
    QCOMPARE(capture->session()->content(), pageLink);
    m_timers.advance(QuickCapture::readDelay);
    QCOMPARE(capture->session()->content(), content);
    QCOMPARE(capture->source().value_or(QString()), source);
}

// The columns are optional because a missing value and an empty one are different inputs; the
// expected title is empty for both.
void TestQuickCapture::handedOver_data()
{
    QTest::addColumn<std::optional<QString>>("link");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("title");
    QTest::newRow("link and title") << std::optional<QString>(pageLink)
                                    << std::optional<QString>(QStringLiteral("Kayak trips")) << pageLink
                                    << "Kayak trips";
    // Some programs pass the address as the text too; as a title it would only repeat the link, so
    // none is set.
    QTest::newRow("text equal to the link")
        << std::optional<QString>(pageLink) << std::optional<QString>(pageLink) << pageLink << "";
    QTest::newRow("empty text") << std::optional<QString>(pageLink) << std::optional<QString>(QString())
                                << pageLink << "";
    // Without a link the text becomes the find itself, not a title.
    QTest::newRow("only text") << std::optional<QString>() << std::optional<QString>(QStringLiteral("kayaks"))
                               << "kayaks"
                               << "";
    // Even with nothing handed over the panel opens, and the kept find gives way to an empty one.
    QTest::newRow("nothing") << std::optional<QString>() << std::optional<QString>() << ""
                             << "";
}

// The stage is set against the call on purpose: a kept find, a browser in front and another link
// on the clipboard. None of them may show through what was handed over.
void TestQuickCapture::handedOver()
{
    QFETCH(std::optional<QString>, link);
    QFETCH(std::optional<QString>, text);
    QFETCH(QString, content);
    QFETCH(QString, title);
    ShareFixture fixture;
    auto capture = controller(fixture);
    // A find kept by a recent hand-off is replaced all the same.
    capture->session()->setContent(otherLink);
    handOff(*capture, { 7 }, 60);
    m_stage.browser(QStringLiteral("Kayak trips — Mozilla Firefox"));
    m_stage.copy(otherLink);
    capture->showShared(link, text);
    QCOMPARE(capture->session()->content(), content);
    QCOMPARE(capture->session()->linkTitle() ? capture->session()->linkTitle()->title : QString(), title);
    // Expected for each row, also the one where neither link nor text came along.
    QCOMPARE(capture->source(), std::optional<QString>(QStringLiteral("another app")));
    QCOMPARE(capture->shown(), 1);
    QCOMPARE(m_tried, 1);
    // The page in front is not read.
    QVERIFY(m_timers.pending.isEmpty());
}

// Follows one panel through the three answers of toggle(): open when hidden, hide when in front,
// come forward when behind another window.
void TestQuickCapture::toggle()
{
    ShareFixture fixture;
    auto capture = controller(fixture);
    m_stage.otherProgram();
    capture->toggle();
    QCOMPARE(m_panel.placed, 1);
    QCOMPARE(capture->shown(), 1);
    // The one timer is the delayed read. It is run here so that the check at the end can tell
    // whether the third toggle started another.
    QCOMPARE(m_timers.pending.size(), 1);
    m_timers.advance(QuickCapture::readDelay);

    // In front with the focus: the key hides it, the find stays.
    capture->session()->setContent(QStringLiteral("kayaks"));
    capture->toggle();
    QCOMPARE(m_panel.dismissed, 1);
    QVERIFY(!m_panel.shown);
    QCOMPARE(capture->session()->content(), QStringLiteral("kayaks"));

    // Up behind another window: it comes forward where it was, without a read.
    m_panel.shown = true;
    // Sets by hand what a window system would report for a panel that is up but covered.
    m_panel.active = false;
    capture->toggle();
    // Placing happens only on opening, so the panel keeps its position while presented and shown
    // both go up to 2.
    QCOMPARE(m_panel.placed, 1);
    QCOMPARE(m_panel.presented, 2);
    QCOMPARE(capture->shown(), 2);
    QVERIFY(m_timers.pending.isEmpty());
}

// Losing the focus normally hides the panel. A noted send target suspends that, since opening a
// message program takes the focus away.
void TestQuickCapture::staysUpWhileSending()
{
    ShareFixture fixture;
    auto capture = controller(fixture);
    capture->show();
    capture->noteSendTarget(QUrl(QStringLiteral("sms:+15550100")));
    // Only the scheme of the address is kept: "sms:+15550100" becomes "sms".
    QCOMPARE(capture->sendTarget(), std::optional<QString>(QStringLiteral("sms")));
    capture->panelLostFocus();
    QCOMPARE(m_panel.dismissed, 0);
    // Coming back to the panel ends the send.
    capture->panelGotFocus();
    QVERIFY(!capture->sendTarget());
    // The same call as before, now without a send target, so this time it hides the panel.
    capture->panelLostFocus();
    QCOMPARE(m_panel.dismissed, 1);

    capture->show();
    capture->noteSendTarget(QUrl(QStringLiteral("mailto:ada@example.com")));
    // Hiding ends the send too, and brings the dismissals from 1 to 2.
    capture->hide();
    QVERIFY(!capture->sendTarget());
    QCOMPARE(m_panel.dismissed, 2);
    // Each showing forgets a send target.
    capture->noteSendTarget(QUrl());
    QCOMPARE(capture->sendTarget(), std::optional<QString>(QStringLiteral("unknown")));
    capture->show();
    QVERIFY(!capture->sendTarget());
}

// After the focus is lost during a send, the window in front is looked at every
// frontWatchInterval. The first foreign program seen is taken as the one the message opened in;
// only a different one ends the send.
void TestQuickCapture::aThirdProgramInFrontEndsTheSend()
{
    ShareFixture fixture;
    auto capture = controller(fixture);
    m_stage.velka();
    capture->show();
    capture->noteSendTarget(QUrl(QStringLiteral("mailto:ada@example.com")));
    // The mail program opens and takes the focus: the panel stays up behind it.
    m_stage.window = ActiveWindow { QStringLiteral("Write: Kayaks"), QStringLiteral("thunderbird"), 5151 };
    m_panel.active = false;
    capture->panelLostFocus();
    // The first look meets the mail program, which from now on belongs to the send.
    m_timers.advance(QuickCapture::frontWatchInterval);
    QCOMPARE(m_panel.dismissed, 0);
    // Velka's own window and the mail program again change nothing.
    m_stage.velka();
    m_timers.advance(QuickCapture::frontWatchInterval);
    // The title differs from before while program and process id stay the same, so a change of
    // title alone must not count as a third program.
    m_stage.window = ActiveWindow { QStringLiteral("Inbox"), QStringLiteral("thunderbird"), 5151 };
    m_timers.advance(QuickCapture::frontWatchInterval);
    QCOMPARE(m_panel.dismissed, 0);
    QVERIFY(capture->sendTarget());
    // A third program comes forward: the panel goes, and the watch with it.
    m_stage.browser(QStringLiteral("Kayaks — Mozilla Firefox"));
    m_timers.advance(QuickCapture::frontWatchInterval);
    QCOMPARE(m_panel.dismissed, 1);
    QVERIFY(!capture->sendTarget());
    // Three more intervals would let a watch that renews itself show up as a pending timer.
    m_timers.advance(QuickCapture::frontWatchInterval * 3);
    QVERIFY(m_timers.pending.isEmpty());

    // Back at the panel before anyone else came forward: the send is over and nothing hides it.
    m_stage.velka();
    capture->show();
    capture->noteSendTarget(QUrl(QStringLiteral("sms:+15550100")));
    // Focus goes out and comes back before any interval has passed, so the watch has started but
    // not looked yet.
    m_panel.active = false;
    capture->panelLostFocus();
    m_panel.active = true;
    capture->panelGotFocus();
    m_panel.active = false;
    m_stage.otherProgram();
    m_timers.advance(QuickCapture::frontWatchInterval);
    // Still the 1 from the first half. panelLostFocus() is not called for the last change, so only
    // a leftover watch could have hidden the panel.
    QCOMPARE(m_panel.dismissed, 1);
}

// The find is passed on through the signal, the send ends and the panel goes, but the session
// keeps its content.
void TestQuickCapture::openInMainWindow()
{
    ShareFixture fixture;
    auto capture = controller(fixture);
    capture->show();
    capture->session()->setContent(pageLink);
    capture->noteSendTarget(QUrl(QStringLiteral("sms:+15550100")));
    capture->openInMainWindow();
    QCOMPARE(m_opened, QList<QString> { pageLink });
    QVERIFY(!capture->sendTarget());
    QCOMPARE(m_panel.dismissed, 1);
    QCOMPARE(capture->session()->content(), pageLink);
}

// Unlike hide(), which leaves the find alone, reset() empties the session as well as ending the
// send and dismissing the panel.
void TestQuickCapture::reset()
{
    ShareFixture fixture;
    auto capture = controller(fixture);
    capture->show();
    capture->session()->setContent(pageLink);
    capture->noteSendTarget(QUrl(QStringLiteral("sms:+15550100")));
    capture->reset();
    QCOMPARE(capture->session()->content(), QString());
    QVERIFY(!capture->sendTarget());
    QCOMPARE(m_panel.dismissed, 1);
}

// Follows the shortcut from a press before start() through a changed setting to "off". The setting
// is changed while the controller runs, and the grabbed keys must follow at once.
void TestQuickCapture::hotKeyFollowsTheSetting()
{
    ShareFixture fixture;
    Defaults settings;
    GlobalHotKey hotKey;
    auto backend = std::make_unique<FakeHotKeyBackend>();
    // Ownership moves to hotKey below; this pointer stays usable as long as hotKey keeps the
    // backend.
    FakeHotKeyBackend *keys = backend.get();
    hotKey.setBackend(std::move(backend));
    // A press before quick capture has started does nothing.
    const auto superAltE = *QuickCaptureShortcut::grab(QuickCaptureShortcut::Choice::controlOptionE);
    // Grabbed directly on the fake, so that the press is a press of a taken key although no
    // controller has asked for one.
    keys->grab(superAltE);
    keys->press(superAltE);
    // Removes the grab made by hand, so the next comparison sees only what start() grabs.
    keys->grabbed.clear();

    // Built here and not with controller(), which calls start() without a hot key and settings. It
    // is declared after both, so it is destroyed before them.
    auto capture = std::make_unique<QuickCapture>();
    capture->setFrontTabReader(&m_stage.reader);
    capture->setHandoffs(&m_handoffs);
    capture->setLater(m_timers.later());
    capture->setPanelMaker([this] { return &m_panel; });
    capture->start(fixture.store.get(), &hotKey, &settings);
    QCOMPARE(keys->grabbed, QList<QuickCaptureShortcut::Grab> { superAltE });

    keys->press(superAltE);
    QCOMPARE(capture->shown(), 1);
    // The second press finds the panel in front and hides it, as toggle() does.
    keys->press(superAltE);
    QVERIFY(!m_panel.shown);

    settings.setString(QStringLiteral("quickCaptureShortcut"), QStringLiteral("controlOptionSpace"));
    const auto superAltSpace = *QuickCaptureShortcut::grab(QuickCaptureShortcut::Choice::controlOptionSpace);
    // Comparing the whole list also proves that the former key was let go.
    QCOMPARE(keys->grabbed, QList<QuickCaptureShortcut::Grab> { superAltSpace });
    // The former key must be dead: a press that still worked would raise the count to 2.
    keys->press(superAltE);
    QCOMPARE(capture->shown(), 1);

    settings.setString(QStringLiteral("quickCaptureShortcut"), QStringLiteral("off"));
    QVERIFY(keys->grabbed.isEmpty());
    // Checked besides the backend's empty list, because hotKey keeps its own answer to whether a
    // key is held.
    QVERIFY(!hotKey.isTaken());
}

VELKA_TEST_GUILESS_MAIN(TestQuickCapture)
} // namespace tst_quickcapture
#include "tst_quickcapture.moc"
