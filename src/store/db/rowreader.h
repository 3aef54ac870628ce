#pragma once

// Reads a record's columns out of a row one after the other, in the order the
// record lists them, with the strictness of Row's named access: a missing
// column, NULL in a required column, a value of the wrong storage class or
// text that does not parse throws DecodingError, with the same sentences.
//
// Where each column stands is worked out once per statement (the row keeps
// it for the record's column list), and dates, enumerations and empty lists
// are read from the stored bytes, so decoding a large table makes nothing per
// row beyond the record's own values.

#include "store/db/database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {

class RowReader
{
public:
    // columns is the record's own list of columns, kept for the program's
    // life (a static list); table names the record in messages. One reader
    // reads a row at a time: the places it uses are kept by the row.
    RowReader(const Row &row, const QStringList &columns, const QString &table);

    qint64 integer();
    // NULL, or a column the row lacks, gives nothing.
    std::optional<qint64> optionalInteger();
    QString text();
    // A truth value: an INTEGER, non-zero is true.
    bool boolean();
    QDateTime date();
    // NULL, or a column the row lacks, gives nothing.
    std::optional<QDateTime> optionalDate();
    // A JSON array of texts.
    QStringList stringList();
    // An enumeration by its raw value (storedValue(E)), one of all; any other
    // text fails the read.
    template <class E> E enumeration(const QList<E> &all)
    {
        // Each enumeration's raw values as stored bytes, made once and never freed: a snapshot may
        // still be read on the observation's thread while the program's statics are destroyed at
        // exit.
        static const QList<QByteArray> *const stored = new QList<QByteArray>([&all] {
            QList<QByteArray> values;
            values.reserve(all.size());
            for (const E value : all)
                values.append(storedValue(value).toUtf8());
            return values;
        }());
        const QByteArrayView bytes = requiredText();
        for (qsizetype i = 0; i < stored->size(); ++i) {
            if (bytes == stored->at(i))
                return all.at(i);
        }
        badValue(bytes);
    }

private:
    // The next column's position; throws DecodingError when the row lacks
    // it or it holds NULL.
    int nextRequired(int *type);
    // Whether the next column is missing or NULL; if so, it is passed over.
    bool skipNull();
    QByteArrayView requiredText();
    [[noreturn]] void badValue(QByteArrayView stored) const;
    const QString &column() const { return m_columns.at(m_next - 1); }

    const Row &m_row;
    const QStringList &m_columns;
    const QString &m_table;
    const QList<int> &m_positions;
    int m_next = 0;
    // The text of a row that holds its own values, as UTF-8.
    QByteArray m_buffer;
};

} // namespace db
