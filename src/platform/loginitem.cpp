/*
 * Has Velka started at login by writing a desktop entry into the autostart folder, and ends that
 * by deleting it. The file itself is the whole state: isEnabled() looks for it and setEnabled()
 * writes or removes it at the same entryPath(), so nothing kept in memory can disagree with the
 * disk.
 */
#include "platform/loginitem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Exec= quoting of the desktop entry format: reserved characters inside double quotes.
QString quotedExec(const QString &program)
{
    QString escaped;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    // A percent sign starts a field code in Exec, so a literal one is doubled: /opt/50%/velka
    // comes out as "/opt/50%%/velka", quotes included.
    escaped.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return u'"' + escaped + u'"';
}

} // namespace

LoginItem::LoginItem(const QString &autostartFolder, const QString &program)
    : m_folder(autostartFolder)
    , m_program(program.isEmpty() ? QCoreApplication::applicationFilePath() : program)
{ }

QString LoginItem::defaultAutostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart");
}

QString LoginItem::entryPath() const
{
    return m_folder + QStringLiteral("/com.tavemoor.velka.desktop");
}

bool LoginItem::isEnabled() const
{
    return QFile::exists(entryPath());
}

void LoginItem::setEnabled(bool enabled) const
{
    if (!enabled) {
        QFile::remove(entryPath());
        return;
    }
    if (!QDir().mkpath(m_folder))
        return;
    // The entry is written to a temporary file and takes its place only at commit(), so a failed
    // write leaves an earlier entry as it was.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return;
    // untranslated: the autostart file, written as the desktop's own menu entry is
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Velka\n"
                                         "Comment=Keep in touch with the people you know\n"
                                         "Exec=%1 --login\n"
                                         "Icon=velka\n"
                                         "Terminal=false\n"
                                         "NoDisplay=true\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quotedExec(m_program));
    file.write(entry.toUtf8());
    file.commit();
}
