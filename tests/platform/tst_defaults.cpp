/*
 * Checks how the Defaults key-value store keeps typed values, converts them on reading, signals
 * changes and saves to a JSON file. Tests that give a path work on a file in a temporary folder
 * and then look at it through a second store or as plain JSON; the others use a store without a
 * path, which stays in memory. Saves are expected to be on disk as soon as a setter returns, since
 * the file is read while the store is still alive. The runner at the end must put the standard
 * store in memory before anything asks for it.
 */
#include "platform/defaults.h"
#include "support/testmain.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace tst_defaults {

// Qt Test runs a slot ending in _data first, then the slot of the same name once per row it added.
class TestDefaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesKeepTheirKindAcrossTheFile();
    void readsAcrossNumberKinds_data();
    void readsAcrossNumberKinds();
    void missingKeysReadAsTheCallersDefault();
    void changeSignalOnlyOnRealChange();
    void onChangeFollowsOneKey();
    void scratchStoreNeverTouchesDisk();
    void unreadableFileStartsEmpty();
    void unreadableEntriesSurviveASave_data();
    void unreadableEntriesSurviveASave();
    void settingOrRemovingReplacesAnUnreadableEntry();
    void removeAllDeletesTheFile();
    void setValueRefusesOtherTypes();
};

void TestDefaults::valuesKeepTheirKindAcrossTheFile()
{
    QTemporaryDir dir;
    // The config folder does not exist yet, so the first save has to create it.
    const QString path = dir.filePath(QStringLiteral("config/defaults.json"));
    {
        // The inner scope destroys this store before the file is read again, so the later checks
        // can only see what was saved.
        Defaults defaults(path);
        defaults.setBool(QStringLiteral("menuBar.show"), false);
        defaults.setInt(QStringLiteral("nudge.hour"), 9);
        // A double has 53 bits of precision and would round 9223372036854775807 up by one, so this
        // value shows that integers do not pass through a double on their way to the file and
        // back.
        defaults.setInt(QStringLiteral("big"), std::numeric_limits<qint64>::max());
        defaults.setDouble(QStringLiteral("textSize"), 1.0);
        defaults.setDouble(QStringLiteral("backup.last"), 787078811.123456789);
        defaults.setString(QStringLiteral("lastPlace"), QStringLiteral("circle:Friends — “old”"));
        defaults.setStringList(
            QStringLiteral("setup.skipped"), { QStringLiteral("aiApp"), QStringLiteral("messages") });
    }
    QVERIFY(QFile::exists(path));
    // The mask leaves just the group and other read bits; comparing with an empty set demands that
    // neither is granted.
    QCOMPARE(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
        QFileDevice::Permissions());

    const Defaults reread(path);
    QCOMPARE(reread.kind(QStringLiteral("menuBar.show")), Defaults::Kind::boolean);
    QCOMPARE(reread.boolValue(QStringLiteral("menuBar.show"), true), false);
    QCOMPARE(reread.kind(QStringLiteral("nudge.hour")), Defaults::Kind::integer);
    QCOMPARE(reread.intValue(QStringLiteral("nudge.hour")), 9);
    QCOMPARE(reread.intValue(QStringLiteral("big")), std::numeric_limits<qint64>::max());
    // 1.0 stays a double, not an integer, so a reader that wants exactly a double finds one.
    QCOMPARE(reread.kind(QStringLiteral("textSize")), Defaults::Kind::number);
    QCOMPARE(reread.value(QStringLiteral("textSize")).typeId(), int(QMetaType::Double));
    QCOMPARE(reread.doubleValue(QStringLiteral("backup.last")), 787078811.123456789);
    QCOMPARE(reread.stringValue(QStringLiteral("lastPlace")), QStringLiteral("circle:Friends — “old”"));
    // The result is an optional, so a key without a list (no value) can be told from a key holding
    // an empty list.
    QCOMPARE(reread.stringList(QStringLiteral("setup.skipped")),
        std::optional<QStringList>({ QStringLiteral("aiApp"), QStringLiteral("messages") }));
}

