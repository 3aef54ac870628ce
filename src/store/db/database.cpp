/*
 * Runs SQL on a keyed SQLite database and returns Qt values, with one thread owning the connection
 * that writes. ConnectionOpener sets a connection up, Connection prepares, binds and steps
 * statements, and Row reads straight from the live statement until a copy takes the values out.
 * WriterCore runs queued jobs one at a time; the authorizer and update hook collect what they
 * write, and observers get it as a Commit once it is final. DatabasePool adds reader connections
 * so reads run beside writes, while DatabaseQueue sends both through one queue. Closing finishes
 * the queued jobs and refuses new ones.
 */
#include "store/db/database.h"

#include "store/db/codec.h"

#include <QFile>
#include <QMetaType>
#include <QPromise>
#include <QSet>
#include <QStringList>

#include <openssl/crypto.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace db {

// ---------------------------------------------------------------------------
// Errors

DatabaseError::DatabaseError(int code, const QString &message, const QString &sql)
    : std::runtime_error(message.toStdString())
    , m_code(code)
    , m_message(message)
    , m_sql(sql)
{ }

DecodingError::DecodingError(const QString &message)
    : DatabaseError(SQLITE_MISMATCH, message)
{ }

// Both texts go into one arg() call, so a table name that happens to contain "%2" is not taken for
// the second placeholder.
RecordNotFoundError::RecordNotFoundError(const QString &table, const QString &key)
    : DatabaseError(SQLITE_NOTFOUND, QStringLiteral("No row of %1 has the key %2.").arg(table, key))
{ }

namespace {

// SQLCipher encrypts with OpenSSL, which by default frees its state in an exit handler. A worker
// thread that used it and ends while the process exits (a thread pool's, joined by a static's
// destructor) then runs OpenSSL's thread-exit handler over that freed state and crashes the exit.
// So OpenSSL is told, before anything else starts it, to leave its state to the system at exit.
const bool openSslKeptUntilExit = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

// Returned rather than thrown, so that each call site has a visible throw and the compiler sees
// where control ends.
DatabaseError closedError()
{
    return DatabaseError(SQLITE_MISUSE, QStringLiteral("The database is closed."));
}

DatabaseError reentrantError()
{
    return DatabaseError(
        SQLITE_MISUSE, QStringLiteral("A database write cannot start inside another database access."));
}

} // namespace

// ---------------------------------------------------------------------------
// Row

namespace {

// Copies one column of the statement's current row into a QVariant of the matching type. SQL NULL
// becomes an invalid QVariant, which variantType() maps back to SQLITE_NULL.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return QVariant::fromValue<double>(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        // The text must be fetched before its size: sqlite3_column_text() may convert the value to
        // UTF-8, and only afterwards does sqlite3_column_bytes() give the length of that form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return QVariant(QString::fromUtf8(text, size));
    }
    case SQLITE_BLOB: {
        // A blob of length zero comes back as a null pointer with size 0. The result still holds
        // the QByteArray type, so it stays a blob and does not turn into NULL.
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return QVariant(QByteArray(data, size));
    }
    default:
        return QVariant();
    }
}

// The inverse of columnValue() for rows that no longer have a statement. It lists just the four
// types columnValue() produces, so a new type there needs a case here too, or it would read as
// NULL.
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

// Copies the statement pointer only so that detach() can read the current row through it; the
// finished copy owns its values and outlives the query. The search hint and cached positions start
// afresh.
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
        // The hint and the cached positions described the old columns, and the new row may have
        // others.
        m_hint = 0;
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

// Turns a live row into one that owns its values. It must run while the statement still stands on
// the row, before the next step or finalize; on a row without a statement it does nothing.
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

