/*
 * Pins down the JSON form of WidgetSnapshot: what encoded() writes, what decoded() accepts or
 * refuses, and how read() treats a file on disk. fiveGoingCold() builds the filled example that
 * the round trip, refusal, file and equality tests share. Functions ending in _data fill a table;
 * Qt Test then runs the function of the same name without the suffix once per row, and QFETCH
 * picks the columns by name.
 */
#include "surfaces/widgetsnapshot.h"

#include "support/testmain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Lets equalityLooksAtEveryField_data() use the type as a table column. The macro specialises a
// global template, so it stands outside the namespace.
Q_DECLARE_METATYPE(WidgetSnapshot)

namespace tst_widgetsnapshot {

// coldCount is 5 but the list holds three entries, so the count is a value of its own and not the
// list's length. The entries also cover a name outside ASCII and one without initials.
WidgetSnapshot fiveGoingCold()
{
    WidgetSnapshot snapshot;
    snapshot.coldCount = 5;
    snapshot.cold = { { 4, QStringLiteral("Ann Lee"), QStringLiteral("AL"), 30 },
        { 9, QStringLiteral("Émile"), QStringLiteral("É"), 12 },
        { 12, QStringLiteral("(no name)"), QString(), 1 } };
    snapshot.intro = WidgetSnapshot::Intro { QStringLiteral("intro:4-9"), QStringLiteral("Ann"),
        QStringLiteral("Émile"), QStringLiteral("good match") };
    snapshot.isSample = false;
    snapshot.updated = 787000000.125;
    return snapshot;
}

class TestWidgetSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesEveryFieldAndReadsItBack()
    {
        const WidgetSnapshot snapshot = fiveGoingCold();
        const QByteArray bytes = snapshot.encoded();
        // Compact: no space or line break between the parts.
        QVERIFY(
            !bytes.contains('\n') && !bytes.contains(": ") && !bytes.contains(", ") && !bytes.contains("{ "));
        const QJsonObject object = QJsonDocument::fromJson(bytes).object();
        // keys() returns the names in alphabetical order, so the expected list is sorted too and
        // says nothing about the order of writing.
        QCOMPARE(object.keys(), QStringList({ "cold", "coldCount", "intro", "isSample", "updated" }));
        QCOMPARE(object.value("coldCount").toInteger(), 5);
        QCOMPARE(object.value("cold").toArray().size(), 3);
        QCOMPARE(object.value("cold").toArray().at(1).toObject().value("initials").toString(),
            QStringLiteral("É"));
        // decoded() returns an optional; an empty one is unequal to any snapshot, so a failed
        // decode fails here as well.
        QCOMPARE(WidgetSnapshot::decoded(bytes), snapshot);
    }

    void writesNoIntroKeyAndAnEmptyColdList()
    {
        WidgetSnapshot snapshot;
        snapshot.updated = 0;
        const QByteArray bytes = snapshot.encoded();
        // An absent intro leaves its key out and is not written as null, while an empty cold list
        // still gets its key. Comparing the bytes also fixes the alphabetical key order and the
        // spelling of 0 without a fraction.
        QCOMPARE(bytes, QByteArray(R"({"cold":[],"coldCount":0,"isSample":false,"updated":0})"));
        QCOMPARE(WidgetSnapshot::decoded(bytes), snapshot);
    }