void TestDefaults::readsAcrossNumberKinds_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<qint64>("asInt");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<QString>("asText");

    QTest::newRow("bool") << QVariant(true) << true << qint64(1) << 1.0 << QStringLiteral("fallback");
    QTest::newRow("int") << QVariant(qlonglong(7)) << true << qint64(7) << 7.0 << QStringLiteral("fallback");
    QTest::newRow("zero") << QVariant(qlonglong(0)) << false << qint64(0) << 0.0
                          << QStringLiteral("fallback");
    // 1.35 reads as the integer 1. Truncating and rounding agree here, so the row does not settle
    // which of them is used.
    QTest::newRow("double") << QVariant(1.35) << true << qint64(1) << 1.35 << QStringLiteral("fallback");
    // A text is only ever a text: the number readers fall back to their defaults.
    QTest::newRow("text") << QVariant(QStringLiteral("9")) << true << qint64(-1) << -1.0
                          << QStringLiteral("9");
}

void TestDefaults::readsAcrossNumberKinds()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, asBool);
    QFETCH(qint64, asInt);
    QFETCH(double, asDouble);
    QFETCH(QString, asText);

    Defaults defaults;
    QVERIFY(defaults.setValue(QStringLiteral("k"), stored));
    // The default is true, so the text row's expected true is the fallback, while the zero row's
    // false can only come from the stored 0.
    QCOMPARE(defaults.boolValue(QStringLiteral("k"), true), asBool);
    // No row stores -1, so getting -1 here or from the double reader means the default was used.
    QCOMPARE(defaults.intValue(QStringLiteral("k"), -1), asInt);
    QCOMPARE(defaults.doubleValue(QStringLiteral("k"), -1), asDouble);
    QCOMPARE(defaults.stringValue(QStringLiteral("k"), QStringLiteral("fallback")), asText);
    QVERIFY(!defaults.stringList(QStringLiteral("k")));
}

void TestDefaults::missingKeysReadAsTheCallersDefault()
{
    Defaults defaults;
    QCOMPARE(defaults.boolValue(QStringLiteral("menuBar.show"), true), true);
    QCOMPARE(defaults.intValue(QStringLiteral("nudge.hour"), 9), 9);
    QCOMPARE(defaults.doubleValue(QStringLiteral("textSize"), 1.0), 1.0);
    QVERIFY(!defaults.stringList(QStringLiteral("setup.skipped")));
    // Reading never writes the default.
    QVERIFY(!defaults.contains(QStringLiteral("menuBar.show")));
}

void TestDefaults::changeSignalOnlyOnRealChange()
{
    Defaults defaults;
    QSignalSpy spy(&defaults, &Defaults::changed);
    defaults.setBool(QStringLiteral("dock.badge"), true);
    // Same kind and same value as before: the count must stay at 1.
    defaults.setBool(QStringLiteral("dock.badge"), true);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("dock.badge"));

    // Another kind with an equal-looking value is a change.
    defaults.setInt(QStringLiteral("dock.badge"), 1);
    QCOMPARE(spy.count(), 2);

    defaults.remove(QStringLiteral("dock.badge"));
    // The key is already gone, so of the two removals only the first signals, taking the count
    // from 2 to 3.
    defaults.remove(QStringLiteral("dock.badge"));
    QCOMPARE(spy.count(), 3);
    QVERIFY(!defaults.contains(QStringLiteral("dock.badge")));

    // Storing an invalid value removes the key.
    defaults.setString(QStringLiteral("lastPlace"), QStringLiteral("share"));
    // An invalid variant counts as accepted and returns true, unlike an unsupported type, which
    // returns false.
    QVERIFY(defaults.setValue(QStringLiteral("lastPlace"), QVariant()));
    QVERIFY(!defaults.contains(QStringLiteral("lastPlace")));
}

