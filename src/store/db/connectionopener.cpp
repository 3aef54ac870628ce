#include "store/db/connectionopener.h"

#include "store/db/databaseerror.h"
#include "store/db/dblog.h"

#include <QCoreApplication>
#include <QFile>

#include <openssl/crypto.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The texts a person reads, translated under this name.
struct ConnectionOpenerTexts
{
    Q_DECLARE_TR_FUNCTIONS(ConnectionOpenerTexts)
};

} // namespace

// SQLCipher's keying call; its header declares it only when built with the codec macro set.
extern "C" int sqlite3_key(sqlite3 *db, const void *key, int length);

namespace db {

namespace {

// SQLCipher encrypts with OpenSSL, which by default frees its state in an exit handler. A worker
// thread that used it and ends while the process exits (a thread pool's, joined by a static's
// destructor) then runs OpenSSL's thread-exit handler over that freed state and crashes the exit.
// So OpenSSL is told, before anything else starts it, to leave its state to the system at exit.
const bool openSslKeptUntilExit = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

} // namespace

std::unique_ptr<Connection> ConnectionOpener::open(
    const QString &path, const Configuration &config, ConnectionRole role)
{
    int flags = SQLITE_OPEN_NOMUTEX;
    if (config.readOnly || role == ConnectionRole::Reader)
        flags |= config.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    else
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

    // A new database file is readable by its owner only; SQLite gives its -wal and -shm files
    // the same permissions.
    if ((flags & SQLITE_OPEN_CREATE) && !path.isEmpty() && !path.startsWith(u':')) {
        const int fd
            = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }

    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    std::unique_ptr<Connection> connection(new Connection(handle));
    if (rc != SQLITE_OK)
        throw DatabaseError::of(handle, rc);
    sqlite3_extended_result_codes(handle, 1);
    if (!config.trustedSchema)
        sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    if (!config.passphrase.isEmpty()) {
        // Handed over as bytes, never written into a statement.
        const int keyed = sqlite3_key(handle, config.passphrase.constData(), int(config.passphrase.size()));
        if (keyed != SQLITE_OK)
            throw DatabaseError::of(handle, keyed);
    } else if (!config.key.isEmpty()) {
        // The key must be the very first statement on the connection.
        // The value is only hex digits made here, never outside text.
        connection->execute(
            QStringLiteral("PRAGMA key = \"x'%1'\"").arg(QString::fromLatin1(config.key.toHex())));
    }
    // SQLCipher writes its own lines to standard error ("ERROR CORE sqlcipher_page_cipher: hmac
    // check failed" three times for a wrong backup password, which the caller already turns into
    // a sentence). They are the database's debug lines: shown only while those are asked for.
    if (!config.key.isEmpty() || !config.passphrase.isEmpty())
        connection->execute(lcDatabase().isDebugEnabled() ? QStringLiteral("PRAGMA cipher_log_level = DEBUG")
                                                          : QStringLiteral("PRAGMA cipher_log_level = NONE"));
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
            SQLITE_READONLY, ConnectionOpenerTexts::tr("The database file can only be read, not written."));

    if (role == ConnectionRole::Writer && !config.readOnly) {
        const QString mode
            = connection->fetchValue(QStringLiteral("PRAGMA journal_mode = WAL")).toString().toLower();
        if (mode != QLatin1String("wal") && path != QLatin1String(":memory:"))
            throw DatabaseError(SQLITE_ERROR,
                ConnectionOpenerTexts::tr("The database could not switch to write-ahead logging."));
        connection->execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    connection->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (role == ConnectionRole::Reader)
        connection->execute(QStringLiteral("PRAGMA query_only = 1"));
    if (role != ConnectionRole::Reader && !config.readOnly)
        connection->trackChanges();
    return connection;
}

} // namespace db
