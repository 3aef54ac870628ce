/*
 * Checks how Qt values are turned into SQLite column values and read back, and how the helpers
 * that build statements from table and column names behave. Most conversions run from tables: a
 * slot ending in _data adds rows, and the slot of the same name without the suffix runs once for
 * each row. The tables for the text decoders are reused for the UTF-8 decoders, so both must
 * accept and refuse the same inputs. The later tests work against an in-memory queue, writing
 * through one closure and reading through another, and compare typed getters with what SQL itself
 * reports. Bad stored data must surface as DecodingError and a bad write as DatabaseError.
 */
#include "store/db/codec.h"
#include "support/testmain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <sqlite3.h>

namespace tst_codec {

using namespace db;

// Qt Test finds the private slots through the meta-object and runs them in declaration order, so a
// new test must be declared here to run at all. A table is tied to its test by name alone:
// renaming one of the pair without the other leaves the test without its rows.
class TestCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesDatesAsUtcText_data();
    void encodesDatesAsUtcText();
    void invalidDateIsNotWritten();
    void decodesDates_data();
    void decodesDates();
    void rejectsBadDates_data();
    void rejectsBadDates();
    void decodesDatesFromBytes_data();
    void decodesDatesFromBytes();
    void rejectsBadDatesFromBytes_data();
    void rejectsBadDatesFromBytes();
    void bytesAgreeWithTheCalendar();
    void stringListsRoundTrip_data();
    void stringListsRoundTrip();
    void rejectsBadStringLists_data();
    void rejectsBadStringLists();
    void stringListsFromBytes_data();
    void stringListsFromBytes();
    void rejectsBadStringListsFromBytes_data();
    void rejectsBadStringListsFromBytes();
    void compactJsonSortsKeysAndEscapesSlashes();
    void rowAccessIsStrict_data();
    void rowAccessIsStrict();
    void recordsDecodeFromTheLiveStatement();
    void rowCodingOfRecordFields();
    void recordStatements();
    void upsertReplacesByKey();
    void identifiersAreQuoted();
    void tableColumnsFollowTheSchema();
};

// The expected texts all have the same 23-character shape, with every field zero-padded and always
// three digits of milliseconds.
void TestCodec::encodesDatesAsUtcText_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("utc") << QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9, 250), QTimeZone::utc())
                         << QStringLiteral("2026-03-01 14:05:09.250");
    // Half past midnight on 1 January 2026 at two hours ahead of UTC is 22:30 on 31 December 2025,
    // so converting must carry back through the day, month and year, not only the hour.
    QTest::newRow("offset becomes utc") << QDateTime(QDate(2026, 1, 1), QTime(0, 30), QTimeZone(2 * 3600))
                                        << QStringLiteral("2025-12-31 22:30:00.000");
    QTest::newRow("afternoon in 24 hours") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999),
        QTimeZone::utc()) << QStringLiteral("2024-02-29 23:59:59.999");
    // The year is padded to four digits and one millisecond becomes .001. With fixed widths,
    // comparing the stored texts as plain strings gives the same order as comparing the dates.
    QTest::newRow("early year padded") << QDateTime(QDate(987, 6, 5), QTime(4, 3, 2, 1), QTimeZone::utc())
                                       << QStringLiteral("0987-06-05 04:03:02.001");
}

void TestCodec::encodesDatesAsUtcText()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, text);
    // The user's locale must not leak into stored text.
    const QLocale previous;
    // This locale writes numbers with Arabic-Indic digits, so a formatter that consulted the
    // default locale would produce a text that differs from the expected ASCII one.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString encoded = encodeDate(date);
    // The old default is put back before the first comparison, because a failing QCOMPARE returns
    // from the function and would leave the tests that follow running in the Arabic locale.
    QLocale::setDefault(previous);
    QCOMPARE(encoded, text);
    // QDateTime equality compares instants, so the row with a two-hour offset still matches
    // although the decoded value is in UTC.
    QCOMPARE(decodeDate(encoded), date);
}

// A default-constructed QDateTime is invalid and Qt formats it as empty text, which decodeDate
// refuses. Throwing at the write keeps a value that could not be read back out of the table.
void TestCodec::invalidDateIsNotWritten()
{
    QVERIFY_THROWS_EXCEPTION(DatabaseError, encodeDate(QDateTime()));
}