// Searches from just after the last hit, so reading columns in query order costs one comparison
// each. With columns a, b, c, finding "a" sets the hint to 1 and "b" then matches on the first
// try; after "c" the hint is 3 and 3 % 3 wraps to 0. Returns -1 when no name fits, and expects the
// names to be distinct.
int Row::find(QStringView column) const
{
    const int count = int(m_names.size());
    // With no columns the loop body never runs, so the modulo by count cannot divide by zero.
    for (int step = 0; step < count; ++step) {
        const int i = (m_hint + step) % count;
        if (m_names.at(i) == column) {
            m_hint = i + 1;
            return i;
        }
    }
    // SQLite column names are case-insensitive.
    for (int i = 0; i < count; ++i) {
        if (m_names.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The throwing form of find(), for callers that cannot go on without the column.
int Row::indexOf(QStringView column) const
{
    const int index = find(column);
    if (index < 0)
        throw DecodingError(QStringLiteral("The row has no column “%1”.").arg(column));
    return index;
}

// On a live row this must come before the value is read in another type, because SQLite leaves the
// column type undefined after a conversion.
int Row::typeAt(int index) const
{
    return m_statement ? sqlite3_column_type(m_statement, index) : variantType(m_values.at(index));
}

QVariant Row::valueAt(int index) const
{
    return m_statement ? columnValue(m_statement, index) : m_values.at(index);
}

// Does not check the type. NULL gives a null QString from a live row and from a detached one
// alike, so a caller that must tell NULL from text asks typeAt() first.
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

// Gives the text without copying it where possible. From a live row the view points into SQLite's
// memory and ends with the next step, and buffer is left alone; from a detached row it points into
// buffer, which the caller must keep as long as the view.
QByteArrayView Row::utf8At(int index, QByteArray *buffer) const
{
    if (!m_statement) {
        *buffer = m_values.at(index).toString().toUtf8();
        return *buffer;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, index));
}

// Maps a list of names to column indexes once and reuses the result for the following rows of the
// query. Absent columns are entered as -1 instead of throwing, so the caller has to check before
// using an index.
const QList<int> &Row::positions(const QStringList &columns) const
{
    // The cache is recognised by the list's address, not its contents, so callers pass one list
    // that stays alive and unchanged while the row is in use.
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

// The range is checked here because valueAt() passes the index on unchecked.
QVariant Row::value(int index) const
{
    if (index < 0 || index >= m_names.size())
        throw DecodingError(QStringLiteral("The row has no column %1.").arg(index));
    return valueAt(index);
}

int Row::columnCount() const
{
    return int(m_names.size());
}

QString Row::columnName(int index) const
{
    if (index < 0 || index >= m_names.size())
        throw DecodingError(QStringLiteral("The row has no column %1.").arg(index));
    return m_names.at(index);
}

// Finds the column and its type in one go for the typed getters. A missing column and a NULL both
// throw, and the type is read before a getter can convert the value.
int Row::requiredIndex(QStringView column, int *type) const
{
    const int index = indexOf(column);
    *type = typeAt(index);
    if (*type == SQLITE_NULL)
        throw DecodingError(QStringLiteral("The column “%1” holds NULL.").arg(column));
    return index;
}

namespace {

DecodingError wrongType(QStringView column, const char *expected)
{
    return DecodingError(
        QStringLiteral("The column “%1” does not hold %2.").arg(column, QLatin1String(expected)));
}

} // namespace

// Strict about storage: text "5" and the real 5.0 both throw, and nothing is converted or rounded.
qint64 Row::integer(QStringView column) const
{
    int type = 0;
    const int index = requiredIndex(column, &type);
    if (type != SQLITE_INTEGER)
        throw wrongType(column, "an integer");
    return m_statement ? sqlite3_column_int64(m_statement, index) : m_values.at(index).toLongLong();
}

QString Row::text(QStringView column) const
{
    int type = 0;
    const int index = requiredIndex(column, &type);
    if (type != SQLITE_TEXT)
        throw wrongType(column, "text");
    return textAt(index);
}

// Takes integers as well, since a whole number may be stored as INTEGER: a stored 3 reads as 3.0.
double Row::real(QStringView column) const
{
    int type = 0;
    const int index = requiredIndex(column, &type);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
        throw wrongType(column, "a number");
    return m_statement ? sqlite3_column_double(m_statement, index) : m_values.at(index).toDouble();
}

QByteArray Row::blob(QStringView column) const
{
    int type = 0;
    const int index = requiredIndex(column, &type);
    if (type != SQLITE_BLOB)
        throw wrongType(column, "bytes");
    return valueAt(index).toByteArray();
}

// Any integer but 0 is true, matching the 1 and 0 that bindArguments() writes for a bool. Text
// such as "true" throws.
bool Row::boolean(QStringView column) const
{
    return integer(column) != 0;
}

QDateTime Row::date(QStringView column) const
{
    // Read outside the try block, because errors from text() already name the column; only the
    // decoder's message needs the name added.
    const QString value = text(column);
    try {
        return decodeDate(value);
    } catch (const DecodingError &error) {
        throw DecodingError(QStringLiteral("The column “%1”: %2").arg(column, error.message()));
    }
}

QStringList Row::stringList(QStringView column) const
{
    const QString value = text(column);
    try {
        return decodeStringList(value);
    } catch (const DecodingError &error) {
        throw DecodingError(QStringLiteral("The column “%1”: %2").arg(column, error.message()));
    }
}

// Only NULL gives nullopt. A column the query did not return, or one of another type, still
// throws, so a misspelt name does not pass as an empty value.
std::optional<qint64> Row::optionalInteger(QStringView column) const
{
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

// ---------------------------------------------------------------------------
// Connection

Connection::Connection(sqlite3 *db)
    : m_db(db)
{ }

// sqlite3_close_v2() may be called while a statement is still unfinalized; SQLite then frees the
// connection when the last statement goes.
Connection::~Connection()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

// Never returns. The text is the connection's latest error, so this has to be called before
// another SQLite call on the same connection replaces it.
void Connection::throwError(int code, const QString &sql) const
{
    const QString message
        = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    throw DatabaseError(code, message, sql);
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
    // A copy would finalize the same statement a second time.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    // Meant to be filled once, by prepareStatement(); filling it again would lose the earlier
    // statement without finalizing it.
    sqlite3_stmt **out() { return &m_statement; }
    sqlite3_stmt *get() const { return m_statement; }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Tells whether only whitespace is left after a statement. SQLite's tail already lies past the
// semicolon, so "SELECT 1; " is blank after its statement, while a trailing comment is not.
bool isBlank(const char *tail, const char *end)
{
    for (const char *p = tail; p < end; ++p) {
        // The cast keeps bytes of 0x80 and above, as in UTF-8 text, from becoming negative
        // character codes.
        if (!QChar::isSpace(uchar(*p)))
            return false;
    }
    return true;
}

} // namespace

// Compiles the first statement of the byte range from start and points tail at what follows it.
// The whole sql is passed only for the error report. On a tracked connection this step also calls
// authorize(), so tables are noted before the statement runs.
void Connection::prepareStatement(
    const QString &sql, sqlite3_stmt **statement, const char **tail, const char *start, int length)
{
    if (!m_db)
        throw closedError();
    const int rc = sqlite3_prepare_v2(m_db, start, length, statement, tail);
    if (rc != SQLITE_OK)
        throwError(rc, sql);
}

namespace {

// Binds the arguments by position and refuses a wrong count before anything runs, since SQLite
// itself would read an unbound parameter as NULL.
void bindArguments(sqlite3 *db, sqlite3_stmt *statement, const Arguments &args, const QString &sql)
{
    // This is the highest parameter number, not the number of places: "a = ?1 OR b = ?1" takes one
    // argument.
    const int count = sqlite3_bind_parameter_count(statement);
    if (count != args.size()) {
        throw DatabaseError(SQLITE_RANGE,
            QStringLiteral("The statement takes %1 arguments but was given %2.").arg(count).arg(args.size()),
            sql);
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &value = args.at(i);
        // SQLite numbers parameters from 1, the list from 0.
        const int index = i + 1;
        int rc = SQLITE_OK;
        // The stored type decides, not the value: a QVariant that holds a null QString goes to the
        // text case, and only one without a type or with a nullptr binds NULL.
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
            // turn negative in the cast below.
            if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
                throw DatabaseError(
                    SQLITE_RANGE, QStringLiteral("An argument is too large for an integer."), sql);
            rc = sqlite3_bind_int64(statement, index, qint64(unsignedValue));
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QString: {
            const QByteArray utf8 = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because utf8 is gone
            // at the end of this case, before the statement is stepped.
            rc = sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        // Dates and string lists are stored as TEXT, the storage type that Row::date() and
        // Row::stringList() ask for.
        case QMetaType::QDateTime: {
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
                QStringLiteral("Argument %1 has a type the database cannot store (%2).")
                    .arg(index)
                    .arg(QLatin1String(value.metaType().name())),
                sql);
        }
        if (rc != SQLITE_OK)
            throw DatabaseError(rc, QString::fromUtf8(sqlite3_errmsg(db)), sql);
    }
}

} // namespace

// Compiles and runs one statement at a time, so a later statement of a script can use a table an
// earlier one created. It opens no transaction itself: when a statement fails, the earlier ones
// stay in force unless the caller's transaction undoes them.
void Connection::execute(const QString &sql, const Arguments &args)
{
    // The start, end and tail pointers all point into this buffer, so it has to live through the
    // whole loop.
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
        // Checked before the first step, so a script given with arguments is refused without any
        // part of it having run.
        if (!args.isEmpty()) {
            if (!first || (tail && !isBlank(tail, end)))
                throw DatabaseError(
                    SQLITE_MISUSE, QStringLiteral("Arguments go with one statement only."), sql);
        }
        // Called with an empty list too: a script whose statement has parameters then fails on the
        // count instead of writing NULLs.
        bindArguments(m_db, statement.get(), args, sql);
        int rc;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) { }
        if (rc != SQLITE_DONE)
            throwError(sqlite3_extended_errcode(m_db), sql);
        first = false;
        start = tail;
    }
}

// Passes the same Row object to fn for each result, as a window on the statement. Keeping a row
// past the call takes a copy, which detaches it. An exception from fn ends the query and reaches
// the caller, and the statement is finalized on the way.
void Connection::forEachRow(
    const QString &sql, const Arguments &args, const std::function<void(const Row &)> &fn)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *start = utf8.constData();
    const char *end = start + utf8.size();
    Statement statement;
    const char *tail = nullptr;
    prepareStatement(sql, statement.out(), &tail, start, int(end - start));
    // SQLite compiles blank text or a lone comment to no statement without calling it an error.
    if (!statement.get())
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("The query is empty."), sql);
    if (tail && !isBlank(tail, end))
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("A query holds one statement only."), sql);
    bindArguments(m_db, statement.get(), args, sql);

    // The column names are read once per query; every row shares them.
    Row row;
    const int columns = sqlite3_column_count(statement.get());
    row.m_names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row.m_names.append(QString::fromUtf8(sqlite3_column_name(statement.get(), i)));
    // From here the row reads from the statement, but its values only exist once the first step
    // has returned a row.
    row.m_statement = statement.get();

    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        fn(row);
    // The loop also ends on errors such as a busy or damaged database, so anything but SQLITE_DONE
    // means that fn did not see the whole result.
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

