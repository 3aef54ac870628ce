// Reading the web version's backup file: the whole document or nothing, keys matched exactly,
// no coercion between JSON types, and the file's date texts.

#include "import/webbackupimport.h"
#include "support/testmain.h"

#include <QFile>
#include <QTest>

namespace tst_webbackupfile {

using Backup = WebBackupImport::Backup;

// A missing file ends the run with qFatal rather than giving empty bytes. Empty bytes are refused
// by decode(), so truncatedFileIsRefused() would otherwise pass without having cut anything.
QByteArray fixture()
{
    // VELKA_FIXTURES has to be a plain string literal, because the compiler joins it to the
    // literal beside it.
    QFile file(QStringLiteral(VELKA_FIXTURES "/webbackup/velka-backup-2024-06-02.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing web backup fixture");
    return file.readAll();
}

// A document with one person, one touch, one setting and one project, each given as JSON text so
// a case can put a wrong value into any of them.
QByteArray document(const QByteArray &person = R"({"id": 1, "firstName": "Ana"})",
    const QByteArray &touch = R"({"contactId": 1, "type": "text"})",
    const QByteArray &setting = R"({"key": "theme", "value": "dark"})",
    const QByteArray &project = R"({"id": 2, "name": "Meetup"})")
{
    // The parts are pasted in unescaped, so each argument must be one complete JSON value. The
    // defaults have to stay decodable: document(R"({"id": "1"})") proves something about the id
    // only while the touch, setting and project around it are accepted. The first rows of
    // decodes_data() use these defaults and fail if one of them goes bad.
    return "{\"contacts\": [" + person + "], \"interactions\": [" + touch + "], \"settings\": [" + setting
        + "], \"projects\": [" + project + "]}";
}

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once for each row.
// Rename both together, or QFETCH finds no columns.
class TestWebBackupFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheWebVersionsFile();
    void emptyBackup();
    void decodes_data();
    void decodes();
    void refusesTheWholeFile_data();
    void refusesTheWholeFile();
    void truncatedFileIsRefused();
    void readDate_data();
    void readDate();
    void ideaState_data();
    void ideaState();
};

void TestWebBackupFile::readsTheWebVersionsFile()
{
    const std::optional<Backup> backup = WebBackupImport::decode(fixture());
    QVERIFY(backup);
    // Decoding keeps the export time as the file's text, milliseconds and "Z" included; it is not
    // turned into a date here.
    QCOMPARE(backup->exportedAt, QStringLiteral("2024-06-02T18:04:11.512Z"));
    QCOMPARE(backup->contacts.size(), 5);
    QCOMPARE(backup->interactions.size(), 6);
    // Both lists are optional in the format, so this check has to come before they are
    // dereferenced below.
    QVERIFY(backup->settings && backup->projects);
    QCOMPARE(backup->settings->size(), 3);
    QCOMPARE(backup->projects->size(), 4);

    const WebBackupImport::OldContact &ana = backup->contacts.first();
    QCOMPARE(ana.id, 1);
    QCOMPARE(ana.firstName, QStringLiteral("Ana"));
    // Decoding leaves tags as written, with the spaces around "product" and the second "design" in
    // another letter case. Trimming and folding belong to the import, where the same person ends
    // up with "design" and "product".
    QCOMPARE(ana.tags,
        (QStringList { QStringLiteral("Design"), QStringLiteral(" product "), QStringLiteral("design") }));
    QCOMPARE(ana.cadenceDays, 45);
    QCOMPARE(ana.demo, false);
}

void TestWebBackupFile::emptyBackup()
{
    const std::optional<Backup> backup = WebBackupImport::decode(R"({"contacts": [], "interactions": []})");
    QVERIFY(backup);
    // Comparing with a default Backup covers the parts the file leaves out too: no export time,
    // settings or projects may be made up for them.
    QCOMPARE(*backup, Backup {});
}

void TestWebBackupFile::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("touch with only its person") << document(R"({"id": 1})", R"({"contactId": 1})");
    // An empty object is a valid person: no key of a person is required, while a touch must have
    // its contactId.
    QTest::newRow("settings and projects missing") << QByteArray(R"({"contacts": [{}], "interactions": []})");
    // For these two lists null counts as absent, unlike "contacts", where null refuses the file.
    QTest::newRow("settings and projects null")
        << QByteArray(R"({"contacts": [], "interactions": [], "settings": null, "projects": null})");
    QTest::newRow("optional keys null")
        << document(R"({"id": null, "firstName": null, "tags": null, "demo": null, "cadenceDays": null})",
               R"({"contactId": 1, "date": null, "type": null, "note": null, "link": null})");
    // The extra keys hold a number, a list, an object and a boolean, so the row also shows that
    // the type of an unlisted key does not matter.
    QTest::newRow("unlisted keys at every level")
        << QByteArray(R"({"version": "3", "contacts": [{"avatar": 1, "firstName": "Ana"}],
            "interactions": [{"contactId": 1, "mood": [1]}],
            "settings": [{"key": "k", "value": "v", "extra": {}}],
            "projects": [{"name": "P", "color": false}]})");
    // JSON has one number type, so 1.0 is the integer 1 and passes. The refused counterpart is the
    // id 1.5 below.
    QTest::newRow("integer written with a zero fraction") << document(R"({"id": 1.0, "cadenceDays": 30.0})");
    QTest::newRow("empty lists of texts") << document(R"({"tags": [], "circles": [], "links": []})");
}

