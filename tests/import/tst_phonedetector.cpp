/*
 * Checks two parts of PhoneDetector that depend on each other: first() finds a number in free text
 * for a given region, and regionFrom() works out that region from locale settings and a time zone.
 * Both are table tests, where Qt Test runs the slot once per row of the slot with the same name
 * plus "_data". Time zones are looked up in a small table written to a temporary folder, so the
 * rows do not depend on the machine's own tz database. The last test joins the halves and passes
 * the detector on to CardReader.
 */
#include "import/cards/phonedetector.h"
#include "support/testmain.h"

#include "import/cards/cardreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tst_phonedetector {

// Renaming a test slot means renaming its "_data" partner too, since Qt Test pairs them by name
// and QFETCH aborts without data.
class TestPhoneDetector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstNumber_data();
    void firstNumber();
    void region_data();
    void region();
    void cardUnderALocaleWithoutACountry();

private:
    QString zoneTable();
    // Shared by the region tests and removed together with the test object, so a path from
    // zoneTable() stays valid for as long as the tests run.
    QTemporaryDir m_dir;
};

// "found" is the number as it stands in the text, without labels such as "Cell:" but with its own
// punctuation. "international" is the same number as a plus sign and digits.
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
    // The leading 0 is only dialled within the country, so it is dropped before the country code
    // goes on: 020 7946 0958 becomes +44 and 2079460958.
    QTest::newRow("GB national with trunk 0") << "T 020 7946 0958"
                                              << "GB"
                                              << "020 7946 0958"
                                              << "+442079460958";
    // A number that carries its own country code keeps it: +49 stays German although the region is
    // US.
    QTest::newRow("international in another region") << "M +49 30 901820"
                                                     << "US"
                                                     << "+49 30 901820"
                                                     << "+4930901820";
    QTest::newRow("international with no region") << "tel +44 20 7946 0958"
                                                  << ""
                                                  << "+44 20 7946 0958"
                                                  << "+442079460958";
    // Without a region there is no country code to add, so a national number counts as not found
    // rather than as half a result.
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
    // Four digits alone must not pass for a phone number, or event names on a card would fill the
    // phone field.
    QTest::newRow("a year") << "Design Week 2025"
                            << "US"
                            << ""
                            << "";
    // The accented letters before the number take two bytes each in UTF-8 but one QChar, so an
    // offset counted in bytes would cut the number two characters too late.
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

    // With no match both fields fall back to a null QString, which compares equal to the empty
    // string in the table.
    const auto number = PhoneDetector(region).first(text);
    QCOMPARE(number ? number->text : QString(), found);
    QCOMPARE(number ? number->international : QString(), international);
}

// A few rows in the tz database's own form: comments, tabs, several countries for one zone.
QString TestPhoneDetector::zoneTable()
{
    const QString path = m_dir.filePath(QStringLiteral("zone1970.tab"));
    QFile file(path);
    // The first caller writes the table and later rows reuse it. The file is closed when it goes
    // out of scope at the return, so its contents are on disk before regionFrom() opens the path.
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write("# tzdb timezone descriptions\n#\n"
                   "#codes\tcoordinates\tTZ\tcomments\n"
                   "CH,DE,LI\t+4723+00832\tEurope/Zurich\tBüsingen\n"
                   "GB,GG,IM,JE\t+513030-0000731\tEurope/London\n"
                   "US\t+340308-1181434\tAmerica/Los_Angeles\tPacific\n");
    }
    return path;
}

// The rows follow the order of precedence: system, LC_TELEPHONE, LC_ADDRESS, LANG, then the time
// zone. Most fill in a later source with another country, so a wrong order shows as a wrong
// region.
void TestPhoneDetector::region_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("region");
    QTest::newRow("the system locale's first") << "FR"
                                               << "en_GB.UTF-8"
                                               << ""
                                               << "" << QByteArray() << "FR";
    QTest::newRow("then LC_TELEPHONE") << ""
                                       << "en_GB.UTF-8"
                                       << "de_DE.UTF-8"
                                       << "C.UTF-8" << QByteArray("America/Los_Angeles") << "GB";
    // "C" names no country and is passed over, and the "@euro" modifier is cut off, which leaves
    // DE ahead of the US in LANG.
    QTest::newRow("then LC_ADDRESS") << ""
                                     << "C"
                                     << "de_DE@euro"
                                     << "en_US.UTF-8" << QByteArray() << "DE";
    QTest::newRow("then LANG") << ""
                               << ""
                               << "POSIX"
                               << "sr_RS@latin" << QByteArray() << "RS";
    QTest::newRow("then the time zone's country") << ""
                                                  << "C.UTF-8"
                                                  << ""
                                                  << "C.UTF-8" << QByteArray("America/Los_Angeles") << "US";
    // The table lists CH,DE,LI for this zone, and the first code is the one taken.
    QTest::newRow("the zone's principal country") << ""
                                                  << ""
                                                  << ""
                                                  << "" << QByteArray("Europe/Zurich") << "CH";
    QTest::newRow("a language without a country") << ""
                                                  << ""
                                                  << ""
                                                  << "en.UTF-8" << QByteArray("UTC") << "";
    QTest::newRow("no region anywhere") << ""
                                        << "C.UTF-8"
                                        << "C.UTF-8"
                                        << "C.UTF-8" << QByteArray("UTC") << "";
    // "QQ" has the shape of a country code but is no known region, so the result is empty instead
    // of "QQ".
    QTest::newRow("an unknown code") << ""
                                     << "xx_QQ.UTF-8"
                                     << ""
                                     << "" << QByteArray() << "";
}

void TestPhoneDetector::region()
{
    QFETCH(QString, system);
    QFETCH(QString, telephone);
    QFETCH(QString, address);
    QFETCH(QString, lang);
    QFETCH(QByteArray, zone);
    // The fields are filled by position and the first four are all strings, so swapping two of
    // them would still compile.
    const PhoneDetector::RegionSources sources { system, telephone, address, lang, zone, zoneTable() };
    QTEST(PhoneDetector::regionFrom(sources), "region");
}

// Under "C.UTF-8" a card's national number is read in the time zone's country.
void TestPhoneDetector::cardUnderALocaleWithoutACountry()
{
    const QStringList lines { "Dana Whitfield", "Head of Research", "(415) 555-0134" };
    // The same lines without a region give no phone, which shows that the number found below comes
    // from the zone's country.
    QCOMPARE(CardReader::sort(lines, PhoneDetector(QString())).phone, QString());
    const PhoneDetector::RegionSources sources { {}, QStringLiteral("C.UTF-8"), {}, QStringLiteral("C.UTF-8"),
        QByteArray("America/Los_Angeles"), zoneTable() };
    const QString region = PhoneDetector::regionFrom(sources);
    QCOMPARE(region, QStringLiteral("US"));
    QCOMPARE(CardReader::sort(lines, PhoneDetector(region)).phone, QStringLiteral("(415) 555-0134"));
}

VELKA_TEST_GUILESS_MAIN(TestPhoneDetector)
} // namespace tst_phonedetector
#include "tst_phonedetector.moc"
