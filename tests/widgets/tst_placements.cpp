/*
 * Checks that placed widgets survive being saved to a JSON file and loaded again, and what loading
 * makes of a file with unexpected content. The first test goes through save() and load() of one
 * object, while the second writes raw bytes itself and counts the placements that load() returns.
 * Both work in a fresh temporary directory.
 */
#include "widgets/placements.h"

#include "support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace tst_placements {

class TestPlacements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rememberedWhereTheUserLeftThem()
    {
        QTemporaryDir dir;
        // The config folder does not exist yet: load() has to give an empty list, and save() has
        // to create the folder.
        const Placements placements(dir.filePath(QStringLiteral("config/widgets.json")));
        QVERIFY(placements.load().isEmpty());
        const QList<Placement> placed { { WidgetKind::goingCold, WidgetFamily::small, QPoint(1200, 40) },
            { WidgetKind::intro, WidgetFamily::medium, QPoint(-300, 900) } };
        QVERIFY(placements.save(placed));
        QCOMPARE(placements.load(), placed);
        // The mask covers the group and other permission bits, so the saved file must be open to
        // its owner alone.
        QCOMPARE(QFileInfo(placements.file()).permissions() & 0x0077, QFileDevice::Permissions());
    }

    // A settings file edited by hand or by another program gives what it can and never more.
    void anEditedFileGivesWhatItCan_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::newRow("not JSON") << QByteArray("widgets") << 0;
        QTest::newRow("wrong shape") << QByteArray(R"({"widgets":{"kind":"velka.intro"}})") << 0;
        // Four entries, one kept: the others fail on the kind, the size and an x given as a
        // string, without costing the good one.
        QTest::newRow("an unknown kind and size left out")
            << QByteArray(R"({"widgets":[{"kind":"velka.intro","size":"small","x":1,"y":2},)"
                          R"({"kind":"velka.weather","size":"small","x":1,"y":2},)"
                          R"({"kind":"velka.intro","size":"huge","x":1,"y":2},)"
                          R"({"kind":"velka.intro","size":"small","x":"1","y":2}]})")
            << 1;
        QByteArray many = R"({"widgets":[)";
        for (int index = 0; index < 100; ++index)
            many += R"({"kind":"velka.intro","size":"small","x":1,"y":2},)";
        // Takes off the comma after the last entry, which would make the array invalid JSON.
        many.chop(1);
        many += "]}";
        QTest::newRow("too many") << many << int(Placements::largestCount);
    }
    void anEditedFileGivesWhatItCan()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("widgets.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QCOMPARE(Placements(path).load().size(), count);
    }
};

VELKA_TEST_GUILESS_MAIN(TestPlacements)
} // namespace tst_placements
#include "tst_placements.moc"
