/*
 * Checks the text relativeDayLabel gives for a date as seen from a fixed moment, so the results do
 * not depend on the day the tests run. The two tables feed labels and neverWithSeconds row by row,
 * while wordsStayEnglish makes its calls directly.
 */
#include "history/relativedaylabel.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_relativedaylabel {

class TestRelativeDayLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data();
    void labels();
    void wordsStayEnglish();
    void neverWithSeconds_data();
    void neverWithSeconds();
};

namespace {
// Wednesday 16 December 2026, 10:00 local time.
const QDateTime now(QDate(2026, 12, 16), QTime(10, 0));
const QLocale us(QLocale::English, QLocale::UnitedStates);
}

void TestRelativeDayLabel::labels_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("label");
    QTest::newRow("earlier today") << QDateTime(QDate(2026, 12, 16), QTime(8, 5)) << "Today 8:05\u202fAM";
    QTest::newRow("later today") << QDateTime(QDate(2026, 12, 16), QTime(23, 59)) << "Today 11:59\u202fPM";
    // Midnight is only 14 hours after now, yet it is "Tomorrow": the calendar day decides, not the
    // hours between.
    QTest::newRow("midnight next day")
        << QDateTime(QDate(2026, 12, 17), QTime(0, 0)) << "Tomorrow 12:00\u202fAM";
    QTest::newRow("yesterday") << QDateTime(QDate(2026, 12, 15), QTime(14, 30)) << "Yesterday 2:30\u202fPM";
    // One minute before 15 December begins, so "Yesterday" no longer applies and the weekday takes
    // over.
    QTest::newRow("day before yesterday, late")
        << QDateTime(QDate(2026, 12, 14), QTime(23, 59)) << "Mon 11:59\u202fPM";
    QTest::newRow("two days ago") << QDateTime(QDate(2026, 12, 14), QTime(9, 0)) << "Mon 9:00\u202fAM";
    QTest::newRow("two days ahead") << QDateTime(QDate(2026, 12, 18), QTime(9, 0)) << "Fri 9:00\u202fAM";
    // The weekday form also serves beyond a week, so 18 and 25 December get the same label at
    // 9:00.
    QTest::newRow("nine days ahead, same weekday")
        << QDateTime(QDate(2026, 12, 25), QTime(9, 0)) << "Fri 9:00\u202fAM";
}

void TestRelativeDayLabel::labels()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, label);
    // Locale data differ in the space before the day period; compare with plain spaces.
    QString got = relativeDayLabel(date, now, us);
    got.replace(QChar(0x202f), QLatin1Char(' '));
    label.replace(QChar(0x202f), QLatin1Char(' '));
    QCOMPARE(got, label);
}

void TestRelativeDayLabel::wordsStayEnglish()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QCOMPARE(relativeDayLabel(QDateTime(QDate(2026, 12, 16), QTime(14, 5)), now, german), "Today 14:05");
    QCOMPARE(relativeDayLabel(QDateTime(QDate(2026, 12, 17), QTime(9, 0)), now, german), "Tomorrow 09:00");
    // Only the words for near days are fixed; the weekday's short name and the 24-hour time still
    // come from the locale.
    QCOMPARE(relativeDayLabel(QDateTime(QDate(2026, 12, 18), QTime(9, 0)), now, german), "Fr. 09:00");
}

void TestRelativeDayLabel::neverWithSeconds_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("label");
    // The C locale's short time keeps its seconds ("HH:mm:ss"): a day and a time never show them.
    QTest::newRow("C") << QLocale::c() << "Today 06:50";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "Today 06:50";
    // Finnish puts a dot between hours and minutes, so dropping the seconds must keep the locale's
    // own separator.
    QTest::newRow("Finnish") << QLocale(QLocale::Finnish, QLocale::Finland) << "Today 6.50";
}

void TestRelativeDayLabel::neverWithSeconds()
{
    QFETCH(QLocale, locale);
    // The 42 seconds are there to be lost: a label that kept them would not match its row.
    QTEST(relativeDayLabel(QDateTime(QDate(2026, 12, 16), QTime(6, 50, 42)), now, locale), "label");
}

VELKA_TEST_GUILESS_MAIN(TestRelativeDayLabel)
} // namespace tst_relativedaylabel
#include "tst_relativedaylabel.moc"
