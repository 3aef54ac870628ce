/*
 * Checks how a text is split into runs of numbers and plain words. A table gives texts with their
 * expected runs, and runs() compares them in order, including the flag that marks a run as
 * numeric.
 */
#include "support/testmain.h"
#include "ui/mononumsruns.h"

#include <QTest>

namespace tst_mononums {

using Runs = QList<MonoNumsRun>;
} // namespace tst_mononums
// The macro specialises a Qt template and must stand outside any namespace, so the namespace is
// closed and opened again around it.
Q_DECLARE_METATYPE(tst_mononums::Runs)
namespace tst_mononums {

class TestMonoNums : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Runs>("runs");
        QTest::newRow("terse age") << "3d ago" << Runs { { "3d", true }, { " ago", false } };
        QTest::newRow("count in words")
            << "Met 12 people" << Runs { { "Met ", false }, { "12", true }, { " people", false } };
        QTest::newRow("clock time") << "at 9:41 today"
                                    << Runs { { "at ", false }, { "9:41", true }, { " today", false } };
        // A unit counts only when no further letter follows: "5d" would be a number, but "5days"
        // stays one plain run.
        QTest::newRow("no boundary after the unit") << "5days" << Runs { { "5days", false } };
        QTest::newRow("months alone") << "2mo" << Runs { { "2mo", true } };
        QTest::newRow("empty") << "" << Runs {};
        QTest::newRow("separated numbers")
            << "2 of 6" << Runs { { "2", true }, { " of ", false }, { "6", true } };
        QTest::newRow("status line") << "3 people · 1y ago"
                                     << Runs { { "3", true }, { " people · ", false }, { "1y", true },
                                            { " ago", false } };
        // Three digits do not make an hour, so the colon becomes plain text between two numbers.
        QTest::newRow("long hour is a number pair")
            << "123:45" << Runs { { "123", true }, { ":", false }, { "45", true } };
    }
    void runs()
    {
        QFETCH(QString, text);
        QFETCH(Runs, runs);
        const Runs result = monoNumsRuns(text);
        QCOMPARE(result, runs);
        // Joining the runs must give back the whole text, with nothing dropped, repeated or
        // reordered.
        QString joined;
        for (const auto &run : result)
            joined += run.text;
        QCOMPARE(joined, text);
    }
};

VELKA_TEST_GUILESS_MAIN(TestMonoNums)
} // namespace tst_mononums
#include "tst_mononums.moc"
