// Writing, opening and restoring backup files: the AppDatabase's side of backups.

#include "store/appdatabase.h"

#include "store/backuperror.h"
#include "store/backupscratch.h"
#include "store/contactlimits.h"
#include "store/db/codec.h"
#include "store/db/connectionopener.h"
#include "store/db/migrator.h"
#include "store/passwordkey.h"
#include "store/restorepoint.h"
#include "store/storelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rows of these tables are replaced by a restore, in this order (deleted in the reverse one).
const QStringList &replacedTables()
{
    static const QStringList tables = { QStringLiteral("contact"), QStringLiteral("interaction"),
        QStringLiteral("shareOutcome"), QStringLiteral("profileChange"), QStringLiteral("savedFind"),
        QStringLiteral("feedSource"), QStringLiteral("project"), QStringLiteral("ideaMark"),
        QStringLiteral("setting"), QStringLiteral("noteReading") };
    return tables;
}

// Closes a file descriptor when it goes.
struct FileHandle
{
    int fd = -1;
    ~FileHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens path for reading only when it is a regular file: a folder, a pipe or a device chosen as a
// backup is refused before anything waits on it. The descriptor is the caller's.
int openRegularFile(const QString &path)
{
    // O_NONBLOCK: opening a pipe with no writer must not hang; it has no effect on a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == EISDIR)
            throw BackupError(BackupError::Case::notABackup);
        throw BackupFileError(errno, path);
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw BackupError(BackupError::Case::notABackup);
    }
    return fd;
}

void writeAll(int fd, const char *data, qint64 size, const QString &path)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw BackupFileError(errno, path);
        }
        data += written;
        size -= written;
    }
}

// Copies the regular file source to a new file target (readable by its owner only). The target is a
// working copy: it is only read in this run and cleared after a crash, so it is not flushed to disk.
void copyRegularFile(const QString &source, const QString &target)
{
    FileHandle in { openRegularFile(source) };
    FileHandle out { ::open(
        QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600) };
    if (out.fd < 0)
        throw BackupFileError(errno, target);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw BackupFileError(errno, source);
        }
        if (got == 0)
            break;
        writeAll(out.fd, buffer.constData(), got, target);
    }
}

// Closes a backup file's queue when it goes, whatever happened.
struct QueueCloser
{
    db::DatabaseQueue &queue;
    ~QueueCloser()
    {
        try {
            queue.close();
        } catch (...) { }
    }
};

void syncFile(const QString &path)
{
    FileHandle file { ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC) };
    if (file.fd < 0 || ::fsync(file.fd) != 0)
        throw BackupFileError(errno, path);
}

void syncFolder(const QString &folder)
{
    // A folder that can't be synced still holds the renamed file; the rename itself is what counts.
    FileHandle dir { ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };
    if (dir.fd >= 0)
        ::fsync(dir.fd);
}

// What the schema holds. The schema is one of the two fixed names "main" and "backup".
BackupSummary summaryOf(db::Connection &connection, const QString &schema)
{
    BackupSummary summary;
    const bool hasMarker = connection
                               .fetchValue(QStringLiteral(
                                   "SELECT COUNT(*) FROM %1.sqlite_master WHERE type = 'table' AND name = "
                                   "'velkaBackup'")
                                               .arg(schema))
                               .toLongLong()
        > 0;
    QVariant created;
    if (hasMarker)
        created = connection.fetchValue(QStringLiteral("SELECT createdAt FROM %1.velkaBackup").arg(schema));
    summary.createdAt = created.isValid() && !created.isNull() ? db::decodeDate(created.toString())
                                                               : QDateTime::currentDateTimeUtc();
    const auto count = [&](const QString &sql) {
        const QVariant value = connection.fetchValue(sql.arg(schema));
        return value.isValid() ? value.toLongLong() : 0;
    };
    summary.people = count(QStringLiteral("SELECT COUNT(*) FROM %1.contact WHERE isSample = 0"));
    summary.samplePeople = count(QStringLiteral("SELECT COUNT(*) FROM %1.contact WHERE isSample = 1"));
    summary.entries = count(QStringLiteral("SELECT COUNT(*) FROM %1.interaction"));
    summary.projects = count(QStringLiteral("SELECT COUNT(*) FROM %1.project"));
    return summary;
}