// The decoder accepts more than encodeDate produces: seconds and milliseconds may be absent and
// then count as zero, and a T may stand in place of the space.
void TestCodec::decodesDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("date");
    const QDate day(2026, 3, 1);
    QTest::newRow("milliseconds") << QStringLiteral("2026-03-01 14:05:09.250")
                                  << QDateTime(day, QTime(14, 5, 9, 250), QTimeZone::utc());
    QTest::newRow("seconds") << QStringLiteral("2026-03-01 14:05:09")
                             << QDateTime(day, QTime(14, 5, 9), QTimeZone::utc());
    QTest::newRow("minutes") << QStringLiteral("2026-03-01 14:05")
                             << QDateTime(day, QTime(14, 5), QTimeZone::utc());
    QTest::newRow("T separator") << QStringLiteral("2026-03-01T14:05:09.250")
                                 << QDateTime(day, QTime(14, 5, 9, 250), QTimeZone::utc());
    // The fraction is a decimal part of a second, not a count of milliseconds: .5 is 500 ms, not 5
    // ms.
    QTest::newRow("one fraction digit")
        << QStringLiteral("2026-03-01 14:05:09.5") << QDateTime(day, QTime(14, 5, 9, 500), QTimeZone::utc());
    // Digits past the third do not make the text invalid, and the result holds whole milliseconds:
    // .123456 reads as 123.
    QTest::newRow("microseconds cut") << QStringLiteral("2026-03-01 14:05:09.123456")
                                      << QDateTime(day, QTime(14, 5, 9, 123), QTimeZone::utc());
    QTest::newRow("leap day, last millisecond") << QStringLiteral(
        "2024-02-29 23:59:59.999") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), QTimeZone::utc());
    QTest::newRow("early year") << QStringLiteral("0987-06-05 04:03:02.001")
                                << QDateTime(QDate(987, 6, 5), QTime(4, 3, 2, 1), QTimeZone::utc());
    QTest::newRow("midnight") << QStringLiteral("2026-01-01 00:00:00.000")
                              << QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
}

void TestCodec::decodesDates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, date);
    const QDateTime decoded = decodeDate(text);
    QCOMPARE(decoded, date);
    // The comparison above looks only at the instant, so on a machine whose zone is UTC a
    // local-time result would pass it. The time spec therefore needs a check of its own.
    QCOMPARE(decoded.timeSpec(), Qt::UTC);
}

// Rows that the byte decoder's test takes over as well. Many keep the full 23-character length
// with a single wrong place, so length alone cannot be what refuses them.
void TestCodec::rejectsBadDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("words") << QStringLiteral("yesterday");
    QTest::newRow("date only") << QStringLiteral("2026-03-01");
    QTest::newRow("no such day") << QStringLiteral("2026-02-30 10:00:00.000");
    // Qt's own ISO parser takes 24:00:00 as the start of the next day, so this row fails if
    // decoding is handed over to it unchecked.
    QTest::newRow("hour 24") << QStringLiteral("2026-02-03 24:00:00.000");
    // Stored text carries no zone because it is UTC by convention; even a Z that agrees with that
    // convention is refused.
    QTest::newRow("zone suffix") << QStringLiteral("2026-03-01 14:05:09.250Z");
    QTest::newRow("padding") << QStringLiteral(" 2026-03-01 14:05:09.250");
    // Unicode counts these as decimal digits, so a check such as QChar::isDigit would let them
    // through. Only the ASCII digits 0 to 9 may pass.
    QTest::newRow("eastern digits") << QStringLiteral("٢٠٢٦-03-01 14:05:09.250");
    QTest::newRow("number") << QStringLiteral("1767225600");
    // The full stored form, which is read by position: every place checked.
    QTest::newRow("month 13") << QStringLiteral("2026-13-01 10:00:00.000");
    QTest::newRow("month 0") << QStringLiteral("2026-00-01 10:00:00.000");
    QTest::newRow("day 0") << QStringLiteral("2026-03-00 10:00:00.000");
    QTest::newRow("not a leap year") << QStringLiteral("2025-02-29 10:00:00.000");
    QTest::newRow("minute 60") << QStringLiteral("2026-03-01 10:60:00.000");
    QTest::newRow("second 60") << QStringLiteral("2026-03-01 10:00:60.000");
    // Qt's calendar has no year 0: the year before 1 is -1.
    QTest::newRow("year 0") << QStringLiteral("0000-01-01 10:00:00.000");
    QTest::newRow("letter in milliseconds") << QStringLiteral("2026-03-01 14:05:09.2a0");
    // General number parsing accepts a leading sign, and in the next row leading white space, so
    // "+026" would read as 26 and " 5" as 5. Each place has to be checked as a digit by itself.
    QTest::newRow("sign in year") << QStringLiteral("+026-03-01 14:05:09.250");
    QTest::newRow("space in minutes") << QStringLiteral("2026-03-01 14: 5:09.250");
    QTest::newRow("slashes") << QStringLiteral("2026/03/01 14:05:09.250");
    QTest::newRow("comma before milliseconds") << QStringLiteral("2026-03-01 14:05:09,250");
    QTest::newRow("fullwidth digits") << QStringLiteral("２０２６-03-01 14:05:09.250");
    // Superscript two has a digit value in Unicode without being a decimal digit, so it tests a
    // different mistake from the eastern and fullwidth digits. In UTF-8 it takes two bytes, which
    // makes the byte form 24 long.
    QTest::newRow("superscript digit") << QStringLiteral("2026-03-01 14:05:09.25²");
}

