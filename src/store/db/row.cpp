/*
 * Gives checked access to one result row, whose values come either from a statement still being
 * stepped or from the row's own list. The strict accessors turn a name into an index, check the
 * storage class and only then read, so a value of the wrong class is refused where SQLite would
 * convert it. Copying, moving or assigning a row ends by reading the values out of a live
 * statement, which must happen before that statement steps on. Name lookups update mutable members
 * even in const methods, so two threads must not read one row at the same time.
 */
#include "store/db/row.h"

#include "store/db/codec.h"
#include "store/db/databaseerror.h"

#include <QCoreApplication>
#include <QMetaType>

#include <sqlite3.h>

#include <utility>

namespace {

// The texts a person reads, translated under this name.
struct RowTexts
{
    Q_DECLARE_TR_FUNCTIONS(RowTexts)
};

} // namespace

namespace db {

namespace {

// Each storage class becomes one fixed QVariant type, which variantType turns back into the class;
// a type added here must be added there too. NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return QVariant::fromValue<double>(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        // The text is fetched before its size: fetching may convert the value to UTF-8, and the
        // byte count then belongs to that form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return QVariant(QString::fromUtf8(text, size));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return QVariant(QByteArray(data, size));
    }
    default:
        return QVariant();
    }
}

int variantType(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
        return SQLITE_INTEGER;
    case QMetaType::Double:
        return SQLITE_FLOAT;
    case QMetaType::QString:
        return SQLITE_TEXT;
    case QMetaType::QByteArray:
        return SQLITE_BLOB;
    default:
        return SQLITE_NULL;
    }
}

} // namespace

// The statement is borrowed just long enough for detach to read it. The search hint and the cached
// positions are not taken over; the copy starts with its own.
Row::Row(const Row &other)
    : m_names(other.m_names)
    , m_values(other.m_values)
    , m_statement(other.m_statement)
{
    detach();
}

Row::Row(Row &&other) noexcept
    : m_names(std::move(other.m_names))
    , m_values(std::move(other.m_values))
    , m_statement(std::exchange(other.m_statement, nullptr))
{
    detach();
}

Row &Row::operator=(const Row &other)
{
    if (this != &other) {
        m_names = other.m_names;
        m_values = other.m_values;
        m_statement = other.m_statement;
        m_hint = 0;
        // The cached positions belong to the old column names; kept, they would send a reader with
        // the same column list to the wrong columns.
        m_positionsFor = nullptr;
        detach();
    }
    return *this;
}

Row &Row::operator=(Row &&other) noexcept
{
    m_names = std::move(other.m_names);
    m_values = std::move(other.m_values);
    m_statement = std::exchange(other.m_statement, nullptr);
    m_hint = 0;
    m_positionsFor = nullptr;
    detach();
    return *this;
}

// Needs m_names in place, as their count says how many columns to read, and the statement still on
// this row. A row that already holds its values is left alone.
void Row::detach()
{
    if (!m_statement)
        return;
    m_values.clear();
    m_values.reserve(m_names.size());
    for (int i = 0; i < m_names.size(); ++i)
        m_values.append(columnValue(m_statement, i));
    m_statement = nullptr;
}

// Goes once round all columns, starting at the hint: with four columns and a hint of 3 it looks at
// 3, 0, 1, 2. A hint equal to the count wraps to 0, and a row without columns never reaches the
// modulo. If a name occurs twice, the first one met from the hint wins, so in id, name, id a
// search for id right after name gives 2.
int Row::find(QStringView column) const
{
    const int count = int(m_names.size());
    for (int step = 0; step < count; ++step) {
        const int i = (m_hint + step) % count;
        if (m_names.at(i) == column) {
            m_hint = i + 1;
            return i;
        }
    }
    // SQLite column names are case-insensitive.
    for (int i = 0; i < count; ++i) {
        // Reached only when no column matches exactly, so an exact name wins over one that differs
        // in case.
        if (m_names.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Row::indexOf(QStringView column) const
{
    const int index = find(column);
    if (index < 0)
        throw DecodingError(RowTexts::tr("The row has no column “%1”.").arg(column));
    return index;
}

int Row::typeAt(int index) const
{
    return m_statement ? sqlite3_column_type(m_statement, index) : variantType(m_values.at(index));
}

QVariant Row::valueAt(int index) const
{
    return m_statement ? columnValue(m_statement, index) : m_values.at(index);
}

QString Row::textAt(int index) const
{
    if (!m_statement)
        return m_values.at(index).toString();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index));
}

qint64 Row::integerAt(int index) const
{
    return m_statement ? sqlite3_column_int64(m_statement, index) : m_values.at(index).toLongLong();
}

// The view borrows its bytes from SQLite or from buffer, so it must be used before the statement
// steps on or buffer is filled again.
QByteArrayView Row::utf8At(int index, QByteArray *buffer) const
{
    if (!m_statement) {
        *buffer = m_values.at(index).toString().toUtf8();
        return *buffer;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, index));
}