void detachQuietly(db::Connection &connection, const QString &schema)
{
    try {
        connection.execute(QStringLiteral("DETACH DATABASE %1").arg(schema));
    } catch (const std::exception &error) {
        qCWarning(lcStore) << "Detaching" << schema << "failed:" << error.what();
    }
}

// Takes out of the copy of the data in schema what a backup leaves out, marks it as a backup made
// at createdAt, and says what it holds. The schema is one of the fixed names "main" and "backup".
BackupSummary finishBackup(db::Connection &connection, const QString &schema, const QDateTime &createdAt)
{
    // What belongs to this computer stays here: dates read from Messages and the calendar, feed
    // items (fetched again), and replies read from Messages.
    connection.execute(QStringLiteral("DELETE FROM %1.observedTouch").arg(schema));
    connection.execute(QStringLiteral("DELETE FROM %1.shareOutcome WHERE source = 'messages'").arg(schema));
    connection.execute(QStringLiteral("DELETE FROM %1.feedItem").arg(schema));
    connection.execute(
        QStringLiteral("CREATE TABLE %1.velkaBackup (createdAt DATETIME NOT NULL, appVersion TEXT NOT NULL)")
            .arg(schema));
    connection.execute(QStringLiteral("INSERT INTO %1.velkaBackup VALUES (?, ?)").arg(schema),
        { db::encodeDate(createdAt), AppDatabase::appVersionText() });
    return summaryOf(connection, schema);
}

// Copies every page the source connection's read transaction sees into the target's empty main
// database in one step; each page is decrypted with the source's key and encrypted with the
// target's on the way.
void copyPages(db::Connection &source, db::Connection &target)
{
    sqlite3_backup *copy = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!copy)
        throw db::DatabaseError(
            sqlite3_extended_errcode(target.handle()), QString::fromUtf8(sqlite3_errmsg(target.handle())));
    const int stepped = sqlite3_backup_step(copy, -1);
    const int finished = sqlite3_backup_finish(copy);
    if (stepped != SQLITE_DONE)
        throw db::DatabaseError(stepped, QString::fromUtf8(sqlite3_errstr(stepped)));
    if (finished != SQLITE_OK)
        throw db::DatabaseError(finished, QString::fromUtf8(sqlite3_errmsg(target.handle())));
}

BackupSummary exportBackup(
    db::Connection &connection, const QString &file, const BackupKey &key, const QDateTime &createdAt)
{
    // The path and the key are bound, never part of the statement's text.
    connection.execute(QStringLiteral("ATTACH DATABASE ? AS backup KEY ?"), { file, key.attachText() });
    try {
        // A single file that any reader opens as it is, without companions.
        connection.fetchValue(QStringLiteral("PRAGMA backup.journal_mode = DELETE"));
        // The scratch file is flushed once, whole, before it is put in place; a crash before then
        // leaves only a scratch file, so its own commits need not wait for the disk.
        connection.execute(QStringLiteral("PRAGMA backup.synchronous = OFF"));
        connection.execute(QStringLiteral("SELECT sqlcipher_export('backup')"));
        const BackupSummary summary = finishBackup(connection, QStringLiteral("backup"), createdAt);
        detachQuietly(connection, QStringLiteral("backup"));
        return summary;
    } catch (...) {
        detachQuietly(connection, QStringLiteral("backup"));
        throw;
    }
}

// A full-text index kept in step with its table by triggers, and those triggers' names and SQL as
// the schema holds them.
struct FullTextSync
{
    QString table;
    QList<std::pair<QString, QString>> triggers;
};

QList<FullTextSync> fullTextSync(db::Connection &connection)
{
    QList<FullTextSync> found;
    connection.forEachRow(
        QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND sql LIKE "
                       "'CREATE VIRTUAL TABLE%USING fts5%'"),
        {}, [&](const db::Row &row) {
            found.append(FullTextSync { row.value(0).toString(), {} });
        });
    for (FullTextSync &sync : found) {
        // The index's own triggers: "__<index>_ai", "_ad" and "_au".
        connection.forEachRow(
            QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'trigger' AND "
                           "name IN (?, ?, ?)"), // untranslated: SQL
            { QStringLiteral("__%1_ai").arg(sync.table), QStringLiteral("__%1_ad").arg(sync.table),
                QStringLiteral("__%1_au").arg(sync.table) },
            [&](const db::Row &row) {
                sync.triggers.append({ row.value(0).toString(), row.value(1).toString() });
            });
    }
    return found;
}

