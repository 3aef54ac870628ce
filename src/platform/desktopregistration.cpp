#include "platform/desktopregistration.h"

#include "platform/platformlog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct DesktopRegistrationTexts
{
    Q_DECLARE_TR_FUNCTIONS(DesktopRegistrationTexts)
};

// Named after the AppStream id, so software centres join the two.
const QString entryName = QStringLiteral("com.tavemoor.velka.desktop");
// What earlier builds named the entry they registered.
const QString formerEntryName = QStringLiteral("velka.desktop");

// A path xdg-open can take from an Exec key as it is: absolute, and only characters that neither
// split it nor need the key's quoting.
bool isPlain(const QString &path)
{
    static const QRegularExpression plain(QStringLiteral("^/[A-Za-z0-9/._+,@=:-]*$"));
    return plain.match(path).hasMatch();
}

// Quoted as the Exec key wants it: a backslash before " ` $ and \, then every backslash doubled
// again for the key's string.
QString quotedForExec(QString path)
{
    path.replace(u'\\', QStringLiteral("\\\\"));
    path.replace(u'"', QStringLiteral("\\\""));
    path.replace(u'`', QStringLiteral("\\`"));
    path.replace(u'$', QStringLiteral("\\$"));
    path.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + path + u'"';
}

QByteArray resource(const QString &name)
{
    QFile file(QStringLiteral(":/desktop/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a file whole, or says why not.
QString write(const QString &path, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return DesktopRegistrationTexts::tr("Couldn’t make the folder of %1.").arg(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return DesktopRegistrationTexts::tr("Couldn’t write %1: %2").arg(path, file.errorString());
    return {};
}

// Runs one of the desktop's cache and default tools when it is installed; its failure is only
// logged, since the files themselves are in place.
void runTool(const QString &program, const QStringList &arguments)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(found, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        qCWarning(lcPlatform) << program << arguments << "failed:" << process.readAll().trimmed();
    }
}

// The program an entry's Exec key names: the first word, unquoted.
QString execProgramOf(const QString &exec)
{
    if (exec.startsWith(u'"')) {
        QString program;
        for (qsizetype i = 1; i < exec.size(); ++i) {
            if (exec[i] == u'\\' && i + 1 < exec.size())
                program += exec[++i];
            else if (exec[i] == u'"')
                break;
            else
                program += exec[i];
        }
        return program;
    }
    return exec.section(u' ', 0, 0);
}

} // namespace

DesktopRegistration::Folders DesktopRegistration::Folders::standard()
{
    Folders folders;
    folders.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    folders.dataDirs = (dirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dirs)
                           .split(u':', Qt::SkipEmptyParts);
    return folders;
}

DesktopRegistration::DesktopRegistration(const QString &program, const Folders &folders)
    : m_program(program)
    , m_folders(folders)
{ }

bool DesktopRegistration::isRegistered() const
{
    for (const QString &folder : QStringList(m_folders.dataHome) + m_folders.dataDirs) {
        QFile entry(folder + QStringLiteral("/applications/") + entryName);
        if (!entry.open(QIODevice::ReadOnly))
            continue;
        // The first entry found is the one the desktop uses: it counts only when it takes the
        // links and names a program that is there.
        bool takesLinks = false;
        QString program;
        for (const QByteArray &raw : entry.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(u'[')
                && line != QLatin1String("[Desktop Entry]")) // untranslated: the file format's group
                break;
            if (line.startsWith(QLatin1String("MimeType=")))
                takesLinks = line.mid(9).split(u';').contains(QStringLiteral("x-scheme-handler/velka"));
            else if (line.startsWith(QLatin1String("Exec=")))
                program = execProgramOf(line.mid(5));
        }
        if (!takesLinks || program.isEmpty())
            return false;
        const QString path = program.startsWith(u'/') ? program : QStandardPaths::findExecutable(program);
        return !path.isEmpty() && QFileInfo(path).isExecutable();
    }
    return false;
}

QString DesktopRegistration::execProgram() const
{
    if (isPlain(m_program))
        return m_program;
    const QString link = m_folders.dataHome + QStringLiteral("/velka/bin/velka");
    if (isPlain(link) && QDir().mkpath(QFileInfo(link).absolutePath())) {
        QFile::remove(link);
        if (QFile::link(m_program, link))
            return link;
    }
    return quotedForExec(m_program);
}

QStringList DesktopRegistration::registerForUser(const QByteArray &iconSvg) const
{
    QStringList problems;
    const auto wrote = [&problems](const QString &problem) {
        if (!problem.isEmpty())
            problems.append(problem);
    };
    const QString data = m_folders.dataHome;
    const QByteArray program = execProgram().toUtf8();
    // Every Exec line of the packaged entries names the program as "velka"; each gets this one.
    const auto entry = [&program](const QByteArray &packaged) {
        QList<QByteArray> lines = packaged.split('\n');
        for (QByteArray &line : lines) {
            if (line.startsWith("Exec=velka "))
                line = "Exec=" + program + line.mid(10);
        }
        return lines.join('\n');
    };
    wrote(write(data + QStringLiteral("/applications/") + entryName, entry(resource(entryName))));
    // The entry an earlier build registered under the old name would show Velka twice; the new
    // one takes its links below.
    const QString former = data + QStringLiteral("/applications/") + formerEntryName;
    if (QFileInfo::exists(former) && resource(formerEntryName).isEmpty()) {
        QFile file(former);
        const bool ours = file.open(QIODevice::ReadOnly) && file.readAll().contains("x-scheme-handler/velka");
        file.close();
        if (ours && !QFile::remove(former))
            wrote(DesktopRegistrationTexts::tr("Couldn’t remove %1.").arg(former));
    }
    wrote(write(data + QStringLiteral("/applications/velka-share.desktop"),
        entry(resource(QStringLiteral("velka-share.desktop")))));
    wrote(
        write(data + QStringLiteral("/mime/packages/velka.xml"), resource(QStringLiteral("velka-mime.xml"))));
    if (!iconSvg.isEmpty())
        wrote(write(data + QStringLiteral("/icons/hicolor/scalable/apps/velka.svg"), iconSvg));
    // KRunner reads its D-Bus runners from the user's data folder (GNOME Shell's search providers
    // only from the system's, which the package fills).
    wrote(write(data + QStringLiteral("/krunner/dbusplugins/velka.desktop"),
        resource(QStringLiteral("velka-krunner.desktop"))));
    if (!problems.isEmpty())
        return problems;

    runTool(QStringLiteral("update-desktop-database"),
        { QStringLiteral("-q"), data + QStringLiteral("/applications") });
    runTool(QStringLiteral("update-mime-database"), { data + QStringLiteral("/mime") });
    runTool(QStringLiteral("xdg-mime"),
        { QStringLiteral("default"), entryName, QStringLiteral("x-scheme-handler/velka"),
            QStringLiteral("application/x-velkabackup") });
    return problems;
}

QStringList DesktopRegistration::userFiles(const QString &dataHome)
{
    return { dataHome + QStringLiteral("/applications/") + entryName,
        dataHome + QStringLiteral("/applications/") + formerEntryName,
        dataHome + QStringLiteral("/applications/velka-share.desktop"),
        dataHome + QStringLiteral("/mime/packages/velka.xml"),
        dataHome + QStringLiteral("/icons/hicolor/scalable/apps/velka.svg"),
        dataHome + QStringLiteral("/krunner/dbusplugins/velka.desktop"),
        dataHome + QStringLiteral("/velka/bin/velka") };
}

QStringList DesktopRegistration::defaultsLists(const QString &configHome, const QString &dataHome)
{
    return { configHome + QStringLiteral("/mimeapps.list"),
        dataHome + QStringLiteral("/applications/mimeapps.list") };
}

bool DesktopRegistration::removeFromDefaults(const QString &listPath, bool *failed)
{
    if (failed)
        *failed = false;
    QFile list(listPath);
    if (!list.exists())
        return false;
    if (!list.open(QIODevice::ReadOnly)) {
        if (failed)
            *failed = true;
        return false;
    }
    static const QStringList ourTypes { QStringLiteral("x-scheme-handler/velka"),
        QStringLiteral("application/x-velkabackup") };
    static const QStringList ourEntries { entryName, formerEntryName, QStringLiteral("velka-share.desktop") };
    bool changed = false;
    QList<QByteArray> kept;
    for (const QByteArray &raw : list.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'[') || line.startsWith(u'#') || equals < 0) {
            kept.append(raw);
            continue;
        }
        if (ourTypes.contains(line.left(equals).trimmed())) {
            changed = true;
            continue;
        }
        QStringList entries = line.mid(equals + 1).split(u';');
        const qsizetype before = entries.size();
        entries.removeIf([](const QString &entry) { return ourEntries.contains(entry.trimmed()); });
        if (entries.size() == before) {
            kept.append(raw);
            continue;
        }
        changed = true;
        if (std::any_of(
                entries.cbegin(), entries.cend(), [](const QString &e) { return !e.trimmed().isEmpty(); }))
            kept.append((line.left(equals + 1) + entries.join(u';')).toUtf8());
    }
    list.close();
    if (!changed)
        return false;
    QSaveFile out(listPath);
    const QByteArray content = kept.join('\n');
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        qCWarning(lcPlatform) << "Couldn't take Velka out of" << listPath << ":" << out.errorString();
        if (failed)
            *failed = true;
        return false;
    }
    return true;
}

void DesktopRegistration::refreshAfterRemoval(const QString &dataHome)
{
    const QString applications = dataHome + QStringLiteral("/applications");
    if (QFile::exists(applications + QStringLiteral("/mimeinfo.cache")))
        runTool(QStringLiteral("update-desktop-database"), { QStringLiteral("-q"), applications });
    const QString mime = dataHome + QStringLiteral("/mime");
    if (QFileInfo(mime).isDir()) {
        const QDir packages(mime + QStringLiteral("/packages"));
        if (packages.entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty())
            QDir(mime).removeRecursively();
        else
            runTool(QStringLiteral("update-mime-database"), { mime });
    }
    // The folders the link to the program was kept in, once empty.
    QDir().rmdir(dataHome + QStringLiteral("/velka/bin"));
    QDir().rmdir(dataHome + QStringLiteral("/velka"));
}
