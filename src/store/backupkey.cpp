/*
 * The factories fix the kind, the bytes and the ATTACH text together at construction, so the
 * accessors only pick among stored members.
 */
#include "store/backupkey.h"

#include "platform/securerandom.h"
#include "store/databasekey.h"

BackupKey::BackupKey(Kind kind, QByteArray bytes, QString text)
    : m_kind(kind)
    , m_bytes(std::move(bytes))
    , m_text(std::move(text))
{ }

BackupKey BackupKey::password(const QString &password)
{
    return BackupKey(Kind::password, password.toUtf8(), password);
}

BackupKey BackupKey::raw(const QByteArray &bytes)
{
    return BackupKey(Kind::raw, bytes, DatabaseKey::keyText(bytes));
}

BackupKey BackupKey::random()
{
    return raw(SecureRandom::bytes(DatabaseKey::keyLength));
}

QString BackupKey::attachText() const
{
    return m_text;
}

QByteArray BackupKey::passphrase() const
{
    // Empty for a raw key, so an empty result alone doesn't mean that there is no key.
    return m_kind == Kind::password ? m_bytes : QByteArray();
}
