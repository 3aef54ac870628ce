#include "platform/defaults.h"
#include "shell/views/mainscene.h"
#include "support/testmain.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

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
    void theLeastSizeHoldsEveryPane();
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

// Panes whose least widths add up past the usual least size (larger text) widen the window's least
// size, so the window is never made narrower than its panes; smaller panes keep the usual one.
void TestMainScene::theLeastSizeHoldsEveryPane()
{
    Defaults defaults;
    MainScene scene(&defaults);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    auto *sidebar = new QWidget(content);
    auto *detail = new QWidget(content);
    sidebar->setMinimumWidth(300);
    detail->setMinimumWidth(400);
    row->addWidget(sidebar);
    row->addWidget(detail);
    scene.setContent(content);
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene));
    QCOMPARE(content->minimumSize(), MainScene::minimumContentSize);

    // The text grows: the detail pane needs more, and so does the window.
    detail->setMinimumWidth(900);
    QTRY_VERIFY(content->minimumWidth() >= 1200);
    QTRY_VERIFY(scene.minimumWidth() >= 1200);
    scene.resize(300, 300);
    QTRY_VERIFY(content->width() >= content->minimumSizeHint().width());
    QVERIFY(detail->width() >= 900);

    // Back to the usual text: the usual least size again.
    detail->setMinimumWidth(400);
    QTRY_COMPARE(content->minimumSize(), MainScene::minimumContentSize);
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
