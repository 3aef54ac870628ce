/*
 * Finds the name of the desktop application that opens a link scheme. Callers ask through
 * current(), which returns what install() put in the shared slot, or an empty table when nothing
 * is there. XdgHandlerNames::name() goes from the scheme to a desktop file id by running xdg-mime,
 * from the id to the file's text, and from the text to a localized name. A failing step yields an
 * empty string that the next one passes on, so the caller gets an empty name and no error.
 */
#include "people/handlernames.h"

#include "people/peoplelog.h"
#include "people/schemehandlers.h"
#include "platform/sharedinstance.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The desktop file id xdg-mime names ("thunderbird.desktop"), or nothing.
QString defaultEntry(const QString &scheme)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
        { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme });
    // Blocks the calling thread: at worst 3 s for the start, 3 s for the finish and 1 s after the
    // kill.
    if (!query.waitForStarted(3000) || !query.waitForFinished(3000)
        || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        qCWarning(lcPeople) << "xdg-mime could not name the handler of" << scheme << query.errorString();
        // Ends a query that timed out here, since destroying a QProcess that still runs prints a
        // warning and blocks there.
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

// The text of the desktop entry with that id, looked up in the applications folders; a "-" in the
// id may stand for a subfolder.
QString entryText(const QString &id)
{
    if (id.isEmpty() || id.contains(u'/') || !id.endsWith(QLatin1String(".desktop")))
        return {};
    QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    // Turns one dash at a time into a slash, from the left: "a-b-c.desktop" is tried as
    // "a/b-c.desktop", then as "a-b/c.desktop". The first file found ends the search.
    for (qsizetype dash = id.indexOf(u'-'); path.isEmpty() && dash > 0; dash = id.indexOf(u'-', dash + 1)) {
        QString nested = id;
        nested[dash] = u'/';
        path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, nested);
    }
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(256 * 1024));
}

} // namespace

const HandlerNames &HandlerNames::current()
{
    // A later install() replaces the object, so call current() afresh instead of storing the
    // reference.
    if (const HandlerNames *installed = SharedInstance<const HandlerNames>::installed())
        return *installed;
    static const FixedHandlerNames none; // outside the application
    return none;
}

void HandlerNames::install(std::shared_ptr<const HandlerNames> names)
{
    SharedInstance<const HandlerNames>::install(std::move(names));
}

QString XdgHandlerNames::name(const QString &scheme) const
{
    // Lower case lets "MAILTO" and "mailto" share one cached answer.
    const QString key = scheme.toLower();
    if (!SchemeHandlers::isSchemeName(key))
        return {};
    if (const std::optional<QString> known = m_known.find(key))
        return *known;
    const QString found = entryName(entryText(defaultEntry(key)), QLocale().name());
    // Stored even when empty, so that a scheme without a handler does not start xdg-mime on each
    // call.
    m_known.insert(key, found);
    return found;
}

QString XdgHandlerNames::entryName(const QString &entry, const QString &localeName)
{
    const QString language = localeName.section(u'_', 0, 0);
    QHash<QString, QString> names;
    bool inEntry = false;
    for (const QString &raw : entry.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            // Another group's header turns the flag off, so the Name of an action group is not
            // taken for the program's.
            inEntry = line == QLatin1String("[Desktop Entry]"); // untranslated: the file's format
            continue;
        }
        if (!inEntry || !line.startsWith(QLatin1String("Name"))) // untranslated: a key
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!names.contains(key))
            names.insert(key, line.mid(equals + 1).trimmed());
    }
    // untranslated: the desktop entry's keys
    for (const QString &key : { QStringLiteral("Name[") + localeName + u']',
             QStringLiteral("Name[") + language + u']', QStringLiteral("Name") }) {
        // For "de_AT" the keys are Name[de_AT], Name[de] and Name; an empty value falls through to
        // the next.
        const QString value = names.value(key);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

FixedHandlerNames::FixedHandlerNames(QHash<QString, QString> names)
    : m_names(std::move(names))
{ }

QString FixedHandlerNames::name(const QString &scheme) const
{
    return m_names.value(scheme.toLower());
}
