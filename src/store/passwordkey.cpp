#include "store/passwordkey.h"

#include "store/storelog.h"

#include <openssl/evp.h>
#include <sqlite3.h>

// SQLCipher's keying call; its header declares it only when built with the codec macro set.
extern "C" int sqlite3_key(sqlite3 *db, const void *key, int length);

namespace {

// Closes the probing connection when it goes.
struct ProbeHandle
{
    sqlite3 *db = nullptr;
    ~ProbeHandle() { sqlite3_close_v2(db); }
};

// The text the pragma answers, or "" when it answers nothing.
QByteArray pragmaText(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *statement = nullptr;
    QByteArray text;
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        text = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return text;
}

const EVP_MD *digestOf(const QByteArray &algorithm)
{
    if (algorithm == "PBKDF2_HMAC_SHA512")
        return EVP_sha512();
    if (algorithm == "PBKDF2_HMAC_SHA256")
        return EVP_sha256();
    if (algorithm == "PBKDF2_HMAC_SHA1")
        return EVP_sha1();
    return nullptr;
}

} // namespace

std::optional<QByteArray> PasswordKey::derive(const QString &path, const QByteArray &password)
{
    ProbeHandle probe;
    if (sqlite3_open_v2(
            path.toUtf8().constData(), &probe.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return std::nullopt;
    // Keying only records the password: SQLCipher derives the key when it reads the first page, which
    // this connection never does. Its pragmas then tell the settings it would derive it with.
    if (sqlite3_key(probe.db, password.constData(), int(password.size())) != SQLITE_OK)
        return std::nullopt;
    const EVP_MD *digest = digestOf(pragmaText(probe.db, "PRAGMA cipher_kdf_algorithm"));
    bool isNumber = false;
    const int rounds = pragmaText(probe.db, "PRAGMA kdf_iter").toInt(&isNumber);
    // The salt is the file's first 16 bytes (a file too short to hold one gets a new one, as SQLCipher
    // gives it).
    const QByteArray salt = QByteArray::fromHex(pragmaText(probe.db, "PRAGMA cipher_salt"));
    // Only the layout this follows: a 256-bit key and the salt at the start of the file.
    if (!digest || !isNumber || rounds <= 0 || salt.size() != 16
        || pragmaText(probe.db, "PRAGMA cipher").toUpper() != "AES-256-CBC"
        || pragmaText(probe.db, "PRAGMA cipher_plaintext_header_size") != "0") {
        qCDebug(lcStore) << "SQLCipher's key settings for" << path << "are not the known ones";
        return std::nullopt;
    }
    QByteArray key(32, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
            reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), rounds, digest,
            int(key.size()), reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return std::nullopt;
    return key;
}
