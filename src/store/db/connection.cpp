/*
 * Runs SQL on one SQLite connection and gathers what its writes change. A call turns the text into
 * UTF-8, prepares it, binds one value to each parameter and steps to the end; the fetch functions
 * all go through forEachRow. Failures surface as DatabaseError, and a local Statement finalizes
 * itself on every way out. Once trackChanges has run, the authorizer notes tables while statements
 * are prepared and the update hook notes rowids while they run. Both add to m_changes, which grows
 * until takeChanges empties it.
 */
#include "store/db/connection.h"

#include "store/db/codec.h"
#include "store/db/databaseerror.h"

#include <QCoreApplication>
#include <QMetaType>

#include <sqlite3.h>

#include <limits>
#include <utility>

namespace {

// The texts a person reads, translated under this name.
struct ConnectionTexts
{
    Q_DECLARE_TR_FUNCTIONS(ConnectionTexts)
};

} // namespace

namespace db {

Connection::Connection(sqlite3 *db)
    : m_db(db)
{ }

// The connection owns the handle. sqlite3_close_v2 also accepts statements that are not finalized
// yet and puts off the real closing until they are.
Connection::~Connection()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Connection::throwError(int code, const QString &sql) const
{
    throw DatabaseError::of(m_db, code, sql);
}

namespace {

// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement() = default;
    ~Statement()
    {
        if (m_statement)
            sqlite3_finalize(m_statement);
    }
    // A copy would finalize the same statement twice.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    // For sqlite3_prepare_v2 to fill in. Use it on an empty object, since a statement already held
    // would be overwritten without being finalized.
    sqlite3_stmt **out() { return &m_statement; }
    sqlite3_stmt *get() const { return m_statement; }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// True when only white space lies between the two pointers, or nothing at all. The cast to uchar
// keeps bytes above 127 from turning negative.
bool isBlank(const char *tail, const char *end)
{
    for (const char *p = tail; p < end; ++p) {
        if (!QChar::isSpace(uchar(*p)))
            return false;
    }
    return true;
}

} // namespace

// Compiles the first statement found in the length bytes at start and points tail just past it.
// The sql text serves the error report only. Blank or comment text succeeds but leaves the
// statement null, so callers check for that.
void Connection::prepareStatement(
    const QString &sql, sqlite3_stmt **statement, const char **tail, const char *start, int length)
{
    if (!m_db)
        throw DatabaseError::closed();
    const int rc = sqlite3_prepare_v2(m_db, start, length, statement, tail);
    if (rc != SQLITE_OK)
        throwError(rc, sql);
}

namespace {

void bindArguments(sqlite3 *db, sqlite3_stmt *statement, const Arguments &args, const QString &sql)
{
    // This is the highest parameter number, not the number of places used: "a = ?1 OR b = ?1"
    // takes one argument, while a lone ?3 takes three.
    const int count = sqlite3_bind_parameter_count(statement);
    if (count != args.size()) {
        throw DatabaseError(SQLITE_RANGE,
            ConnectionTexts::tr("The statement takes %1 arguments but was given %2.")
                .arg(count)
                .arg(args.size()),
            sql);
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &value = args.at(i);
        // SQLite numbers parameters from 1, the list from 0.
        const int index = i + 1;
        int rc = SQLITE_OK;
        switch (value.metaType().id()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(statement, index);
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong unsignedValue = value.toULongLong();
            // SQLite integers are signed 64-bit. 9223372036854775807 still fits; one more would
            // wrap to a negative number in the cast below, so it is refused.
            if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
                throw DatabaseError(
                    SQLITE_RANGE, ConnectionTexts::tr("An argument is too large for an integer."), sql);
            rc = sqlite3_bind_int64(statement, index, qint64(unsignedValue));
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QString: {
            const QByteArray utf8 = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the byte array is
            // gone at the end of this case, before the statement is stepped.
            rc = sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            // Uses the same text form as the records, so bound dates compare correctly with stored
            // ones. An invalid date-time throws here.
            const QByteArray utf8 = encodeDate(value.toDateTime()).toUtf8();
            rc = sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QStringList: {
            const QByteArray utf8 = encodeStringList(value.toStringList()).toUtf8();
            rc = sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            throw DatabaseError(SQLITE_MISUSE,
                ConnectionTexts::tr("Argument %1 has a type the database cannot store (%2).")
                    .arg(index)
                    .arg(QLatin1String(value.metaType().name())),
                sql);
        }
        if (rc != SQLITE_OK)
            throw DatabaseError::of(db, rc, sql);
    }
}

} // namespace

// Runs each statement in the text in turn. One is prepared only after the one before it has
// finished, so "CREATE TABLE t(a); INSERT INTO t VALUES(1)" works: the table exists when the
// INSERT is compiled. If a later statement fails, the earlier ones have already run, and undoing
// them takes a transaction around the call.
void Connection::execute(const QString &sql, const Arguments &args)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *start = utf8.constData();
    const char *end = start + utf8.size();
    bool first = true;
    while (start < end && !isBlank(start, end)) {
        Statement statement;
        const char *tail = nullptr;
        prepareStatement(sql, statement.out(), &tail, start, int(end - start));
        if (!statement.get()) {
            // Only a comment or blank text remained.
            start = tail;
            continue;
        }
        // Checked before stepping, so a text with arguments and a second statement is refused
        // before its first one has run.
        if (!args.isEmpty()) {
            if (!first || (tail && !isBlank(tail, end)))
                throw DatabaseError(
                    SQLITE_MISUSE, ConnectionTexts::tr("Arguments go with one statement only."), sql);
        }
        // Called even without arguments, so a statement that has parameters fails on the count
        // instead of running with them as NULL.
        bindArguments(m_db, statement.get(), args, sql);
        int rc;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) { }
        // The step result may be just the primary code. The extended one says more, for example
        // 2067 (a UNIQUE conflict) instead of 19 (any constraint).
        if (rc != SQLITE_DONE)
            throwError(sqlite3_extended_errcode(m_db), sql);
        first = false;
        start = tail;
    }
}

// Calls fn for each row while the statement stands on it. The same Row object is passed every time
// and reads from the live statement, so fn must copy what it wants to keep. An exception from fn
// ends the query, and the statement is still finalized.
void Connection::forEachRow(
    const QString &sql, const Arguments &args, const std::function<void(const Row &)> &fn)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *start = utf8.constData();
    const char *end = start + utf8.size();
    Statement statement;
    const char *tail = nullptr;
    prepareStatement(sql, statement.out(), &tail, start, int(end - start));
    if (!statement.get())
        throw DatabaseError(SQLITE_MISUSE, ConnectionTexts::tr("The query is empty."), sql);
    if (tail && !isBlank(tail, end))
        throw DatabaseError(SQLITE_MISUSE, ConnectionTexts::tr("A query holds one statement only."), sql);
    bindArguments(m_db, statement.get(), args, sql);

