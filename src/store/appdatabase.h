#pragma once

// The owner of the open database: one encrypted SQLCipher file in the data
// folder, opened with the keyring's key, or an in-memory database in a
// contained run. Everything that reads or writes the data goes through writer.

#include "store/backupkey.h"
#include "store/backupsummary.h"
#include "store/databasekey.h"
#include "store/db/database.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class Defaults;
class Keychain;
struct RestorePoint;

namespace db {
class Migrator;
}

class AppDatabase
{
public:
    // The one-time encryption of a plain file did not check out.
    class EncryptionError : public std::runtime_error
    {
    public:
        enum class Case { copyDidNotMatch };

        EncryptionError();
        Case kind() const { return Case::copyDidNotMatch; }
        QString description() const;
    };

    // The data can be read but not written: the file, one of its companion
    // files or its folder is read-only, or the system opened the file for
    // reading only. Opening stops with this rather than let every later
    // change fail.
    class ReadOnlyError : public std::runtime_error
    {
    public:
        enum class Case { file, folder };

        ReadOnlyError(Case kind, const QString &path);
        Case kind() const { return m_case; }
        QString path() const { return m_path; }
        QString description() const;

    private:
        Case m_case;
        QString m_path;
    };

    // What opening needs from the computer; tests hand in their own.
    struct Environment
    {
        Keychain *keychain = nullptr;
        // The folder that holds the data folder (".local/share").
        QString supportFolder;
        DatabaseKey::RandomSource random = &DatabaseKey::systemRandom;
        std::function<bool()> isFormerAppRunning;
        // The settings store that receives the former name's settings, and
        // the former settings file; none skips that step.
        Defaults *defaults = nullptr;
        QString formerDefaultsPath;

        // The real keyring, folder, random source and settings.
        static Environment system();
    };

    static inline const QString folderName = QStringLiteral("com.tavemoor.velka");
    static inline const QString fileName = QStringLiteral("velka.sqlite");
    static inline const QString encryptingFileName = QStringLiteral("velka-encrypting.sqlite");

    explicit AppDatabase(std::shared_ptr<db::DatabaseWriter> writer);

    const std::shared_ptr<db::DatabaseWriter> &writer() const { return m_writer; }
    // The key the encrypted file was opened with, held while Velka runs so
    // it can be stored again should the keyring lose it; empty in memory.
    QByteArray heldKey() const { return m_key; }

    // The database file: "velka.sqlite" in the data folder. Creates only the
    // support folder.
    static QString fileURL();
    static QString fileURL(const QString &supportFolder);

    // The opening sequence of a launch: carry over the former name's data,
    // make the data folder (only its owner may enter it), check that the data
    // can be written, get the key, encrypt a plain file once, open the
    // encrypted pool and migrate it. The file and its companions are kept
    // readable by their owner only. Every failure is thrown.
    static AppDatabase open(const Environment &environment = Environment::system());

    // Opens the encrypted pool at path with key and applies every missing
    // migration.
    static AppDatabase openEncrypted(const QString &path, const QByteArray &key);

    // The migrated in-memory database of a test run: no keyring, no file.
    static AppDatabase inMemory();

    // The ordered, named migrations of the schema, built once per process.
    static const db::Migrator &migrator();

    // Throws ReadOnlyError when the data folder, or the database file or its
    // "-wal" or "-shm" file where they exist, can't be written.
    static void checkWritable(const QString &path);

    // Whether the file starts with the 16-byte header of a plain SQLite file.
    static bool isPlainSQLite(const QString &path);

    // Encrypts a plain database file in place; returns whether it did.
    static bool encryptIfNeeded(const QString &path, const QByteArray &key);
    // Copies everything the plain connection holds into a new encrypted file.
    static void exportEncrypted(db::Connection &plain, const QString &encryptedPath, const QByteArray &key);
    // --- Backup files -------------------------------------------------------
    //
    // A backup is an SQLCipher file keyed with a password (or a restore point's raw key): the whole
    // database as sqlcipher_export copies it (a restore point: page by page), without the rows that
    // belong to this computer (last-talked dates, feed items, replies read from Messages), and the
    // marker table "velkaBackup". Every function throws BackupError, BackupFileError or
    // db::DatabaseError.

    // Writes the backup into a scratch folder beside destination, opens it again with its key and
    // compares what it holds, and only then puts it in place of destination in one step. The export
    // holds the writer: other writes wait, readers go on. Any thread but the writer's. The scratch
    // folder is noted in notes (see BackupScratch), so one a killed backup leaves is removed later.
    BackupSummary writeBackup(const QString &destination, const BackupKey &key, const QDateTime &createdAt,
        const QString &notes = QString()) const;

    // Opens a backup read-only and says what it holds; changes nothing. Only a regular file is
    // opened (a folder or a pipe is not a backup).
    static BackupSummary openBackup(const QString &path, const BackupKey &key);

    // Where the rows of a restore come from: a backup the user chose, or this computer's own restore
    // point, whose pending review suggestions come back with it.
    enum class RestoreSource { backup, restorePoint };

    // Replaces the data with the backup's in one transaction, keeping this computer's "mcp." settings;
    // a working copy of the file is made and migrated in workFolder first. beforeCommit, when given,
    // runs just before the commit, on the writer's thread: when it throws, nothing is replaced. Any
    // thread but the writer's.
    BackupSummary restoreBackup(const QString &path, const BackupKey &key, RestoreSource source,
        const QString &workFolder, const std::function<void()> &beforeCommit = {}) const;

    // Writes the data as it is now into the restore point's new file: a page-by-page copy of one
    // read snapshot, without the rows a backup leaves out, then opened again and compared.
    // snapshotTaken runs as soon as the snapshot is held: what is written from then on is not in
    // the point. Readers and writers go on meanwhile. Any thread but the writer's.
    void writeRestorePoint(const RestorePoint &point, const std::function<void()> &snapshotTaken) const;

    // Removes the file and its "-wal", "-shm" and "-journal" companions; errors are ignored.
    static void removeDatabaseFiles(const QString &path);

    // The application's version for the marker, or "unknown".
    static QString appVersionText();

    // Row counts of the tables of the first schema; a table that is missing
    // counts as 0, so a plain file without some of them still compares.
    static QMap<QString, qint64> tableCounts(db::Connection &connection);

private:
    // What an opened backup holds, after checking it is one this version can read.
    static BackupSummary checkedSummary(db::Connection &connection);
    // Throws wrongPassword when the key doesn't open the file; other errors are the caller's to
    // pass on.
    static void throwIfWrongKey(const db::DatabaseError &error);
    // Throws damaged when the file's pages hold no sound database.
    static void throwIfDamaged(const db::DatabaseError &error);
    // Opens a restore's working copy with key, checks it as openBackup does and gives a backup of an
    // older version the current schema. Returns the key that opened it: for a password, the raw key
    // derived from it once, so the copy is attached without deriving it again.
    static BackupKey prepareWorkingCopy(
        const QString &workingCopy, const BackupKey &key, BackupSummary &summary);

    std::shared_ptr<db::DatabaseWriter> m_writer;
    QByteArray m_key;
};