void TestCodec::rejectsBadDates()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(DecodingError, decodeDate(text));
}

// Takes over the whole table of the text decoder, so the two cannot drift apart on these inputs.
// That call has to come first because it also declares the columns that the extra rows fill.
void TestCodec::decodesDatesFromBytes_data()
{
    decodesDates_data();
    // 2000 divides by 400, so it is a leap year although it ends a century; the rejecting table
    // holds 1900 as its counterpart.
    QTest::newRow("leap century") << QStringLiteral("2000-02-29 12:00:00.000")
                                  << QDateTime(QDate(2000, 2, 29), QTime(12, 0), QTimeZone::utc());
    QTest::newRow("the epoch") << QStringLiteral("1970-01-01 00:00:00.000")
                               << QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc());
    // This instant is -1 ms from the epoch. Arithmetic that works out days and time of day as if
    // the count were never negative would go wrong here first.
    QTest::newRow("before the epoch")
        << QStringLiteral("1969-12-31 23:59:59.999")
        << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc());
    // Years 1 and 9999 are the two ends of what four digits can hold once year 0 is refused.
    QTest::newRow("year 1") << QStringLiteral("0001-01-01 00:00:00.000")
                            << QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    QTest::newRow("year 9999") << QStringLiteral("9999-12-31 23:59:59.999")
                               << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc());
}

void TestCodec::decodesDatesFromBytes()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, date);
    const QDateTime decoded = decodeDateUtf8(text.toUtf8());
    QCOMPARE(decoded, date);
    QCOMPARE(decoded.toMSecsSinceEpoch(), date.toMSecsSinceEpoch());
    QCOMPARE(decoded.timeSpec(), Qt::UTC);
}

void TestCodec::rejectsBadDatesFromBytes_data()
{
    rejectsBadDates_data();
    // 1900 divides by 100 but not by 400, so its February has 28 days.
    QTest::newRow("century not a leap year") << QStringLiteral("1900-02-29 10:00:00.000");
    QTest::newRow("April 31") << QStringLiteral("2026-04-31 10:00:00.000");
    // The accented letter is one character but two bytes, so the text has 23 characters and 24
    // bytes. Its first byte falls where the last millisecond digit belongs and has a value above
    // 127, which is negative where char is signed.
    QTest::newRow("a byte beyond ASCII") << QStringLiteral("2026-03-01 14:05:09.25é");
}

void TestCodec::rejectsBadDatesFromBytes()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(DecodingError, decodeDateUtf8(text.toUtf8()));
}

// Every day of years around the calendar's turns (leap centuries and not,
// the epoch, the ends of the four-digit years) read from its stored bytes
// gives the instant Qt's calendar gives, and every impossible day is refused.
void TestCodec::bytesAgreeWithTheCalendar()
{
    // The list mixes leap years (4, 1600, 2000, 2024) with ordinary ones, including the century
    // years 100, 1700, 1900 and 2100. Fourteen years of 12 times 31 days give 5208 texts, of which
    // 94 name impossible days: 7 in each ordinary year and 6 in each leap year.
    for (const int year : { 1, 4, 100, 1600, 1699, 1700, 1900, 1969, 1970, 2000, 2023, 2024, 2100, 9999 }) {
        for (int month = 1; month <= 12; ++month) {
            // The day runs to 31 in each month on purpose, so that dates such as 30 February and
            // 31 April reach the refusing branch below.
            for (int day = 1; day <= 31; ++day) {
                // Padding gives the stored shape even for small years: 4 July of year 4 becomes
                // "0004-07-04 07:08:09.010". The time fields all differ, so two swapped fields
                // would change the instant.
                const QByteArray text = QStringLiteral("%1-%2-%3 07:08:09.010")
                                            .arg(year, 4, 10, QLatin1Char('0'))
                                            .arg(month, 2, 10, QLatin1Char('0'))
                                            .arg(day, 2, 10, QLatin1Char('0'))
                                            .toUtf8();
                const QDate date(year, month, day);
                // QDate decides which days exist; the decoder has to agree in both directions,
                // refusing what is invalid here and accepting the rest.
                if (!date.isValid()) {
                    QVERIFY_THROWS_EXCEPTION(DecodingError, decodeDateUtf8(text));
                    continue;
                }
                const QDateTime expected(date, QTime(7, 8, 9, 10), QTimeZone::utc());
                QCOMPARE(decodeDateUtf8(text).toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
            }
        }
    }
}

// The JSON column is the exact stored text, not just an equivalent one, since encoding is compared
// character by character.
void TestCodec::stringListsRoundTrip_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("json");
    // A list without entries is stored as a pair of brackets. Empty text is not another spelling
    // of it: the rejecting table refuses that.
    QTest::newRow("empty") << QStringList() << QStringLiteral("[]");
    QTest::newRow("two") << QStringList { QStringLiteral("friends"), QStringLiteral("work") }
                         << QStringLiteral("[\"friends\",\"work\"]");
    QTest::newRow("slash and quote") << QStringList { QStringLiteral("a/b \"c\" \\") }
                                     << QStringLiteral("[\"a\\/b \\\"c\\\" \\\\\"]");
    QTest::newRow("non-ascii as is") << QStringList { QStringLiteral("Zoë 👋") }
                                     << QStringLiteral("[\"Zoë 👋\"]");
    QTest::newRow("control characters")
        << QStringList { QStringLiteral("a\nb\u0001") } << QStringLiteral("[\"a\\nb\\u0001\"]");
    // Qt treats a null and an empty QString as equal, so the comparison holds whichever of the two
    // the decoder returns. What matters is that the entry is not dropped.
    QTest::newRow("empty text kept") << QStringList { QString() } << QStringLiteral("[\"\"]");
}