    // The column names are read once per query; every row shares them.
    Row row;
    const int columns = sqlite3_column_count(statement.get());
    row.m_names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row.m_names.append(QString::fromUtf8(sqlite3_column_name(statement.get(), i)));
    row.m_statement = statement.get();

    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        fn(row);
    if (rc != SQLITE_DONE)
        throwError(sqlite3_extended_errcode(m_db), sql);
}

QList<Row> Connection::fetchAll(const QString &sql, const Arguments &args)
{
    QList<Row> rows;
    // Copying the live row takes its values out of the statement.
    forEachRow(sql, args, [&](const Row &row) { rows.append(row); });
    return rows;
}

// Reads the whole result before keeping the first row, so a query that matches many rows costs its
// full length.
std::optional<Row> Connection::fetchOne(const QString &sql, const Arguments &args)
{
    QList<Row> rows = fetchAll(sql, args);
    if (rows.isEmpty())
        return std::nullopt;
    return std::move(rows.first());
}

// The first column of the first row; an invalid QVariant when no row matches.
QVariant Connection::fetchValue(const QString &sql, const Arguments &args)
{
    const std::optional<Row> row = fetchOne(sql, args);
    if (!row || row->columnCount() == 0)
        return QVariant();
    return row->value(0);
}

qint64 Connection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// Counts the rows the latest INSERT, UPDATE or DELETE touched directly; rows changed by triggers
// or foreign key actions are not included.
int Connection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Connection::tableExists(const QString &table)
{
    // The query selects a constant, so a valid value means that a row was found.
    return fetchValue(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?1 "
                                     "COLLATE NOCASE"),
        { table })
        .isValid();
}

