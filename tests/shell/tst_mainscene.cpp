#include "platform/defaults.h"
#include "shell/views/mainscene.h"
#include "support/testmain.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace tst_mainscene {

// The main window reopens where it was: its place and size go to the settings when it hides and
// shortly after a move or resize, and a new window takes them back, on a screen.
class TestMainScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensAtTheDefaultSizeTheFirstTime();
    void reopensWhereItWas();
    void aMoveIsKeptOnceItRests();
    void aPlaceOffEveryScreenComesBackOnScreen();
    void unreadableSettingGivesTheDefault();
    void leastContentSize_data();
    void leastContentSize();
    void theLeastSizeHoldsEveryPaneOnTheScreen();
    void closingHidesAndTells();
};

void TestMainScene::opensAtTheDefaultSizeTheFirstTime()
{
    Defaults defaults;
    MainScene scene(&defaults);
    QCOMPARE(scene.size(), MainScene::defaultSize);
    QVERIFY(!defaults.contains(MainScene::geometryKey));
}

void TestMainScene::reopensWhereItWas()
{
    Defaults defaults;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect place(available.topLeft() + QPoint(30, 40), QSize(520, 380));
    {
        MainScene first(&defaults);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        first.setGeometry(place);
        QTRY_COMPARE(first.geometry(), place);
        // Closing only hides the main window; that keeps its place.
        first.close();
        QVERIFY(defaults.contains(MainScene::geometryKey));
    }
    MainScene second(&defaults);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(second.geometry(), place);
}

void TestMainScene::aMoveIsKeptOnceItRests()
{
    Defaults defaults;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect place(available.topLeft() + QPoint(12, 44), QSize(500, 360));
    auto first = std::make_unique<MainScene>(&defaults);
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first.get()));
    first->setGeometry(place);
    // Quit ends the process with the window still shown: nothing hides it, the move alone is kept.
    QTRY_VERIFY_WITH_TIMEOUT(defaults.contains(MainScene::geometryKey), 10000);
    first.reset();
    MainScene second(&defaults);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(second.geometry(), place);
}

void TestMainScene::aPlaceOffEveryScreenComesBackOnScreen()
{
    Defaults defaults;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        MainScene first(&defaults);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        // Where a screen that has since been unplugged was.
        first.setGeometry(QRect(available.right() + 4000, available.bottom() + 3000, 500, 360));
        first.hide();
    }
    MainScene second(&defaults);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QVERIFY2(available.intersects(second.frameGeometry()),
        qPrintable(QStringLiteral("%1,%2 is off the screen").arg(second.x()).arg(second.y())));
}

void TestMainScene::unreadableSettingGivesTheDefault()
{
    Defaults defaults;
    defaults.setString(MainScene::geometryKey, QStringLiteral("not a place"));
    MainScene scene(&defaults);
    QCOMPARE(scene.size(), MainScene::defaultSize);
}

void TestMainScene::leastContentSize_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("least");
    const QSize usual = MainScene::minimumContentSize;
    QTest::newRow("panes smaller than the usual least size") << QSize(700, 400) << QSize(1920, 1050) << usual;
    QTest::newRow("larger text: wider panes") << QSize(1210, 560) << QSize(1920, 1050) << QSize(1210, 560);
    QTest::newRow("more than the screen holds") << QSize(1400, 900) << QSize(1280, 700) << QSize(1280, 700);
    QTest::newRow("a screen smaller than the usual least size")
        << QSize(1210, 560) << QSize(1024, 540) << QSize(1024, 540);
    QTest::newRow("no screen known") << QSize(1400, 600) << QSize() << QSize(1400, 600);
}

void TestMainScene::leastContentSize()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, room);
    QFETCH(QSize, least);
    QCOMPARE(MainScene::leastContentSize(wanted, room), least);
}

// Panes whose least widths add up past the usual least size (larger text) widen the window's least
// size, so the window is never made narrower than its panes, but only as far as the screen holds;
// smaller panes keep the usual one.
void TestMainScene::theLeastSizeHoldsEveryPaneOnTheScreen()
{
    Defaults defaults;
    MainScene scene(&defaults);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    auto *sidebar = new QWidget(content);
    auto *detail = new QWidget(content);
    sidebar->setMinimumWidth(300);
    detail->setMinimumWidth(300);
    row->addWidget(sidebar);
    row->addWidget(detail);
    scene.setContent(content);
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene));
    const QSize room = scene.screen()->availableGeometry().size()
        - (scene.frameGeometry().size() - scene.geometry().size());
    QCOMPARE(content->minimumSize(), MainScene::minimumContentSize.boundedTo(room));

    // The text grows: the detail pane needs more, and so does the window, within the screen.
    detail->setMinimumWidth(700);
    QTRY_COMPARE(content->minimumSize(), MainScene::leastContentSize(content->minimumSizeHint(), room));
    QVERIFY(content->minimumWidth() > std::min(room.width(), MainScene::minimumContentSize.width())
        || content->minimumWidth() == room.width());

    // Past the screen's width the least size stops at the screen, and so does the window.
    detail->setMinimumWidth(5000);
    QTRY_COMPARE(content->minimumWidth(), room.width());
    QTRY_VERIFY(scene.width() <= room.width());

    // Back to the usual text: the usual least size again.
    detail->setMinimumWidth(300);
    QTRY_COMPARE(content->minimumSize(), MainScene::minimumContentSize.boundedTo(room));
}

// Closing only hides the window; it tells the tray, which says the first time where Velka went.
void TestMainScene::closingHidesAndTells()
{
    Defaults defaults;
    MainScene scene(&defaults);
    QSignalSpy closed(&scene, &MainScene::closedByUser);
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene));
    QVERIFY(scene.close());
    QVERIFY(!scene.isVisible());
    QCOMPARE(closed.count(), 1);
    // Hidden some other way, it isn't a close.
    scene.show();
    scene.hide();
    QCOMPARE(closed.count(), 1);
}

VELKA_TEST_WIDGETS_MAIN(TestMainScene)
} // namespace tst_mainscene
#include "tst_mainscene.moc"
