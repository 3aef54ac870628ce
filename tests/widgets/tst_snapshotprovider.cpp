#include "widgets/snapshotprovider.h"
#include "widgets/widgetkind.h"

#include "snapshotmetatype.h"
#include "support/testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace tst_snapshotprovider {

const QString fixture = QStringLiteral(VELKA_FIXTURES "/widgets/widgets.json");

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The destructor closes the file on return and so flushes it, which lets a provider made
    // afterwards read the full content.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class TestSnapshotProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSampleIsMadeOfSamplePeople()
    {
        const WidgetSnapshot &sample = SnapshotProvider::sample();
        QCOMPARE(&sample, &SnapshotProvider::sample()); // made once
        // The count may exceed the people listed: four are going cold, and three of them come with
        // details.
        QCOMPARE(sample.coldCount, 4);
        QCOMPARE(sample.cold.size(), 3);
        QCOMPARE(sample.cold.at(0).id, 1);
        QCOMPARE(sample.cold.at(0).overdueDays, 58);
        QCOMPARE(sample.cold.at(1).overdueDays, 16);
        QCOMPARE(sample.cold.at(2).overdueDays, 7);
        for (const WidgetSnapshot::Person &person : sample.cold) {
            const QStringList names = person.name.split(u' ');
            QCOMPARE(names.size(), 2);
            // Initials are the first letters of the two names, so a sample person needs exactly
            // two words in the name.
            QCOMPARE(person.initials, names.at(0).left(1) + names.at(1).left(1));
        }
        QCOMPARE(sample.intro->key, QStringLiteral("intro:sample"));
        QCOMPARE(sample.intro->strength, QStringLiteral("strong match"));
        QVERIFY(sample.isSample);
        QCOMPARE(WidgetKinds::widgetURL(WidgetKind::intro, sample),
            QUrl(QStringLiteral("velka://intro?key=intro:sample")));
    }

    // What each request gives for each state of the file.
    void readsTheFileAsEachRequestWants_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::addColumn<bool>("valid");
        QFile good(fixture);
        QVERIFY(good.open(QIODevice::ReadOnly));
        // Empty bytes keep the test from writing anything, so this row covers a path where nothing
        // exists.
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("a snapshot") << good.readAll() << true;
        QTest::newRow("another program's JSON") << QByteArray(R"({"hello":"world"})") << false;
        QTest::newRow("cut off") << QByteArray("{\"cold\":[{\"id\":14,\"initi") << false;
    }
    void readsTheFileAsEachRequestWants()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QTemporaryDir dir;
        const QString path = WidgetSnapshot::fileIn(dir.path());
        if (!bytes.isEmpty())
            writeFile(path, bytes);
        const SnapshotProvider provider(path);

        // Taken before the call, so the entry's date can be checked against it without knowing the
        // exact time.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const SnapshotTimeline timeline = provider.timeline();
        QCOMPARE(timeline.entry.snapshot.has_value(), valid);
        QVERIFY(timeline.entry.date >= before);
        // The next reload may come no sooner than an hour (3600 seconds) after the entry.
        QVERIFY(timeline.reloadAfter >= timeline.entry.date.addSecs(3600));

        const SnapshotEntry request = provider.snapshot(false);
        // This is where the two requests part: for a cut-off file the timeline holds no snapshot,
        // but this one holds the sample.
        QCOMPARE(request.snapshot, valid ? timeline.entry.snapshot : SnapshotProvider::sample());
        // The gallery always shows the sample.
        QCOMPARE(provider.snapshot(true).snapshot, SnapshotProvider::sample());
        QCOMPARE(provider.placeholder().snapshot, SnapshotProvider::sample());
    }

    void withoutAPlaceThereIsNoSnapshot()
    {
        // No path at all must behave like a missing file, not fail.
        const SnapshotProvider provider(std::nullopt);
        QVERIFY(!provider.timeline().entry.snapshot);
        QCOMPARE(provider.snapshot(false).snapshot, SnapshotProvider::sample());
    }

    void linksOpenKeepWarmOrTheIntroduction_data()
    {
        QTest::addColumn<std::optional<WidgetSnapshot>>("snapshot");
        QTest::addColumn<QString>("goingCold");
        QTest::addColumn<QString>("intro");
        const QString keepWarm = QStringLiteral("velka://keepwarm");
        QTest::newRow("no snapshot") << std::optional<WidgetSnapshot>() << keepWarm << keepWarm;
        WidgetSnapshot snapshot;
        // A snapshot without an intro leaves the intro widget nothing to point to, so it shares
        // the link of the other kind.
        QTest::newRow("no intro") << std::optional(snapshot) << keepWarm << keepWarm;
        snapshot.intro = WidgetSnapshot::Intro { QStringLiteral("intro:3-12"), "A", "B", "good match" };
        QTest::newRow("an intro") << std::optional(snapshot) << keepWarm
                                  << QStringLiteral("velka://intro?key=intro:3-12");
        // Characters with a meaning in a URL must be percent-encoded inside the key: & becomes
        // %26, = becomes %3D, # becomes %23 and + becomes %2B. Left bare, the & would start a
        // second query item and the # would begin the fragment, cutting the key short. The colon
        // may stay as it is.
        snapshot.intro->key = QStringLiteral("intro:1-2&key=x #é+");
        QTest::newRow("a key another program wrote") << std::optional(
            snapshot) << keepWarm << QStringLiteral("velka://intro?key=intro:1-2%26key%3Dx%20%23%C3%A9%2B");
    }
    void linksOpenKeepWarmOrTheIntroduction()
    {
        QFETCH(std::optional<WidgetSnapshot>, snapshot);
        QFETCH(QString, goingCold);
        QFETCH(QString, intro);
        QCOMPARE(
            WidgetKinds::widgetURL(WidgetKind::goingCold, snapshot).toString(QUrl::FullyEncoded), goingCold);
        const QUrl link = WidgetKinds::widgetURL(WidgetKind::intro, snapshot);
        QCOMPARE(link.toString(QUrl::FullyEncoded), intro);
        if (snapshot && snapshot->intro) {
            // One query item, holding the key as it was.
            const QUrlQuery query(link);
            // A count of one shows that the & in the key did not split the query, and decoding
            // must give back the original key.
            QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
            QCOMPARE(query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), snapshot->intro->key);
        }
    }

    void kindsAndSizesAreNamed()
    {
        QCOMPARE(WidgetKinds::id(WidgetKind::goingCold), QStringLiteral("velka.goingCold"));
        QCOMPARE(WidgetKinds::id(WidgetKind::intro), QStringLiteral("velka.intro"));
        QCOMPARE(WidgetKinds::fromId(QStringLiteral("velka.intro")), WidgetKind::intro);
        // An unknown id gives an empty result rather than some default kind.
        QVERIFY(!WidgetKinds::fromId(QStringLiteral("velka.other")));
        QCOMPARE(WidgetKinds::displayName(WidgetKind::intro), QStringLiteral("Intro of the Day"));
        QCOMPARE(WidgetKinds::description(WidgetKind::goingCold),
            QStringLiteral("Who’s past their stay-in-touch target, most overdue first."));
    }
};

VELKA_TEST_GUILESS_MAIN(TestSnapshotProvider)
} // namespace tst_snapshotprovider
#include "tst_snapshotprovider.moc"
