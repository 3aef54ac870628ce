#include "store/appdatabase.h"

#include "platform/datafolder.h"
#include "platform/defaults.h"
#include "platform/keychain.h"
#include "store/db/migrator.h"
#include "store/formername.h"
#include "store/migrations.h"
#include "store/storelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The texts a person reads, translated under this name.
struct AppDatabaseTexts
{
    Q_DECLARE_TR_FUNCTIONS(AppDatabaseTexts)
};

} // namespace

static const QStringList &countedTables()
{
    static const QStringList tables = { QStringLiteral("contact"), QStringLiteral("interaction"),
        QStringLiteral("project"), QStringLiteral("ideaMark"), QStringLiteral("setting") };
    return tables;
}

// `what` says what Velka couldn't do with the place %1 ("Velka couldn’t remove %1").
// `code` is the errno of the failed call, taken before anything else could change it.
static QString fileSentence(int code, const QString &what, const QString &path)
{
    // A link that leads back to itself is said in words; the system's own text names no place.
    if (code == ELOOP)
        return AppDatabaseTexts::tr("%1: a link on the way there leads round in a circle.")
            .arg(what.arg(path));
    return AppDatabaseTexts::tr("%1 (%2).").arg(what.arg(path), QString::fromLocal8Bit(std::strerror(code)));
}

static std::runtime_error fileError(int code, const QString &what, const QString &path)
{
    return std::runtime_error(fileSentence(code, what, path).toStdString());
}

static void removeIfPresent(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        const int code = errno;
        throw fileError(code, AppDatabaseTexts::tr("Velka couldn’t remove %1"), path);
    }
}

AppDatabase::EncryptionError::EncryptionError()
    : std::runtime_error(description().toStdString())
{ }

QString AppDatabase::EncryptionError::description() const
{
    return AppDatabaseTexts::tr(
        "Encrypting your data didn’t check out, so your original file was left exactly as it was.");
}

static QString readOnlySentence(AppDatabase::ReadOnlyError::Case kind, const QString &path)
{
    return (kind == AppDatabase::ReadOnlyError::Case::folder
            ? AppDatabaseTexts::tr("Velka can’t save changes to your data because the folder “%1” is "
                                   "read-only. Make it writable, then open Velka again.")
            : AppDatabaseTexts::tr("Velka can’t save changes to your data because the file “%1” is "
                                   "read-only. Make it writable, then open Velka again."))
        .arg(path);
}

AppDatabase::ReadOnlyError::ReadOnlyError(Case kind, const QString &path)
    : std::runtime_error(readOnlySentence(kind, path).toStdString())
    , m_case(kind)
    , m_path(path)
{ }

QString AppDatabase::ReadOnlyError::description() const
{
    return readOnlySentence(m_case, m_path);
}

