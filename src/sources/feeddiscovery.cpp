/*
 * Collects address strings from markup and turns them into https URLs, dropping what doesn't parse
 * strictly or has no host. The OPML path gathers raw attribute values first and then passes them
 * through opmlAddress(), with one set of seen addresses shared across the list. The HTML path
 * picks link tags out with regular expressions, so the page need not be well-formed.
 */
#include "sources/feeddiscovery.h"

#include "sources/feedtext.h"

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

const auto caseless
    = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// The value of the attribute the pattern found: double-quoted, single-quoted or bare.
std::optional<QString> attributeValue(const QRegularExpression &pattern, const QString &tag)
{
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    // Group 1 is the value with its quotes, groups 2 to 4 the text inside each form. A group that
    // took no part starts at -1, so an empty quoted value is still returned as an empty string.
    for (int group = 2; group <= 4; ++group) {
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    }
    return QString();
}

} // namespace

namespace Feeds {

std::optional<QUrl> opmlAddress(const QString &raw, QSet<QString> &seen)
{
    const QUrl read(trimSpaces(raw), QUrl::StrictMode);
    if (!read.isValid())
        return std::nullopt;
    const QString scheme = read.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    QUrl url = read;
    // The scheme changes before the look into the set, so an http and an https outline that
    // otherwise match count once.
    url.setScheme(QStringLiteral("https"));
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString text = url.toString(QUrl::FullyEncoded);
    if (seen.contains(text))
        return std::nullopt;
    seen.insert(text);
    return url;
}

QList<QUrl> opmlFeeds(const QByteArray &data)
{
    QStringList raw;
    QXmlStreamReader xml(data);
    // Names are compared as written, and a prefix the document never declares doesn't stop the
    // reading.
    xml.setNamespaceProcessing(false);
    // The limit counts raw values, before bad and repeated ones are dropped. Malformed XML ends
    // the loop too, and what was read up to there is kept.
    while (!xml.atEnd() && raw.size() < opmlOutlineLimit) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // A list that declares entities of its own is read no further, so none is expanded.
        if (token == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty())
            break;
        if (token != QXmlStreamReader::StartElement
            || xml.qualifiedName().compare(QLatin1String("outline"), Qt::CaseInsensitive) != 0)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // Attribute names are case-sensitive here, so two spellings are tried; xmlUrl wins when an
        // outline has both.
        if (attributes.hasAttribute(QStringLiteral("xmlUrl")))
            raw.append(attributes.value(QStringLiteral("xmlUrl")).toString());
        else if (attributes.hasAttribute(QStringLiteral("xmlurl")))
            raw.append(attributes.value(QStringLiteral("xmlurl")).toString());
    }
    QList<QUrl> feeds;
    QSet<QString> seen;
    for (const QString &value : std::as_const(raw)) {
        if (std::optional<QUrl> address = opmlAddress(value, seen))
            feeds.append(*address);
    }
    return feeds;
}

QList<QUrl> feedLinks(const QString &html, const QUrl &base)
{
    static const QRegularExpression linkTag(QStringLiteral("<link\\b[^>]*>"), caseless);
    static const QRegularExpression rel(
        QStringLiteral("\\brel\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"), caseless);
    static const QRegularExpression type(
        QStringLiteral("\\btype\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"), caseless);
    static const QRegularExpression href(
        QStringLiteral("\\bhref\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"), caseless);

    QList<QUrl> links;
    QRegularExpressionMatchIterator tags = linkTag.globalMatch(html);
    while (tags.hasNext()) {
        const QString tag = tags.next().captured(0);
        const std::optional<QString> relValue = attributeValue(rel, tag);
        const std::optional<QString> typeValue = attributeValue(type, tag);
        std::optional<QString> hrefValue = attributeValue(href, tag);
        if (!relValue || !typeValue || !hrefValue)
            continue;
        // The rel value is a list of words: "alternate stylesheet" passes here and is left to the
        // type test below.
        if (!relValue->toLower().split(u' ', Qt::SkipEmptyParts).contains(QLatin1String("alternate")))
            continue;
        const QString lowerType = typeValue->toLower();
        if (!lowerType.contains(QLatin1String("rss")) && !lowerType.contains(QLatin1String("atom")))
            continue;
        const QUrl relative(decodeEntities(*hrefValue), QUrl::StrictMode);
        if (!relative.isValid())
            continue;
        // A relative link takes its scheme from the base, so on an http page it fails the https
        // test that follows, while an absolute https link passes.
        const QUrl url = base.resolved(relative);
        if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty())
            continue;
        if (!links.contains(url))
            links.append(url);
    }
    return links;
}

QList<QUrl> fallbackFeedAddresses(const QUrl &page)
{
    // The encoded form gives an international host name in ASCII. The page's path plays no part: a
    // page at /blog/post still yields /feed at the root.
    const QString host = page.host(QUrl::FullyEncoded);
    if (page.scheme().toLower() != QLatin1String("https") || host.isEmpty())
        return {};
    QList<QUrl> addresses;
    for (const char *path : { "/feed", "/rss", "/feed.xml", "/rss.xml", "/atom.xml", "/index.xml" }) {
        const QUrl url(QStringLiteral("https://") + host + QLatin1String(path), QUrl::StrictMode);
        if (url.isValid())
            addresses.append(url);
    }
    return addresses;
}

} // namespace Feeds
