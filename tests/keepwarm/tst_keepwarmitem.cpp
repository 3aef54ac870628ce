/*
 * Pins down how an entry of the Keep Warm board is identified: by its kind together with its
 * payload, be that a text, a number or a uuid. One list with an item of each kind feeds the checks
 * on order and on mutual difference, and tables of rows cover equality, hashing and the reading of
 * idea keys. The selection and the lookups of rows compare items in this way, so two entries that
 * wrongly count as equal would be taken for each other.
 */
#include "keepwarm/keepwarmitem.h"
#include "support/testmain.h"

#include <QSet>
#include <QTest>

namespace tst_keepwarmitem {

// One item of every kind, with payloads that collide across kinds on purpose: equal texts, equal
// numbers.
static QList<KeepWarmItem> oneOfEach()
{
    const QUuid handoff = QUuid::fromString(QStringLiteral("{6f1c0e2a-4b7d-4e4a-9f0e-2d5c3b1a7e90}"));
    // The order matters: each item's position must equal its kind's number, for instance cold at 3
    // and healthy at 10. A new kind goes in at its declared place, and the expected count of 11
    // goes up with it.
    return { KeepWarmItem::review(QStringLiteral("k")), KeepWarmItem::waiting(handoff),
        KeepWarmItem::meeting(QStringLiteral("k")), KeepWarmItem::cold(5),
        KeepWarmItem::followUp(QStringLiteral("k")), KeepWarmItem::jobChange(QStringLiteral("k")),
        KeepWarmItem::found(5), KeepWarmItem::linkedIn(), KeepWarmItem::intro(QStringLiteral("k")),
        KeepWarmItem::project(5), KeepWarmItem::healthy(5) };
}

// A slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row.
class TestKeepWarmItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindsFollowDeclarationOrder()
    {
        const QList<KeepWarmItem> items = oneOfEach();
        QCOMPARE(items.size(), 11);
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(int(items.at(i).kind()), i);
    }

    void itemsOfDifferentKindsAreUnequal()
    {
        const QList<KeepWarmItem> items = oneOfEach();
        // All 121 ordered pairs are compared, so each item is also checked against itself and each
        // pair from both sides.
        for (int i = 0; i < items.size(); ++i) {
            for (int j = 0; j < items.size(); ++j)
                QCOMPARE(items.at(i) == items.at(j), i == j);
        }
        // Every one of them is a different key in a set, too.
        QCOMPARE(QSet<KeepWarmItem>(items.cbegin(), items.cend()).size(), items.size());
    }