void TestWebBackupFile::decodes()
{
    QFETCH(QByteArray, bytes);
    // Acceptance is all that is checked here; the decoded values are compared in
    // readsTheWebVersionsFile().
    QVERIFY(WebBackupImport::decode(bytes));
}

void TestWebBackupFile::refusesTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("Name,Email\nAna,ana@example.org\n");
    QTest::newRow("a list at the top") << QByteArray(R"([{"contacts": [], "interactions": []}])");
    QTest::newRow("a string at the top") << QByteArray(R"("contacts")");
    // This literal is not a raw one, so \xe9 becomes a single byte. In UTF-8 that byte opens a
    // three-byte sequence, and the quote after it can't continue one.
    QTest::newRow("bytes that are no UTF-8")
        << QByteArray("{\"contacts\": [{\"firstName\": \"Jos\xe9\"}], \"interactions\": []}");
    QTest::newRow("contacts missing") << QByteArray(R"({"interactions": []})");
    QTest::newRow("interactions missing") << QByteArray(R"({"contacts": []})");
    QTest::newRow("contacts null") << QByteArray(R"({"contacts": null, "interactions": []})");
    QTest::newRow("contacts an object") << QByteArray(R"({"contacts": {}, "interactions": []})");
    QTest::newRow("a person that is a string") << document(R"("Ana")");
    QTest::newRow("id as a string") << document(R"({"id": "1"})");
    QTest::newRow("id with a fraction") << document(R"({"id": 1.5})");
    // 1e30 is a whole number, so the row tests the range and not the fraction: a signed 64-bit
    // integer ends near 9.2e18.
    QTest::newRow("id beyond 64 bits") << document(R"({"id": 1e30})");
    QTest::newRow("demo as a number") << document(R"({"demo": 1})");
    QTest::newRow("demo as a string") << document(R"({"demo": "true"})");
    QTest::newRow("tags as one string") << document(R"({"tags": "design"})");
    QTest::newRow("tags holding a number") << document(R"({"tags": ["design", 2]})");
    // Null may stand for the whole list, as in "optional keys null" above, but not for one text
    // inside it.
    QTest::newRow("tags holding null") << document(R"({"tags": ["design", null]})");
    QTest::newRow("cadence as a string") << document(R"({"cadenceDays": "90"})");
    QTest::newRow("name as a number") << document(R"({"firstName": 7})");
    // Dates are taken as text only, so a number of seconds is refused rather than converted.
    QTest::newRow("createdAt as a number") << document(R"({"createdAt": 1717351451})");
    QTest::newRow("touch without its person") << document(R"({"id": 1})", R"({"type": "text"})");
    QTest::newRow("touch with a null person") << document(R"({"id": 1})", R"({"contactId": null})");
    QTest::newRow("touch with its person as text") << document(R"({"id": 1})", R"({"contactId": "1"})");
    QTest::newRow("touch note as a list") << document(R"({"id": 1})", R"({"contactId": 1, "note": ["a"]})");
    // The setting is the third argument, so a valid person and touch are given first. That leaves
    // the missing "value" as the one reason to refuse.
    QTest::newRow("setting without value") << document(R"({})", R"({"contactId": 1})", R"({"key": "theme"})");
    QTest::newRow("setting with a number value")
        << document(R"({})", R"({"contactId": 1})", R"({"key": "theme", "value": 2})");
    QTest::newRow("setting without key") << document(R"({})", R"({"contactId": 1})", R"({"value": "x"})");
    QTest::newRow("project name as a number")
        << document(R"({})", R"({"contactId": 1})", R"({"key": "k", "value": "v"})", R"({"name": 3})");
    QTest::newRow("project demo as a string")
        << document(R"({})", R"({"contactId": 1})", R"({"key": "k", "value": "v"})", R"({"demo": "no"})");
    QTest::newRow("exportedAt as a number")
        << QByteArray(R"({"exportedAt": 1717351451, "contacts": [], "interactions": []})");
    QTest::newRow("settings as an object")
        << QByteArray(R"({"contacts": [], "interactions": [], "settings": {"key": "k", "value": "v"}})");
}

