#include "platform/clock.h"

#include <QTest>
#include <QThread>

class TestClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemClockIsUtcNow();
    void fixedClockStandsStillAndAdvances();
    void fixedClockIsSeenFromOtherThreads();
};

void TestClock::systemClockIsUtcNow()
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = Clock::now();
    QCOMPARE(now.timeSpec(), Qt::UTC);
    QVERIFY(now >= before);
    QVERIFY(now <= QDateTime::currentDateTimeUtc());
}

void TestClock::fixedClockStandsStillAndAdvances()
{
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    {
        FixedClock clock(start);
        QCOMPARE(Clock::now(), start);
        QCOMPARE(Clock::now(), start);
        clock.advanceSeconds(90);
        QCOMPARE(Clock::now(), start.addSecs(90));
        clock.advanceMilliseconds(250);
        QCOMPARE(Clock::now(), start.addMSecs(90250));
        clock.set(start.addDays(-1));
        QCOMPARE(Clock::now(), start.addDays(-1));
    }
    // Gone: the system clock is back.
    QVERIFY(Clock::now() > start.addYears(-100) && Clock::now() != start.addDays(-1));
    QVERIFY(qAbs(Clock::now().msecsTo(QDateTime::currentDateTimeUtc())) < 60000);
}

void TestClock::fixedClockIsSeenFromOtherThreads()
{
    const QDateTime start(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    FixedClock clock(start);
    QDateTime seen;
    std::unique_ptr<QThread> thread(QThread::create([&] { seen = Clock::now(); }));
    thread->start();
    QVERIFY(thread->wait(10000));
    QCOMPARE(seen, start);
}

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