// Runs the query to its end and keeps the first row, so an error in a later row still throws. A
// LIMIT 1 in the query spares the other rows.
std::optional<Row> Connection::fetchOne(const QString &sql, const Arguments &args)
{
    QList<Row> rows = fetchAll(sql, args);
    if (rows.isEmpty())
        return std::nullopt;
    return std::move(rows.first());
}

// An invalid result can mean no row or a NULL in the first column; callers that must tell them
// apart use fetchOne().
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

int Connection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

// Looks only at tables of the main database, not at views, temporary tables or attached databases.
// NOCASE follows SQLite's own treatment of table names.
bool Connection::tableExists(const QString &table)
{
    return fetchValue(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?1 "
                                     "COLLATE NOCASE"),
        { table })
        .isValid();
}

// Both hooks keep a plain pointer to this object, so it must stay at its address while the
// connection is open. ConnectionOpener calls this last, which keeps the setup statements out of
// the record.
void Connection::trackChanges()
{
    m_tracking = true;
    sqlite3_set_authorizer(m_db, &Connection::authorize, this);
    sqlite3_update_hook(m_db, &Connection::rowChanged, this);
}

// Hands over the record and leaves an empty one, so each change is reported in one commit only.
Commit Connection::takeChanges()
{
    return std::exchange(m_changes, Commit());
}

