/*
 * Pins the score bands behind the strength words: "good match" starts at 8 and "strong match" at
 * 14, where isStrong() also turns true.
 */
#include "keepwarm/pages/strength.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_strength {

class TestStrength : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
};

void TestStrength::words_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("strong");
    QTest::newRow("negative") << -3 << "worth a shot" << false;
    QTest::newRow("zero") << 0 << "worth a shot" << false;
    // The pairs 7 and 8, and 13 and 14, sit on either side of a threshold, so a comparison off by
    // one fails here.
    QTest::newRow("7") << 7 << "worth a shot" << false;
    QTest::newRow("8") << 8 << "good match" << false;
    QTest::newRow("13") << 13 << "good match" << false;
    QTest::newRow("14") << 14 << "strong match" << true;
    QTest::newRow("40") << 40 << "strong match" << true;
}

void TestStrength::words()
{
    QFETCH(int, score);
    QFETCH(QString, word);
    QFETCH(bool, strong);
    QCOMPARE(Strength::word(score), word);
    QCOMPARE(Strength::isStrong(score), strong);
}

VELKA_TEST_APPLESS_MAIN(TestStrength)
} // namespace tst_strength
#include "tst_strength.moc"