void TestCodec::stringListsRoundTrip()
{
    QFETCH(QStringList, list);
    QFETCH(QString, json);
    QCOMPARE(encodeStringList(list), json);
    QCOMPARE(decodeStringList(json), list);
}

void TestCodec::rejectsBadStringLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty text") << QString();
    QTest::newRow("object") << QStringLiteral("{\"a\":\"b\"}");
    // QJsonValue::toString gives an empty string for a value that is not a string. Without a type
    // check, this row and the null row would load as lists with blank entries instead of failing.
    QTest::newRow("number in list") << QStringLiteral("[\"a\",1]");
    QTest::newRow("null in list") << QStringLiteral("[null]");
    QTest::newRow("nested list") << QStringLiteral("[[\"a\"]]");
    QTest::newRow("bare string") << QStringLiteral("\"a\"");
    QTest::newRow("trailing text") << QStringLiteral("[\"a\"] x");
    QTest::newRow("comma list") << QStringLiteral("a,b");
}

void TestCodec::rejectsBadStringLists()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(DecodingError, decodeStringList(text));
}

// Adds JSON that the encoder does not write itself but that both decoders must still read. The
// shared rows come first because they declare the columns.
void TestCodec::stringListsFromBytes_data()
{
    stringListsRoundTrip_data();
    QTest::newRow("spaces between") << QStringList { QStringLiteral("a"), QStringLiteral("b") }
                                    << QStringLiteral(" [ \"a\" , \"b\" ] ");
    QTest::newRow("slash unescaped") << QStringList { QStringLiteral("a/b") } << QStringLiteral("[\"a/b\"]");
    // Commas and brackets inside quotes are content. Splitting the text at each comma would turn
    // these two entries into three pieces.
    QTest::newRow("commas and brackets inside") << QStringList { QStringLiteral("a,b"),
        QStringLiteral("[c]") } << QStringLiteral("[\"a,b\",\"[c]\"]");
    QTest::newRow("three, one empty") << QStringList { QStringLiteral("x"), QString(), QStringLiteral("Zoë") }
                                      << QStringLiteral("[\"x\",\"\",\"Zoë\"]");
}

void TestCodec::stringListsFromBytes()
{
    QFETCH(QStringList, list);
    QFETCH(QString, json);
    QCOMPARE(decodeStringListUtf8(json.toUtf8()), list);
    // The text decoder runs on the added rows too, so the byte decoder cannot become more lenient
    // or more strict than it on them.
    QCOMPARE(decodeStringList(json), list);
}

// The added rows are broken list syntax: a missing or extra comma, an unclosed quote or bracket,
// and a word without quotes. They matter to a reader that walks the bytes, where each is a
// separate place to go wrong.
void TestCodec::rejectsBadStringListsFromBytes_data()
{
    rejectsBadStringLists_data();
    QTest::newRow("trailing comma") << QStringLiteral("[\"a\",]");
    QTest::newRow("leading comma") << QStringLiteral("[,\"a\"]");
    QTest::newRow("no comma") << QStringLiteral("[\"a\"\"b\"]");
    QTest::newRow("unclosed text") << QStringLiteral("[\"a]");
    QTest::newRow("unclosed list") << QStringLiteral("[\"a\"");
    QTest::newRow("bare word") << QStringLiteral("[a]");
    QTest::newRow("single bracket") << QStringLiteral("]");
}

void TestCodec::rejectsBadStringListsFromBytes()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(DecodingError, decodeStringListUtf8(text.toUtf8()));
    QVERIFY_THROWS_EXCEPTION(DecodingError, decodeStringList(text));
}