// Adds a later commit to this one. Tables keep their order without repeats: a, b merged with b, c
// gives a, b, c. Row ids of the same table are united, and a schema change in either one counts.
void Commit::merge(const Commit &later)
{
    for (const QString &table : later.changedTables) {
        if (!changedTables.contains(table))
            changedTables.append(table);
    }
    for (auto it = later.changedRows.cbegin(); it != later.changedRows.cend(); ++it)
        changedRows[it.key()].unite(it.value());
    schemaChanged = schemaChanged || later.schemaChanged;
}

namespace {

// Adds the table once, in lower case, because SQL may spell it "Notes" in one statement and
// "notes" in the next. The returned name is the key for changedRows.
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
    // SQLite only passes a plain pointer back, the one given in trackChanges().
    auto *connection = static_cast<Connection *>(self);
    Commit &changes = connection->m_changes;
    // Dropping a table or view, and every drop that edits the schema table,
    // asks for a delete too; refusing that one would cancel the drop.
    const QByteArray dropping = std::exchange(connection->m_dropping, QByteArray());
    switch (action) {
    case SQLITE_DELETE:
        noteTable(changes.changedTables, a);
        // DROP TABLE notes arrives as SQLITE_DROP_TABLE and then as SQLITE_DELETE, both naming
        // notes. The remembered name lets that second call through to SQLITE_OK; a plain DELETE
        // FROM notes finds no remembered name and goes on to SQLITE_IGNORE.
        if (!a || qstrncmp(a, "sqlite_", 7) == 0 || dropping == a)
            break;
        // Ignoring the check turns off SQLite's truncate optimization, which
        // empties a table without visiting (and reporting) its rows; the
        // delete itself goes ahead row by row.
        return SQLITE_IGNORE;
    // An update asks once for each column it sets; noteTable() keeps the table from being listed
    // again.
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
        noteTable(changes.changedTables, a);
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
    // For this action SQLite passes the database name first and the table second, hence b instead
    // of a.
    case SQLITE_ALTER_TABLE:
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
    // The authorizer only watches. Any other answer here would make the statement fail to compile
    // or read columns as NULL.
    return SQLITE_OK;
}

// Called for each row inserted, updated or deleted while a statement runs, and adds the row ids
// that authorize() cannot know. Rows of temporary or attached databases leave only their table
// name, since an id is kept for main alone.
void Connection::rowChanged(void *self, int, const char *database, const char *table, long long rowId)
{
    Commit &changes = static_cast<Connection *>(self)->m_changes;
    const QString name = noteTable(changes.changedTables, table);
    if (database && qstrcmp(database, "main") == 0)
        changes.changedRows[name].insert(rowId);
}

// ---------------------------------------------------------------------------
// Keeping the write-ahead log small

namespace {

// Log pages after which a commit checkpoints, and the byte length the log
// file is cut back to whenever it starts over.
constexpr int checkpointPages = 1000;
// That is 4194304 bytes. With pages of 4096 bytes, 1000 pages take 4096000, so a log that starts
// over at the checkpoint threshold fits just below the limit.
constexpr qint64 writeAheadLogLimit = 4 * 1024 * 1024;

// What the writer connection's commit hook needs: how many reads of the pool
// are running, and the busy timeout to restore.
struct LogBound
{
    // Shared with the pool, so the count is still there for the hook when the pool itself has
    // already gone.
    std::shared_ptr<std::atomic<int>> busyReaders;
    int busyTimeout = 0;
};

// Replaces SQLite's own automatic checkpoint, which never empties a log that
// overlapping reads kept growing, nor shrinks the file after one large
// transaction.
int walCommitted(void *context, sqlite3 *db, const char *schema, int pages)
{
    // SQLite passes the length of the whole log, not the size of this commit, so many small
    // commits reach the threshold together.
    if (pages < checkpointPages)
        return SQLITE_OK;
    // The context is the LogBound given to sqlite3_wal_hook(). A connection has one such hook, so
    // setting wal_autocheckpoint on the writer would replace this one.
    const auto *bound = static_cast<const LogBound *>(context);
    if (bound->busyReaders->load() == 0) {
        // No read of ours is running, so the log can start over from empty.
        // A reader in another process makes this give up at once instead of
        // holding up the commit; the pages are still copied back.
        sqlite3_busy_timeout(db, 0);
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        // Without this the writer would keep a timeout of 0 and its next BEGIN IMMEDIATE would
        // fail at once when another process holds the lock.
        sqlite3_busy_timeout(db, bound->busyTimeout);
    } else {
        // A passive checkpoint copies what it can without waiting for the running reads. The log
        // cannot start over yet, so a later commit past the threshold tries again.
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    // The checkpoint's own result is left out on purpose: an error returned here would make the
    // finished COMMIT look failed.
    return SQLITE_OK;
}

} // namespace

// ---------------------------------------------------------------------------
// Opening connections

enum class ConnectionRole {
    Writer, // the pool's writer: WAL, synchronous NORMAL
    Reader, // a pool reader: query-only
    Single, // the queue's only connection: journal mode left as the file has it
};

class ConnectionOpener
{
public:
    static std::unique_ptr<Connection> open(
        const QString &path, const Configuration &config, ConnectionRole role)
    {
        // SQLite then does no locking of its own on the connection, which relies on one thread at
        // a time using it.
        int flags = SQLITE_OPEN_NOMUTEX;
        // Readers open read-write because reading in WAL mode also updates the shared-memory file;
        // query_only below keeps them from changing data. They get no CREATE flag, so a missing
        // file is an error for them.
        if (config.readOnly || role == ConnectionRole::Reader)
            flags |= config.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        else
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

        // A new database file is readable by its owner only; SQLite gives its -wal and -shm files
        // the same permissions.
        if ((flags & SQLITE_OPEN_CREATE) && !path.isEmpty() && !path.startsWith(u':')) {
            // O_EXCL makes this succeed only when the file does not exist yet, so an existing
            // database keeps its permissions. SQLite treats the empty file as a new database.
            const int fd
                = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            // A failure is not reported here; if the file really cannot be used, sqlite3_open_v2()
            // says so.
            if (fd >= 0)
                ::close(fd);
        }

        sqlite3 *handle = nullptr;
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
        // Wrapped before the result is checked, because SQLite usually returns a handle even when
        // opening fails, and that handle has to be closed too.
        std::unique_ptr<Connection> connection(new Connection(handle));
        // No handle at all means SQLite could not allocate one; the general text for the code then
        // takes the place of the connection's message.
        if (rc != SQLITE_OK) {
            const QString message
                = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
            throw DatabaseError(rc, message);
        }
        sqlite3_extended_result_codes(handle, 1);

        if (!config.key.isEmpty()) {
            // The key must be the very first statement on the connection.
            // The value is only hex digits made here, never outside text.
            connection->execute(
                QStringLiteral("PRAGMA key = \"x'%1'\"").arg(QString::fromLatin1(config.key.toHex())));
        }
        // SQLCipher only finds out whether the key fits when a page is read.
        // A wrong key (or a file that is no database) fails here with
        // SQLITE_NOTADB, before anything could write to the file.
        connection->fetchValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));

