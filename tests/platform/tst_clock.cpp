#include "platform/clock.h"
#include "support/testmain.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace tst_clock {

class TestClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemClockIsUtcNow();
    void fixedClockStandsStillAndAdvances();
    void fixedClockIsSeenFromOtherThreads();
    void goneClockGivesTimeBack_data();
    void goneClockGivesTimeBack();
    void replacedClockStaysFixed();
    void readingWhileClocksComeAndGo();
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

void TestClock::goneClockGivesTimeBack_data()
{
    QTest::addColumn<bool>("outerGoesFirst");
    QTest::newRow("inner clock goes first") << false;
    QTest::newRow("outer clock goes first") << true;
}

// Two clocks alive at once (a fixture's clock and one a test case makes): the newer one is in force,
// and whichever goes first, the other one is what remains.
void TestClock::goneClockGivesTimeBack()
{
    QFETCH(bool, outerGoesFirst);
    const QDateTime outerTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const QDateTime innerTime(QDate(2027, 5, 2), QTime(18, 30), Qt::UTC);
    auto outer = std::make_unique<FixedClock>(outerTime);
    auto inner = std::make_unique<FixedClock>(innerTime);
    QCOMPARE(Clock::now(), innerTime);
    if (outerGoesFirst) {
        outer.reset();
        QCOMPARE(Clock::now(), innerTime);
    } else {
        inner.reset();
        QCOMPARE(Clock::now(), outerTime);
        outer->advanceSeconds(5);
        QCOMPARE(Clock::now(), outerTime.addSecs(5));
    }
    outer.reset();
    inner.reset();
    QVERIFY(qAbs(Clock::now().msecsTo(QDateTime::currentDateTimeUtc())) < 60000);
}

// A fixture that makes a new clock for each case by assigning a fresh one: the new clock is made
// before the old one goes, and it must stay in force.
void TestClock::replacedClockStaysFixed()
{
    const QDateTime first(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    const QDateTime second(QDate(2026, 1, 2), QTime(8, 0), Qt::UTC);
    std::unique_ptr<FixedClock> clock = std::make_unique<FixedClock>(first);
    clock = std::make_unique<FixedClock>(second);
    QCOMPARE(Clock::now(), second);
    clock = std::make_unique<FixedClock>(first);
    QCOMPARE(Clock::now(), first);
}

// A reader on another thread while clocks are made and destroyed on this one: every reading is a
// whole, valid time, either a fixed one or the system's.
void TestClock::readingWhileClocksComeAndGo()
{
    const QDateTime fixed(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    std::atomic<bool> stop = false;
    std::atomic<int> bad = 0;
    std::atomic<int> readings = 0;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        while (!stop) {
            const QDateTime now = Clock::now();
            const bool systemTime = qAbs(now.msecsTo(QDateTime::currentDateTimeUtc())) < 60000;
            if (!now.isValid() || (now != fixed && !systemTime))
                ++bad;
            ++readings;
        }
    }));
    reader->start();
    for (int round = 0; round < 2000 || readings < 1000; ++round) {
        FixedClock clock(fixed);
        QCOMPARE(Clock::now(), fixed);
    }
    stop = true;
    QVERIFY(reader->wait(10000));
    QCOMPARE(bad.load(), 0);
}

VELKA_TEST_GUILESS_MAIN(TestClock)
} // namespace tst_clock
#include "tst_clock.moc"