void TestCodec::compactJsonSortsKeysAndEscapesSlashes()
{
    QJsonObject fact;
    fact.insert(QStringLiteral("phrase"), QStringLiteral("a co-founder / CTO"));
    fact.insert(QStringLiteral("kind"), QStringLiteral("lookingFor"));
    QJsonObject nested;
    // Inserted as z, B, a, n but expected as B, a, n, z: keys are ordered by character code, where
    // capitals come before small letters. A fixed order means equal objects give equal text.
    nested.insert(QStringLiteral("z"), 1);
    nested.insert(QStringLiteral("B"), true);
    // A default QJsonValue is JSON null. The key is written with null, not left out.
    nested.insert(QStringLiteral("a"), QJsonValue());
    nested.insert(QStringLiteral("n"), 2.5);
    QCOMPARE(compactJson(QJsonArray { fact, nested }),
        QStringLiteral("[{\"kind\":\"lookingFor\",\"phrase\":\"a co-founder \\/ CTO\"},"
                       "{\"B\":true,\"a\":null,\"n\":2.5,\"z\":1}]"));
    QCOMPARE(compactJson(QJsonArray()), QStringLiteral("[]"));
    // Reading removes the escape again, so a\/b comes back as a/b.
    QCOMPARE(decodeJsonArray(QStringLiteral("[{\"kind\":\"a\\/b\"}]"))
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("kind")),
        QJsonValue(QStringLiteral("a/b")));
}

void TestCodec::rowAccessIsStrict_data()
{
    // Each case reads one column of the row
    //   i = 7, t = 'text', n = NULL, r = 1.5, d = '2026-03-01 14:05:09.250', l = '["a"]'
    // with one getter; the getter must throw DecodingError.
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QString>("column");
    QTest::newRow("integer from text") << QStringLiteral("integer") << QStringLiteral("t");
    QTest::newRow("integer from NULL") << QStringLiteral("integer") << QStringLiteral("n");
    // SQLite's own column access would convert without complaint, giving 1 for 1.5 and 0 for
    // 'text'. The getters have to look at the stored type instead.
    QTest::newRow("integer from real") << QStringLiteral("integer") << QStringLiteral("r");
    QTest::newRow("integer of missing column") << QStringLiteral("integer") << QStringLiteral("missing");
    QTest::newRow("text from integer") << QStringLiteral("text") << QStringLiteral("i");
    QTest::newRow("text from NULL") << QStringLiteral("text") << QStringLiteral("n");
    QTest::newRow("boolean from text") << QStringLiteral("boolean") << QStringLiteral("t");
    QTest::newRow("boolean from NULL") << QStringLiteral("boolean") << QStringLiteral("n");
    QTest::newRow("date from text") << QStringLiteral("date") << QStringLiteral("t");
    QTest::newRow("date from integer") << QStringLiteral("date") << QStringLiteral("i");
    QTest::newRow("date from NULL") << QStringLiteral("date") << QStringLiteral("n");
    QTest::newRow("list from text") << QStringLiteral("stringList") << QStringLiteral("t");
    QTest::newRow("list from NULL") << QStringLiteral("stringList") << QStringLiteral("n");
    // An optional getter forgives only NULL; a value of the wrong kind still throws.
    QTest::newRow("optional date from text") << QStringLiteral("optionalDate") << QStringLiteral("t");
    // A column the query did not return is different from one holding NULL. Throwing here keeps a
    // misspelt or forgotten column from passing as an absent value.
    QTest::newRow("optional date of missing column")
        << QStringLiteral("optionalDate") << QStringLiteral("missing");
    QTest::newRow("optional integer from text") << QStringLiteral("optionalInteger") << QStringLiteral("t");
}

// Runs the same getter twice, first on a row returned out of the read and then on the row handed
// to a callback while the statement is still open, because both ways must be equally strict.
void TestCodec::rowAccessIsStrict()
{
    QFETCH(QString, getter);
    QFETCH(QString, column);
    auto queue = DatabaseQueue::inMemory();
    const Row row = *queue->read<std::optional<Row>>([](Connection &c) {
        return c.fetchOne(QStringLiteral("SELECT 7 AS i, 'text' AS t, NULL AS n, 1.5 AS r, "
                                         "'2026-03-01 14:05:09.250' AS d, '[\"a\"]' AS l"));
    });
    // The closures delay the getters, so building the map throws nothing and only the one picked
    // by name runs.
    const QHash<QString, std::function<void()>> getters {
        { QStringLiteral("integer"), [&] { row.integer(column); } },
        { QStringLiteral("text"), [&] { row.text(column); } },
        { QStringLiteral("boolean"), [&] { row.boolean(column); } },
        { QStringLiteral("date"), [&] { row.date(column); } },
        { QStringLiteral("stringList"), [&] { row.stringList(column); } },
        { QStringLiteral("optionalDate"), [&] { row.optionalDate(column); } },
        { QStringLiteral("optionalInteger"), [&] { row.optionalInteger(column); } },
    };
    // A name missing from the map yields an empty std::function, and calling that throws
    // std::bad_function_call. A misspelt getter in the table therefore fails the test instead of
    // passing for a DecodingError.
    QVERIFY_THROWS_EXCEPTION(DecodingError, getters.value(getter)());

    // The same getter on the row as record decoding sees it, read from the
    // live statement.
    bool thrown = false;
    queue->read<void>([&](Connection &c) {
        c.forEachRow(QStringLiteral("SELECT 7 AS i, 'text' AS t, NULL AS n, 1.5 AS r, "
                                    "'2026-03-01 14:05:09.250' AS d, '[\"a\"]' AS l"),
            {}, [&](const Row &live) {
                const QHash<QString, std::function<void()>> liveGetters {
                    { QStringLiteral("integer"), [&] { live.integer(column); } },
                    { QStringLiteral("text"), [&] { live.text(column); } },
                    { QStringLiteral("boolean"), [&] { live.boolean(column); } },
                    { QStringLiteral("date"), [&] { live.date(column); } },
                    { QStringLiteral("stringList"), [&] { live.stringList(column); } },
                    { QStringLiteral("optionalDate"), [&] { live.optionalDate(column); } },
                    { QStringLiteral("optionalInteger"), [&] { live.optionalInteger(column); } },
                };
                // A failing Qt Test macro returns only from the function it stands in, here the
                // callback. The outcome is kept in a flag and judged after the read.
                try {
                    liveGetters.value(getter)();
                } catch (const DecodingError &) {
                    thrown = true;
                }
            });
    });
    // The flag also stays false if the query delivers no row, so a callback that never ran cannot
    // pass.
    QVERIFY(thrown);
}

