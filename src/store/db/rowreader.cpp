/*
 * Decodes a record with a cursor that moves along the record's column list. The constructor gets
 * the place of each column from the row; each read then takes the next place, so the calls must
 * follow the order of the list. An optional read either passes over the column or leaves the
 * cursor for the strict read that follows.
 */
#include "store/db/rowreader.h"

#include "store/db/codec.h"

#include <sqlite3.h>

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct RowReaderTexts
{
    Q_DECLARE_TR_FUNCTIONS(RowReaderTexts)
};

} // namespace

namespace db {

namespace {

DecodingError wrongType(const QString &column, const char *expected)
{
    return DecodingError(
        RowReaderTexts::tr("The column “%1” does not hold %2.").arg(column, RowReaderTexts::tr(expected)));
}

} // namespace

// m_positions refers to the cache inside the row, so asking the row about another column list
// during the read would change the places under this reader.
RowReader::RowReader(const Row &row, const QStringList &columns, const QString &table)
    : m_row(row)
    , m_columns(columns)
    , m_table(table)
    , m_positions(row.positions(columns))
{ }

int RowReader::nextRequired(int *type)
{
    // The cursor moves on before the checks, because column() looks one place back to name the
    // column in an error.
    const int index = m_positions.at(m_next++);
    if (index < 0)
        throw DecodingError(RowReaderTexts::tr("The row has no column “%1”.").arg(column()));
    *type = m_row.typeAt(index);
    if (*type == SQLITE_NULL)
        throw DecodingError(RowReaderTexts::tr("The column “%1” holds NULL.").arg(column()));
    return index;
}

// Moves the cursor only when it returns true; on false the strict read called next must find the
// same column.
bool RowReader::skipNull()
{
    const int index = m_positions.at(m_next);
    if (index >= 0 && m_row.typeAt(index) != SQLITE_NULL)
        return false;
    ++m_next;
    return true;
}

qint64 RowReader::integer()
{
    int type = 0;
    const int index = nextRequired(&type);
    if (type != SQLITE_INTEGER)
        throw wrongType(column(), QT_TRANSLATE_NOOP("RowReaderTexts", "an integer"));
    return m_row.integerAt(index);
}

std::optional<qint64> RowReader::optionalInteger()
{
    if (skipNull())
        return std::nullopt;
    return integer();
}

// The view may point into m_buffer, which the next call can overwrite, so callers decode it at
// once.
QByteArrayView RowReader::requiredText()
{
    int type = 0;
    const int index = nextRequired(&type);
    if (type != SQLITE_TEXT)
        throw wrongType(column(), QT_TRANSLATE_NOOP("RowReaderTexts", "text"));
    return m_row.utf8At(index, &m_buffer);
}

QString RowReader::text()
{
    int type = 0;
    const int index = nextRequired(&type);
    if (type != SQLITE_TEXT)
        throw wrongType(column(), QT_TRANSLATE_NOOP("RowReaderTexts", "text"));
    return m_row.textAt(index);
}

bool RowReader::boolean()
{
    return integer() != 0;
}

QDateTime RowReader::date()
{
    return decodeDateUtf8(requiredText());
}

std::optional<QDateTime> RowReader::optionalDate()
{
    if (skipNull())
        return std::nullopt;
    return date();
}

QStringList RowReader::stringList()
{
    return decodeStringListUtf8(requiredText());
}

void RowReader::badValue(QByteArrayView stored) const
{
    throw DecodingError(RowReaderTexts::tr("Could not read %1.%2 from \"%3\"")
                            .arg(m_table, column(), QString::fromUtf8(stored)));
}

} // namespace db