// Compares the address of the list, not its contents, so a list must stay alive and unchanged
// while rows are read with it. The returned reference is to the row's single cache, which a call
// with another list overwrites.
const QList<int> &Row::positions(const QStringList &columns) const
{
    if (m_positionsFor == &columns)
        return m_positions;
    m_positions.clear();
    m_positions.reserve(columns.size());
    for (const QString &column : columns)
        m_positions.append(find(column));
    m_positionsFor = &columns;
    return m_positions;
}

bool Row::hasColumn(QStringView column) const
{
    return find(column) >= 0;
}

bool Row::isNull(QStringView column) const
{
    return typeAt(indexOf(column)) == SQLITE_NULL;
}

QVariant Row::value(QStringView column) const
{
    return valueAt(indexOf(column));
}

QVariant Row::value(int index) const
{
    if (index < 0 || index >= m_names.size())
        throw DecodingError(RowTexts::tr("The row has no column %1.").arg(index));
    return valueAt(index);
}

int Row::columnCount() const
{
    return int(m_names.size());
}

// The type is taken before the value is read, because SQLite leaves a column's type undefined once
// a read has converted it.
int Row::requiredIndex(QStringView column, int *type) const
{
    const int index = indexOf(column);
    *type = typeAt(index);
    if (*type == SQLITE_NULL)
        throw DecodingError(RowTexts::tr("The column “%1” holds NULL.").arg(column));
    return index;
}

namespace {

// The callers only mark the expected phrase for translation; it is translated here, when the
// message is built.
DecodingError wrongType(QStringView column, const char *expected)
{
    return DecodingError(
        RowTexts::tr("The column “%1” does not hold %2.").arg(column, RowTexts::tr(expected)));
}

} // namespace

qint64 Row::integer(QStringView column) const
{
    int type = 0;
    const int index = requiredIndex(column, &type);
    if (type != SQLITE_INTEGER)
        throw wrongType(column, QT_TRANSLATE_NOOP("RowTexts", "an integer"));
    return m_statement ? sqlite3_column_int64(m_statement, index) : m_values.at(index).toLongLong();
}

QString Row::text(QStringView column) const
{
    int type = 0;
    const int index = requiredIndex(column, &type);
    if (type != SQLITE_TEXT)
        throw wrongType(column, QT_TRANSLATE_NOOP("RowTexts", "text"));
    return textAt(index);
}

double Row::real(QStringView column) const
{
    int type = 0;
    const int index = requiredIndex(column, &type);
    // Whole numbers are accepted as well: a stored INTEGER 3 reads as 3.0.
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
        throw wrongType(column, QT_TRANSLATE_NOOP("RowTexts", "a number"));
    return m_statement ? sqlite3_column_double(m_statement, index) : m_values.at(index).toDouble();
}

bool Row::boolean(QStringView column) const
{
    return integer(column) != 0;
}

QDateTime Row::date(QStringView column) const
{
    // Stays outside the try block, since the errors of text already name the column; only the
    // decoder's message gets the name put in front.
    const QString value = text(column);
    try {
        return decodeDate(value);
    } catch (const DecodingError &error) {
        throw DecodingError(RowTexts::tr("The column “%1”: %2").arg(column, error.message()));
    }
}

QStringList Row::stringList(QStringView column) const
{
    const QString value = text(column);
    try {
        return decodeStringList(value);
    } catch (const DecodingError &error) {
        throw DecodingError(RowTexts::tr("The column “%1”: %2").arg(column, error.message()));
    }
}

std::optional<qint64> Row::optionalInteger(QStringView column) const
{
    // A missing column throws here already, so only a real NULL gives nothing.
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

std::optional<QString> Row::optionalText(QStringView column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<QDateTime> Row::optionalDate(QStringView column) const
{
    if (isNull(column))
        return std::nullopt;
    return date(column);
}

} // namespace db
