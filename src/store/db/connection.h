#pragma once

#include "store/db/commit.h"
#include "store/db/row.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Positional (?1, ?2 …) statement arguments. A null QVariant binds NULL;
// QString binds TEXT, qint64/int/bool bind INTEGER, double binds REAL,
// QByteArray binds BLOB.
using Arguments = QVariantList;

// One open SQLCipher connection. Used only from the thread that runs the
// current job; never shared between jobs running at the same time.
class Connection
{
public:
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs one statement with arguments, or a whole script when args is empty.
    void execute(const QString &sql, const Arguments &args = {});
    QList<Row> fetchAll(const QString &sql, const Arguments &args = {});
    std::optional<Row> fetchOne(const QString &sql, const Arguments &args = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant fetchValue(const QString &sql, const Arguments &args = {});

    // Decodes every row with R::decode(const Row &) as the statement steps;
    // any failure fails the whole read (no partial list is returned).
    template <class R> QList<R> fetchAll(const QString &sql, const Arguments &args = {})
    {
        QList<R> records;
        forEachRow(sql, args, [&](const Row &row) { records.append(R::decode(row)); });
        return records;
    }
    // Steps the query, handing each row to fn while the statement is live.
    void forEachRow(const QString &sql, const Arguments &args, const std::function<void(const Row &)> &fn);

    qint64 lastInsertRowId() const;
    int changes() const; // rows changed by the last statement
    bool tableExists(const QString &table);
    sqlite3 *handle() const { return m_db; }
    // For a write that replaces whole tables (a restore): SQLite may empty a table at once and no
    // row is recorded one by one, so the commit asks every reader to read everything again.
    void setReplacingTables(bool replacing) { m_replacingTables = replacing; }

private:
    friend class ConnectionOpener;
    friend class WriterCore;
    explicit Connection(sqlite3 *db);
    void prepareStatement(
        const QString &sql, sqlite3_stmt **statement, const char **tail, const char *start, int length);
    void throwError(int code, const QString &sql) const;
    // What was written since the last takeChanges(), collected by the writer
    // connection's authorizer and update hook.
    void trackChanges();
    Commit takeChanges();
    static int authorize(void *self, int action, const char *a, const char *b, const char *, const char *);
    static void rowChanged(void *self, int, const char *database, const char *table, long long rowId);

    sqlite3 *m_db = nullptr;
    bool m_tracking = false;
    bool m_replacingTables = false;
    Commit m_changes;
    // The table or view a DROP statement names, for the authorizer's next call.
    QByteArray m_dropping;
};

} // namespace db
