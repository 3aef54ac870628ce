/*
 * Sends real key and mouse events to the widgets of QuickCaptureView and checks what reaches the
 * session, the panel and the recorded URL opener. A find set in the session flows through
 * CapturePanel, which works out rows and texts, to the view's list and labels; typing, choosing
 * and sending go the opposite way. rig() builds this chain from the store upwards, and each case
 * owns one rig. The recording fakes belong to the test object and outlive the rigs that point to
 * them.
 */
#include "capture/views/quickcaptureview.h"
#include "support/testmain.h"

#include "../share/sharetesting.h"
#include "fetch/fetchtesting.h"
#include "quickcapturetesting.h"

#include "capture/views/capturerowdelegate.h"
#include "capture/views/capturerowmodel.h"
#include "capture/views/footeraction.h"
#include "capture/views/quickcapturepanel.h"
#include "fetch/pagefetch.h"
#include "people/schemehandlers.h"
#include "platform/urlopener.h"
#include "share/sharesession.h"
#include "ui/textsize.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace tst_quickcaptureview {

namespace {

// Shares "kayak trips" with the notes that rig() gives each contact; the cases expect a row for
// each of them. It also carries a link within the words.
const QString findText = QStringLiteral("Kayak trips on the fjords https://example.com/kayak");

} // namespace

// One object serves all cases, so state that a case relies on finding empty is put back in init().
class TestQuickCaptureView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fieldAndSessionFollowEachOther();
    void statesShowTheirTexts();
    void keysOfTheField();
    void clickOnTheSendButton();
    void rowsKeepTheirHeight();
    void footerFitsAtEveryTextSize_data();
    void footerFitsAtEveryTextSize();

private:
    // Members are destroyed from last to first, so the order matters: the view goes before the
    // panel it shows, the panel before the capture, and the capture before the stage and store it
    // uses.
    struct Rig
    {
        ShareFixture fixture;
        FrontStage stage;
        QuickCapture capture;
        // Panel and view are pointers because they can be made only after the capture has been
        // wired and started.
        std::unique_ptr<CapturePanel> panel;
        std::unique_ptr<QuickCaptureView> view;
    };
    std::unique_ptr<Rig> rig(int people);

    Handoffs m_handoffs;
    RecordingClipboard m_clipboard;
    RecordingUrlOpener m_opener;
    DrivenTimers m_timers;
    RecordingPanel m_window;
    FakeResolver m_resolver;
    // Must stay below m_resolver: members are initialised in the order of declaration, and the
    // guard is built over the resolver.
    PageFetch m_fetch { loopbackGuard(m_resolver, std::chrono::milliseconds(3000)) };
};

void TestQuickCaptureView::init()
{
    // Web links, text messages and e-mail open here unless a test says otherwise.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> {
        QStringLiteral("sms"), QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("http") }));
    m_handoffs.reset();
    m_opener.opened.clear();
    m_window = RecordingPanel();
    TextSize::shared().setScale(1.0);
}

// Scheme handlers and text size are shared by the whole process, so a value left behind would
// change later cases.
void TestQuickCaptureView::cleanup()
{
    SchemeHandlers::setShared(nullptr);
    m_handoffs.reset();
    TextSize::shared().setScale(1.0);
}

// Builds store, capture, panel and view in the order in which each needs the one before. Contacts
// are numbered from 0, and one digit completes the phone number: P0 gets +15550100, P1 gets
// +15550101. Up to ten people keep numbers of equal length.
std::unique_ptr<TestQuickCaptureView::Rig> TestQuickCaptureView::rig(int people)
{
    auto made = std::make_unique<Rig>();
    for (int i = 0; i < people; ++i) {
        Contact contact;
        contact.firstName = QStringLiteral("P%1").arg(i);
        contact.notes = QStringLiteral("Loves kayak trips.");
        contact.phone = QStringLiteral("+1555010%1").arg(i);
        await(made->fixture.store->addContact(contact));
    }
    // Waits until the store's network lists the contacts, so that the first find already has all
    // the people to choose from.
    HistoryFixture::settle([&] { return made->fixture.store->network()->contacts.size() >= people; });
    made->capture.setFrontTabReader(&made->stage.reader);
    made->capture.setHandoffs(&m_handoffs);
    made->capture.setLater(m_timers.later());
    made->capture.setPanelMaker([this] { return &m_window; });
    made->capture.start(made->fixture.store.get());
    made->panel = std::make_unique<CapturePanel>(&made->capture, made->fixture.context(&m_handoffs));
    made->panel->setClipboard(&m_clipboard);
    made->panel->setUrlOpener(&m_opener);
    made->panel->setLater(m_timers.later());
    made->panel->setRegion(QStringLiteral("US"));
    // No name resolves: the preview never reaches the network.
    made->panel->setFetch(&m_fetch);
    made->view = std::make_unique<QuickCaptureView>(made->panel.get());
    return made;
}

