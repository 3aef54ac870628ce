/*
 * Checks a divider that reads the list width through a callback and reports a new one by signal.
 * In each test one local variable serves both ends, so what the divider emits is what it reads
 * next. Drags and accessible actions stop at the same limits, 290 and 440, and a double click goes
 * to 340.
 */
#include "support/testmain.h"
#include "window/views/panedivider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QTest>

namespace tst_panedivider {

class TestPaneDivider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragsWithinLimits_data();
    void dragsWithinLimits();
    void doubleClickRestoresStandardWidth();
    void accessibleAdjustment();
};

void TestPaneDivider::dragsWithinLimits_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QList<double>>("moves");
    QTest::addColumn<double>("expected");
    // 340 + 500 is 840, cut to the upper limit of 440; in the next row 340 - 500 is cut to 290.
    QTest::newRow("far right") << 340.0 << QList<double> { 500 } << 440.0;
    QTest::newRow("far left") << 340.0 << QList<double> { -500 } << 290.0;
    // 100 gives 440, and 50 then gives 340 + 50 = 390. Added up, the moves would end at the limit
    // of 440 instead.
    QTest::newRow("right then back within one drag") << 340.0 << QList<double> { 100, 50 } << 390.0;
}

void TestPaneDivider::dragsWithinLimits()
{
    QFETCH(double, start);
    QFETCH(QList<double>, moves);
    QFETCH(double, expected);
    double width = start;
    PaneDivider divider([&] { return width; });
    connect(&divider, &PaneDivider::listWidthChosen, this, [&](double w) { width = w; });
    for (const double move : moves)
        divider.dragBy(move); // translations are measured from where the drag began
    divider.endDrag();
    QCOMPARE(width, expected);
}

void TestPaneDivider::doubleClickRestoresStandardWidth()
{
    double width = 400;
    PaneDivider divider([&] { return width; });
    connect(&divider, &PaneDivider::listWidthChosen, this, [&](double w) { width = w; });
    divider.resize(9, 200);
    divider.show();
    QTest::mouseDClick(&divider, Qt::LeftButton);
    QCOMPARE(width, 340.0);
}

void TestPaneDivider::accessibleAdjustment()
{
    double width = 430;
    PaneDivider divider([&] { return width; });
    connect(&divider, &PaneDivider::listWidthChosen, this, [&](double w) { width = w; });
    divider.show();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&divider);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("List width"));
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(width, 440.0);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(width, 440.0);
    // Set with no signal to the divider: the next action has to read the width again through the
    // callback.
    width = 300;
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    QCOMPARE(width, 290.0);
    // The value read out drops the fraction: 339.9 becomes 339, not 340.
    width = 339.9;
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("339 points"));
}

VELKA_TEST_WIDGETS_MAIN(TestPaneDivider)
} // namespace tst_panedivider
#include "tst_panedivider.moc"