void TestDefaults::onChangeFollowsOneKey()
{
    Defaults defaults;
    QObject context;
    int calls = 0;
    defaults.onChange(QStringLiteral("menuBar.show"), &context, [&calls] { ++calls; });
    defaults.setBool(QStringLiteral("menuBar.show"), false);
    defaults.setBool(QStringLiteral("dock.badge"), true);
    defaults.setBool(QStringLiteral("menuBar.show"), true);
    // The two menuBar.show writes count and the dock.badge write does not. The first one counts
    // even though the key had no value before.
    QCOMPARE(calls, 2);
}

void TestDefaults::scratchStoreNeverTouchesDisk()
{
    QTemporaryDir home;
    // Set before the store is created, so anything it wrote to the user's configuration folder
    // would land in this empty one and show up in the listing below.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    Defaults scratch;
    QVERIFY(scratch.isScratch());
    scratch.setBool(QStringLiteral("setup.showsList"), true);
    QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    // Kept in memory, the standard store is a scratch store too; asking again once it is made
    // answers that it is.
    QVERIFY(Defaults::standard().isScratch());
    QVERIFY(Defaults::keepStandardInMemory());
}

void TestDefaults::unreadableFileStartsEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The trailing word makes the whole document invalid JSON, so even the well-formed "ok" entry
    // is not loaded.
    file.write("{\"nudge.hour\": 9, \"ok\": {\"bool\": true}, \"bad\": {\"int\": \"x\"}, garbage");
    file.close();
    const Defaults defaults(path);
    QCOMPARE(defaults.keys(), QStringList());

    QVERIFY(file.open(QIODevice::WriteOnly));
    // Now the JSON is valid. A bare 9 names no kind and "x" is not an integer, which leaves "ok"
    // as the one readable key.
    file.write("{\"nudge.hour\": 9, \"ok\": {\"bool\": true}, \"bad\": {\"int\": \"x\"}}");
    file.close();
    // Values of an unknown form are skipped; the rest load.
    const Defaults partly(path);
    QCOMPARE(partly.keys(), QStringList { QStringLiteral("ok") });
}

namespace {

// Reads the file without going through Defaults, so tests see what is really on disk. A file that
// is missing or does not parse gives an empty object.
QJsonObject fileObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A failed QVERIFY returns from this helper only; the calling test runs on. The file is closed
// when the function ends, so a store opened afterwards sees the full content.
void writeFile(const QString &path, const QByteArray &json)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(json);
}

} // namespace

// Entries this build can't read (written by a newer one, or by hand) are not values, but a save
// made for another key writes them back exactly as they were.
void TestDefaults::unreadableEntriesSurviveASave_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("bare number") << QByteArray("9");
    QTest::newRow("unknown kind") << QByteArray(R"({"date": "2026-01-01"})");
    QTest::newRow("integer that isn't one") << QByteArray(R"({"int": "x"})");
    QTest::newRow("kind of the wrong type") << QByteArray(R"({"bool": "yes"})");
    // One item of the wrong type makes the whole list unreadable; "a" is not salvaged.
    QTest::newRow("list with a number") << QByteArray(R"({"texts": ["a", 2]})");
    // Each half would be readable alone, but an entry must name exactly one kind.
    QTest::newRow("two kinds") << QByteArray(R"({"bool": true, "int": "1"})");
    QTest::newRow("null") << QByteArray("null");
}