void TestQuickCaptureView::fieldAndSessionFollowEachOther()
{
    auto r = rig(0);
    // Typing goes through the field's own key handling, while the next step changes the session
    // directly, so each direction is tested without the other.
    QTest::keyClicks(r->view->field(), QStringLiteral("kayaks"));
    QCOMPARE(r->capture.session()->content(), QStringLiteral("kayaks"));
    r->capture.session()->setContent(findText);
    QCOMPARE(r->view->field()->text(), findText);
    QCOMPARE(r->view->field()->placeholderText(), QStringLiteral("Paste a link, or describe what you found"));
}

// Walks one view through three states: blank, with a find, and just copied. The checks follow each
// change directly, with no turn of the event loop between, so the view must update at once.
void TestQuickCaptureView::statesShowTheirTexts()
{
    auto r = rig(2);
    // isVisible() is false for any child of a window that isn't shown, so without this the
    // visibility checks would mean nothing.
    r->view->show();
    QVERIFY(!r->view->list()->isVisible());
    QCOMPARE(r->view->emptyLabel()->text(), CapturePanel::blankText());
    QCOMPARE(r->view->leadLabel()->text(), QStringLiteral("Esc to close"));
    QVERIFY(!r->view->copyButton()->isEnabled());
    QVERIFY(!r->view->newFindButton()->isVisible());
    QVERIFY(!r->view->saveButton()->isVisible());
    QVERIFY(r->view->openButton()->isVisible());

    r->capture.session()->setContent(findText);
    QVERIFY(r->view->list()->isVisible());
    QVERIFY(!r->view->emptyLabel()->isVisible());
    QCOMPARE(r->view->rows()->rowCount(), 2);
    // Screen readers get the same label that the panel builds for the row.
    QCOMPARE(r->view->rows()->index(0).data(Qt::AccessibleTextRole).toString(),
        CapturePanel::accessibleLabel(r->panel->state().rows.first()));
    QCOMPARE(r->view->leadLabel()->text(), QStringLiteral("↩ Send  ·  ↑↓ Choose  ·  Esc Close"));
    QVERIFY(r->view->copyButton()->isEnabled());
    QVERIFY(r->view->newFindButton()->isVisible());
    QVERIFY(r->view->saveButton()->isVisible());

    r->panel->copyCurrent();
    QCOMPARE(r->view->leadLabel()->text(), QStringLiteral("Copied."));
}