namespace {

// A record decoded the way the record types decode theirs.
struct Entry
{
    qint64 id = 0;
    QDateTime at;
    // Holds nothing when the column is NULL, which keeps a missing note apart from an empty one.
    std::optional<QString> note;

    // Builds an Entry from one row for the fetchAll<Entry> reads below. Any getter may throw, and
    // then no half-filled Entry exists. The values are listed in field order because the braces
    // fill the fields by position.
    static Entry decode(const Row &row)
    {
        return Entry { row.integer(u"id"), row.date(u"at"), row.optionalText(u"note") };
    }
};

} // namespace

void TestCodec::recordsDecodeFromTheLiveStatement()
{
    auto queue = DatabaseQueue::inMemory();
    queue->write<void>([](Connection &c) {
        c.execute(QStringLiteral("CREATE TABLE e (id INTEGER PRIMARY KEY, at DATETIME NOT NULL, note TEXT)"));
        // The second row has a date without seconds and a NULL note, so the short date form and
        // the absent value are also tried through a record.
        c.execute(QStringLiteral("INSERT INTO e VALUES (1, '2026-03-01 14:05:09.250', 'first'), "
                                 "(2, '2026-03-02 08:00', NULL), (3, '2026-03-03 09:00:00.000', 'third')"));
    });

    // Columns in any order and any case are found by name.
    const QList<Entry> entries = queue->read<QList<Entry>>([](Connection &c) {
        // Asks for AT while decode looks up at, and lists the columns in the reverse of the order
        // in which decode reads them.
        return c.fetchAll<Entry>(QStringLiteral("SELECT note, AT, id FROM e ORDER BY id"));
    });
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).note, QStringLiteral("first"));
    QCOMPARE(entries.at(1).note, std::nullopt);
    QCOMPARE(entries.at(1).at, QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc()));
    QCOMPARE(entries.at(2).id, 3);

    // A copy of the live row keeps its values after the statement moves on.
    const QList<Row> copies = queue->read<QList<Row>>([](Connection &c) {
        QList<Row> rows;
        // The callback's row belongs to the running statement. Appending it stores a copy, and the
        // checks below read those copies after the statement has ended.
        c.forEachRow(QStringLiteral("SELECT id, note FROM e ORDER BY id"), {},
            [&](const Row &row) { rows.append(row); });
        return rows;
    });
    QCOMPARE(copies.size(), 3);
    QCOMPARE(copies.at(0).text(u"note"), QStringLiteral("first"));
    QVERIFY(copies.at(1).isNull(u"note"));
    QCOMPARE(copies.at(2).integer(u"id"), 3);

    // One bad row fails the whole read: no partial list comes back.
    queue->write<void>(
        [](Connection &c) { c.execute(QStringLiteral("UPDATE e SET at = 'soon' WHERE id = 2")); });
    // The row with id 1 is still good and comes first, so a read that gave up quietly at the bad
    // row would return a list of one.
    QVERIFY_THROWS_EXCEPTION(DecodingError, queue->read<QList<Entry>>([](Connection &c) {
        return c.fetchAll<Entry>(QStringLiteral("SELECT * FROM e ORDER BY id"));
    }));
    // The broken date is not selected here; the error comes from the at column being absent from
    // the result.
    QVERIFY_THROWS_EXCEPTION(DecodingError, queue->read<QList<Entry>>([](Connection &c) {
        return c.fetchAll<Entry>(QStringLiteral("SELECT id, note FROM e"));
    }));
}

