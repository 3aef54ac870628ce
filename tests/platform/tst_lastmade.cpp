// The value last made from a shared object: made again for another object or key, or once the
// object is gone, and never taken from an earlier object that sat at the same address.

#include "platform/lastmade.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_lastmade {

struct Snapshot
{
    int generation = 0;
};

class TestLastMade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptOrMadeAgain();
    void aLaterObjectAtTheSameAddress();
};

void TestLastMade::keptOrMadeAgain()
{
    LastMade<Snapshot, int, int> last;
    int made = 0;
    const auto make = [&](const std::shared_ptr<const Snapshot> &from) {
        return [&made, from] {
            ++made;
            return from->generation * 100 + made;
        };
    };
    auto first = std::make_shared<const Snapshot>(Snapshot { 1 });
    QCOMPARE(last.get(first, 7, make(first)), 101);
    QCOMPARE(last.get(first, 7, make(first)), 101); // kept
    QCOMPARE(made, 1);
    QCOMPARE(last.get(first, 8, make(first)), 102); // another key
    auto second = std::make_shared<const Snapshot>(Snapshot { 2 });
    QCOMPARE(last.get(second, 8, make(second)), 203); // another object
    QCOMPARE(last.get(first, 8, make(first)), 104); // back to the first: made again, not kept twice
    QCOMPARE(made, 4);
}

void TestLastMade::aLaterObjectAtTheSameAddress()
{
    // The value is held for one object only while it lives: a new object that the allocator puts
    // where the old one was is a different object.
    LastMade<Snapshot, int> last;
    const Snapshot *address = nullptr;
    {
        auto first = std::make_shared<const Snapshot>(Snapshot { 1 });
        address = first.get();
        QCOMPARE(last.get(first, true, [] { return 1; }), 1);
    }
    for (int i = 0; i < 100; ++i) {
        auto later = std::make_shared<const Snapshot>(Snapshot { 2 });
        QCOMPARE(last.get(later, true, [] { return 2; }), 2);
        if (later.get() == address)
            break;
    }
}

VELKA_TEST_GUILESS_MAIN(TestLastMade)
} // namespace tst_lastmade
#include "tst_lastmade.moc"
