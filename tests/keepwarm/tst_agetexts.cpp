/*
 * Checks the short age texts, such as "2d ago" and "5 min ago", and their spoken form against
 * tables of inputs and expected strings. Each slot ending in _data fills the rows that Qt Test
 * then feeds, one run per row, to the slot with the same name without the ending. Ages are given
 * in seconds and subtracted from one fixed UTC moment, which is also passed in as the current
 * time, so the results don't depend on the day the tests run.
 */
#include "keepwarm/agetexts.h"
#include "platform/shorttime.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

namespace tst_agetexts {

class TestAgeTexts : public QObject
{
    Q_OBJECT

    const QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(15, 41, 30), Qt::UTC);

private Q_SLOTS:
    void daysAgo_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<QString>("text");
        const qint64 hour = 3600, day = 86400;
        QTest::newRow("23 hours") << 23 * hour << "today";
        QTest::newRow("1 day 5 hours") << day + 5 * hour << "yesterday";
        QTest::newRow("2 days") << 2 * day << "2d ago";
        QTest::newRow("29 days") << 29 * day << "29d ago";
        QTest::newRow("30 days") << 30 * day << "1mo ago";
        // Months are 30 days, rounded down: 59 / 30 gives 1 and 364 / 30 gives 12, so "12mo"
        // appears just before years take over at 365 days.
        QTest::newRow("59 days") << 59 * day << "1mo ago";
        QTest::newRow("364 days") << 364 * day << "12mo ago";
        QTest::newRow("365 days") << 365 * day << "1y ago";
        QTest::newRow("800 days") << 800 * day << "2y ago";
        // 73000 / 365 would be 200 years; the text stops at 100.
        QTest::newRow("two centuries, capped") << 73000 * day << "100y ago";
        QTest::newRow("one day in the future") << -day << "today";
        // The cast is needed because Qt Test checks each value against its column's type, and a
        // plain -1 is an int.
        QTest::newRow("a second in the future") << qint64(-1) << "today";
    }
    void daysAgo()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(QString, text);
        QCOMPARE(daysAgoText(now.addSecs(-ageSeconds), now), text);
    }

    void daysAgoWithoutDate() { QCOMPARE(daysAgoText(std::nullopt, now), QStringLiteral("never")); }

    void minutesAgo_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 seconds") << qint64(59) << "just now";
        QTest::newRow("60 seconds") << qint64(60) << "1 min ago";
        QTest::newRow("59 min 59 s") << qint64(3599) << "59 min ago";
        QTest::newRow("in the future") << qint64(-600) << "just now";
    }
    void minutesAgo()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(QString, text);
        QCOMPARE(minutesAgoText(now.addSecs(-ageSeconds), now), text);
    }

    // From 3600 seconds on, the text is the local time of day without a date, even for 40 days
    // ago.
    void olderThanAnHourShowsTheClockTimeOnly()
    {
        for (const qint64 age : { qint64(3600), qint64(86400 * 40) }) {
            const QDateTime date = now.addSecs(-age);
            QCOMPARE(minutesAgoText(date, now), ShortTime::text(date.toLocalTime().time()));
        }
    }

    void spoken_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("months") << "Last talked 3mo ago"
                                << "Last talked 3 months ago";
        QTest::newRow("one day") << "1d"
                                 << "1 day";
        QTest::newRow("no digit") << "Never"
                                  << "Never";
        QTest::newRow("no boundary after the unit") << "5days"
                                                    << "5days";
        QTest::newRow("years and months") << "2y 3mo"
                                          << "2 years 3 months";
        QTest::newRow("clock time") << "at 9:41"
                                    << "at 9:41";
        // The singular goes by the written digits, not their value: only a bare "1" gives "day".
        QTest::newRow("leading zero is plural") << "01d"
                                                << "01 days";
        QTest::newRow("one year") << "1y ago"
                                  << "1 year ago";
        QTest::newRow("plain number") << "12 people"
                                      << "12 people";
    }
    void spoken()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(spokenAgeText(input), output);
    }
};

VELKA_TEST_GUILESS_MAIN(TestAgeTexts)
} // namespace tst_agetexts
#include "tst_agetexts.moc"
