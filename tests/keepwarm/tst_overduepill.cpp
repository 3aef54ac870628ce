/*
 * Checks the wording and the size of the pill that shows how many days someone is past their
 * target.
 */
#include "keepwarm/views/overduepill.h"
#include "support/testmain.h"

#include <QApplication>
#include <QTest>

namespace tst_overduepill {

class TestOverduePill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
    void growsWithItsNumber();
};

void TestOverduePill::texts_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    // The spoken form needs the singular for one day; the short form does not change.
    QTest::newRow("one") << 1 << "1d over"
                         << "1 day past your stay-in-touch target";
    QTest::newRow("twelve") << 12 << "12d over"
                            << "12 days past your stay-in-touch target";
}

void TestOverduePill::texts()
{
    QFETCH(int, days);
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    OverduePill pill(days);
    QCOMPARE(pill.text(), text);
    QCOMPARE(pill.toolTip(), spoken);
    QCOMPARE(pill.accessibleName(), spoken);
}

void TestOverduePill::growsWithItsNumber()
{
    OverduePill pill(3);
    // Widths depend on the font, so they are compared with each other and not with fixed numbers.
    const int narrow = pill.sizeHint().width();
    pill.setDays(365);
    QVERIFY(pill.sizeHint().width() > narrow);
    // With equal hints a layout has no room to squeeze the number.
    QCOMPARE(pill.minimumSizeHint(), pill.sizeHint());
}

VELKA_TEST_WIDGETS_MAIN(TestOverduePill)
} // namespace tst_overduepill
#include "tst_overduepill.moc"
