#include "store/appdatabase.h"

#include "platform/datafolder.h"
#include "platform/defaults.h"
#include "platform/keychain.h"
#include "store/db/migrator.h"
#include "store/formername.h"
#include "store/migrations.h"
#include "store/storelog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

static const QStringList &countedTables()
{
    static const QStringList tables = { QStringLiteral("contact"), QStringLiteral("interaction"),
        QStringLiteral("project"), QStringLiteral("ideaMark"), QStringLiteral("setting") };
    return tables;
}

static std::runtime_error fileError(const QString &what, const QString &path)
{
    return std::runtime_error(QStringLiteral("%1 %2 (%3).")
                                  .arg(what, path, QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
}

static void removeIfPresent(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw fileError(QStringLiteral("Velka couldn’t remove"), path);
}

AppDatabase::EncryptionError::EncryptionError()
    : std::runtime_error(description().toStdString())
{ }

QString AppDatabase::EncryptionError::description() const
{
    return QStringLiteral(
        "Encrypting your data didn’t check out, so your original file was left exactly as it was.");
}

AppDatabase::Environment AppDatabase::Environment::system()
{
    static SecretServiceKeychain keychain;
    Environment environment;
    environment.keychain = &keychain;
    environment.supportFolder = ::supportFolder();
    environment.random = &DatabaseKey::systemRandom;
    environment.isFormerAppRunning = &FormerName::isFormerAppRunning;
    environment.defaults = &Defaults::standard();
    environment.formerDefaultsPath = FormerName::formerDefaultsPath();
    return environment;
}

AppDatabase::AppDatabase(std::shared_ptr<db::DatabaseWriter> writer)
    : m_writer(std::move(writer))
{ }

QString AppDatabase::fileURL()
{
    return fileURL(::supportFolder());
}

QString AppDatabase::fileURL(const QString &supportFolder)
{
    if (!QDir().mkpath(supportFolder))
        throw fileError(QStringLiteral("Velka couldn’t make the folder"), supportFolder);
    return QDir(QDir(supportFolder).filePath(folderName)).filePath(fileName);
}

AppDatabase AppDatabase::open(const Environment &environment)
{
    const QString file = fileURL(environment.supportFolder);
    const QString dataFolder = QFileInfo(file).absolutePath();

    FormerName::moveDataFolder(file, environment.supportFolder, environment.isFormerAppRunning);
    if (environment.defaults)
        FormerName::moveDefaults(*environment.defaults, environment.formerDefaultsPath);

    try {
        makeDataFolder(dataFolder);
    } catch (const DataFolderError &error) {
        qCWarning(lcStore) << "The data folder couldn't be made:" << error.message();
        throw std::runtime_error(error.what());
    }

    if (!environment.keychain)
        throw std::logic_error("AppDatabase::open needs a keychain");
    const QByteArray key = DatabaseKey::key(*environment.keychain, file, environment.random);

    encryptIfNeeded(file, key);
    try {
        return openEncrypted(file, key);
    } catch (const db::DatabaseError &error) {
        // SQLCipher can only tell that the first page doesn't decrypt: the key
        // is another one, or the file is damaged. Either way it's the key that
        // doesn't open the data, not a fault of the user's keyring.
        if ((error.code() & 0xff) != SQLITE_NOTADB)
            throw;
        qCWarning(lcStore) << "The keyring's key doesn't open" << file << ":" << error.message();
        throw DatabaseKey::KeyError::wrongKey();
    }
}

AppDatabase AppDatabase::openEncrypted(const QString &path, const QByteArray &key)
{
    db::Configuration configuration;
    configuration.key = key;
    configuration.maximumReaderCount = 5;
    std::shared_ptr<db::DatabasePool> pool = db::DatabasePool::open(path, configuration);
    // On a migration error the pool goes out of scope here and is closed.
    migrator().migrate(*pool);
    return AppDatabase(std::move(pool));
}

AppDatabase AppDatabase::inMemory()
{
    std::shared_ptr<db::DatabaseQueue> queue = db::DatabaseQueue::inMemory();
    migrator().migrate(*queue);
    return AppDatabase(std::move(queue));
}

const db::Migrator &AppDatabase::migrator()
{
    static const db::Migrator migrator = schemaMigrator();
    return migrator;
}

bool AppDatabase::isPlainSQLite(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(16);
    static const QByteArray header("SQLite format 3\0", 16);
    return head == header;
}

bool AppDatabase::encryptIfNeeded(const QString &path, const QByteArray &key)
{
    if (!QFileInfo::exists(path))
        return false;
    if (!isPlainSQLite(path))
        return false;

    const QString folder = QFileInfo(path).absolutePath();
    const QString temporary = QDir(folder).filePath(encryptingFileName);
    for (const QString &leftover :
        { temporary, temporary + QStringLiteral("-wal"), temporary + QStringLiteral("-shm") })
        removeIfPresent(leftover);

    QMap<QString, qint64> before;
    {
        std::shared_ptr<db::DatabaseQueue> plain = db::DatabaseQueue::open(path, db::Configuration());
        before = plain->read<QMap<QString, qint64>>([](db::Connection &c) { return tableCounts(c); });
        plain->writeWithoutTransaction([&](db::Connection &c) { exportEncrypted(c, temporary, key); });
    }

    QMap<QString, qint64> after;
    {
        const AppDatabase copy = openEncrypted(temporary, key);
        after = copy.writer()->read<QMap<QString, qint64>>([](db::Connection &c) { return tableCounts(c); });
    }

    if (before == after && !isPlainSQLite(temporary)) {
        for (const QString &companion : { path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                 temporary + QStringLiteral("-wal"), temporary + QStringLiteral("-shm") })
            removeIfPresent(companion);
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
            throw fileError(QStringLiteral("Velka couldn’t put the encrypted copy in place of"), path);
        return true;
    }

    QFile::remove(temporary);
    throw EncryptionError();
}

void AppDatabase::exportEncrypted(db::Connection &plain, const QString &encryptedPath, const QByteArray &key)
{
    plain.execute(
        QStringLiteral("ATTACH DATABASE ? AS encrypted KEY ?"), { encryptedPath, DatabaseKey::keyText(key) });
    plain.execute(QStringLiteral("SELECT sqlcipher_export('encrypted')"), {});
    plain.execute(QStringLiteral("DETACH DATABASE encrypted"), {});
}

QMap<QString, qint64> AppDatabase::tableCounts(db::Connection &connection)
{
    QMap<QString, qint64> counts;
    for (const QString &table : countedTables()) {
        if (!connection.tableExists(table)) {
            counts.insert(table, 0);
            continue;
        }
        // The names come from the fixed list above, never from outside.
        const QVariant count
            = connection.fetchValue(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
        counts.insert(table, count.isValid() ? count.toLongLong() : 0);
    }
    return counts;
}
