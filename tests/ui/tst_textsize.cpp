/*
 * Checks how a text scale is read from stored settings, moved along a ladder of seven steps and
 * written back. Loading takes the stored value without writing, setScale changes the object alone,
 * while set and a successful step also store. Each test that stores uses its own scratch memory
 * and looks into it to tell a write from no write. The memory has to be loaded before the change
 * that should reach it.
 */
#include "support/testmain.h"
#include "ui/setupmemory.h"
#include "ui/textsize.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_textsize {

class TestTextSize : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadSnapsToTheLadder_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("percent");
        QTest::newRow("missing") << QVariant() << 1.0 << QStringLiteral("100%");
        QTest::newRow("off the ladder") << QVariant(1.25) << 1.0 << QStringLiteral("100%");
        // Steps are matched exactly: a value this close to 0.92 is not rounded to it but falls
        // back to 1.0.
        QTest::newRow("a few bits off a step") << QVariant(0.9200000001) << 1.0 << QStringLiteral("100%");
        QTest::newRow("a step") << QVariant(1.35) << 1.35 << QStringLiteral("135%");
        QTest::newRow("smallest") << QVariant(0.85) << 0.85 << QStringLiteral("85%");
        QTest::newRow("largest") << QVariant(1.5) << 1.5 << QStringLiteral("150%");
    }
    void loadSnapsToTheLadder()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, scale);
        QFETCH(QString, percent);
        auto memory = std::make_shared<ScratchSetupMemory>();
        // An invalid variant stands for a missing key, so nothing is put in the memory. The last
        // comparison still holds for that row, because looking up an absent key also gives an
        // invalid variant.
        if (stored.isValid())
            memory->setValue(QStringLiteral("textSize"), stored);
        TextSize textSize;
        textSize.load(memory);
        QCOMPARE(textSize.scale(), scale);
        QCOMPARE(textSize.percentText(), percent);
        // Loading never writes back.
        QCOMPARE(memory->values.value(QStringLiteral("textSize")), stored);
    }

    void percentOfEveryStep()
    {
        TextSize textSize;
        QStringList texts;
        for (double step : TextSize::steps()) {
            textSize.setScale(step);
            texts << textSize.percentText();
        }
        // The comparison covers order and number as well, so adding, removing or moving a step has
        // to be matched here.
        QCOMPARE(texts, QStringList({ "85%", "92%", "100%", "110%", "120%", "135%", "150%" }));
    }

    void stepping_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("to");
        QTest::addColumn<bool>("beeps");
        QTest::newRow("bigger from 100%") << 1.0 << 1 << 1.1 << false;
        QTest::newRow("smaller from 110%") << 1.1 << -1 << 1.0 << false;
        QTest::newRow("smaller from 92%") << 0.92 << -1 << 0.85 << false;
        QTest::newRow("bigger at 150%") << 1.5 << 1 << 1.5 << true;
        QTest::newRow("smaller at 85%") << 0.85 << -1 << 0.85 << true;
        // 135% is the sixth of seven steps, so two further would be the eighth. The whole move is
        // refused with a beep; it does not stop at 150%.
        QTest::newRow("two past the end") << 1.35 << 2 << 1.35 << true;
        // The step counts from 1.0 and lands on 1.1, although 1.35 is the next step above 1.25.
        QTest::newRow("off the ladder counts as 100%") << 1.25 << 1 << 1.1 << false;
    }
    void stepping()
    {
        QFETCH(double, from);
        QFETCH(int, delta);
        QFETCH(double, to);
        QFETCH(bool, beeps);
        auto memory = std::make_shared<ScratchSetupMemory>();
        TextSize textSize;
        textSize.load(memory);
        // Has to follow load, which sets the scale to 1.0 when the memory is empty.
        textSize.setScale(from); // in memory only
        int beepCount = 0;
        textSize.setBeep([&] { ++beepCount; });

        textSize.step(delta);

        QCOMPARE(textSize.scale(), to);
        QCOMPARE(beepCount, beeps ? 1 : 0);
        // A beep leaves the stored value alone; a move stores the new step.
        if (beeps)
            QVERIFY(!memory->values.contains(QStringLiteral("textSize")));
        else
            QCOMPARE(memory->doubleValue(QStringLiteral("textSize")), to);
    }

    void setStoresEvenWhenUnchanged()
    {
        auto memory = std::make_shared<ScratchSetupMemory>();
        TextSize textSize;
        textSize.load(memory);
        QSignalSpy spy(&textSize, &TextSize::scaleChanged);
        // An empty memory loads as 1.0, so the scale does not change here, yet the value must be
        // written and the signal sent once.
        textSize.set(1.0);
        QCOMPARE(memory->values.value(QStringLiteral("textSize")), QVariant(1.0));
        QCOMPARE(spy.count(), 1);
    }

    void withoutMemoryNothingIsStored()
    {
        TextSize textSize;
        // No memory was ever loaded, so set must change the scale without having anywhere to write
        // it.
        textSize.set(1.2);
        QCOMPARE(textSize.scale(), 1.2);
        QCOMPARE(textSize.percentText(), QStringLiteral("120%"));
    }
};

VELKA_TEST_GUILESS_MAIN(TestTextSize)
} // namespace tst_textsize
#include "tst_textsize.moc"
