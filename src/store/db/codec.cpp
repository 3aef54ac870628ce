/*
 * Turns values into the texts and numbers the database stores, reads dates and lists back, and
 * builds the statements that write, find and delete rows. Dates are kept as UTC text and string
 * lists as JSON text; the UTF-8 readers first try a quick scan for the usual form and fall back to
 * a general parser, which also reports bad text. The statement helpers quote names into the SQL
 * and bind values by number, so columns and values have to come in the same order. Unreadable
 * stored text throws DecodingError, unusable arguments DatabaseError.
 */
#include "store/db/codec.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace {

// The texts a person reads, translated under this name.
struct CodecTexts
{
    Q_DECLARE_TR_FUNCTIONS(CodecTexts)
};

} // namespace

namespace db {

// ---------------------------------------------------------------------------
// Dates

QString encodeDate(const QDateTime &date)
{
    // Checked first, as an invalid date would otherwise be formatted as an empty text and stored.
    if (!date.isValid())
        throw DatabaseError(SQLITE_MISUSE, CodecTexts::tr("An invalid date cannot be stored."));
    // Converted to UTC before formatting: 01:30 on 2024-03-01 at two hours ahead of UTC is stored
    // as "2024-02-29 23:30:00.000". The fixed width makes text order the same as time order for
    // four-digit years, and the C locale keeps the digits ASCII.
    return QLocale::c().toString(
        date.toUTC(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); // untranslated: the stored form
}

namespace {

// The two unitAt overloads let one template read both a QString and raw UTF-8 bytes.
char16_t unitAt(const QString &text, int i)
{
    return text.at(i).unicode();
}

char16_t unitAt(QByteArrayView text, int i)
{
    // Through uchar, so that a byte such as 0xE2 becomes 0x00E2 and is not sign-extended where
    // char is signed.
    return char16_t(uchar(text.at(i)));
}

// The digits at [from, from + count) of text as a number, or -1 when any of
// them is not an ASCII digit.
template <class Text> int fixedNumber(const Text &text, int from, int count)
{
    // The caller has to make sure that the range lies inside the text. At most four digits are
    // asked for, so the number cannot overflow.
    int number = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = unitAt(text, i);
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

bool isLeapYear(int year)
{
    // 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar
// (the calendar QDate counts in).
qint64 daysFromCivil(int year, int month, int day)
{
    // The year is counted from March, so that a leap day comes last and doesn't shift the months
    // after it. January and February belong to the year before.
    const qint64 y = month <= 2 ? year - 1 : year;
    // Subtracting 399 makes the division round down for negative years. The one caller passes
    // years from 1, so y is at least 0 here.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 gives the days before a month: 0 for March, 31 for
    // April, 61 for May.
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 itself y is 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, so
    // 584388 + 135080 - 719468 gives 0.
    return era * 146097 + dayOfEra - 719468;
}

// The form encodeDate writes, "yyyy-MM-dd HH:mm:ss.zzz", read by position
// without the general pattern: nearly every date read is in this form.
// Gives an invalid QDateTime for any other text so the general reading
// decides (and reports) it. Text is a QString or the stored UTF-8 bytes.
template <class Text> QDateTime decodeFixedDate(const Text &text)
{
    // The size is tested first, which keeps every position read below inside the text.
    if (text.size() != 23 || unitAt(text, 4) != u'-' || unitAt(text, 7) != u'-' || unitAt(text, 10) != u' '
        || unitAt(text, 13) != u':' || unitAt(text, 16) != u':' || unitAt(text, 19) != u'.')
        return {};
    const int year = fixedNumber(text, 0, 4);
    const int month = fixedNumber(text, 5, 2);
    const int day = fixedNumber(text, 8, 2);
    const int hours = fixedNumber(text, 11, 2);
    const int minutes = fixedNumber(text, 14, 2);
    const int seconds = fixedNumber(text, 17, 2);
    const int milliseconds = fixedNumber(text, 20, 3);
    // The ranges QDate and QTime accept: no year 0, no month 13, no
    // February 30, no hour 24 (milliseconds have three digits, so fit).
    static constexpr int monthDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The -1 that fixedNumber gives for a non-digit fails these lower bounds as well, so it needs
    // no test of its own.
    if (year < 1 || month < 1 || month > 12 || day < 1 || hours < 0 || hours > 23 || minutes < 0
        || minutes > 59 || seconds < 0 || seconds > 59 || milliseconds < 0)
        return {};
    // Only reached with a month from 1 to 12, as it indexes the table. February 29 passes in 2024
    // (28 + 1) and fails in 2023.
    if (day > monthDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0))
        return {};
    const qint64 secondsOfDay = hours * 3600 + minutes * 60 + seconds;
    // "1970-01-02 00:00:01.500" gives (1 * 86400 + 1) * 1000 + 500 = 86401500. daysFromCivil
    // returns a qint64, so the product is not computed in int.
    const qint64 instant = (daysFromCivil(year, month, day) * 86400 + secondsOfDay) * 1000 + milliseconds;
    return QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC);
}

} // namespace

QDateTime decodeDate(const QString &text)
{
    // An invalid result is not an error yet: the text may be in a shorter form that the pattern
    // below accepts, such as "2024-03-01T10:15".
    if (QDateTime fixed = decodeFixedDate(text); fixed.isValid())
        return fixed;

    // Year, month, day, then hours and minutes with optional seconds and
    // optional fractions (at most milliseconds are kept).
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        throw DecodingError(CodecTexts::tr("“%1” is not a date.").arg(text));

    // The pattern admits only digits here, so toInt cannot fail; whether the day exists is tested
    // below.
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    int milliseconds = 0;
    // Padded and cut to three digits: "5" becomes 500, "05" becomes 50, and "123456" becomes 123,
    // cut and not rounded.
    if (match.hasCaptured(7))
        milliseconds = (match.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
        match.hasCaptured(6) ? match.captured(6).toInt() : 0, milliseconds);
    if (!day.isValid() || !time.isValid())
        throw DecodingError(CodecTexts::tr("“%1” is not a date.").arg(text));
    // The text names no time zone and is taken as UTC, to match what encodeDate writes.
    return QDateTime(day, time, Qt::UTC);
}

QDateTime decodeDateUtf8(QByteArrayView utf8)
{
    // Scans the stored bytes directly, so a date in the usual form needs no conversion to QString.
    if (QDateTime fixed = decodeFixedDate(utf8); fixed.isValid())
        return fixed;
    return decodeDate(QString::fromUtf8(utf8));
}

// ---------------------------------------------------------------------------
// JSON

namespace {

// Appends the text as a JSON string with its quotes. Characters beyond ASCII are written as they
// are.
void appendString(QString &out, const QString &text)
{
    out.append(u'"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out.append(QLatin1String("\\\""));
            break;
        case u'\\':
            out.append(QLatin1String("\\\\"));
            break;
        // JSON allows a slash with or without the backslash. Written this way, a list holding
        // links contains backslashes, so plainStringList leaves it to the JSON reader.
        case u'/':
            out.append(QLatin1String("\\/"));
            break;
        case u'\b':
            out.append(QLatin1String("\\b"));
            break;
        case u'\f':
            out.append(QLatin1String("\\f"));
            break;
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            if (c.unicode() < 0x20)
                out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(u'"');
}

// Writes without spaces and calls itself for the items of arrays and objects.
void appendValue(QString &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append(QLatin1String("null"));
        break;
    case QJsonValue::Bool:
        out.append(value.toBool() ? QLatin1String("true") : QLatin1String("false"));
        break;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            out.append(QLatin1String("null")); // JSON has no spelling for these
        } else if (number == std::trunc(number) && std::abs(number) < 9007199254740992.0) {
            // Below 2^53 in size a whole double converts to qint64 exactly, so 90.0 is written as
            // 90, with no fraction or exponent.
            out.append(QString::number(qint64(number)));
        } else {
            // The fewest digits that read back as the same double: 0.1 stays 0.1.
            out.append(QString::number(number, 'g', QLocale::FloatingPointShortest));
        }
        break;
    }
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Array: {
        out.append(u'[');
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out.append(u',');
            appendValue(out, array.at(i));
        }
        out.append(u']');
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // The sorting gives objects with equal content the same text, so their texts can be
        // compared.
        QStringList keys = object.keys();
        // Sorted by code unit, whatever order the object kept them in.
        std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a < b; });
        out.append(u'{');
        bool first = true;
        for (const QString &key : std::as_const(keys)) {
            if (!first)
                out.append(u',');
            first = false;
            appendString(out, key);
            out.append(u':');
            appendValue(out, object.value(key));
        }
        out.append(u'}');
        break;
    }
    }
}

} // namespace