void TestWebBackupFile::refusesTheWholeFile()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!WebBackupImport::decode(bytes));
}

// A download cut short anywhere is no backup: nothing of it is read.
void TestWebBackupFile::truncatedFileIsRefused()
{
    const QByteArray whole = fixture();
    for (const double share : { 0.1, 0.5, 0.9 }) {
        // The product is a double and is cut to whole bytes: of 1001 bytes, a share of 0.5 keeps
        // 500.
        const QByteArray cut = whole.left(qsizetype(whole.size() * share));
        QVERIFY2(!WebBackupImport::decode(cut), qPrintable(QStringLiteral("cut at %1").arg(cut.size())));
    }
    // Two bytes, because a file that ends in a newline would still be whole JSON after losing one.
    QVERIFY(!WebBackupImport::decode(whole.chopped(2)));
}

void TestWebBackupFile::readDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: no date

    // A default QDateTime is invalid, and readDate() below takes that to mean that the text must
    // not read.
    const QDateTime none;
    QTest::newRow("fractional seconds, Z") << QStringLiteral("2024-05-01T09:30:00.250Z")
                                           << QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0, 250), Qt::UTC);
    // Two hours ahead of UTC, so 09:30 there is 07:30 UTC.
    QTest::newRow("offset") << QStringLiteral("2024-05-01T09:30:00+02:00")
                            << QDateTime(QDate(2024, 5, 1), QTime(7, 30), Qt::UTC);
    // Adding 5:30 to 22:00 gives 03:30 on the next day, which here is also the next year. The
    // fraction .5 is 500 milliseconds, not 5.
    QTest::newRow("negative offset with fraction") << QStringLiteral(
        "2024-12-31T22:00:00.5-05:30") << QDateTime(QDate(2025, 1, 1), QTime(3, 30, 0, 500), Qt::UTC);
    // QDateTime holds milliseconds, so .123456 becomes 123 and the digits after it are lost.
    QTest::newRow("microseconds") << QStringLiteral("2024-05-01T09:30:00.123456Z")
                                  << QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0, 123), Qt::UTC);
    QTest::newRow("date alone") << QStringLiteral("2024-05-01") << none;
    // A time without a zone names no definite moment, so it is refused instead of being read as
    // local time or UTC.
    QTest::newRow("no zone") << QStringLiteral("2024-05-01T09:30:00") << none;
    QTest::newRow("space for T") << QStringLiteral("2024-05-01 09:30:00Z") << none;
    QTest::newRow("no such day") << QStringLiteral("2024-02-30T09:30:00Z") << none;
    QTest::newRow("no such hour") << QStringLiteral("2024-05-01T25:00:00Z") << none;
    QTest::newRow("free text") << QStringLiteral("last spring") << none;
    QTest::newRow("empty") << QString() << none;
}

void TestWebBackupFile::readDate()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> read = WebBackupImport::readDate(text);
    // Checked first, so that a text wrongly read and a text wrongly refused both fail here, before
    // any value is compared.
    QCOMPARE(read.has_value(), expected.isValid());
    if (read)
        QCOMPARE(*read, expected);
}

void TestWebBackupFile::ideaState_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("entries"); // -1: does not decode

    // The second mark has no "at": the time is optional, the state is required.
    QTest::newRow("two marks") << QStringLiteral(
        R"({"intro:1-2": {"state": "done", "at": "2024-05-02T10:00:00Z"}, "loop:3:x": {"state": "asked"}})")
                               << 2;
    // An empty object decodes to no marks, which is a different result from not decoding.
    QTest::newRow("no marks") << QStringLiteral("{}") << 0;
    QTest::newRow("not JSON") << QStringLiteral("done") << -1;
    QTest::newRow("a list") << QStringLiteral(R"([{"state": "done"}])") << -1;
    // One bad entry refuses the whole value; the good mark beside it is not kept.
    QTest::newRow("an entry without state")
        << QStringLiteral(R"({"intro:1-2": {"state": "done"}, "loop:3:x": {"at": "2024-05-02T10:00:00Z"}})")
        << -1;
    QTest::newRow("a state that is a number") << QStringLiteral(R"({"intro:1-2": {"state": 1}})") << -1;
    QTest::newRow("an entry that is text") << QStringLiteral(R"({"intro:1-2": "done"})") << -1;
}

void TestWebBackupFile::ideaState()
{
    QFETCH(QString, value);
    QFETCH(int, entries);
    const auto decoded = WebBackupImport::decodeIdeaState(value);
    // A failed decode is folded into -1, a size no container can have, so it can't be confused
    // with the 0 of "{}".
    QCOMPARE(decoded ? int(decoded->size()) : -1, entries);
}

VELKA_TEST_APPLESS_MAIN(TestWebBackupFile)
} // namespace tst_webbackupfile
#include "tst_webbackupfile.moc"