        sqlite3_busy_timeout(handle, config.busyTimeoutMilliseconds);

        // SQLite quietly opens a file it may not write (its mode, its folder, a
        // read-only mount) for reading only; every write would then fail. Say
        // so now instead.
        if (role == ConnectionRole::Writer && !config.readOnly && sqlite3_db_readonly(handle, "main") == 1)
            throw DatabaseError(
                SQLITE_READONLY, QStringLiteral("The database file can only be read, not written."));

        if (role == ConnectionRole::Writer && !config.readOnly) {
            const QString mode
                = connection->fetchValue(QStringLiteral("PRAGMA journal_mode = WAL")).toString().toLower();
            if (mode != QLatin1String("wal") && path != QLatin1String(":memory:"))
                throw DatabaseError(
                    SQLITE_ERROR, QStringLiteral("The database could not switch to write-ahead logging."));
            // In WAL mode this level keeps the database consistent after a power cut, though the
            // last commits may be lost; in return a commit need not wait for a disk sync.
            connection->execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
        }
        // SQLite keeps this setting per connection and not in the file, so each connection sets
        // it, outside a transaction, where it would have no effect.
        connection->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        if (role == ConnectionRole::Reader)
            connection->execute(QStringLiteral("PRAGMA query_only = 1"));
        if (role != ConnectionRole::Reader && !config.readOnly)
            connection->trackChanges();
        return connection;
    }
};

// ---------------------------------------------------------------------------
// WriterCore: one connection, one thread, one job at a time.

class WriterCore : public std::enable_shared_from_this<WriterCore>
{
public:
    enum class Kind {
        Write, // in one IMMEDIATE transaction
        WithoutTransaction, // as is
        Read, // in one read transaction, query-only
    };

    // The thread keeps the core alive, so a pool released from inside one of
    // its own jobs still finishes that job safely.
    // keepAlive lives as long as the core: what the connection's hooks use.
    static std::shared_ptr<WriterCore> start(std::unique_ptr<Connection> connection, const QString &label,
        std::shared_ptr<const void> keepAlive = nullptr)
    {
        // The constructor is private, which rules out make_shared.
        std::shared_ptr<WriterCore> core(new WriterCore(std::move(connection)));
        core->m_keepAlive = std::move(keepAlive);
        // Linux allows 15 bytes and a terminator for a thread name and refuses longer ones. The
        // label "catalogue" gives the 16 bytes "catalogue.writer", cut to "catalogue.write".
        const QByteArray name
            = (label.isEmpty() ? QStringLiteral("db.writer") : label + QStringLiteral(".writer"))
                  .toUtf8()
                  .left(15);
        core->m_thread = std::thread([core, name] {
            pthread_setname_np(pthread_self(), name.constData());
            core->loop();
        });
        return core;
    }

    // The id is set first thing in loop(); until then it is the empty id, which equals no running
    // thread, so the answer is a correct false.
    bool isWriterThread() const { return std::this_thread::get_id() == m_threadId.load(); }

    // Runs a job and waits for it, from any thread but the writer's own.
    void runAndWait(Kind kind, const std::function<void(Connection &)> &fn)
    {
        // Waiting here for the queue would never end, since this thread is the one that empties
        // it.
        if (isWriterThread()) {
            if (m_inJob || kind != Kind::Read)
                throw reentrantError();
            // A commit observer reading on the writer thread, between jobs.
            runJob(kind, fn);
            return;
        }
        std::promise<void> promise;
        std::future<void> future = promise.get_future();
        // The callback may refer to the local promise because this function does not leave before
        // the job has reported, and close() still runs jobs already queued.
        enqueue({ kind, fn, [&promise](std::exception_ptr error) {
                     if (error)
                         promise.set_exception(error);
                     else
                         promise.set_value();
                 } });
        // Rethrows in the calling thread whatever the job threw, so callers handle errors as if
        // the job had run in place.
        future.get();
    }