void TestDefaults::unreadableEntriesSurviveASave()
{
    QFETCH(QByteArray, entry);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    // The entry is spliced in as raw JSON: the first row gives {"ok": {"bool": true}, "odd": 9}.
    writeFile(path, R"({"ok": {"bool": true}, "odd": )" + entry + "}");
    // Kept as a parsed value, so the later comparisons ignore spacing and key order in the file.
    const QJsonValue before = fileObject(path).value(QStringLiteral("odd"));

    Defaults defaults(path);
    QCOMPARE(defaults.keys(), QStringList { QStringLiteral("ok") });
    QVERIFY(!defaults.contains(QStringLiteral("odd")));
    defaults.setInt(QStringLiteral("nudge.hour"), 7);

    const QJsonObject after = fileObject(path);
    QCOMPARE(after.value(QStringLiteral("odd")), before);
    QCOMPARE(after.value(QStringLiteral("ok")).toObject().value(QStringLiteral("bool")), QJsonValue(true));
    // And again after the next start.
    Defaults reopened(path);
    // This store loaded a file that Defaults itself wrote, so the odd entry has to survive a
    // second load and save. Going from true to false makes it a real change.
    reopened.setBool(QStringLiteral("ok"), false);
    QCOMPARE(fileObject(path).value(QStringLiteral("odd")), before);
    QCOMPARE(reopened.intValue(QStringLiteral("nudge.hour")), 7);
}

void TestDefaults::settingOrRemovingReplacesAnUnreadableEntry()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    writeFile(path, R"({"set": {"date": "x"}, "removed": {"date": "y"}, "kept": {"date": "z"}})");
    Defaults defaults(path);
    defaults.setInt(QStringLiteral("set"), 3);
    // Integers are stored as text, 3 as {"int": "3"}. Comparing the whole object also proves that
    // the old "date" member is gone.
    QCOMPARE(fileObject(path).value(QStringLiteral("set")).toObject(),
        QJsonObject({ { QStringLiteral("int"), QStringLiteral("3") } }));

    QSignalSpy spy(&defaults, &Defaults::changed);
    defaults.remove(QStringLiteral("removed"));
    QVERIFY(!fileObject(path).contains(QStringLiteral("removed")));
    QCOMPARE(spy.count(), 0); // there was no value to change
    // Finding "kept" also shows that the file is still there, which the check for the absent
    // "removed" key could not tell by itself.
    QCOMPARE(fileObject(path).value(QStringLiteral("kept")).toObject().value(QStringLiteral("date")),
        QJsonValue(QStringLiteral("z")));

    defaults.removeAll();
    QVERIFY(!QFile::exists(path));
    defaults.setBool(QStringLiteral("fresh"), true);
    // The new file holds "fresh" alone: removeAll also forgets the unreadable "kept" entry, so a
    // later save does not bring it back.
    QCOMPARE(fileObject(path).keys(), QStringList { QStringLiteral("fresh") });
}

void TestDefaults::removeAllDeletesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    Defaults defaults(path);
    defaults.setBool(QStringLiteral("a"), true);
    defaults.setInt(QStringLiteral("b"), 2);
    // Created after the two setters, so the count of 2 below is one signal for each removed key.
    QSignalSpy spy(&defaults, &Defaults::changed);
    defaults.removeAll();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(defaults.keys(), QStringList());
    QCOMPARE(spy.count(), 2);
}

void TestDefaults::setValueRefusesOtherTypes()
{
    Defaults defaults;
    // QPoint is none of the kinds the store knows, so the call returns false and leaves the key
    // unset.
    QVERIFY(!defaults.setValue(QStringLiteral("k"), QVariant::fromValue(QPoint(1, 2))));
    QVERIFY(!defaults.contains(QStringLiteral("k")));
    // A plain int is accepted as well as a 64-bit one, and both end up as the integer kind.
    QVERIFY(defaults.setValue(QStringLiteral("k"), QVariant(int(3))));
    QCOMPARE(defaults.kind(QStringLiteral("k")), Defaults::Kind::integer);
}

static int runDefaultsTests(int argc, char *argv[])
{
    // Kept in memory before first use: the standard store must be a scratch store.
    Defaults::keepStandardInMemory();
    QCoreApplication app(argc, argv);
    TestDefaults test;
    return QTest::qExec(&test, argc, argv);
}
// The test has its own runner because the standard store must be switched to memory before the
// application object and the tests exist.
VELKA_TEST_ENTRY(runDefaultsTests)
} // namespace tst_defaults

#include "tst_defaults.moc"
