/*
 * Carries over three things kept under the old name: the data folder by renaming its entries, the
 * settings by copying missing keys, and the database key by reading it from the keyring. The steps
 * don't call one another. moveDataFolder takes the check for a running former program as a
 * callback, and isFormerAppRunning has the signature it asks for. Where both sides hold something,
 * the current side wins: an existing database file ends the folder move, and an existing setting
 * is kept. The two conditions a person can resolve are thrown as Failure, file errors as a plain
 * runtime_error.
 */
#include "store/formername.h"

#include "platform/defaults.h"
#include "platform/keychain.h"
#include "store/storelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// The texts a person reads, translated under this name.
struct FormerNameTexts
{
    // Gives the free functions and static methods here a tr() without a QObject; the name passed
    // is the translation context, so renaming it detaches existing translations.
    Q_DECLARE_TR_FUNCTIONS(FormerNameTexts)
};

} // namespace

static QString keyUnreadableSentence(const QString &systemMessage, int status)
{
    // A status of 5 with no system message reads "error 5"; otherwise the system's own words are
    // shown and the number is dropped.
    const QString detail
        = systemMessage.isEmpty() ? FormerNameTexts::tr("error %1").arg(status) : systemMessage;
    return FormerNameTexts::tr(
        "Velka found your data from Tolva, but the keyring wouldn’t hand over the key "
        "that opens it (%1). Open Velka again and choose Always Allow when the system asks.")
        .arg(detail);
}

// The text is held twice: as UTF-8 for what(), and as the QString that description() returns. The
// constructor is private, so outside code gets a Failure through the two factories.
FormerName::Failure::Failure(Case kind, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_case(kind)
    , m_description(description)
{ }

FormerName::Failure FormerName::Failure::stillRunning()
{
    return Failure(Case::stillRunning,
        FormerNameTexts::tr("Tolva (Velka’s old name) is still open. Quit Tolva, "
                            "then open Velka again to bring your people over."));
}

FormerName::Failure FormerName::Failure::keyUnreadable(const QString &systemMessage, int status)
{
    return Failure(Case::keyUnreadable, keyUnreadableSentence(systemMessage, status));
}

void FormerName::moveDataFolder(const QString &databaseFile, const QString &supportFolder,
    const std::function<bool()> &isFormerAppRunning)
{
    const QString formerFolder = QDir(supportFolder).filePath(folderName);
    const QString formerFile = QDir(formerFolder).filePath(fileName);
    const QFileInfo current(databaseFile);
    const QString currentFolder = current.absolutePath();

    // An existing current database marks the move as done or not needed, so this test comes before
    // anything is touched.
    if (current.exists())
        return;
    if (!QFileInfo::exists(formerFile))
        return;
    // Asked only once there is something to move, since renaming files under a running program
    // would pull its database away. An empty callback counts as not running.
    if (isFormerAppRunning && isFormerAppRunning())
        throw Failure::stillRunning();

    if (!QDir().mkpath(currentFolder))
        throw std::runtime_error(
            FormerNameTexts::tr("Velka couldn’t make the folder %1.").arg(currentFolder).toStdString());

    // Hidden and System are listed too, so that dot files, sockets and dangling links reach the
    // loop.
    const QStringList names
        = QDir(formerFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // SQLite finds its side files by the database's name, so they must be renamed along with
        // it: if the current file is "new.sqlite", "tolva.sqlite-wal" becomes "new.sqlite-wal".
        // Other entries keep their names.
        QString newName = name;
        if (name.startsWith(fileName))
            newName = current.fileName() + name.mid(fileName.size());
        // rename() silently replaces an existing file, hence the test first. exists() follows
        // links and is false for a dangling one, so isSymLink() is asked as well.
        const QString target = QDir(currentFolder).filePath(newName);
        // A socket of the old program is never carried over: it belongs to a
        // process that is gone.
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()
            || name.endsWith(QLatin1String(".sock")))
            continue;
        const QString source = QDir(formerFolder).filePath(name);
        if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
            throw std::runtime_error(FormerNameTexts::tr("Velka couldn’t move %1 into %2 (%3).")
                                         .arg(source, currentFolder, QString::fromLocal8Bit(strerror(errno)))
                                         .toStdString());
    }
    // Also deletes the entries the loop skipped, the sockets among them. A failed rename throws
    // before this line is reached.
    QDir(formerFolder).removeRecursively();
}

void FormerName::moveDefaults(Defaults &current, const QString &formerFilePath)
{
    if (formerFilePath.isEmpty() || !QFileInfo::exists(formerFilePath))
        return;
    Defaults former(formerFilePath);
    const QStringList keys = former.keys();
    if (keys.isEmpty())
        return;
    for (const QString &key : keys) {
        // A value already set under the current name is newer to the user than the former one, so
        // it stays.
        if (!current.contains(key))
            current.setValue(key, former.value(key));
    }
    // Comes after the loop, which still reads its values from former. The rmdir below removes the
    // folder only if it is empty.
    former.removeAll();
    // The former settings folder held only that file.
    QDir().rmdir(QFileInfo(formerFilePath).absolutePath());
}

QString FormerName::formerDefaultsPath()
{
    // The generic location has no application name appended, so the path doesn't change with this
    // program's own name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + folderName + QStringLiteral("/defaults.json");
}

std::optional<QByteArray> FormerName::readFormerKey(Keychain &keychain)
{
    std::optional<QByteArray> data;
    try {
        data = keychain.read(keyService, keyAccount);
    } catch (const KeychainError &error) {
        qCWarning(lcStore) << "The keyring did not give the former name's key:" << error.message();
        throw Failure::keyUnreadable(error.message(), error.code());
    }
    // An item of another length can't be the 32-byte key and is reported as unreadable, with
    // "error 0" as the detail. A missing item isn't an error and is returned as nothing.
    if (data && data->size() != 32)
        throw Failure::keyUnreadable(QString(), 0);
    return data;
}

bool FormerName::isFormerAppRunning()
{
    // The former program ran as an executable named "tolva"; look for one
    // of this account's processes with that name.
    const QDir proc(QStringLiteral("/proc"));
    // Processes of other accounts are passed over, so another person's running copy doesn't block
    // the move.
    const uid_t me = getuid();
    const QStringList pids = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool isNumber = false;
        pid.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const QFileInfo info(proc.filePath(pid));
        if (info.ownerId() != me)
            continue;
        // A process may end between the listing and this open; it is then skipped like one that
        // doesn't match.
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        // The kernel ends the name with a newline, which trimmed() takes off before the
        // comparison.
        if (comm.readAll().trimmed() == "tolva")
            return true;
    }
    return false;
}