QString compactJson(const QJsonValue &value)
{
    QString out;
    appendValue(out, value);
    return out;
}

QJsonArray decodeJsonArray(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that parses but holds an object is refused too. An empty text is no array either; an
    // empty list has to be stored as "[]".
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw DecodingError(CodecTexts::tr("“%1” is not a JSON array.").arg(text));
    return document.array();
}

QString encodeStringList(const QStringList &list)
{
    QJsonArray array;
    for (const QString &item : list)
        array.append(item);
    // An empty list becomes "[]", which decodeStringList reads back as an empty list.
    return compactJson(array);
}

QStringList decodeStringList(const QString &text)
{
    const QJsonArray array = decodeJsonArray(text);
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue &item : array) {
        // One item of another type fails the whole list; dropping it would lose stored data
        // without a word.
        if (!item.isString())
            throw DecodingError(CodecTexts::tr("“%1” is not a list of texts.").arg(text));
        list.append(item.toString());
    }
    return list;
}

namespace {

// The form encodeStringList writes for texts without quotes, backslashes
// or control characters (nearly every stored list): the texts between the
// quotes, taken as they are. Nothing for any other text, so the JSON
// reading decides (and reports) it.
std::optional<QStringList> plainStringList(QByteArrayView utf8)
{
    // The index of the closing bracket. It is -1 for an empty view, and the test of end comes
    // first because front() and back() need at least one byte. For "[]" it is 1, so the loop is
    // skipped and the list is empty.
    const qsizetype end = utf8.size() - 1;
    if (end < 1 || utf8.front() != '[' || utf8.back() != ']')
        return std::nullopt;
    QStringList list;
    qsizetype at = 1;
    // Each round takes one quoted text and the comma after it. In ["a","b"] end is 8: the first
    // round takes the byte at 2 and moves on to 5, the second takes the byte at 6 and stops at 8.
    while (at < end) {
        if (utf8.at(at) != '"')
            return std::nullopt;
        const qsizetype start = ++at;
        // Searching byte by byte is enough, as in UTF-8 the bytes of a character beyond ASCII
        // never equal a quote or a backslash.
        while (at < end && utf8.at(at) != '"') {
            const uchar c = uchar(utf8.at(at));
            if (c == '\\' || c < 0x20)
                return std::nullopt;
            ++at;
        }
        if (at >= end)
            return std::nullopt;
        list.append(QString::fromUtf8(utf8.sliced(start, at - start)));
        ++at;
        // After a text either the list ends or a comma and more must follow, so ["a",] is refused
        // here. A space after the comma is refused at the start of the next round.
        if (at < end && (utf8.at(at) != ',' || ++at == end))
            return std::nullopt;
    }
    return list;
}

} // namespace