void TestCodec::rowCodingOfRecordFields()
{
    auto queue = DatabaseQueue::inMemory();
    const QDateTime when(QDate(2026, 3, 1), QTime(14, 5, 9, 250), QTimeZone::utc());
    queue->write<void>([&](Connection &c) {
        // SQLite gives BOOLEAN and DATETIME columns numeric affinity, which turns text that looks
        // like a number into one. The date text does not look like a number and stays text, which
        // the typeof columns below confirm.
        c.execute(QStringLiteral(
            "CREATE TABLE r (id INTEGER PRIMARY KEY, flag BOOLEAN NOT NULL, at DATETIME NOT NULL, "
            "maybe DATETIME, tags TEXT NOT NULL, count INTEGER)"));
        // Values are matched to columns by position. The id is left out, so SQLite assigns 1,
        // which the last check reads back.
        insertRecord(c, QStringLiteral("r"),
            { QStringLiteral("flag"), QStringLiteral("at"), QStringLiteral("maybe"), QStringLiteral("tags"),
                QStringLiteral("count") },
            { booleanValue(true), dateValue(when), optionalDateValue(std::nullopt),
                stringListValue({ QStringLiteral("a/b") }), optionalIntegerValue(std::nullopt) });
    });
    const Row row = *queue->read<std::optional<Row>>([](Connection &c) {
        // The alias exposes the stored JSON of tags as plain text next to the decoded list, so the
        // written form and the reading are checked separately.
        return c.fetchOne(QStringLiteral("SELECT *, typeof(flag) AS flagType, typeof(at) AS atType, "
                                         "tags AS rawTags FROM r"));
    });
    QCOMPARE(row.text(u"flagType"), QStringLiteral("integer"));
    QCOMPARE(row.text(u"atType"), QStringLiteral("text"));
    QCOMPARE(row.text(u"rawTags"), QStringLiteral("[\"a\\/b\"]"));
    QCOMPARE(row.boolean(u"flag"), true);
    QCOMPARE(row.date(u"at"), when);
    QCOMPARE(row.optionalDate(u"maybe"), std::nullopt);
    QCOMPARE(row.stringList(u"tags"), QStringList { QStringLiteral("a/b") });
    QCOMPARE(row.optionalInteger(u"count"), std::nullopt);
    QCOMPARE(row.optionalInteger(u"id"), std::optional<qint64>(1));
}

void TestCodec::recordStatements()
{
    auto queue = DatabaseQueue::inMemory();
    // Qt Test macros leave a function with a bare return by default, so they can stand in this
    // closure only because it returns void.
    queue->write<void>([](Connection &c) {
        // AUTOINCREMENT makes SQLite remember the highest id ever used. Without it, an insert into
        // the emptied table would start again at 1 instead of giving 11 at the end.
        c.execute(
            QStringLiteral("CREATE TABLE note (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, "
                           "owner TEXT NOT NULL)"));
        const QStringList columns { QStringLiteral("body"), QStringLiteral("owner") };
        // The result is the id of the new row, which callers need because the id was not among the
        // values.
        QCOMPARE(
            insertRecord(c, QStringLiteral("note"), columns, { QStringLiteral("one"), QStringLiteral("me") }),
            1);
        QCOMPARE(
            insertRecord(c, QStringLiteral("note"), columns, { QStringLiteral("two"), QStringLiteral("me") }),
            2);
        // An explicit id is kept (putting a removed row back).
        QCOMPARE(insertRecord(c, QStringLiteral("note"),
                     { QStringLiteral("id"), QStringLiteral("body"), QStringLiteral("owner") },
                     { 10, QStringLiteral("ten"), QStringLiteral("you") }),
            10);
        // A duplicate key fails instead of replacing.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
            insertRecord(c, QStringLiteral("note"),
                { QStringLiteral("id"), QStringLiteral("body"), QStringLiteral("owner") },
                { 10, QStringLiteral("again"), QStringLiteral("you") }));

        // The failed insert above undid only itself: rows 1, 2 and 10 are still there. The result
        // is the number of rows changed.
        QCOMPARE(updateRecord(c, QStringLiteral("note"), { QStringLiteral("body") },
                     { QStringLiteral("uno") }, QStringLiteral("id"), 1),
            1);
        // An update that matches nothing is reported as 0, not as an error, so a caller who needs
        // the row to exist has to look at the count.
        QCOMPARE(updateRecord(c, QStringLiteral("note"), { QStringLiteral("body") }, { QStringLiteral("x") },
                     QStringLiteral("id"), 99),
            0);
        QVERIFY(recordExists(c, QStringLiteral("note"), { QStringLiteral("id"), QStringLiteral("owner") },
            { 10, QStringLiteral("you") }));
        // Row 10 exists but belongs to "you". All the given columns must match in the same row,
        // not just one of them.
        QVERIFY(!recordExists(c, QStringLiteral("note"), { QStringLiteral("id"), QStringLiteral("owner") },
            { 10, QStringLiteral("me") }));
        QCOMPARE(deleteWhere(c, QStringLiteral("note"), QStringLiteral("owner"), QStringLiteral("me")), 2);
        QCOMPARE(deleteWhere(c, QStringLiteral("note"), QStringLiteral("owner"), QStringLiteral("me")), 0);
        // Only row 10 is left by now, since the two rows owned by "me" were deleted above.
        QCOMPARE(deleteAll(c, QStringLiteral("note")), 1);
        // Ids are not reused after deletes.
        QCOMPARE(
            insertRecord(c, QStringLiteral("note"), columns, { QStringLiteral("new"), QStringLiteral("me") }),
            11);
        // Mismatched lists are a programming error, not a silent partial write.
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError, insertRecord(c, QStringLiteral("note"), columns, { QStringLiteral("only one") }));
    });
}

