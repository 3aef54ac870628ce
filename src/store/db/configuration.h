#pragma once

#include <QByteArray>
#include <QString>

namespace db {

struct Configuration
{
    // Raw 32-byte key, run as PRAGMA key = "x'…'" before any other statement.
    // Empty means a plain database (only used to read a former plain file).
    QByteArray key;
    // A passphrase handed to sqlite3_key as it is (SQLCipher derives the key
    // from it) before anything is read; used instead of key when set.
    QByteArray passphrase;
    int maximumReaderCount = 5;
    bool readOnly = false;
    // Names the writer thread ("Velka.writer"); purely diagnostic.
    QString label;
    // How long a connection waits for another one's lock before SQLITE_BUSY.
    int busyTimeoutMilliseconds = 5000;
    // Off for a file from elsewhere (a backup): what its schema holds (a view, a trigger, a
    // default, a check) may then call no function with side effects.
    bool trustedSchema = true;
};

} // namespace db