// SQLite keeps the raw this pointer for both callbacks, so the object must stay at its address
// while the handle is open. Statements prepared before this call escape the authorizer.
void Connection::trackChanges()
{
    m_tracking = true;
    sqlite3_set_authorizer(m_db, &Connection::authorize, this);
    sqlite3_update_hook(m_db, &Connection::rowChanged, this);
}

// Hands over what has gathered and starts afresh. The hooks only add, and a table is noted even if
// its statement later fails or is rolled back, so leftovers would show up in the next commit.
Commit Connection::takeChanges()
{
    return std::exchange(m_changes, Commit());
}

namespace {

// Adds the name once, in lower case, and returns that form so that changedRows uses the same key.
// A null name adds nothing and gives an empty string.
QString noteTable(QStringList &tables, const char *name)
{
    if (!name)
        return QString();
    const QString table = QString::fromUtf8(name).toLower();
    if (!tables.contains(table))
        tables.append(table);
    return table;
}

} // namespace

// Records every table a statement may write, at prepare time. Together with
// the update hook this also catches writes to virtual tables and schema
// changes.
int Connection::authorize(void *self, int action, const char *a, const char *b, const char *, const char *)
{
    auto *connection = static_cast<Connection *>(self);
    Commit &changes = connection->m_changes;
    // Dropping a table or view, and every drop that edits the schema table,
    // asks for a delete too; refusing that one would cancel the drop.
    const QByteArray dropping = std::exchange(connection->m_dropping, QByteArray());
    switch (action) {
    case SQLITE_DELETE:
        noteTable(changes.changedTables, a);
        if (!a || qstrncmp(a, "sqlite_", 7) == 0 || dropping == a)
            break;
        // Here the fast emptying may go ahead. Its rows are not reported, so the schema flag tells
        // readers to trust nothing they keep.
        if (connection->m_replacingTables) {
            changes.schemaChanged = true;
            break;
        }
        // Ignoring the check turns off SQLite's truncate optimization, which
        // empties a table without visiting (and reporting) its rows; the
        // delete itself goes ahead row by row.
        return SQLITE_IGNORE;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
        noteTable(changes.changedTables, a);
        if (connection->m_replacingTables)
            changes.schemaChanged = true;
        break;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VTABLE:
        connection->m_dropping = QByteArray(a);
        noteTable(changes.changedTables, a);
        changes.schemaChanged = true;
        break;
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
        connection->m_dropping = QByteArray(a);
        changes.schemaChanged = true;
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VTABLE:
        noteTable(changes.changedTables, a);
        changes.schemaChanged = true;
        break;
    case SQLITE_ALTER_TABLE:
        // For ALTER TABLE the first argument is the database name and the second the table.
        noteTable(changes.changedTables, b);
        changes.schemaChanged = true;
        break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TRIGGER:
        changes.schemaChanged = true;
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

// Called for each inserted, updated or deleted row; the kind of change is ignored because readers
// only need the rowid.
void Connection::rowChanged(void *self, int, const char *database, const char *table, long long rowId)
{
    auto *connection = static_cast<Connection *>(self);
    // Whole tables are being replaced: the authorizer has named them, and readers read everything.
    if (connection->m_replacingTables)
        return;
    Commit &changes = connection->m_changes;
    const QString name = noteTable(changes.changedTables, table);
    // Rowids are kept for the main database alone, since a temporary or attached table of the same
    // name would mix its numbers in. Its name is still noted above.
    if (database && qstrcmp(database, "main") == 0)
        changes.changedRows[name].insert(rowId);
}

} // namespace db