    void updatedCountsFromTheReferenceDate_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<double>("seconds");
        QTest::newRow("the reference date") << QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC) << 0.0;
        // Half a second before midnight on 1 January 2001 gives -0.5: earlier instants are
        // negative, not refused.
        QTest::newRow("before it") << QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 500), Qt::UTC) << -0.5;
        // From 1 January 2001 to 17 December 2026 is 9481 days, or 819158400 seconds; 21 hours add
        // 75600 and 250 ms add 0.25.
        QTest::newRow("a day in 2026")
            << QDateTime(QDate(2026, 12, 17), QTime(21, 0, 0, 250), Qt::UTC) << 819234000.25;
    }
    void updatedCountsFromTheReferenceDate()
    {
        QFETCH(QDateTime, instant);
        QFETCH(double, seconds);
        QCOMPARE(WidgetSnapshot::secondsSinceReference(instant), seconds);
        // The way back is checked too. The rows use whole milliseconds, the finest step QDateTime
        // keeps, so nothing is lost in the conversion.
        QCOMPARE(WidgetSnapshot::instant(seconds), instant);
        WidgetSnapshot snapshot;
        snapshot.updated = seconds;
        QCOMPARE(WidgetSnapshot::decoded(snapshot.encoded())->updated, seconds);
    }

    void aFractionReadsBackExactly()
    {
        WidgetSnapshot snapshot;
        snapshot.updated = 819234000.123456789;
        QCOMPARE(WidgetSnapshot::decoded(snapshot.encoded())->updated, snapshot.updated);
    }

    void readsWhatOtherWritersMayWrite_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hasIntro");
        QTest::newRow("intro null") << QByteArray(
            R"({"coldCount":0,"cold":[],"intro":null,"isSample":true,"updated":3})")
                                    << false;
        // The stray keys sit at both levels, x in the snapshot and colour in a cold entry; neither
        // makes the decode fail.
        QTest::newRow("unknown keys")
            << QByteArray(R"({"x":1,"coldCount":1,"cold":[{"id":1,"name":"A","initials":"A","overdueDays":2,)"
                          R"("colour":"red"}],"isSample":false,"updated":3.5})")
            << false;
        QTest::newRow("keys in another order")
            << QByteArray(R"({"updated":3,"isSample":false,"intro":{"strength":"good match","second":"B",)"
                          R"("first":"A","key":"intro:1-2"},"cold":[],"coldCount":0})")
            << true;
    }
    void readsWhatOtherWritersMayWrite()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hasIntro);
        const std::optional<WidgetSnapshot> snapshot = WidgetSnapshot::decoded(bytes);
        QVERIFY(snapshot);
        QCOMPARE(snapshot->intro.has_value(), hasIntro);
    }

    // Another program's edit is refused whole, never taken in part.
    void refusesWhatIsNotASnapshot_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = fiveGoingCold().encoded();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("widgets");
        // Half of a valid text ends before its closing brace, as after a write that broke off.
        QTest::newRow("cut off") << good.left(good.size() / 2);
        QTest::newRow("an array") << QByteArray("[]");
        QTest::newRow("no keys of the snapshot") << QByteArray(R"({"a":1})");
        // From here on each row is a well-formed object with one thing wrong, so a row that
        // decodes points straight at the check that let it through.
        QTest::newRow("no initials") << QByteArray(
            R"({"coldCount":1,"cold":[{"id":1,"name":"A","overdueDays":2}],"isSample":false,"updated":1})");
        QTest::newRow("id as a string") << QByteArray(
            R"({"coldCount":1,"cold":[{"id":"1","name":"A","initials":"A","overdueDays":2}],"isSample":false,"updated":1})");
        QTest::newRow("count with a fraction")
            << QByteArray(R"({"coldCount":1.5,"cold":[],"isSample":false,"updated":1})");
        QTest::newRow("count too large")
            << QByteArray(R"({"coldCount":1e300,"cold":[],"isSample":false,"updated":1})");
        // QJsonValue::toArray() would quietly turn this object into an empty list, just like a
        // valid empty one, so the type itself has to be looked at. In the same way toBool() gives
        // false for the number in the next row.
        QTest::newRow("cold not a list")
            << QByteArray(R"({"coldCount":0,"cold":{},"isSample":false,"updated":1})");
        QTest::newRow("sample as a number")
            << QByteArray(R"({"coldCount":0,"cold":[],"isSample":1,"updated":1})");
        QTest::newRow("updated as text")
            << QByteArray(R"({"coldCount":0,"cold":[],"isSample":false,"updated":"2026-12-17"})");
        QTest::newRow("intro as text")
            << QByteArray(R"({"coldCount":0,"cold":[],"intro":"x","isSample":false,"updated":1})");
        QTest::newRow("intro without strength") << QByteArray(
            R"({"coldCount":0,"cold":[],"intro":{"key":"k","first":"A","second":"B"},"isSample":false,"updated":1})");
    }
    void refusesWhatIsNotASnapshot()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!WidgetSnapshot::decoded(bytes));
    }

    void readsTheFileAndRefusesAHugeOne()
    {
        QTemporaryDir dir;
        const QString path = WidgetSnapshot::fileIn(dir.path());
        QCOMPARE(path, dir.path() + QStringLiteral("/widgets.json"));
        QVERIFY(!WidgetSnapshot::read(path)); // no file yet
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fiveGoingCold().encoded());
        file.close();
        QCOMPARE(WidgetSnapshot::read(path), fiveGoingCold());

        // Valid JSON, but far larger than anything Velka writes.
        WidgetSnapshot huge = fiveGoingCold();
        // Each x takes one byte in the file, so the name alone reaches largestFile and the keys
        // around it push the size past the limit.
        huge.cold.first().name = QString(WidgetSnapshot::largestFile, u'x');
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(huge.encoded());
        file.close();
        QVERIFY(!WidgetSnapshot::read(path));
    }

    void equalityLooksAtEveryField_data()
    {
        QTest::addColumn<WidgetSnapshot>("other");
        QTest::addColumn<bool>("equal");
        const WidgetSnapshot base = fiveGoingCold();
        QTest::newRow("the same") << base << true;
        WidgetSnapshot changed = base;
        // One millisecond, far above the step of about 0.00000012 between doubles of this size, so
        // the two stamps really differ.
        changed.updated += 0.001;
        QTest::newRow("only the time stamp") << changed << false;
        changed = base;
        std::swap(changed.cold[0], changed.cold[1]);
        QTest::newRow("only the order of cold") << changed << false;
        changed = base;
        changed.intro.reset();
        QTest::newRow("no intro") << changed << false;
        changed = base;
        changed.intro->strength = QStringLiteral("strong match");
        QTest::newRow("another strength") << changed << false;
        changed = base;
        changed.isSample = true;
        QTest::newRow("sample") << changed << false;
        changed = base;
        changed.coldCount = 6;
        QTest::newRow("count") << changed << false;
        changed = base;
        // "É" written as "E" and a combining acute accent: the same text.
        changed.cold[1].name = QStringLiteral("E\u0301mile");
        // The precomposed É is one UTF-16 unit and this form is two, so a plain QString == would
        // call them different; equality here has to go by canonical equivalence.
        changed.cold[1].initials = QStringLiteral("E\u0301");
        QTest::newRow("canonically equivalent names") << changed << true;
    }
    void equalityLooksAtEveryField()
    {
        QFETCH(WidgetSnapshot, other);
        QFETCH(bool, equal);
        QCOMPARE(fiveGoingCold() == other, equal);
    }
};

VELKA_TEST_GUILESS_MAIN(TestWidgetSnapshot)
} // namespace tst_widgetsnapshot
#include "tst_widgetsnapshot.moc"
