// The send ledger on its own: each map reads only under the find it was written for, a write drops
// a stale find's entries, and a write that changes nothing says so.

#include "share/sendledger.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_sendledger {

namespace {
const QString findA = QStringLiteral("https://example.com/a");
const QString findB = QStringLiteral("https://example.com/b");
} // namespace

class TestSendLedger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapsBelongToTheirFind();
    void writesReportWhetherAnythingChanged();
    void theFirstHookOfAFindIsKept();
};

void TestSendLedger::mapsBelongToTheirFind()
{
    SendLedger ledger;
    ledger.markSent(findA, 1, QStringLiteral("your talk"));
    QVERIFY(ledger.writeShifts(findA, [](QHash<qint64, int> &shifts) { shifts.insert(1, 2); }));
    QCOMPARE(ledger.sent(findA), QSet<qint64> { 1 });
    QVERIFY(ledger.sent(findB).isEmpty());
    QVERIFY(ledger.holds(findB).isEmpty());
    QVERIFY(ledger.shifts(findB).isEmpty());

    // A mark in another find starts that find's list afresh; going back finds nothing of the first.
    ledger.markSent(findB, 2, std::nullopt);
    QCOMPARE(ledger.sent(findB), QSet<qint64> { 2 });
    QVERIFY(ledger.sent(findA).isEmpty());
    QCOMPARE(ledger.storedSent(), QSet<qint64> { 2 });
    // The shifts were not written since: they still read under the first find.
    QCOMPARE(ledger.shifts(findA).value(1), 2);

    // A mark is taken back whatever find it was made in.
    ledger.unmarkSent(2);
    QVERIFY(ledger.storedSent().isEmpty());
}

void TestSendLedger::writesReportWhetherAnythingChanged()
{
    SendLedger ledger;
    const auto addOne = [](QSet<qint64> &sent) { sent.insert(1); };
    QVERIFY(ledger.writeSent(findA, addOne));
    QVERIFY(!ledger.writeSent(findA, addOne));
    // The same entries under another find are a change: the map now belongs to it.
    QVERIFY(ledger.writeSent(findB, addOne));
    QCOMPARE(ledger.sent(findB), QSet<qint64> { 1 });
    QVERIFY(!ledger.writeSent(findB, [](QSet<qint64> &) {}));
}

void TestSendLedger::theFirstHookOfAFindIsKept()
{
    SendLedger ledger;
    QVERIFY(ledger.holdHook(findA, 1, QStringLiteral("your talk")));
    QVERIFY(!ledger.holdHook(findA, 1, QStringLiteral("other")));
    ledger.markSent(findA, 1, QStringLiteral("other"));
    QCOMPARE(ledger.holds(findA).value(1), std::optional<QString>(QStringLiteral("your talk")));
    // Dropping a hook holds "no hook", which a later send keeps too.
    QVERIFY(ledger.dropHook(findA, 2));
    ledger.markSent(findA, 2, QStringLiteral("hook"));
    QVERIFY(ledger.holds(findA).contains(2));
    QVERIFY(!ledger.holds(findA).value(2).has_value());
    // In another find the person's hook is held afresh.
    QVERIFY(ledger.holdHook(findB, 1, QStringLiteral("other")));
    QCOMPARE(ledger.holds(findB).value(1), std::optional<QString>(QStringLiteral("other")));
}

VELKA_TEST_APPLESS_MAIN(TestSendLedger)
} // namespace tst_sendledger
#include "tst_sendledger.moc"