namespace {

// The companions SQLite keeps beside a database in write-ahead mode.
QStringList withCompanions(const QString &path)
{
    return { path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm") };
}

// Takes away every permission but the owner's from the file, where it exists.
void keepToOwner(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    if ((info.st_mode & 07077) == 0)
        return;
    if (::chmod(name.constData(), info.st_mode & 0700) != 0)
        qCWarning(lcStore) << "Couldn't make" << path << "private:" << std::strerror(errno);
}

// Takes group and other permissions away from the data folder when it has them
// (made by an earlier build, by hand, or under a wide umask). The owner's own
// bits stay as they are: a folder the user made read-only is reported, not
// quietly made writable.
void keepFolderToOwner(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return;
    if ((info.st_mode & 07077) == 0)
        return;
    if (::chmod(name.constData(), info.st_mode & 0700) != 0)
        qCWarning(lcStore) << "Couldn't make the data folder private:" << std::strerror(errno);
}

// Velka's files are never links: SQLite would follow one and keep the data (and its -wal and
// -shm, made with the mode of what the link names) wherever it points, outside the private folder.
void refuseLinks(const QString &file)
{
    for (const QString &path : withCompanions(file)) {
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            continue;
        qCWarning(lcStore) << "The database file" << path << "is a link; it is not opened";
        throw std::runtime_error(
            AppDatabaseTexts::tr("Velka’s data file “%1” is a link to another place, and Velka keeps your "
                                 "data only in its own folder. Put the file itself there in place of the "
                                 "link, then open Velka again.")
                .arg(path)
                .toStdString());
    }
}

// The sentence for a database the system wouldn't open, by SQLite's code; empty for the others.
QString openingSentence(int code, const QString &file)
{
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
        return AppDatabaseTexts::tr("Velka couldn’t open its data file “%1”. Make sure its folder is yours "
                                    "and has room, then open Velka again.")
            .arg(file);
    case SQLITE_CORRUPT:
        return AppDatabaseTexts::tr("Velka’s data file “%1” is damaged, so it can’t be opened. Move it out "
                                    "of the folder to start again without data, then restore a backup.")
            .arg(file);
    default:
        return QString();
    }
}

} // namespace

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
    if (!QDir().mkpath(supportFolder)) {
        const int code = errno;
        throw fileError(code, AppDatabaseTexts::tr("Velka couldn’t make the folder %1"), supportFolder);
    }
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
    keepFolderToOwner(dataFolder);
    refuseLinks(file);
    // Before the key: a read-only folder must not get a new key for a file it
    // can't hold.
    checkWritable(file);

    if (!environment.keychain)
        throw std::logic_error("AppDatabase::open needs a keychain"); // untranslated: a programming error
    const QByteArray key = DatabaseKey::key(*environment.keychain, file, environment.random);

    encryptIfNeeded(file, key);
    for (const QString &path : withCompanions(file))
        keepToOwner(path);
    try {
        return openEncrypted(file, key);
    } catch (const db::DatabaseError &error) {
        if ((error.code() & 0xff) == SQLITE_READONLY) {
            qCWarning(lcStore) << "The database opened read-only:" << error.message();
            throw ReadOnlyError(ReadOnlyError::Case::file, file);
        }
        // SQLCipher can only tell that the first page doesn't decrypt: the key
        // is another one, or the file is damaged. Either way it's the key that
        // doesn't open the data, not a fault of the user's keyring.
        if ((error.code() & 0xff) != SQLITE_NOTADB) {
            const QString sentence = openingSentence(error.code(), file);
            if (sentence.isEmpty())
                throw;
            qCWarning(lcStore) << "The database didn't open:" << error.message();
            throw std::runtime_error(sentence.toStdString());
        }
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
    AppDatabase database(std::move(pool));
    database.m_key = key;
    return database;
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

void AppDatabase::checkWritable(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // Asked with the effective ids and capabilities, the ones the writes use.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        const int code = errno;
        qCWarning(lcStore) << "The data folder can't be written:" << std::strerror(code);
        // Only a folder that is there and may not be written is read-only; one that is a link to
        // nowhere (or round in a circle) isn't there at all.
        if (code != EACCES && code != EPERM && code != EROFS)
            throw std::runtime_error(
                AppDatabaseTexts::tr("Velka can’t use its data folder “%1”: it is a link "
                                     "that leads nowhere, or not a folder. Remove it, "
                                     "then open Velka again.")
                    .arg(folder)
                    .toStdString());
        throw ReadOnlyError(ReadOnlyError::Case::folder, folder);
    }
    for (const QString &file : withCompanions(path)) {
        const QByteArray name = QFile::encodeName(file);
        if (::access(name.constData(), F_OK) != 0)
            continue;
        if (::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) != 0) {
            qCWarning(lcStore) << "The database file" << file << "can't be read:" << std::strerror(errno);
            struct stat info
            {
            };
            const bool others = ::stat(name.constData(), &info) == 0 && info.st_uid != ::geteuid();
            throw std::runtime_error(
                (others ? AppDatabaseTexts::tr("Velka can’t read its data file “%1”: it belongs to another "
                                               "account. Make it yours again, then open Velka again.")
                        : AppDatabaseTexts::tr("Velka can’t read its data file “%1”. Let your account read "
                                               "and write it, then open Velka again."))
                    .arg(file)
                    .toStdString());
        }
        if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0) {
            qCWarning(lcStore) << "The database file" << file << "can't be written:" << std::strerror(errno);
            throw ReadOnlyError(ReadOnlyError::Case::file, file);
        }
    }
}

bool AppDatabase::isPlainSQLite(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(16);
    static const QByteArray header("SQLite format 3\0", 16); // untranslated: the file format's header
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

    // SQLite makes the attached file with the umask's mode, and gives its
    // "-wal" and "-shm" the mode of the file; made here first, all three are
    // readable by their owner only.
    const int fd
        = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int code = errno;
        throw fileError(code, AppDatabaseTexts::tr("Velka couldn’t make %1"), temporary);
    }
    ::close(fd);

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
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
            const int code = errno;
            throw fileError(
                code, AppDatabaseTexts::tr("Velka couldn’t put the encrypted copy in place of %1"), path);
        }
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
