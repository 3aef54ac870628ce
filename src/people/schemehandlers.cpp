/*
 * Answers whether a program here takes links of a given scheme. opens() lower-cases the scheme and
 * asks the virtual hasHandler(); the XDG version looks first at its recent answers, then runs
 * xdg-mime, then searches the installed desktop entries, and stores the result either way. Callers
 * normally reach it through shared(), which prefers installed handlers over the built-in ones.
 */
#include "people/schemehandlers.h"

#include "people/peoplelog.h"
#include "platform/sharedinstance.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

// What xdg-mime is asked: a scheme is letters, digits, "+", "-" and ".", beginning with a letter.
bool SchemeHandlers::isSchemeName(const QString &scheme)
{
    // The pattern must match the whole text and knows only lower-case letters, so callers
    // lower-case first. An empty text fails, as does "1tel".
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9+.-]*")));
    return name.match(scheme).hasMatch();
}

namespace {

// Whether the desktop entry's MimeType list, in its [Desktop Entry] group, holds the type. An entry
// marked Hidden is one the user removed.
bool declares(const QString &path, const QString &type)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inEntry = false;
    bool listed = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // The next group header ends the search, so keys of later groups are never read as the
            // entry's own.
            if (inEntry)
                break;
            inEntry = line == QLatin1String("[Desktop Entry]"); // untranslated: the file's format
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Hidden overrides the type list wherever it stands in the group, which is why a match in
        // MimeType is only remembered and not returned at once.
        if (key == QLatin1String("Hidden") && value == QLatin1String("true")) // untranslated: a key
            return false;
        // Whole list items are compared, so a wanted "x-scheme-handler/sms" is not found in
        // "x-scheme-handler/smsto". Skipping empty parts takes care of the closing semicolon.
        if (key == QLatin1String("MimeType"))
            listed = value.split(u';', Qt::SkipEmptyParts).contains(type, Qt::CaseInsensitive);
    }
    return listed;
}

} // namespace

bool SchemeHandlers::opens(const QString &scheme) const
{
    return hasHandler(scheme.toLower());
}

std::shared_ptr<const SchemeHandlers> SchemeHandlers::shared()
{
    if (std::shared_ptr<const SchemeHandlers> installed
        = SharedInstance<const SchemeHandlers>::installedShared())
        return installed;
    // Made once and kept, so all callers without installed handlers share one store of recent
    // answers.
    static const auto xdg = std::make_shared<XdgSchemeHandlers>(); // outside the application
    return xdg;
}

void SchemeHandlers::setShared(std::shared_ptr<const SchemeHandlers> handlers)
{
    SharedInstance<const SchemeHandlers>::install(std::move(handlers));
}

bool XdgSchemeHandlers::hasHandler(const QString &scheme) const
{
    const QString key = scheme.toLower();
    if (!isSchemeName(key))
        return false;
    // The condition tests whether an answer is stored, not what it says: a stored false is
    // returned here too.
    if (const std::optional<bool> known = m_known.find(key))
        return *known;

    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
        { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + key });
    bool named = false;
    // These waits block the calling thread, for up to three seconds each.
    if (query.waitForStarted(3000) && query.waitForFinished(3000)
        && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0) {
        // The answer is the handler's desktop file name, or nothing when none is set.
        named = !QString::fromUtf8(query.readAllStandardOutput()).trimmed().isEmpty();
    } else {
        qCWarning(lcPeople) << "xdg-mime could not tell the handler of" << key << query.errorString();
        // Ends a process that is still running and gives it a second to finish before the QProcess
        // object is destroyed.
        query.kill();
        query.waitForFinished(1000);
    }
    // Reached both when xdg-mime names no default and when it could not be run or failed, so a
    // missing xdg-mime alone does not mean "no handler".
    if (!named)
        named = declaredByAnApplication(key);

    // A negative answer is stored as well; otherwise each route on a page would start the process
    // and the folder search again.
    m_known.insert(key, named);
    return named;
}

bool XdgSchemeHandlers::declaredByAnApplication(const QString &scheme)
{
    const QString key = scheme.toLower();
    if (!isSchemeName(key))
        return false;
    const QString wanted = QStringLiteral("x-scheme-handler/") + key;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator entries(folder, { QStringLiteral("*.desktop") }, QDir::Files | QDir::Readable,
            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        // Stops at the first entry that declares the scheme; every entry is read only when none
        // does.
        while (entries.hasNext()) {
            if (declares(entries.next(), wanted))
                return true;
        }
    }
    return false;
}

FixedSchemeHandlers::FixedSchemeHandlers(QSet<QString> schemes)
    : m_schemes(std::move(schemes))
{ }

bool FixedSchemeHandlers::hasHandler(const QString &scheme) const
{
    // Only the question is lower-cased, not the set, so the schemes given to the constructor must
    // be lower-case already.
    return m_schemes.contains(scheme.toLower());
}
