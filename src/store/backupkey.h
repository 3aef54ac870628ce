#pragma once

// What locks a backup file: the password the user chose (SQLCipher derives the key from it), or a
// raw 32-byte key made here for a restore point, which lives only in this process's memory.

#include <QByteArray>
#include <QString>

class BackupKey
{
public:
    enum class Kind { password, raw };

    static BackupKey password(const QString &password);
    static BackupKey raw(const QByteArray &bytes);
    // 32 bytes from the system's secure random source.
    static BackupKey random();

    Kind kind() const { return m_kind; }
    // The KEY argument of an ATTACH statement, always bound, never spliced into SQL: the password
    // text itself, or x'<64 lower-case hex digits>' for a raw key.
    QString attachText() const;
    // What opening the file as the main database hands to SQLCipher: the password's UTF-8 bytes,
    // or, for a raw key, nothing (the raw key goes in rawBytes()).
    QByteArray passphrase() const;
    QByteArray rawBytes() const { return m_kind == Kind::raw ? m_bytes : QByteArray(); }

private:
    BackupKey(Kind kind, QByteArray bytes, QString text);

    Kind m_kind;
    QByteArray m_bytes;
    QString m_text;
};