// The indexes made for the tables (not those SQLite keeps for a key), as names and SQL.
QList<std::pair<QString, QString>> indexesOf(db::Connection &connection, const QStringList &tables)
{
    QList<std::pair<QString, QString>> found;
    for (const QString &table : tables)
        connection.forEachRow(
            QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ? "
                           "AND sql IS NOT NULL"),
            { table }, [&](const db::Row &row) {
                found.append({ row.value(0).toString(), row.value(1).toString() });
            });
    return found;
}

// One column of a table as the schema declares it.
struct Column
{
    QString name;
    bool required = false; // NOT NULL, without a default and not the row's key
};

// The columns of the table in the schema (one of the fixed names "main" and "restored"), in order;
// none when the schema has no such table.
QList<Column> columnsOf(db::Connection &connection, const QString &table, const QString &schema)
{
    QList<Column> columns;
    connection.forEachRow(QStringLiteral("SELECT name, \"notnull\", dflt_value IS NULL, pk FROM "
                                         "pragma_table_info(?, ?)"),
        { table, schema }, [&](const db::Row &row) {
            columns.append(Column { row.value(0).toString(),
                row.value(1).toLongLong() != 0 && row.value(2).toLongLong() != 0
                    && row.value(3).toLongLong() == 0 });
        });
    return columns;
}

// The longest a restored person's text may be, by column; nothing else is cut here.
qsizetype contactLimitOf(const QString &column)
{
    static const QHash<QString, qsizetype> limits = [] {
        QHash<QString, qsizetype> table;
        for (const char *name :
            { "firstName", "lastName", "phone", "email", "company", "role", "city", "metEvent", "metDate" })
            table.insert(QString::fromLatin1(name), ContactLimits::fieldLength);
        table.insert(QStringLiteral("metContext"), ContactLimits::contextLength);
        table.insert(QStringLiteral("notes"), ContactLimits::noteLength);
        return table;
    }();
    return limits.value(column, 0);
}