    void runAsync(std::function<void(Connection &)> fn, std::function<void(std::exception_ptr)> done)
    {
        try {
            // done is copied, not moved, so the handler below still has it when enqueue() throws.
            // For a closed core it is therefore called on the caller's thread, otherwise on the
            // writer's.
            enqueue({ Kind::Write, std::move(fn), done });
        } catch (...) {
            done(std::current_exception());
        }
    }

    // Ids count up from 1 and are not given out again, so removing an old id cannot hit a newer
    // observer. Sharing the function lets notifyCommit() copy the list cheaply.
    int addObserver(std::function<void(const Commit &)> observer)
    {
        std::lock_guard lock(m_observerMutex);
        const int id = ++m_lastObserverId;
        m_observers.append(
            { id, std::make_shared<std::function<void(const Commit &)>>(std::move(observer)) });
        return id;
    }

    // A commit being announced at this moment works on its own copy of the list, so the observer
    // may still be called once after this returns.
    void removeObserver(int id)
    {
        std::lock_guard lock(m_observerMutex);
        m_observers.removeIf([id](const ObserverEntry &entry) { return entry.id == id; });
    }

    // Lets queued jobs finish, stops the thread and closes the connection.
    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            // Makes a second close, such as the one from the pool's destructor after an explicit
            // one, return without touching the thread again.
            if (m_closing)
                return;
            // This is the only way the loop ends; until then the thread holds the core, and with
            // it the connection, alive.
            m_closing = true;
        }
        m_condition.notify_all();
        if (m_thread.joinable()) {
            if (isWriterThread())
                m_thread.detach(); // closed from one of its own jobs: it ends after the queued ones
            else
                m_thread.join();
        }
    }

    bool isClosed()
    {
        std::lock_guard lock(m_mutex);
        return m_closing;
    }

private:
    struct Job
    {
        Kind kind;
        std::function<void(Connection &)> fn;
        std::function<void(std::exception_ptr)> done;
    };
    struct ObserverEntry
    {
        int id;
        std::shared_ptr<std::function<void(const Commit &)>> observer;
    };

    explicit WriterCore(std::unique_ptr<Connection> connection)
        : m_connection(std::move(connection))
    { }

    void enqueue(Job job)
    {
        {
            std::lock_guard lock(m_mutex);
            // Checked under the same lock as the push, so no job can slip in after the loop has
            // found the queue empty and ended, which would leave its caller waiting forever.
            if (m_closing)
                throw closedError();
            m_jobs.push_back(std::move(job));
        }
        m_condition.notify_one();
    }

    // Takes jobs in the order they were queued until the core is closing and the queue is empty.
    void loop()
    {
        m_threadId = std::this_thread::get_id();
        for (;;) {
            // Declared inside the loop so that whatever the closures hold is released before the
            // thread waits again.
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_condition.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
                if (m_jobs.empty()) {
                    // Closing, and every queued job has run. Closing the
                    // last connection checkpoints the write-ahead log.
                    m_connection.reset();
                    return;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // An exception leaving this thread would end the process, so it is stored and passed
            // to the job's callback.
            std::exception_ptr error;
            try {
                runJob(job.kind, job.fn);
            } catch (...) {
                error = std::current_exception();
            }
            // Called with no lock held, so the callback may queue further jobs. It must not throw
            // itself, as nothing here catches it.
            job.done(error);
        }
    }

    // Runs fn in the wrapping its kind asks for, and after a write tells the observers. Because
    // that happens before done, a waiting writer returns only after the observers have run.
    void runJob(Kind kind, const std::function<void(Connection &)> &fn)
    {
        if (!m_connection)
            throw closedError();
        Connection &connection = *m_connection;
        m_inJob = true;
        // Clears the flag on each way out, exceptions included; left set, it would refuse later
        // reads from this thread.
        struct Reset
        {
            bool &flag;
            ~Reset() { flag = false; }
        } reset { m_inJob };

        switch (kind) {
        case Kind::Write:
            // IMMEDIATE takes the write lock up front, so a busy database fails here and not
            // halfway through fn. It stands outside the try because a failed BEGIN leaves nothing
            // to roll back.
            connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
            try {
                fn(connection);
                // Part of the try because a COMMIT can fail as well, for instance over a deferred
                // foreign key, and leaves the transaction open.
                connection.execute(QStringLiteral("COMMIT"));
            } catch (...) {
                rollback(connection);
                // The record was collected while the statements ran; kept, it would be announced
                // with the next commit although the changes were undone.
                connection.takeChanges();
                throw;
            }
            break;
        case Kind::WithoutTransaction:
            try {
                fn(connection);
            } catch (...) {
                // Without a transaction each finished statement has committed by itself, so what
                // was written before the failure is final and observers must hear of it.
                if (sqlite3_get_autocommit(connection.handle()))
                    notifyCommit(connection);
                else
                    connection.takeChanges();
                throw;
            }
            break;
        case Kind::Read: {
            // Autocommit is on when no transaction is open. If one is open already, the read joins
            // it and leaves its end to whoever began it.
            const bool ownTransaction = sqlite3_get_autocommit(connection.handle());
            connection.execute(QStringLiteral("PRAGMA query_only = 1"));
            try {
                if (ownTransaction)
                    connection.execute(QStringLiteral("BEGIN DEFERRED"));
                fn(connection);
                if (ownTransaction)
                    connection.execute(QStringLiteral("COMMIT"));
            } catch (...) {
                if (ownTransaction)
                    rollback(connection);
                connection.execute(QStringLiteral("PRAGMA query_only = 0"));
                throw;
            }
            connection.execute(QStringLiteral("PRAGMA query_only = 0"));
            // Returns instead of breaking, so a read skips the announcement below.
            return;
        }
        }
        // Off only when fn left a transaction of its own open; nothing is final then, and nothing
        // is announced yet.
        if (sqlite3_get_autocommit(connection.handle()))
            notifyCommit(connection);
    }

    static void rollback(Connection &connection)
    {
        // SQLite ends the transaction itself after some errors, such as a full disk, and a
        // ROLLBACK without a transaction would be an error of its own.
        if (!sqlite3_get_autocommit(connection.handle())) {
            try {
                connection.execute(QStringLiteral("ROLLBACK"));
            } catch (const DatabaseError &) {
                // The original error is the one to report.
            }
        }
    }

    void notifyCommit(Connection &connection)
    {
        const Commit commit = connection.takeChanges();
        if (commit.isEmpty())
            return;
        // Copied under the lock and called without it, so an observer can add or remove observers
        // without blocking on this mutex. They run on the writer thread, and the next job waits
        // for them.
        QList<ObserverEntry> observers;
        {
            std::lock_guard lock(m_observerMutex);
            observers = m_observers;
        }
        for (const ObserverEntry &entry : std::as_const(observers)) {
            try {
                (*entry.observer)(commit);
            } catch (...) {
                // An observer's failure is its own; the commit stands.
            }
        }
    }

    // What the connection's hooks point to; declared first, so it goes last.
    std::shared_ptr<const void> m_keepAlive;
    // Reset by loop() on its own thread once the queue is done; null from then on.
    std::unique_ptr<Connection> m_connection;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<Job> m_jobs;
    // Guarded by m_mutex together with m_jobs, since the two are always judged together.
    bool m_closing = false;
    bool m_inJob = false; // touched only on the writer thread

    std::mutex m_observerMutex;
    QList<ObserverEntry> m_observers;
    int m_lastObserverId = 0;
};