void TestQuickCaptureView::keysOfTheField()
{
    auto r = rig(3);
    r->capture.show();
    r->capture.session()->setContent(findText);
    // A copy taken before any key, so the ids stay comparable while the panel's own rows change.
    const QList<ShareRows::Row> rows = r->panel->state().rows;
    QTest::keyClick(r->view->field(), Qt::Key_Down);
    QCOMPARE(r->capture.session()->selectedId(), rows.at(1).id());
    QTest::keyClick(r->view->field(), Qt::Key_Up);
    // Down goes from row 0 to row 1 and the first Up back to row 0; this one must stop at the top
    // instead of wrapping round to the last row.
    QTest::keyClick(r->view->field(), Qt::Key_Up);
    QCOMPARE(r->capture.session()->selectedId(), rows.at(0).id());
    QTest::keyClick(r->view->field(), Qt::Key_Return);
    // Sending opens exactly one address and leaves the row waiting for confirmation.
    QCOMPARE(m_opener.opened.size(), 1);
    QVERIFY(r->panel->state().rows.first().waiting);
    // Ctrl+Return is Return too; within its second it confirms nothing.
    QTest::keyClick(r->view->field(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(m_opener.opened.size(), 1);
    QVERIFY(r->panel->state().rows.first().waiting);
    QTest::keyClick(r->view->field(), Qt::Key_Escape);
    QVERIFY(!m_window.shown);
    QCOMPARE(r->capture.session()->content(), findText);
}

void TestQuickCaptureView::clickOnTheSendButton()
{
    auto r = rig(2);
    r->view->show();
    r->capture.session()->setContent(findText);
    QListView *list = r->view->list();
    const QModelIndex first = r->view->rows()->index(0);
    const ShareRows::Row row = r->view->rows()->row(0);
    QVERIFY(row.isSelected);
    const QRect rect = list->visualRect(first);
    // The button is painted, not a widget, so its place has to be computed from the row's
    // rectangle and state.
    const CaptureRowDelegate::Controls controls = CaptureRowDelegate::controls(rect, row);
    QVERIFY(!controls.send.isEmpty());
    QVERIFY(rect.contains(controls.send.toRect()));
    QCOMPARE(CaptureRowDelegate::sendTitle(row), QStringLiteral("Text Message"));
    // A click beside the button selects the row; on the button it sends.
    const QModelIndex second = r->view->rows()->index(1);
    // The centre of a row lies outside the send button, so this click may only select.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    QCOMPARE(r->capture.session()->selectedId(), r->view->rows()->row(1).id());
    QVERIFY(m_opener.opened.isEmpty());
    // Read again after the click, because the controls depend on the row and it has become the
    // selected one.
    const ShareRows::Row chosen = r->view->rows()->row(1);
    const QRect chosenRect = list->visualRect(second);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
        CaptureRowDelegate::controls(chosenRect, chosen).send.center().toPoint());
    QCOMPARE(m_opener.opened.size(), 1);
    QVERIFY(r->view->rows()->row(1).waiting);
}

// The longer find adds 301 characters, a space and 300 letters, and the row must not grow with it.
void TestQuickCaptureView::rowsKeepTheirHeight()
{
    auto r = rig(1);
    r->capture.session()->setContent(findText);
    const int height = r->view->list()->sizeHintForRow(0);
    QCOMPARE(height, CaptureRowDelegate::rowHeight());
    r->capture.session()->setContent(findText + QStringLiteral(" ") + QString(300, u'k'));
    QCOMPARE(r->view->list()->sizeHintForRow(0), height);
}

// Takes the sizes from TextSize itself, so a new step is tested without a change here.
void TestQuickCaptureView::footerFitsAtEveryTextSize_data()
{
    QTest::addColumn<double>("scale");
    for (const double step : TextSize::steps())
        QTest::newRow(qPrintable(QString::number(step))) << step;
}

void TestQuickCaptureView::footerFitsAtEveryTextSize()
{
    QFETCH(double, scale);
    // Set before the rig is built, so the view is created at this size.
    TextSize::shared().setScale(scale);
    auto r = rig(2);
    r->view->show();
    r->capture.session()->setContent(findText);
    // Brings the footer up to date and lets posted layout events run; before that the geometry
    // could be stale.
    r->view->refresh();
    QCoreApplication::processEvents();
    // Every footer button lies wholly inside the panel.
    for (FooterAction *button :
        { r->view->copyButton(), r->view->newFindButton(), r->view->saveButton(), r->view->openButton() }) {
        // The button's position is relative to its parent, so it is mapped into the view before
        // the two rectangles are compared.
        const QRect inPanel(button->mapTo(r->view.get(), QPoint(0, 0)), button->size());
        QVERIFY2(r->view->rect().contains(inPanel), qPrintable(button->text()));
        // Lying inside the panel isn't enough: a button squeezed below its size hint would pass
        // that check with its text cut off.
        QVERIFY(button->width() >= button->sizeHint().width());
    }
    QVERIFY(r->view->leadLabel()->width() >= r->view->leadLabel()->sizeHint().width());
}

VELKA_TEST_WIDGETS_MAIN(TestQuickCaptureView)
} // namespace tst_quickcaptureview
#include "tst_quickcaptureview.moc"