void TestCodec::upsertReplacesByKey()
{
    auto queue = DatabaseQueue::inMemory();
    queue->write<void>([](Connection &c) {
        c.execute(
            QStringLiteral("CREATE TABLE setting (key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL)"));
        const QStringList columns { QStringLiteral("key"), QStringLiteral("value") };
        // The key is text, so the returned number is the hidden rowid of the row. The last
        // argument names the columns that decide whether a row already exists.
        const qint64 first = upsertRecord(c, QStringLiteral("setting"), columns,
            { QStringLiteral("theme"), QStringLiteral("dark") }, { QStringLiteral("key") });
        // This row in between makes the next check meaningful: SQLite's last inserted rowid now
        // belongs to "other", and an upsert that only updates does not change it.
        upsertRecord(c, QStringLiteral("setting"), columns, { QStringLiteral("other"), QStringLiteral("x") },
            { QStringLiteral("key") });
        const qint64 again = upsertRecord(c, QStringLiteral("setting"), columns,
            { QStringLiteral("theme"), QStringLiteral("light") }, { QStringLiteral("key") });
        // The id must be that of the matched row, not of the last insert. It also rules out
        // deleting and inserting again, which would give "theme" a new rowid.
        QCOMPARE(again, first);
        QCOMPARE(c.fetchValue(QStringLiteral("SELECT value FROM setting WHERE key = 'theme'")).toString(),
            QStringLiteral("light"));
        // Two rows after three upserts: the second "theme" replaced the value and added nothing.
        QCOMPARE(c.fetchValue(QStringLiteral("SELECT count(*) FROM setting")).toLongLong(), 2);
    });
}

void TestCodec::identifiersAreQuoted()
{
    QCOMPARE(quoteIdentifier(QStringLiteral("contact")), QStringLiteral("\"contact\""));
    // A quote inside a name is doubled and the whole is then wrapped in quotes, so a"b becomes
    // "a""b".
    QCOMPARE(quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    auto queue = DatabaseQueue::inMemory();
    queue->write<void>([](Connection &c) {
        // Names that are keywords or hold quotes still address their column.
        c.execute(QStringLiteral("CREATE TABLE \"order\" (\"key\" TEXT, \"a\"\"b\" TEXT)"));
        // The names are passed raw, and the helper does the quoting. A name already quoted by the
        // caller would be quoted a second time and address a different column.
        insertRecord(c, QStringLiteral("order"), { QStringLiteral("key"), QStringLiteral("a\"b") },
            { QStringLiteral("k"), QStringLiteral("v") });
        QCOMPARE(
            c.fetchValue(QStringLiteral("SELECT \"a\"\"b\" FROM \"order\"")).toString(), QStringLiteral("v"));
    });
}

void TestCodec::tableColumnsFollowTheSchema()
{
    auto queue = DatabaseQueue::inMemory();
    queue->write<void>([](Connection &c) {
        c.execute(QStringLiteral("CREATE TABLE project (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"));
        QCOMPARE(tableColumns(c, QStringLiteral("project")),
            (QStringList { QStringLiteral("id"), QStringLiteral("name") }));
        // SQLite puts an added column last, and it demands a default other than NULL when the
        // column is NOT NULL. The second call must see the new column, so a list remembered from
        // before the change would fail.
        c.execute(QStringLiteral("ALTER TABLE project ADD COLUMN isEvent BOOLEAN NOT NULL DEFAULT 0"));
        QCOMPARE(tableColumns(c, QStringLiteral("project")),
            (QStringList { QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("isEvent") }));
        // An unknown table gives an empty list and no error, so callers cannot count on an
        // exception for a misspelt name.
        QCOMPARE(tableColumns(c, QStringLiteral("nothing")), QStringList());
    });
}

VELKA_TEST_GUILESS_MAIN(TestCodec)
} // namespace tst_codec
#include "tst_codec.moc"