QStringList decodeStringListUtf8(QByteArrayView utf8)
{
    // The list is moved out explicitly, because returning *plain would copy it.
    if (std::optional<QStringList> plain = plainStringList(utf8))
        return std::move(*plain);
    return decodeStringList(QString::fromUtf8(utf8));
}

// ---------------------------------------------------------------------------
// Column values

QVariant dateValue(const QDateTime &date)
{
    return encodeDate(date);
}

QVariant optionalDateValue(const std::optional<QDateTime> &date)
{
    // No date gives an empty QVariant, which stays distinct from any stored text.
    return date ? QVariant(encodeDate(*date)) : QVariant();
}

QVariant optionalIntegerValue(const std::optional<qint64> &value)
{
    return value ? QVariant::fromValue<qint64>(*value) : QVariant();
}

QVariant booleanValue(bool value)
{
    // Given as a qint64, the same type that optionalIntegerValue uses.
    return QVariant::fromValue<qint64>(value ? 1 : 0);
}

QVariant stringListValue(const QStringList &list)
{
    return encodeStringList(list);
}

// ---------------------------------------------------------------------------
// Statements

QString quoteIdentifier(const QString &name)
{
    // Names can't be bound as parameters, so they go into the SQL itself. Doubling the inner
    // quotes keeps a name from ending early: a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

namespace {

void requireSameSize(const QStringList &columns, const Arguments &values)
{
    // Empty lists are refused as well: they would leave an empty column list or a WHERE with no
    // condition.
    if (columns.size() != values.size() || columns.isEmpty()) {
        throw DatabaseError(SQLITE_MISUSE,
            CodecTexts::tr("%1 columns were given %2 values.").arg(columns.size()).arg(values.size()));
    }
}

QString quotedList(const QStringList &columns)
{
    QStringList quoted;
    quoted.reserve(columns.size());
    for (const QString &column : columns)
        quoted.append(quoteIdentifier(column));
    return quoted.join(QLatin1String(", "));
}

// "k1" = ?n AND "k2" = ?n+1 …, numbering from first.
QString keyCondition(const QStringList &keyColumns, int first)
{
    QStringList parts;
    // In SQL, = is not true for NULL, so a key value bound as NULL matches no row.
    for (int i = 0; i < keyColumns.size(); ++i)
        parts.append(QStringLiteral("%1 = ?%2").arg(quoteIdentifier(keyColumns.at(i))).arg(first + i));
    return parts.join(QLatin1String(" AND "));
}

QString placeholders(int count, int first = 1)
{
    // A count of 3 gives "?1, ?2, ?3".
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(QStringLiteral("?%1").arg(first + i));
    return parts.join(QLatin1String(", "));
}

} // namespace

qint64 insertRecord(
    Connection &connection, const QString &table, const QStringList &columns, const Arguments &values)
{
    requireSameSize(columns, values);
    // All three parts go in with a single arg call, so a "%2" inside a quoted name is not taken
    // for a place to fill.
    connection.execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoteIdentifier(table), quotedList(columns), placeholders(int(columns.size()))),
        values);
    // Asked for right after the insert, before another statement on this connection can change it.
    return connection.lastInsertRowId();
}