    void equality_data()
    {
        // The values streamed into each row must match these columns in order and type.
        QTest::addColumn<KeepWarmItem>("a");
        QTest::addColumn<KeepWarmItem>("b");
        QTest::addColumn<bool>("equal");
        const QUuid one = QUuid::createUuid(), two = QUuid::createUuid();
        QTest::newRow("cold 5 is not healthy 5")
            << KeepWarmItem::cold(5) << KeepWarmItem::healthy(5) << false;
        QTest::newRow("cold 5 is cold 5") << KeepWarmItem::cold(5) << KeepWarmItem::cold(5) << true;
        QTest::newRow("cold 5 is not cold 6") << KeepWarmItem::cold(5) << KeepWarmItem::cold(6) << false;
        QTest::newRow("intro by key text") << KeepWarmItem::intro(QStringLiteral("intro:1-2"))
                                           << KeepWarmItem::intro(QStringLiteral("intro:1-2")) << true;
        QTest::newRow("intro of another key") << KeepWarmItem::intro(QStringLiteral("intro:1-2"))
                                              << KeepWarmItem::intro(QStringLiteral("intro:1-3")) << false;
        QTest::newRow("intro is not followUp with the same text")
            << KeepWarmItem::intro(QStringLiteral("intro:1-2"))
            << KeepWarmItem::followUp(QStringLiteral("intro:1-2")) << false;
        QTest::newRow("review is not meeting with the same text")
            << KeepWarmItem::review(QStringLiteral("b1")) << KeepWarmItem::meeting(QStringLiteral("b1"))
            << false;
        QTest::newRow("texts compare by case") << KeepWarmItem::followUp(QStringLiteral("loop:1:a"))
                                               << KeepWarmItem::followUp(QStringLiteral("loop:1:A")) << false;
        // The right side is a copy of the uuid, so equality has to rest on its value.
        QTest::newRow("waiting by uuid value")
            << KeepWarmItem::waiting(one) << KeepWarmItem::waiting(QUuid(one)) << true;
        QTest::newRow("waiting of another hand-off")
            << KeepWarmItem::waiting(one) << KeepWarmItem::waiting(two) << false;
        QTest::newRow("linkedIn is linkedIn") << KeepWarmItem::linkedIn() << KeepWarmItem::linkedIn() << true;
        QTest::newRow("linkedIn is not a review without text")
            << KeepWarmItem::linkedIn() << KeepWarmItem::review(QString()) << false;
        QTest::newRow("an unsaved project is -1")
            << KeepWarmItem::project(-1) << KeepWarmItem::project(-1) << true;
        QTest::newRow("found 0 is not project 0")
            << KeepWarmItem::found(0) << KeepWarmItem::project(0) << false;
    }
    void equality()
    {
        QFETCH(KeepWarmItem, a);
        QFETCH(KeepWarmItem, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        // Comparing the other way round as well catches an equality that depends on which side an
        // item stands.
        QCOMPARE(b == a, equal);
        // Only equal items must share a hash. Unequal ones may collide, so nothing is asserted
        // about them.
        if (equal) {
            QCOMPARE(qHash(a), qHash(b));
            // Qt's hash containers pass a seed to qHash, so equal items must agree with a seed
            // too, or a set could hold the same entry twice.
            QCOMPARE(qHash(a, 17), qHash(b, 17));
        }
    }

    void payloadsReadBack()
    {
        const QUuid id = QUuid::createUuid();
        QCOMPARE(KeepWarmItem::waiting(id).uuid(), id);
        QCOMPARE(KeepWarmItem::jobChange(QStringLiteral("job:-1")).text(), QStringLiteral("job:-1"));
        QCOMPARE(KeepWarmItem::healthy(-1).number(), -1);
        QCOMPARE(KeepWarmItem::linkedIn().text(), QString());
    }

    void forIdeaKey_data()
    {
        QTest::addColumn<QString>("key");
        // An empty optional stands for a key that leads to no entry on the board.
        QTest::addColumn<std::optional<KeepWarmItem>>("item");
        QTest::newRow("intro gives the whole key")
            << "intro:3-9" << std::optional(KeepWarmItem::intro(QStringLiteral("intro:3-9")));
        // The middle part becomes the project's number, 12; the contact's 7 plays no part in the
        // item.
        QTest::newRow("ask with project and contact")
            << "ask:12:7" << std::optional(KeepWarmItem::project(12));
        QTest::newRow("ask with a word for the project") << "ask:x:7" << std::optional<KeepWarmItem>();
        // The project's number alone is not enough: without the third part the key is turned down,
        // even though 12 could be read.
        QTest::newRow("ask of two parts") << "ask:12" << std::optional<KeepWarmItem>();
        // Has the same shape as the accepted ask key, so only the leading word can be what rules
        // it out.
        QTest::newRow("invite") << "invite:12:7" << std::optional<KeepWarmItem>();
        // Texts that start this way do serve as payloads of follow-ups and job changes above, yet
        // such a key on its own is not turned into an item.
        QTest::newRow("loop") << "loop:4:99" << std::optional<KeepWarmItem>();
        QTest::newRow("job") << "job:4" << std::optional<KeepWarmItem>();
        QTest::newRow("empty") << "" << std::optional<KeepWarmItem>();
    }
    void forIdeaKey()
    {
        QFETCH(QString, key);
        QFETCH(std::optional<KeepWarmItem>, item);
        QCOMPARE(KeepWarmItem::forIdeaKey(key), item);
    }
};

VELKA_TEST_GUILESS_MAIN(TestKeepWarmItem)
} // namespace tst_keepwarmitem
#include "tst_keepwarmitem.moc"
