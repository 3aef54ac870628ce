#include "import/cards/phonedetector.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_phonedetector {

class TestPhoneDetector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstNumber_data();
    void firstNumber();
};

void TestPhoneDetector::firstNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("found"); // empty: none
    QTest::addColumn<QString>("international");

    QTest::newRow("US with brackets and hyphen") << "+1 (415) 555-0132"
                                                 << "US"
                                                 << "+1 (415) 555-0132"
                                                 << "+14155550132";
    QTest::newRow("US national") << "Cell: (415) 555-0132"
                                 << "US"
                                 << "(415) 555-0132"
                                 << "+14155550132";
    QTest::newRow("GB national with trunk 0") << "T 020 7946 0958"
                                              << "GB"
                                              << "020 7946 0958"
                                              << "+442079460958";
    QTest::newRow("international in another region") << "M +49 30 901820"
                                                     << "US"
                                                     << "+49 30 901820"
                                                     << "+4930901820";
    QTest::newRow("international with no region") << "tel +44 20 7946 0958"
                                                  << ""
                                                  << "+44 20 7946 0958"
                                                  << "+442079460958";
    QTest::newRow("national with no region") << "020 7946 0958"
                                             << ""
                                             << ""
                                             << "";
    QTest::newRow("the first of two") << "T +44 20 7946 0958 / M +44 7700 900123"
                                      << "GB"
                                      << "+44 20 7946 0958"
                                      << "+442079460958";
    QTest::newRow("dots as separators") << "415.555.0132"
                                        << "US"
                                        << "415.555.0132"
                                        << "+14155550132";
    QTest::newRow("no number") << "Head of Product"
                               << "US"
                               << ""
                               << "";
    QTest::newRow("a year") << "Design Week 2025"
                            << "US"
                            << ""
                            << "";
    QTest::newRow("non-ASCII text around it") << "Téléphone : 01 42 68 53 00 — Paris"
                                              << "FR"
                                              << "01 42 68 53 00"
                                              << "+33142685300";
}

void TestPhoneDetector::firstNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, region);
    QFETCH(QString, found);
    QFETCH(QString, international);

    const auto number = PhoneDetector(region).first(text);
    QCOMPARE(number ? number->text : QString(), found);
    QCOMPARE(number ? number->international : QString(), international);
}

VELKA_TEST_GUILESS_MAIN(TestPhoneDetector)
} // namespace tst_phonedetector
#include "tst_phonedetector.moc"
