#pragma once

#include <QByteArray>
#include <QString>

namespace db {

struct Configuration
{
    // Raw 32-byte key, run as PRAGMA key = "x'…'" before any other statement.
    // Empty means a plain database (only used to read a former plain file).
    QByteArray key;
    int maximumReaderCount = 5;
    bool readOnly = false;
    // Names the writer thread ("Velka.writer"); purely diagnostic.
    QString label;
    // How long a connection waits for another one's lock before SQLITE_BUSY.
    int busyTimeoutMilliseconds = 5000;
};

} // namespace db