// The copy of one table's rows from the restored file: the columns both schemas have, by name, so
// a column the file lacks takes the live table's default and one the live table lacks is left
// behind. A file that lacks a column the live table can't do without is refused.
QString copyStatement(db::Connection &connection, const QString &table)
{
    const QList<Column> restored = columnsOf(connection, table, QStringLiteral("restored"));
    if (restored.isEmpty()) {
        qCWarning(lcStore) << "The backup has no table" << table;
        throw BackupError(BackupError::Case::damaged);
    }
    QStringList names;
    QStringList values;
    for (const Column &column : columnsOf(connection, table, QStringLiteral("main"))) {
        const bool there = std::any_of(restored.cbegin(), restored.cend(),
            [&](const Column &other) { return other.name.compare(column.name, Qt::CaseInsensitive) == 0; });
        if (!there) {
            if (column.required) {
                qCWarning(lcStore) << "The backup's table" << table << "has no column" << column.name;
                throw BackupError(BackupError::Case::damaged);
            }
            continue;
        }
        const QString name = db::quoteIdentifier(column.name);
        names.append(name);
        // A text far over its limit is not carried whole through the copy; what is kept of it is
        // enough for the cut made afterwards (a character is at most two code units).
        const qsizetype limit = table == QLatin1String("contact") ? contactLimitOf(column.name) : 0;
        values.append(limit > 0 ? QStringLiteral("substr(%1, 1, %2)").arg(name).arg(limit + 64) : name);
    }
    return QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM restored.%1")
        .arg(db::quoteIdentifier(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// Brings every restored person within the limits an imported one keeps.
void fitRestoredPeople(db::Connection &connection)
{
    QStringList columns;
    for (const QString &column : Contact::columnNames())
        columns.append(db::quoteIdentifier(column));
    QList<Contact> fitted;
    try {
        connection.forEachRow(
            QStringLiteral("SELECT %1 FROM main.contact").arg(columns.join(QStringLiteral(", "))), {},
            [&](const db::Row &row) {
                Contact contact = Contact::decode(row);
                const Contact before = contact;
                ContactLimits::fit(contact);
                if (!(contact == before))
                    fitted.append(contact);
            });
    } catch (const db::DatabaseError &) {
        throw;
    } catch (const std::exception &error) {
        qCWarning(lcStore) << "A restored person can't be read:" << error.what();
        throw BackupError(BackupError::Case::damaged);
    }
    QStringList assignments;
    for (const QString &column : columns.mid(1))
        assignments.append(column + QStringLiteral(" = ?"));
    const QString update = QStringLiteral("UPDATE main.contact SET %1 WHERE \"id\" = ?")
                               .arg(assignments.join(QStringLiteral(", ")));
    for (const Contact &contact : std::as_const(fitted)) {
        db::Arguments values = contact.values();
        values.append(values.takeFirst());
        connection.execute(update, values);
    }
}

void replaceLiveData(db::Connection &connection, const QString &workingCopy, const BackupKey &key,
    AppDatabase::RestoreSource source, const std::function<void()> &beforeCommit, BackupSummary &summary)
{
    // While the copy is attached, what its schema still holds (a generated column) calls no
    // function with side effects on the live connection.
    sqlite3_db_config(connection.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    struct TrustBack
    {
        db::Connection &connection;
        ~TrustBack() { sqlite3_db_config(connection.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1, nullptr); }
    } trustBack { connection };
    connection.execute(
        QStringLiteral("ATTACH DATABASE ? AS restored KEY ?"), { workingCopy, key.attachText() });
    QStringList tables = replacedTables();
    // Undoing a restore puts back the review queue too: pending suggestions are the user's own
    // work, which no later read of this computer brings back.
    if (source == AppDatabase::RestoreSource::restorePoint)
        tables.append(QStringLiteral("suggestion"));
    // Every page of the big tables is read and written once in one transaction; with SQLite's small
    // default cache each would be decrypted and encrypted again and again as it spills.
    const QVariant cacheSize = connection.fetchValue(QStringLiteral("PRAGMA main.cache_size"));
    connection.execute(QStringLiteral("PRAGMA main.cache_size = -131072"));
    struct CacheBack
    {
        db::Connection &connection;
        QVariant size;
        ~CacheBack()
        {
            try {
                connection.execute(QStringLiteral("PRAGMA main.cache_size = %1").arg(size.toLongLong()));
            } catch (...) { }
        }
    } cacheBack { connection, cacheSize };
    // Emptying a table at once, rather than row by row, needs references unchecked and rows not
    // recorded one by one: the references are checked once, before the commit, and the commit asks
    // every reader to read everything again. (The references' switch only takes effect outside a
    // transaction.)
    connection.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    connection.setReplacingTables(true);
    struct ReferencesBack
    {
        db::Connection &connection;
        ~ReferencesBack()
        {
            connection.setReplacingTables(false);
            try {
                connection.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
            } catch (...) { }
        }
    } referencesBack { connection };
    try {
        connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            QList<std::pair<QVariant, QVariant>> kept;
            connection.forEachRow(
                QStringLiteral("SELECT key, value FROM main.setting WHERE key LIKE 'mcp.%'"), {},
                [&](const db::Row &row) {
                    kept.append({ row.value(0), row.value(1) });
                });
            connection.execute(QStringLiteral("DELETE FROM main.observedTouch"));
            connection.execute(QStringLiteral("DELETE FROM main.feedItem"));
            connection.execute(QStringLiteral("DELETE FROM main.suggestion"));
            // The full-text indexes are made again once, from the restored rows, rather than row by
            // row through their triggers, which is many times slower; the triggers come back before
            // the commit, so nothing outside this transaction sees them gone.
            const QList<FullTextSync> synced = fullTextSync(connection);
            for (const FullTextSync &sync : synced) {
                for (const auto &trigger : sync.triggers)
                    connection.execute(
                        QStringLiteral("DROP TRIGGER main.%1").arg(db::quoteIdentifier(trigger.first)));
            }
            // The table names come from the fixed list above, never from the file.
            for (auto it = tables.crbegin(); it != tables.crend(); ++it)
                connection.execute(QStringLiteral("DELETE FROM main.%1").arg(db::quoteIdentifier(*it)));
            // Indexes too are made once from the copied rows, as with the full-text indexes.
            const QList<std::pair<QString, QString>> indexes = indexesOf(connection, tables);
            for (const auto &index : indexes)
                connection.execute(
                    QStringLiteral("DROP INDEX main.%1").arg(db::quoteIdentifier(index.first)));
            for (const QString &table : std::as_const(tables))
                connection.execute(copyStatement(connection, table));
            fitRestoredPeople(connection);
            for (const auto &index : indexes)
                connection.execute(index.second);
            for (const FullTextSync &sync : synced) {
                const QString index = db::quoteIdentifier(sync.table);
                connection.execute(QStringLiteral("INSERT INTO main.%1(%1) VALUES('rebuild')").arg(index));
                for (const auto &trigger : sync.triggers)
                    connection.execute(trigger.second);
            }
            connection.execute(QStringLiteral("DELETE FROM main.setting WHERE key LIKE 'mcp.%'"));
            for (const auto &[settingKey, value] : std::as_const(kept))
                connection.execute(QStringLiteral("INSERT INTO main.setting (key, value) VALUES (?, ?)"),
                    { settingKey, value });
            connection.execute(
                QStringLiteral("INSERT OR IGNORE INTO main.setting (key, value) VALUES (?, ?)"),
                { QStringLiteral("sampleNetworkSeeded"),
                    QDateTime::currentDateTimeUtc().toString(Qt::ISODate) });
            // What the restore brought, as the live tables now hold it.
            const BackupSummary copied = summaryOf(connection, QStringLiteral("main"));
            summary.people = copied.people;
            summary.samplePeople = copied.samplePeople;
            summary.entries = copied.entries;
            summary.projects = copied.projects;
            // A restored row that points at nothing (a damaged or altered file) fails the restore.
            bool dangling = false;
            connection.forEachRow(QStringLiteral("PRAGMA main.foreign_key_check"), {},
                [&](const db::Row &) { dangling = true; });
            if (dangling)
                throw db::DatabaseError(SQLITE_CONSTRAINT_FOREIGNKEY,
                    QStringLiteral("FOREIGN KEY constraint failed")); // untranslated: SQLite's own words
            if (beforeCommit)
                beforeCommit();
            connection.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            if (!sqlite3_get_autocommit(connection.handle())) {
                try {
                    connection.execute(QStringLiteral("ROLLBACK"));
                } catch (const std::exception &error) {
                    qCWarning(lcStore) << "Rolling back a failed restore failed:" << error.what();
                }
            }
            throw;
        }
    } catch (...) {
        detachQuietly(connection, QStringLiteral("restored"));
        throw;
    }
    detachQuietly(connection, QStringLiteral("restored"));
}

// Takes every trigger and view out of a restore's working copy before anything writes to it: they
// came with the file, and would otherwise run when the migrations write. Velka's own triggers
// there are of no use either: only the copy's tables are read, and the live database keeps its own.
void dropFileSql(db::Connection &connection)
{
    QList<std::pair<QString, QString>> found;
    connection.forEachRow(
        QStringLiteral("SELECT type, name FROM main.sqlite_master WHERE type IN ('trigger', 'view') ORDER "
                       "BY type = 'view'"), // untranslated: SQL
        {}, [&](const db::Row &row) {
            found.append({ row.value(0).toString(), row.value(1).toString() });
        });
    for (const auto &[type, name] : std::as_const(found)) {
        const QString what
            = type == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TRIGGER");
        connection.execute(QStringLiteral("DROP %1 IF EXISTS main.%2").arg(what, db::quoteIdentifier(name)));
    }
}

db::Configuration backupConfiguration(const BackupKey &key, bool readOnly)
{
    db::Configuration configuration;
    // A backup is a file from anywhere: its schema runs nothing of its own choosing.
    configuration.trustedSchema = false;
    configuration.readOnly = readOnly;
    configuration.key = key.rawBytes();
    configuration.passphrase = key.passphrase();
    configuration.label = QStringLiteral("Velka.backup");
    return configuration;
}

// Whether the raw key opens the file's pages after the first. SQLCipher tells a damaged first page
// from a wrong key no better than it tells no database at all: both fail the first read. But only
// the right key checks out on the other pages, each of which carries its own check.
bool keyOpensTheRest(const QString &path, const QByteArray &rawKey)
{
    if (rawKey.isEmpty() || QFileInfo(path).size() < 2 * 4096)
        return false;
    sqlite3 *handle = nullptr;
    const auto close = qScopeGuard([&] { sqlite3_close_v2(handle); });
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        return false;
    const QByteArray keyStatement = "PRAGMA key = \"x'" + rawKey.toHex() + "'\"";
    if (sqlite3_exec(handle, keyStatement.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt *check = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA cipher_integrity_check", -1, &check, nullptr) != SQLITE_OK)
        return false;
    // One row for each page whose check fails.
    qint64 failed = 0;
    bool firstFailed = false;
    while (sqlite3_step(check) == SQLITE_ROW) {
        ++failed;
        const QByteArray row(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
        firstFailed |= row.endsWith(" page 1");
    }
    sqlite3_finalize(check);
    const qint64 pages = QFileInfo(path).size() / 4096;
    return firstFailed && failed < pages;
}

} // namespace

QString AppDatabase::appVersionText()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("unknown") : version;
}

void AppDatabase::removeDatabaseFiles(const QString &path)
{
    for (const QString &suffix :
        { QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") })
        ::unlink(QFile::encodeName(path + suffix).constData());
}

BackupSummary AppDatabase::writeBackup(
    const QString &destination, const BackupKey &key, const QDateTime &createdAt, const QString &notes) const
{
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();
    // A scratch folder on the destination's drive, so the finished file is put in place by one rename;
    // it goes on every way out, and a start after a kill removes it by its note.
    const BackupScratch scratchFolder(folder, notes);
    const QString scratch = scratchFolder.file();
    // Made here first, so the file is readable by its owner only.
    {
        FileHandle made { ::open(
            QFile::encodeName(scratch).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) };
        if (made.fd < 0)
            throw BackupFileError(errno, scratch);
    }
    BackupSummary written;
    m_writer->writeWithoutTransaction(
        [&](db::Connection &connection) { written = exportBackup(connection, scratch, key, createdAt); });
    const BackupSummary reopened = openBackup(scratch, key);
    if (!(written == reopened))
        throw BackupError(BackupError::Case::copyDidNotMatch);
    // A restore point's key lives only in this process's memory: after a crash nobody can open
    // the file, so only a password-locked backup is worth waiting for the disk.
    const bool durable = key.kind() == BackupKey::Kind::password;
    if (durable)
        syncFile(scratch);
    // One step: a file already at the destination is either the old one or the new one.
    if (std::rename(
            QFile::encodeName(scratch).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        throw BackupFileError(errno, destination);
    if (durable)
        syncFolder(folder);
    return written;
}

BackupSummary AppDatabase::checkedSummary(db::Connection &connection)
{
    if (!connection.tableExists(QStringLiteral("velkaBackup"))
        || !connection.tableExists(QStringLiteral("contact")))
        throw BackupError(BackupError::Case::notABackup);
    const QStringList known = migrator().identifiers();
    for (const QString &applied : db::Migrator::appliedIdentifiers(connection)) {
        if (!known.contains(applied))
            throw BackupError(BackupError::Case::newerVersion);
    }
    return summaryOf(connection, QStringLiteral("main"));
}

void AppDatabase::throwIfWrongKey(const db::DatabaseError &error)
{
    // The key doesn't decrypt the first page: a wrong password, or no database at all.
    if ((error.code() & 0xff) == SQLITE_NOTADB)
        throw BackupError(BackupError::Case::wrongPassword);
}

void AppDatabase::throwIfDamaged(const db::DatabaseError &error)
{
    // Pages that decrypt but don't hold what a database holds: the file was changed or cut short.
    if ((error.code() & 0xff) == SQLITE_CORRUPT) {
        qCWarning(lcStore) << "The backup is damaged:" << error.message();
        throw BackupError(BackupError::Case::damaged);
    }
}

BackupSummary AppDatabase::openBackup(const QString &path, const BackupKey &key)
{
    {
        FileHandle checked { openRegularFile(path) };
    }
    // An unencrypted database is never a backup.
    if (isPlainSQLite(path))
        throw BackupError(BackupError::Case::notABackup);
    try {
        std::shared_ptr<db::DatabaseQueue> file
            = db::DatabaseQueue::open(path, backupConfiguration(key, true));
        const QueueCloser closer { *file };
        return file->read<BackupSummary>(&checkedSummary);
    } catch (const db::DatabaseError &error) {
        if ((error.code() & 0xff) == SQLITE_NOTADB) {
            const std::optional<QByteArray> raw = key.kind() == BackupKey::Kind::password
                ? PasswordKey::derive(path, key.passphrase())
                : std::optional<QByteArray>(key.rawBytes());
            if (raw && keyOpensTheRest(path, *raw))
                throw BackupError(BackupError::Case::damaged);
        }
        throwIfWrongKey(error);
        throwIfDamaged(error);
        throw;
    }
}

BackupKey AppDatabase::prepareWorkingCopy(
    const QString &workingCopy, const BackupKey &key, BackupSummary &summary)
{
    const auto checkAndMigrate = [&](const BackupKey &opening) {
        std::shared_ptr<db::DatabaseQueue> copy
            = db::DatabaseQueue::open(workingCopy, backupConfiguration(opening, false));
        const QueueCloser closer { *copy };
        // Checked as it came (a newer version's file is refused before anything changes it), then
        // stripped of the file's own SQL, migrated, and described as it is now restored.
        copy->read<BackupSummary>(&checkedSummary);
        copy->writeWithoutTransaction(&dropFileSql);
        migrator().migrate(*copy);
        summary = copy->read<BackupSummary>(&checkedSummary);
    };
    try {
        if (key.kind() == BackupKey::Kind::password) {
            if (const std::optional<QByteArray> derived
                = PasswordKey::derive(workingCopy, key.passphrase())) {
                const BackupKey raw = BackupKey::raw(*derived);
                try {
                    checkAndMigrate(raw);
                    return raw;
                } catch (const db::DatabaseError &error) {
                    if ((error.code() & 0xff) != SQLITE_NOTADB)
                        throw;
                    if (keyOpensTheRest(workingCopy, *derived)) {
                        qCWarning(lcStore) << "The backup's first page is damaged; the rest opens";
                        throw BackupError(BackupError::Case::damaged);
                    }
                    // The derived key doesn't open the file: SQLCipher's own derivation from the
                    // password says whether the password is wrong (it costs a second derivation,
                    // only when the file doesn't open).
                }
            }
        }
        checkAndMigrate(key);
        return key;
    } catch (const db::DatabaseError &error) {
        if ((error.code() & 0xff) == SQLITE_NOTADB && keyOpensTheRest(workingCopy, key.rawBytes()))
            throw BackupError(BackupError::Case::damaged);
        throwIfWrongKey(error);
        throw;
    }
}

BackupSummary AppDatabase::restoreBackup(const QString &path, const BackupKey &key, RestoreSource source,
    const QString &workFolder, const std::function<void()> &beforeCommit) const
{
    const QString workingCopy = RestorePoint::workingCopy(workFolder);
    try {
        // The chosen file is only ever read.
        copyRegularFile(path, workingCopy);
        if (isPlainSQLite(workingCopy))
            throw BackupError(BackupError::Case::notABackup);
        BackupSummary summary;
        try {
            const BackupKey opening = prepareWorkingCopy(workingCopy, key, summary);
            m_writer->writeWithoutTransaction([&](db::Connection &connection) {
                replaceLiveData(connection, workingCopy, opening, source, beforeCommit, summary);
            });
        } catch (const db::DatabaseError &error) {
            throwIfDamaged(error);
            throw;
        }
        removeDatabaseFiles(workingCopy);
        return summary;
    } catch (...) {
        removeDatabaseFiles(workingCopy);
        throw;
    }
}

void AppDatabase::writeRestorePoint(
    const RestorePoint &point, const std::function<void()> &snapshotTaken) const
{
    try {
        // Made before the snapshot, so a point that can't be made stops a restore before its work.
        std::unique_ptr<db::Connection> file = db::ConnectionOpener::open(
            point.path, backupConfiguration(point.key, false), db::ConnectionRole::Single);
        // Its writes don't wait for the disk one by one: the finished file is flushed once, whole.
        file->execute(QStringLiteral("PRAGMA synchronous = OFF"));
        m_writer->read<void>([&](db::Connection &live) {
            // A read transaction begins with its first read; from there on it sees the data as it
            // was then, whatever is committed meanwhile.
            live.fetchValue(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master"));
            snapshotTaken();
            copyPages(live, *file);
        });
        // The copied header asks for write-ahead logging, as the live file does; a point is one file
        // without companions, as a backup is.
        file->fetchValue(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master"));
        file->fetchValue(QStringLiteral("PRAGMA journal_mode = DELETE"));
        const BackupSummary written
            = finishBackup(*file, QStringLiteral("main"), QDateTime::currentDateTimeUtc());
        file.reset();
        if (!(written == openBackup(point.path, point.key)))
            throw BackupError(BackupError::Case::copyDidNotMatch);
        // Its key dies with this process, so the flush is not for a crash: a drive that can't
        // keep the file (full, failing) says so here, before the restore is committed.
        syncFile(point.path);
    } catch (...) {
        removeDatabaseFiles(point.path);
        throw;
    }
}
