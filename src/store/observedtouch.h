#pragma once

// The last date the user was in touch with a person as observed outside the
// application (table "observedTouch", one row per person and source).

#include "store/db/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct ObservedTouch
{
    enum class Source {
        messages,
        calendar,
    };

    qint64 contactId = 0;
    Source source = Source::messages;
    QDateTime date;

    static inline const QString tableName = QStringLiteral("observedTouch");
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static ObservedTouch decode(const db::Row &row);
    db::Arguments values() const;

    // messages, calendar.
    static const QList<Source> &allSources();
    static std::optional<Source> sourceFromRawValue(const QString &rawValue);

    // Record operations; each runs inside a database access opened by the caller.
    static QList<ObservedTouch> fetchAll(db::Connection &connection);
    static std::optional<ObservedTouch> fetchOne(db::Connection &connection, qint64 contactId, Source source);
    static qint64 fetchCount(db::Connection &connection);
    // Inserts the row; a row with the same key makes it fail.
    void insert(db::Connection &connection) const;
    // Updates every column (or only the given ones) of the row with this
    // contactId and source; throws db::RecordNotFoundError when no row has it.
    void update(db::Connection &connection) const;
    void update(db::Connection &connection, const QStringList &columns) const;
    // Updates the row when it exists, else inserts.
    void save(db::Connection &connection) const;
    // Inserts, or replaces every column of the row with the same contactId and source.
    void upsert(db::Connection &connection) const;
    // Returns whether a row was deleted.
    bool deleteRow(db::Connection &connection) const;
    static bool deleteOne(db::Connection &connection, qint64 contactId, Source source);

    // Field by field; dates compare as instants.
    friend bool operator==(const ObservedTouch &, const ObservedTouch &) = default;
};

size_t qHash(const ObservedTouch &observedTouch, size_t seed = 0);

// "messages", "calendar".
QString rawValue(ObservedTouch::Source source);