// ---------------------------------------------------------------------------
// DatabasePool

class DatabasePool::Private
{
public:
    QString path;
    Configuration config;
    std::shared_ptr<WriterCore> writer;
    // Reads running now; shared with the writer connection's log bound, which
    // may outlive this when the pool is released from one of its own jobs.
    std::shared_ptr<std::atomic<int>> busyReaders = std::make_shared<std::atomic<int>>(0);

    // Guards the two lists and the closed flag below.
    std::mutex readerMutex;
    std::condition_variable readerAvailable;
    QList<Connection *> idleReaders;
    // Holds a null entry for each reader still being opened, so its size counts those as well.
    QList<Connection *> allReaders; // owned; deleted on close
    bool closed = false;

    // Hands out an idle reader, opens a new one while the limit allows, or waits. The caller must
    // give it back through releaseReader().
    Connection *acquireReader()
    {
        std::unique_lock lock(readerMutex);
        for (;;) {
            if (closed)
                throw closedError();
            if (!idleReaders.isEmpty())
                return idleReaders.takeLast();
            // A limit of 0 or less counts as 1, as otherwise a read would wait for ever. The null
            // entry reserves the place: with a limit of 2 and one reader open, the first of two
            // threads brings the size to 2 and the second waits.
            if (allReaders.size() < std::max(1, config.maximumReaderCount)) {
                // Open outside the lock: keying and checking take a moment.
                allReaders.append(nullptr);
                lock.unlock();
                std::unique_ptr<Connection> reader;
                try {
                    reader = ConnectionOpener::open(path, config, ConnectionRole::Reader);
                } catch (...) {
                    // Gives the reserved place back and wakes one waiting thread, which can now
                    // try to open a reader itself.
                    lock.lock();
                    allReaders.removeOne(nullptr);
                    readerAvailable.notify_one();
                    throw;
                }
                lock.lock();
                // The null entries are interchangeable, so any of them may be filled. If the pool
                // closed meanwhile, this reader still serves its one read and releaseReader()
                // deletes it.
                allReaders.replace(allReaders.indexOf(nullptr), reader.get());
                return reader.release();
            }
            // Wakes without a promise that a reader is free, so the loop looks at everything
            // again.
            readerAvailable.wait(lock);
        }
    }

    void releaseReader(Connection *reader)
    {
        {
            std::lock_guard lock(readerMutex);
            // closeReaders() deletes only idle readers, so one that was in use is deleted here by
            // the thread that finishes with it.
            if (closed) {
                allReaders.removeOne(reader);
                delete reader;
            } else {
                idleReaders.append(reader);
            }
        }
        readerAvailable.notify_one();
    }

    void closeReaders()
    {
        std::lock_guard lock(readerMutex);
        closed = true;
        for (Connection *reader : std::as_const(idleReaders)) {
            allReaders.removeOne(reader);
            delete reader;
        }
        idleReaders.clear();
        // Wakes all waiting threads, each of which finds the pool closed and throws.
        readerAvailable.notify_all();
    }
};

DatabasePool::DatabasePool(std::unique_ptr<Private> d)
    : d(std::move(d))
{ }

