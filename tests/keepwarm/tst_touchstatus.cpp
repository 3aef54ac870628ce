/*
 * Checks how the time since the last contact becomes a day count, an overdue amount, an ordered
 * list and a spread of first reminders. A status takes the later of logged and observed touches,
 * falls back to the touch clock and then to the creation date, and subtracts the person's target
 * in days. The list functions build on those statuses, so several tests compare them with each
 * other as well as with fixed numbers. Times are counted from one constant, which keeps the
 * results independent of the real clock.
 */
#include "keepwarm/stablesorted.h"
#include "keepwarm/touchstatus.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_touchstatus {

namespace {

// UTC has no daylight saving shifts, so adding days and adding multiples of 86400 seconds give the
// same moments.
const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

Contact person(qint64 id, qint64 cadence, const QDateTime &createdAt = now.addDays(-1000))
{
    Contact contact;
    contact.id = id;
    contact.firstName = QStringLiteral("P%1").arg(id);
    contact.cadenceDays = cadence;
    contact.createdAt = createdAt;
    return contact;
}

Interaction touch(qint64 contactId, const QDateTime &date)
{
    Interaction interaction;
    interaction.contactId = contactId;
    interaction.date = date;
    interaction.kind = Interaction::Kind::sharedLink;
    interaction.source = QStringLiteral("messages");
    return interaction;
}

} // namespace

class TestTouchStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeDays_data()
    {
        // Days are rounded down, not toward zero: one second ahead is already -1, and 86401
        // seconds ahead is -2.
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("days");
        QTest::newRow("23h59m") << qint64(86399) << qint64(0);
        QTest::newRow("exactly one day") << qint64(86400) << qint64(1);
        QTest::newRow("one second ahead") << qint64(-1) << qint64(-1);
        QTest::newRow("a day ahead") << qint64(-86400) << qint64(-1);
        QTest::newRow("just over a day ahead") << qint64(-86401) << qint64(-2);
        // The count is capped at 36500 in both directions, although 200 × 365 is 73000. The
        // product is built from a qint64 because 6,307,200,000 seconds doesn't fit in 32 bits.
        QTest::newRow("200 years") << qint64(200) * 365 * 86400 << qint64(36500);
        QTest::newRow("200 years ahead") << qint64(-200) * 365 * 86400 << qint64(-36500);
    }

    void wholeDays()
    {
        QFETCH(qint64, seconds);
        QFETCH(qint64, days);
        // The sign is flipped so that positive seconds lie in the past.
        QCOMPARE(wholeDaysSince(now.addSecs(-seconds), now), days);
    }

    void wholeDaysOfAnInvalidDateIsZero() { QCOMPARE(wholeDaysSince(QDateTime(), now), qint64(0)); }

    void overdue_data()
    {
        QTest::addColumn<qint64>("cadence");
        QTest::addColumn<qint64>("touchedSecondsAgo");
        QTest::addColumn<qint64>("daysSince");
        QTest::addColumn<qint64>("overdueBy");
        // The overdue amount is days since minus target, so landing exactly on the target gives 30
        // - 30 = 0.
        QTest::newRow("exactly the target") << qint64(30) << qint64(30 * 86400) << qint64(30) << qint64(0);
        QTest::newRow("one day past") << qint64(30) << qint64(31 * 86400) << qint64(31) << qint64(1);
        QTest::newRow("23 hours") << qint64(1) << qint64(23 * 3600) << qint64(0) << qint64(-1);
        // An hour ahead rounds down to -1 day, and -1 - 10 = -11.
        QTest::newRow("future touch") << qint64(10) << qint64(-3600) << qint64(-1) << qint64(-11);
        // A target of 5000 counts as 3650, so day 3651 is one day over.
        QTest::newRow("target capped") << qint64(5000) << qint64(3651 * 86400) << qint64(3651) << qint64(1);
        // Here the elapsed days hit their own cap first: 36500 - 30 = 36470.
        QTest::newRow("200 years") << qint64(30) << qint64(200) * 365 * 86400 << qint64(36500)
                                   << qint64(36470);
    }

    void overdue()
    {
        QFETCH(qint64, cadence);
        QFETCH(qint64, touchedSecondsAgo);
        QFETCH(qint64, daysSince);
        QFETCH(qint64, overdueBy);
        Network network;
        network.contacts = { person(1, cadence) };
        network.historyByContact[1] = { touch(1, now.addSecs(-touchedSecondsAgo)) };
        const auto status = TouchStatus::make(network.contacts.first(), now, network);
        QVERIFY(status);
        QCOMPARE(status->daysSince, daysSince);
        QCOMPARE(status->overdueBy, overdueBy);
        QCOMPARE(status->lastTouch, std::optional<QDateTime>(now.addSecs(-touchedSecondsAgo)));
        // Going cold starts one full day past the target; the day of the target itself doesn't
        // count.
        QCOMPARE(status->isGoingCold(), overdueBy >= 1);
    }

    void noStatusWithoutTargetOrId()
    {
        Network network;
        Contact noId = person(1, 30);
        noId.id.reset();
        // A zero target, a negative target and a missing id each rule out a status. Only person 4
        // has both parts, so all() skips the others and returns a single entry.
        network.contacts = { person(2, 0), person(3, -5), noId, person(4, 30) };
        QVERIFY(!TouchStatus::make(network.contacts[0], now, network));
        QVERIFY(!TouchStatus::make(network.contacts[1], now, network));
        QVERIFY(!TouchStatus::make(network.contacts[2], now, network));
        const auto all = TouchStatus::all(network, now);
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().contact.id, std::optional<qint64>(4));
    }

    void clockStartsFromTouchClockThenCreation()
    {
        Network network;
        Contact fromClock = person(1, 10, now.addDays(-100));
        // The touch clock wins over the creation date: 12 days, not 100. Neither is a real
        // contact, so lastTouch stays empty in both cases.
        fromClock.touchClockFrom = now.addDays(-12);
        network.contacts = { fromClock, person(2, 10, now.addDays(-100)) };
        const auto first = TouchStatus::make(network.contacts[0], now, network);
        QCOMPARE(first->daysSince, qint64(12));
        QVERIFY(!first->lastTouch);
        const auto second = TouchStatus::make(network.contacts[1], now, network);
        QCOMPARE(second->daysSince, qint64(100));
        QVERIFY(!second->lastTouch);
    }

    void laterOfLoggedAndObserved_data()
    {
        QTest::addColumn<int>("loggedDaysAgo");
        QTest::addColumn<int>("observedDaysAgo");
        QTest::addColumn<qint64>("daysSince");
        QTest::newRow("observed newer") << 20 << 3 << qint64(3);
        QTest::newRow("logged newer") << 2 << 30 << qint64(2);
    }

    void laterOfLoggedAndObserved()
    {
        QFETCH(int, loggedDaysAgo);
        QFETCH(int, observedDaysAgo);
        QFETCH(qint64, daysSince);
        Network network;
        network.contacts = { person(1, 10) };
        // The logged touches are listed newest first.
        network.historyByContact[1] = { touch(1, now.addDays(-loggedDaysAgo)), touch(1, now.addDays(-90)) };
        ObservedTouch older { 1, ObservedTouch::Source::calendar, now.addDays(-200) };
        ObservedTouch newer { 1, ObservedTouch::Source::messages, now.addDays(-observedDaysAgo) };
        // The older observation comes first in this list, so taking the first entry would miss the
        // newer one. In the "observed newer" row the choice is between 20 and 3 days, and 3 wins.
        network.observedByContact[1] = { older, newer };
        QCOMPARE(TouchStatus::make(network.contacts[0], now, network)->daysSince, daysSince);
        // The list has to reach the same result as the single lookup.
        QCOMPARE(TouchStatus::all(network, now).first().daysSince, daysSince);
    }

    void allOrdersMostOverdueThenById()
    {
        Network network;
        // With a target of 10, the amounts are 30 for persons 9 and 3, 50 for person 5 and -5 for
        // person 1. Person 9 is entered before 3, so the expected order shows that ties go by id
        // and not by input order.
        network.contacts = { person(9, 10, now.addDays(-40)), person(3, 10, now.addDays(-40)),
            person(5, 10, now.addDays(-60)), person(1, 10, now.addDays(-5)) };
        const auto all = TouchStatus::all(network, now);
        QList<qint64> ids;
        for (const auto &status : all)
            ids.append(*status.contact.id);
        QCOMPARE(ids, (QList<qint64> { 5, 3, 9, 1 }));
        QCOMPARE(all.first().overdueBy, qint64(50));

        // Those going cold are the same statuses in the same order, without the people in good shape.
        const auto cold = TouchStatus::goingCold(network, now);
        QCOMPARE(cold, all.mid(0, 3));
        // A hundred days earlier each creation date is still ahead, which makes the day counts
        // negative.
        QVERIFY(TouchStatus::goingCold(network, now.addDays(-100)).isEmpty());

        // The ids of those past their target are those of the statuses overdue by anything.
        network.historyByContact[3] = { touch(3, now.addDays(-2)) };
        // Recent touches bring person 3 to 2 - 10 = -8 and person 9 to 1 - 10 = -9, one through
        // the log and one through an observation. Only person 5 stays overdue.
        network.observedByContact[9]
            = { ObservedTouch { 9, ObservedTouch::Source::messages, now.addDays(-1) } };
        QSet<qint64> overdue;
        for (const auto &status : TouchStatus::all(network, now)) {
            if (status.overdueBy > 0)
                overdue.insert(*status.contact.id);
        }
        QCOMPARE(overdue, (QSet<qint64> { 5 }));
        QCOMPARE(TouchStatus::overdueIds(network, now), overdue);
        QVERIFY(TouchStatus::overdueIds(network, now.addDays(-100)).isEmpty());
    }

    void staggered_data()
    {
        // An empty offsets list means no reminders at all: a single id needs no spreading, and a
        // span of zero leaves no room for it.
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("span");
        QTest::addColumn<QList<int>>("offsets");
        QTest::newRow("one id") << 1 << qint64(30) << QList<int> {};
        QTest::newRow("no span") << 3 << qint64(0) << QList<int> {};
        QTest::newRow("span of one day") << 3 << qint64(1) << QList<int> { 0, 0, 0 };
        QTest::newRow("span of three days") << 3 << qint64(3) << QList<int> { 0, 0, 0 };
        // The offsets cycle through days 0, 1 and 2 and don't run on to day 9, which would lie
        // beyond the span.
        QTest::newRow("10 over 7 days") << 10 << qint64(7) << QList<int> { 0, 1, 2, 0, 1, 2, 0, 1, 2, 0 };
        QTest::newRow("few ids, long span") << 3 << qint64(90) << QList<int> { 0, 1, 2 };
    }

    void staggered()
    {
        QFETCH(int, count);
        QFETCH(qint64, span);
        QFETCH(QList<int>, offsets);
        QList<qint64> ids;
        for (int i = 0; i < count; ++i)
            ids.append(100 + i);
        const auto result = staggeredFirstReminders(ids, span, now);
        // The size is compared first because value() returns a default for a missing id instead of
        // failing.
        QCOMPARE(result.size(), offsets.size());
        for (int i = 0; i < offsets.size(); ++i)
            QCOMPARE(result.value(ids[i]), now.addDays(offsets[i]));
    }

    void staggeredRepeatedIdKeepsItsLastPosition()
    {
        // Id 7 sits at positions 0 and 3. The later one replaces the earlier, leaving three
        // entries, with 7 on day 3.
        const auto result = staggeredFirstReminders({ 7, 8, 9, 7 }, 20, now);
        QCOMPARE(result.size(), 3);
        QCOMPARE(result.value(7), now.addDays(3));
    }

    void stableSortKeepsEqualsInInputOrder()
    {
        const QList<std::pair<int, QString>> items
            = { { 1, "a" }, { 0, "b" }, { 1, "c" }, { 0, "d" }, { 1, "e" } };
        // Sorting by descending number puts the ones first, and a, c and e keep their input order
        // within that group.
        const auto sorted
            = stableSorted(items, [](const auto &x, const auto &y) { return x.first > y.first; });
        QStringList order;
        for (const auto &item : sorted)
            order.append(item.second);
        QCOMPARE(order, (QStringList { "a", "c", "e", "b", "d" }));
        // A comparison that is false for each pair makes all items equal, so the list has to come
        // back untouched.
        const auto same = stableSorted(items, [](const auto &, const auto &) { return false; });
        QCOMPARE(same, items);
    }
};

VELKA_TEST_GUILESS_MAIN(TestTouchStatus)
} // namespace tst_touchstatus
#include "tst_touchstatus.moc"