int updateRecord(Connection &connection, const QString &table, const QStringList &columns,
    const Arguments &values, const QStringList &keyColumns, const Arguments &keyValues)
{
    requireSameSize(columns, values);
    requireSameSize(keyColumns, keyValues);
    QStringList assignments;
    // The new values take the first numbers and the keys those after them. With columns a and b
    // and key k: SET "a" = ?1, "b" = ?2 WHERE "k" = ?3, which is why values come before keyValues
    // in the arguments.
    for (int i = 0; i < columns.size(); ++i)
        assignments.append(QStringLiteral("%1 = ?%2").arg(quoteIdentifier(columns.at(i))).arg(i + 1));
    connection.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                           .arg(quoteIdentifier(table), assignments.join(QLatin1String(", ")),
                               keyCondition(keyColumns, int(columns.size()) + 1)),
        values + keyValues);
    return connection.changes();
}

int updateRecord(Connection &connection, const QString &table, const QStringList &columns,
    const Arguments &values, const QString &keyColumn, const QVariant &keyValue)
{
    return updateRecord(
        connection, table, columns, values, QStringList { keyColumn }, Arguments { keyValue });
}

qint64 upsertRecord(Connection &connection, const QString &table, const QStringList &columns,
    const Arguments &values, const QStringList &keyColumns)
{
    // Each key column must also be among the columns, as its value is looked up there later.
    // SQLite also needs a unique index or primary key over exactly the key columns for ON
    // CONFLICT.
    requireSameSize(columns, values);
    if (keyColumns.isEmpty())
        throw DatabaseError(SQLITE_MISUSE, CodecTexts::tr("An upsert needs the key columns."));
    QStringList assignments;
    // Key columns are left out, since they already hold the same values in the conflicting row.
    // For columns id and name with key id this gives "name" = excluded."name", where excluded is
    // the row that was to be inserted. When every column is a key, nothing is left to set and the
    // existing row stays.
    for (const QString &column : columns) {
        if (!keyColumns.contains(column))
            assignments.append(QStringLiteral("%1 = excluded.%1").arg(quoteIdentifier(column)));
    }
    const QString onConflict = assignments.isEmpty()
        ? QStringLiteral("DO NOTHING")
        : QStringLiteral("DO UPDATE SET %1").arg(assignments.join(QLatin1String(", ")));
    connection.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) %5")
                           .arg(quoteIdentifier(table), quotedList(columns),
                               placeholders(int(columns.size())), quotedList(keyColumns), onConflict),
        values);
    // last_insert_rowid() is not set by the update branch: find the row.
    const QVariant rowId
        = connection.fetchValue(QStringLiteral("SELECT rowid FROM %1 WHERE %2")
                                    .arg(quoteIdentifier(table), keyCondition(keyColumns, 1)),
            [&] {
                // Collected in the order of keyColumns, not of columns, because keyCondition
                // numbers its parameters that way.
                Arguments keys;
                for (const QString &key : keyColumns)
                    keys.append(values.at(columns.indexOf(key)));
                return keys;
            }());
    return rowId.toLongLong();
}

int deleteWhere(
    Connection &connection, const QString &table, const QStringList &keyColumns, const Arguments &keyValues)
{
    // Also refuses an empty key, so a forgotten condition can't empty the table; deleteAll is the
    // call for that.
    requireSameSize(keyColumns, keyValues);
    connection.execute(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdentifier(table), keyCondition(keyColumns, 1)),
        keyValues);
    return connection.changes();
}

int deleteWhere(
    Connection &connection, const QString &table, const QString &keyColumn, const QVariant &keyValue)
{
    return deleteWhere(connection, table, QStringList { keyColumn }, Arguments { keyValue });
}

int deleteAll(Connection &connection, const QString &table)
{
    connection.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(table)));
    return connection.changes();
}

bool recordExists(
    Connection &connection, const QString &table, const QStringList &keyColumns, const Arguments &keyValues)
{
    requireSameSize(keyColumns, keyValues);
    // The query selects the constant 1, so a valid value means that a row was found, whatever its
    // columns hold.
    return connection
        .fetchValue(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                        .arg(quoteIdentifier(table), keyCondition(keyColumns, 1)),
            keyValues)
        .isValid();
}

QStringList tableColumns(Connection &connection, const QString &table)
{
    QStringList columns;
    const QList<Row> rows = connection.fetchAll(
        QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"), { table });
    for (const Row &row : rows)
        columns.append(row.text(u"name"));
    return columns;
}

} // namespace db
