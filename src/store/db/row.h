#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct sqlite3_stmt;

namespace db {

// One fetched row; columns are found by name.
//
// A row handed to R::decode by Connection::fetchAll<R> reads straight from
// the statement being stepped instead of holding copies of its values, which
// keeps large reads from building a value list per row first. Such a row is
// only valid during that call; a copy of it holds its own values.
class Row
{
public:
    Row() = default;
    Row(const Row &other);
    Row(Row &&other) noexcept;
    Row &operator=(const Row &other);
    Row &operator=(Row &&other) noexcept;
    ~Row() = default;

    bool hasColumn(QStringView column) const;
    bool isNull(QStringView column) const;
    QVariant value(QStringView column) const; // throws DecodingError for a missing column
    QVariant value(int index) const;
    int columnCount() const;

    // Strict typed access: a missing column, NULL or a value of the wrong
    // storage class throws DecodingError.
    qint64 integer(QStringView column) const;
    QString text(QStringView column) const;
    double real(QStringView column) const;

    // The shared column coding (see codec.h), just as strict: a truth value
    // is an INTEGER (non-zero is true); a date-time is TEXT as encodeDate
    // writes it; a list of texts is a JSON array of strings. The optional
    // forms give std::nullopt for NULL but still fail for a missing column.
    bool boolean(QStringView column) const;
    QDateTime date(QStringView column) const;
    QStringList stringList(QStringView column) const;
    std::optional<qint64> optionalInteger(QStringView column) const;
    std::optional<QString> optionalText(QStringView column) const;
    std::optional<QDateTime> optionalDate(QStringView column) const;

private:
    friend class Connection;
    friend class RowReader;
    int find(QStringView column) const; // -1 when missing
    int indexOf(QStringView column) const; // throws DecodingError when missing
    // Also gives the column's storage class; throws DecodingError for NULL too.
    int requiredIndex(QStringView column, int *type) const;
    int typeAt(int index) const; // SQLITE_INTEGER, SQLITE_TEXT …
    QVariant valueAt(int index) const;
    QString textAt(int index) const;
    qint64 integerAt(int index) const;
    // The TEXT at index as UTF-8: straight from a live statement, else
    // converted into buffer.
    QByteArrayView utf8At(int index, QByteArray *buffer) const;
    // Where each of columns stands in this row (-1 for a missing one). The
    // row keeps the answer for the list it was last asked about, so the rows
    // of one statement, all decoded through one row, look names up once.
    const QList<int> &positions(const QStringList &columns) const;
    void detach(); // copies the values out of the live statement
    QStringList m_names;
    QVariantList m_values;
    // The live statement of a row being decoded, or null when the values
    // are held in m_values.
    sqlite3_stmt *m_statement = nullptr;
    // Where the last column was found: decoders mostly read the columns in
    // table order, so the next search starts just after it.
    mutable int m_hint = 0;
    // The column list positions() last answered (by identity: records ask
    // with their one static list) and its answer.
    mutable const QStringList *m_positionsFor = nullptr;
    mutable QList<int> m_positions;
};

} // namespace db
