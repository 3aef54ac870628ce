/*
 * Turns one address string into a UrlRoute by working on the raw text. parse() takes the scheme
 * first: a "file" URL or a text without a scheme is handled as a path and can only become a backup
 * route, while a "velka" URL is sorted by its host and then by its query items. Whatever matches
 * nothing keeps the default kind, ignored. QUrl is used just for local file names and
 * percent-decoding, so scheme and host keep the spelling they came with.
 */
#include "shell/urlroute.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The backup file type is known by its extension, as the MIME glob "*.velkabackup" is.
bool isBackupPath(const QString &path)
{
    // Only the part after the last dot counts: "a.b.VelkaBackup" is a backup, "a.velkabackup.zip"
    // is not.
    return QFileInfo(path).suffix().compare(QLatin1String("velkabackup"), Qt::CaseInsensitive) == 0;
}

// A scheme is letters, digits, "+", "-" and "." after a letter.
bool isScheme(const QString &text)
{
    // QChar's letter test also accepts letters outside ASCII, hence the extra limit of 127 here
    // and in the loop.
    if (text.isEmpty() || !text.at(0).isLetter() || text.at(0).unicode() > 127)
        return false;
    for (QChar c : text) {
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

QString queryOf(const QString &address)
{
    const qsizetype question = address.indexOf(u'?');
    if (question < 0)
        return {};
    const qsizetype hash = address.indexOf(u'#', question);
    return address.mid(question + 1, hash < 0 ? -1 : hash - question - 1);
}

QString decoded(const QString &component)
{
    // A "+" stays a "+"; only percent sequences change, so "a%20b" becomes "a b".
    return QUrl::fromPercentEncoding(component.toUtf8());
}

} // namespace

QString UrlRoute::schemeOf(const QString &address)
{
    const qsizetype colon = address.indexOf(u':');
    // A colon in first place leaves no scheme before it, so it is treated like a missing one.
    if (colon <= 0)
        return {};
    const QString scheme = address.left(colon);
    return isScheme(scheme) ? scheme : QString();
}

QString UrlRoute::hostOf(const QString &address)
{
    const QString scheme = schemeOf(address);
    if (scheme.isEmpty())
        return {};
    const QString rest = address.mid(scheme.size() + 1);
    if (!rest.startsWith(QLatin1String("//")))
        return {};
    qsizetype end = rest.size();
    for (QChar stop : { u'/', u'?', u'#' }) {
        // The search starts at 2 to pass over the two slashes that open the authority.
        const qsizetype at = rest.indexOf(stop, 2);
        if (at >= 0 && at < end)
            end = at;
    }
    QString authority = rest.mid(2, end - 2);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0)
        authority = authority.mid(at + 1);
    // A bracketed IPv6 address has colons of its own, so the last colon is taken for a port's only
    // without brackets.
    if (!authority.startsWith(u'[')) {
        const qsizetype port = authority.lastIndexOf(u':');
        if (port >= 0)
            authority = authority.left(port);
    }
    return authority;
}

std::optional<QString> UrlRoute::firstQueryValue(const QString &address, const QString &name)
{
    const QString query = queryOf(address);
    if (query.isEmpty())
        return std::nullopt;
    // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value:
    // "text=a%26b" gives "a&b".
    for (const QString &item : query.split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QString itemName = decoded(equals < 0 ? item : item.left(equals));
        if (itemName != name)
            continue;
        // Only the first item of the name counts, with or without a value.
        if (equals < 0)
            return std::nullopt;
        // Only the first "=" divides name and value: "a=b=c" gives "b=c". An item such as "text="
        // gives an empty string, which is not the same as no value.
        return decoded(item.mid(equals + 1));
    }
    return std::nullopt;
}

UrlRoute UrlRoute::parse(const QString &address, const QString &workingFolder)
{
    UrlRoute route;
    const QString scheme = schemeOf(address);

    QString filePath;
    if (scheme == QLatin1String("file")) {
        filePath = QUrl(address).toLocalFile();
    } else if (scheme.isEmpty() && !address.isEmpty()) {
        filePath = QFileInfo(address).isAbsolute() ? address : QDir(workingFolder).absoluteFilePath(address);
    }
    if (!filePath.isEmpty()) {
        if (isBackupPath(filePath)) {
            route.kind = Kind::restoreBackup;
            route.backupPath = QDir::cleanPath(filePath);
        }
        // Any file path ends here; one that is not a backup goes back as ignored.
        return route;
    }

    if (scheme != QLatin1String("velka"))
        return route;
    const QString host = hostOf(address);
    if (host == QLatin1String("keepwarm")) {
        route.kind = Kind::keepWarm;
    } else if (host == QLatin1String("intro")) {
        route.kind = Kind::intro;
        const std::optional<QString> key = firstQueryValue(address, QStringLiteral("key"));
        // A key with another beginning is dropped, but the route stays an intro one and still
        // opens Keep Warm.
        if (key && key->startsWith(QLatin1String("intro:"))) // untranslated: a key's prefix
            route.introKey = key;
    } else if (host == QLatin1String("capture")) {
        route.kind = Kind::capture;
        route.link = firstQueryValue(address, QStringLiteral("url"));
        route.text = firstQueryValue(address, QStringLiteral("text"));
    }
    return route;
}
