/*
 * Builds an app's identity from its path and the SHA-256 of its file, and remembers the result
 * under a key made from the file's metadata. A lookup takes the lock, hashes without it on a miss,
 * then takes it again to store.
 */
#include "aiapps/aiappidentities.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>

namespace {

QMutex cacheLock;
// Callers hold cacheLock for as long as they use the returned reference.
QHash<QString, AIAppClient> &cache()
{
    static QHash<QString, AIAppClient> clients;
    return clients;
}

constexpr int cacheLimit = 64;

} // namespace

namespace AIAppIdentities {

QString cacheKey(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return path + QStringLiteral("|-1|-1|-1|-1");
    // Whole nanoseconds, so two changes within the same second still give different keys.
    const auto nanos = [](const timespec &time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(path)
        .arg(qint64(info.st_size))
        .arg(nanos(info.st_mtim))
        .arg(quint64(info.st_ino))
        .arg(nanos(info.st_ctim));
}

AIAppClient readClient(const QString &path, const QString &name)
{
    AIAppClient client { QStringLiteral("path:") + path, name, path, std::nullopt };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return client;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads to the end of the file; after a failed read the key stays the bare path.
    if (!hash.addData(&file))
        return client;
    client.key += u'#' + QString::fromLatin1(hash.result().toHex());
    return client;
}

AIAppClient client(const QString &path, const QString &name)
{
    const QString key = cacheKey(path);
    {
        const QMutexLocker locker(&cacheLock);
        const auto found = cache().constFind(key);
        if (found != cache().constEnd())
            return *found;
    }
    // Hashed outside the lock, so a large file doesn't hold up other threads' lookups.
    const AIAppClient read = readClient(path, name);
    const QMutexLocker locker(&cacheLock);
    // Checked before inserting, so up to 65 entries are held before all are dropped.
    if (cache().size() > cacheLimit)
        cache().clear();
    cache().insert(key, read);
    return read;
}

QString toolName(const QString &path)
{
    const QStringList parts = path.split(u'/');
    const QString last = parts.isEmpty() ? QString() : parts.last();
    const bool version
        = std::all_of(last.begin(), last.end(), [](QChar c) { return c.isDigit() || c == u'.'; });
    if (!version)
        return last;
    // "/opt/tool/versions/1.2.3" gives "tool"; a path with fewer than three parts gives an empty
    // name.
    return parts.size() >= 3 ? parts.at(parts.size() - 3) : QString();
}

} // namespace AIAppIdentities
