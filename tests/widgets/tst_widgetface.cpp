/*
 * Checks the text a widget shows, without opening a window. GoingColdFace::make and
 * IntroFace::make turn an optional snapshot into plain strings and rows, and the tests compare
 * these with a table of expected values. The tables run from no snapshot, through one with nothing
 * to show, to filled ones. For the going-cold face the size also matters, since it limits the
 * number of rows.
 */
#include "widgets/snapshotprovider.h"
#include "widgets/widgetface.h"

#include "snapshotmetatype.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_widgetface {

// Builds a person whose name follows from the id, such as "Person 2" for id 2, so a row can be
// traced back to its source.
WidgetSnapshot::Person person(qint64 id, qint64 days)
{
    return { id, QStringLiteral("Person %1").arg(id), QStringLiteral("P"), days };
}

// What one data row wants from a going-cold face, bundled so that the table needs a single column
// for it. The rows are reduced to their day labels.
struct Expected
{
    QString count;
    QStringList rowDays;
    QString message;
    bool sampleNote = false;
};

} // namespace tst_widgetface

// The macro specialises a Qt template and must stand at global scope, after the type is complete
// and before a test column uses it. That is why the namespace is closed above and opened again
// below.
Q_DECLARE_METATYPE(tst_widgetface::Expected)

namespace tst_widgetface {

// What the widgets draw, for each kind of snapshot and size.
class TestWidgetFace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goingCold_data()
    {
        QTest::addColumn<std::optional<WidgetSnapshot>>("snapshot");
        // The size travels through the table as an int and is cast back to WidgetFamily in the
        // test.
        QTest::addColumn<int>("family");
        QTest::addColumn<Expected>("expected");
        const std::optional<WidgetSnapshot> none;
        // Without a snapshot the count is a dash, not 0: an unknown number must look different
        // from nobody going cold.
        QTest::newRow("no snapshot, small")
            << none << int(WidgetFamily::small) << Expected { "–", {}, "Open Velka to fill this in.", false };
        QTest::newRow("no snapshot, medium") << none << int(WidgetFamily::medium)
                                             << Expected { "–", {}, "Open Velka to fill this in.", false };
        WidgetSnapshot empty;
        QTest::newRow("nobody going cold")
            << std::optional(empty) << int(WidgetFamily::medium)
            << Expected { "0", {}, "Nobody’s past their target. Nice work.", false };
        // The row above holds its own copy of the snapshot, so this change reaches only the row
        // that follows.
        empty.isSample = true;
        QTest::newRow("sample, nobody going cold")
            << std::optional(empty) << int(WidgetFamily::small)
            << Expected { "0", {}, "Nobody’s past their target. Nice work.", true };
        WidgetSnapshot seven;
        // The face must show the full count of 7, although three people are listed. The small size
        // has room for two rows, the medium one for three.
        seven.coldCount = 7;
        seven.cold = { person(1, 30), person(2, 9), person(3, 1) };
        QTest::newRow("seven, small") << std::optional(seven) << int(WidgetFamily::small)
                                      << Expected { "7", { "30d", "9d" }, {}, false };
        QTest::newRow("seven, medium") << std::optional(seven) << int(WidgetFamily::medium)
                                       << Expected { "7", { "30d", "9d", "1d" }, {}, false };
        // With fewer people than a size has room for, the face gives one row and no filler.
        WidgetSnapshot one;
        one.coldCount = 1;
        one.cold = { person(5, 2) };
        QTest::newRow("one, small") << std::optional(one) << int(WidgetFamily::small)
                                    << Expected { "1", { "2d" }, {}, false };
        QTest::newRow("one, medium") << std::optional(one) << int(WidgetFamily::medium)
                                     << Expected { "1", { "2d" }, {}, false };
        const WidgetSnapshot sample = SnapshotProvider::sample();
        QTest::newRow("sample, medium") << std::optional(sample) << int(WidgetFamily::medium)
                                        << Expected { "4", { "58d", "16d", "7d" }, {}, true };
        // The sample note does not depend on the size, nor on whether there are people to list.
        QTest::newRow("sample, small") << std::optional(sample) << int(WidgetFamily::small)
                                       << Expected { "4", { "58d", "16d" }, {}, true };
    }
    void goingCold()
    {
        QFETCH(std::optional<WidgetSnapshot>, snapshot);
        QFETCH(int, family);
        QFETCH(Expected, expected);
        const GoingColdFace face = GoingColdFace::make(snapshot, WidgetFamily(family));
        QCOMPARE(face.count, expected.count);
        QStringList days;
        for (const GoingColdFace::Row &row : face.rows)
            days.append(row.days);
        QCOMPARE(days, expected.rowDays);
        QCOMPARE(face.message, expected.message);
        QCOMPARE(face.showsSampleNote, expected.sampleNote);
        // Day labels alone would not show a mix-up of people, so the first row's id and name are
        // checked against the first person of the snapshot.
        if (snapshot && !face.rows.isEmpty()) {
            QCOMPARE(face.rows.first().id, snapshot->cold.first().id);
            QCOMPARE(face.rows.first().name, snapshot->cold.first().name);
        }
    }

    void intro_data()
    {
        QTest::addColumn<std::optional<WidgetSnapshot>>("snapshot");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("strength");
        QTest::addColumn<QString>("message");
        QTest::newRow("no snapshot") << std::optional<WidgetSnapshot>() << ""
                                     << ""
                                     << "Open Velka to fill this in.";
        WidgetSnapshot snapshot;
        snapshot.isSample = true;
        QTest::newRow("no intro") << std::optional(snapshot) << ""
                                  << ""
                                  << "No intros to make today.";
        // The first name holds a "%2" on purpose. Filling "%1 and %2" with one arg() call after
        // another would put the second name into it as well and give "Ann Bo and Bo"; the name has
        // to come through unchanged.
        snapshot.intro = WidgetSnapshot::Intro { "intro:1-2", "Ann %2", "Bo", "worth a shot" };
        QTest::newRow("an intro") << std::optional(snapshot) << "Ann %2 and Bo"
                                  << "worth a shot"
                                  << "";
    }
    void intro()
    {
        QFETCH(std::optional<WidgetSnapshot>, snapshot);
        QFETCH(QString, names);
        QFETCH(QString, strength);
        QFETCH(QString, message);
        const IntroFace face = IntroFace::make(snapshot);
        QCOMPARE(face.names, names);
        QCOMPARE(face.strength, strength);
        QCOMPARE(face.message, message);
        // A face shows either an introduction or a message: showsIntro() must be true exactly when
        // the message is empty.
        QCOMPARE(face.showsIntro(), message.isEmpty());
    }
};

VELKA_TEST_GUILESS_MAIN(TestWidgetFace)
} // namespace tst_widgetface
#include "tst_widgetface.moc"
