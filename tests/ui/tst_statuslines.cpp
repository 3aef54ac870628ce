/*
 * Checks the short status sentences about reading history and notes, word for word. The functions
 * under test take all they need as arguments, the current time included, so no setup is shared and
 * no clock is read.
 */
#include "support/testmain.h"
#include "ui/statuslines.h"

#include <QTest>
#include <QTimeZone>

namespace tst_statuslines {

class TestStatusLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyUpdateLine_data();
    void historyUpdateLine();
    void historyTexts();
    void noteReaderTexts();
};

void TestStatusLines::historyUpdateLine_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("expected");

    const int messages = int(ObservedTouch::Source::messages);
    const int calendar = int(ObservedTouch::Source::calendar);
    // "today" always reads "just now".
    QTest::newRow("one person now") << messages << qint64(1) << qint64(0)
                                    << QStringLiteral("Last texted for 1 person · updated just now");
    // One second short of a day still reads "just now". Counted back from noon this is 12:00:01
    // the day before, so it is elapsed time that decides, not the calendar date.
    QTest::newRow("none earlier today") << calendar << qint64(0) << qint64(86399)
                                        << QStringLiteral("Last met for 0 people · updated just now");
    // Exactly 86400 seconds is the first age that reads "yesterday".
    QTest::newRow("yesterday") << calendar << qint64(12) << qint64(86400)
                               << QStringLiteral("Last met for 12 people · updated yesterday");
    // 432000 seconds make 5 days, and the count of 1000 has no thousands separator.
    QTest::newRow("days") << messages << qint64(1000) << qint64(5 * 86400)
                          << QStringLiteral("Last texted for 1000 people · updated 5d ago");
}

void TestStatusLines::historyUpdateLine()
{
    QFETCH(int, source);
    QFETCH(qint64, count);
    QFETCH(qint64, secondsAgo);
    // A fixed time in UTC keeps the result independent of the machine's clock and time zone.
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    // The leading :: is needed, because the test method of the same name hides the free function.
    QTEST(
        ::historyUpdateLine(ObservedTouch::Source(source), count, now.addSecs(-secondsAgo), now), "expected");
}

void TestStatusLines::historyTexts()
{
    QCOMPARE(historyWorkingText(ObservedTouch::Source::messages), QStringLiteral("Reading Messages…"));
    QCOMPARE(historyWorkingText(ObservedTouch::Source::calendar), QStringLiteral("Reading Calendar…"));
}

void TestStatusLines::noteReaderTexts()
{
    QCOMPARE(noteReaderUnavailableText(QStringLiteral("No model here.")),
        QStringLiteral("No model here. Velka uses its built-in word patterns instead."));
    QCOMPARE(noteReaderReadingText(0, 0), QStringLiteral("Reading notes — 0 of 0"));
    // The total is at least 1, even with no notes, while the sentence above still says 0 of 0.
    QCOMPARE(noteReaderProgressTotal(0), 1);
    QCOMPARE(noteReaderProgressTotal(12), 12);
    QCOMPARE(noteReaderUpToDateText(1), QStringLiteral("Read your 1 note."));
    // Zero takes the plural form; only 1 has a sentence of its own.
    QCOMPARE(noteReaderUpToDateText(0), QStringLiteral("Read all 0 notes."));
    QCOMPARE(noteReaderUpToDateText(2500), QStringLiteral("Read all 2500 notes."));
    QCOMPARE(noteReaderWaitingText(),
        QStringLiteral("Paused while Velka is in the background — it picks up when you open Velka."));
}

// These tests build no widgets, so they use the main without a GUI.
VELKA_TEST_GUILESS_MAIN(TestStatusLines)
} // namespace tst_statuslines
#include "tst_statuslines.moc"
