/*
 * Checks when a Reactor runs the reactions it watches for: once control is back in the event loop
 * after schedule(), or at once in settle(). Each test gives watch() a getter and a reaction,
 * changes the local value the getter reads and asks for a run. The reaction gets the value seen
 * last and the value now, so 0, 1, 2 within one turn arrives as a single step from 0 to 2, and a
 * value back where it began gives none.
 */
#include "support/testmain.h"
#include "window/reactor.h"

#include <QTest>

namespace tst_reactor {

class TestReactor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsAfterTheTurnOncePerBurst();
    void skipsValuesThatCameBack();
    void runsInDeclarationOrderAndSettlesChains();
    void alsoAtStartRunsOnce();
};

void TestReactor::runsAfterTheTurnOncePerBurst()
{
    Reactor reactor;
    int value = 0;
    QList<std::pair<int, int>> seen;
    reactor.watch<int>([&] { return value; }, [&](int before, int now) { seen.append({ before, now }); });
    value = 1;
    reactor.schedule();
    value = 2;
    reactor.schedule();
    QVERIFY(seen.isEmpty()); // not in the middle of the change
    QCoreApplication::processEvents();
    QCOMPARE(seen, (QList<std::pair<int, int>> { { 0, 2 } }));
}

void TestReactor::skipsValuesThatCameBack()
{
    Reactor reactor;
    int value = 0;
    int calls = 0;
    reactor.watch<int>([&] { return value; }, [&](int, int) { ++calls; });
    value = 5;
    reactor.schedule();
    value = 0;
    reactor.settle();
    QCOMPARE(calls, 0);
}

void TestReactor::runsInDeclarationOrderAndSettlesChains()
{
    Reactor reactor;
    int a = 0;
    int b = 0;
    QStringList order;
    reactor.watch<int>([&] { return a; },
        [&](int, int now) {
            order << QStringLiteral("a%1").arg(now);
            b = now * 10; // a reaction that changes another watched value
            // Asking for a run from inside a reaction must not be lost: the single settle() below
            // also has to carry b from 0 to 10 and end with nothing pending.
            reactor.schedule();
        });
    reactor.watch<int>([&] { return b; }, [&](int, int now) { order << QStringLiteral("b%1").arg(now); });
    a = 1;
    reactor.schedule();
    reactor.settle();
    QCOMPARE(order, (QStringList { "a1", "b10" }));
    QVERIFY(!reactor.isPending());
}

void TestReactor::alsoAtStartRunsOnce()
{
    Reactor reactor;
    int calls = 0;
    reactor.watch<int>([] { return 3; },
        [&](int before, int now) {
            QCOMPARE(before, now);
            ++calls;
        },
        true);
    reactor.settle();
    reactor.schedule();
    reactor.settle();
    QCOMPARE(calls, 1);
}

VELKA_TEST_GUILESS_MAIN(TestReactor)
} // namespace tst_reactor
#include "tst_reactor.moc"
