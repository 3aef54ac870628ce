/*
 * Checks the pure geometry behind the flow layout without creating a widget. One table feeds item
 * sizes and a width to FlowGeometry::sizeThatFits, and two tests compare the origins from
 * FlowGeometry::place. Every call uses a gap of 6 between items and between lines.
 */
#include "support/testmain.h"
#include "ui/flowgeometry.h"

#include <QTest>

#include <limits>

namespace tst_flowlayout {

class TestFlowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeThatFits_data()
    {
        QTest::addColumn<QList<QSizeF>>("items");
        QTest::addColumn<double>("width");
        QTest::addColumn<QSizeF>("size");
        // A double column cannot hold nullopt, so NaN marks the open width and sizeThatFits()
        // turns it back into nullopt.
        const double open = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("no items") << QList<QSizeF>() << 100.0 << QSizeF(0, 0);
        // 40 + 6 + 50 = 96 fits in 100, but another 6 + 60 does not; two lines give 22 + 6 + 22 =
        // 50.
        QTest::newRow("three chips, the third wraps")
            << QList<QSizeF> { { 40, 22 }, { 50, 22 }, { 60, 22 } } << 100.0 << QSizeF(96, 50);
        QTest::newRow("too wide for any line") << QList<QSizeF> { { 150, 22 } } << 100.0 << QSizeF(100, 22);
        QTest::newRow("ends exactly at the edge")
            << QList<QSizeF> { { 40, 22 }, { 54, 22 } } << 100.0 << QSizeF(100, 22);
        QTest::newRow("one point past the edge")
            << QList<QSizeF> { { 40, 22 }, { 55, 22 } } << 100.0 << QSizeF(55, 50);
        QTest::newRow("open width") << QList<QSizeF> { { 40, 22 }, { 50, 30 } } << open << QSizeF(96, 30);
        QTest::newRow("lines take their tallest item")
            << QList<QSizeF> { { 40, 10 }, { 40, 30 }, { 40, 20 } } << 90.0 << QSizeF(86, 56);
    }
    void sizeThatFits()
    {
        QFETCH(QList<QSizeF>, items);
        QFETCH(double, width);
        QFETCH(QSizeF, size);
        const auto proposal = std::isnan(width) ? std::nullopt : std::optional<double>(width);
        QCOMPARE(FlowGeometry::sizeThatFits(items, proposal, 6, 6), size);
    }

    void placesMatchTheMeasuredSize()
    {
        const QList<QSizeF> items { { 40, 22 }, { 50, 22 }, { 60, 22 }, { 200, 22 } };
        const auto origins = FlowGeometry::place(QRectF(10, 20, 100, 200), items, 6, 6);
        // The second item starts at 10 + 40 + 6 = 56. Lines start 22 + 6 = 28 apart, and the item
        // wider than the rectangle still gets a line of its own.
        QCOMPARE(origins, (QList<QPointF> { { 10, 20 }, { 56, 20 }, { 10, 48 }, { 10, 76 } }));
    }

    void shorterItemsSitAtTheTopOfTheirLine()
    {
        const auto origins = FlowGeometry::place(QRectF(0, 0, 200, 100), { { 40, 10 }, { 40, 30 } }, 6, 6);
        QCOMPARE(origins.at(0).y(), 0.0);
        QCOMPARE(origins.at(1).y(), 0.0);
    }
};

VELKA_TEST_GUILESS_MAIN(TestFlowLayout)
} // namespace tst_flowlayout
#include "tst_flowlayout.moc"