std::shared_ptr<DatabasePool> DatabasePool::open(const QString &path, const Configuration &config)
{
    auto d = std::make_unique<Private>();
    d->path = path;
    d->config = config;
    // The writer comes first because it creates the file and switches it to WAL, while readers,
    // opened later on demand, cannot create it.
    std::unique_ptr<Connection> writer = ConnectionOpener::open(path, config, ConnectionRole::Writer);
    std::shared_ptr<LogBound> bound;
    if (!config.readOnly) {
        bound = std::make_shared<LogBound>(LogBound { d->busyReaders, config.busyTimeoutMilliseconds });
        // The hook gets a plain pointer; passing bound to WriterCore::start() below keeps the
        // object alive until the connection has closed. A read-only pool never commits and has no
        // hook.
        sqlite3_wal_hook(writer->handle(), &walCommitted, bound.get());
        writer->execute(QStringLiteral("PRAGMA journal_size_limit = %1").arg(writeAheadLogLimit));
    }
    d->writer = WriterCore::start(std::move(writer), config.label, bound);
    return std::make_shared<DatabasePool>(std::move(d));
}

DatabasePool::~DatabasePool()
{
    close();
}

void DatabasePool::runWrite(const std::function<void(Connection &)> &job)
{
    d->writer->runAndWait(WriterCore::Kind::Write, job);
}

void DatabasePool::runAsyncWrite(
    std::function<void(Connection &)> job, std::function<void(std::exception_ptr)> done)
{
    d->writer->runAsync(std::move(job), std::move(done));
}

void DatabasePool::runRead(const std::function<void(Connection &)> &job)
{
    // Blocks while all readers are in use. Each call takes a reader of its own, a read started
    // inside another one included.
    Connection *reader = d->acquireReader();
    // Counted before BEGIN, so a commit that happens from now on sees the read and leaves the log
    // in place.
    ++*d->busyReaders;
    // Puts the reader back on each way out, also when the BEGIN below fails.
    struct Release
    {
        Private *d;
        Connection *reader;
        ~Release()
        {
            --*d->busyReaders;
            d->releaseReader(reader);
        }
    } release { d.get(), reader };

    // Holds all the job's queries to one state of the database, fixed by its first read and not by
    // BEGIN itself. Commits made meanwhile stay unseen.
    reader->execute(QStringLiteral("BEGIN DEFERRED"));
    try {
        job(*reader);
        reader->execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // An open transaction on a reader put back in the list would make the next BEGIN fail and
        // keep the log from being emptied.
        if (!sqlite3_get_autocommit(reader->handle())) {
            try {
                reader->execute(QStringLiteral("ROLLBACK"));
            } catch (const DatabaseError &) { }
        }
        throw;
    }
}

void DatabasePool::writeWithoutTransaction(const std::function<void(Connection &)> &fn)
{
    d->writer->runAndWait(WriterCore::Kind::WithoutTransaction, fn);
}

int DatabasePool::addCommitObserver(std::function<void(const Commit &)> observer)
{
    return d->writer->addObserver(std::move(observer));
}

void DatabasePool::removeCommitObserver(int id)
{
    d->writer->removeObserver(id);
}

QString DatabasePool::path() const
{
    return d->path;
}

void DatabasePool::close()
{
    // Readers first, so the writer's connection is the last one and takes
    // the write-ahead log with it.
    d->closeReaders();
    d->writer->close();
}

// ---------------------------------------------------------------------------
// DatabaseQueue

class DatabaseQueue::Private
{
public:
    QString path;
    // The queue's only connection and thread, shared by reads and writes.
    std::shared_ptr<WriterCore> core;
};

DatabaseQueue::DatabaseQueue(std::unique_ptr<Private> d)
    : d(std::move(d))
{ }

std::shared_ptr<DatabaseQueue> DatabaseQueue::inMemory()
{
    // The contents exist only as long as this queue's connection, and each call makes a separate,
    // empty database.
    return open(QStringLiteral(":memory:"), Configuration());
}

std::shared_ptr<DatabaseQueue> DatabaseQueue::open(const QString &path, const Configuration &config)
{
    auto d = std::make_unique<Private>();
    d->path = path;
    d->core = WriterCore::start(ConnectionOpener::open(path, config, ConnectionRole::Single), config.label);
    return std::make_shared<DatabaseQueue>(std::move(d));
}

DatabaseQueue::~DatabaseQueue()
{
    close();
}

void DatabaseQueue::runWrite(const std::function<void(Connection &)> &job)
{
    d->core->runAndWait(WriterCore::Kind::Write, job);
}

void DatabaseQueue::runAsyncWrite(
    std::function<void(Connection &)> job, std::function<void(std::exception_ptr)> done)
{
    d->core->runAsync(std::move(job), std::move(done));
}

// Waits its turn behind the jobs already queued, so it sees the result of writes queued before it.
// A pool's read does not wait this way.
void DatabaseQueue::runRead(const std::function<void(Connection &)> &job)
{
    d->core->runAndWait(WriterCore::Kind::Read, job);
}

void DatabaseQueue::writeWithoutTransaction(const std::function<void(Connection &)> &fn)
{
    d->core->runAndWait(WriterCore::Kind::WithoutTransaction, fn);
}

int DatabaseQueue::addCommitObserver(std::function<void(const Commit &)> observer)
{
    return d->core->addObserver(std::move(observer));
}

void DatabaseQueue::removeCommitObserver(int id)
{
    d->core->removeObserver(id);
}

QString DatabaseQueue::path() const
{
    return d->path;
}

// Jobs already queued still run; afterwards reads and writes throw the closed error, and a later
// runAsyncWrite() passes it to its callback.
void DatabaseQueue::close()
{
    d->core->close();
}

} // namespace db
