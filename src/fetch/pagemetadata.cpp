/*
 * Builds a page's metadata from its parsed HTML. One walk collects the meta tags and the title
 * element, and a second looks for icons. Titles, descriptions and addresses are then picked from
 * lists of keys in order of preference, cleaned by the text helpers and, for addresses, resolved
 * against the page's own. A page without a usable title gives no result at all, whatever else its
 * head holds.
 */
#include "fetch/pagemetadata.h"

#include "fetch/htmldocument.h"
#include "fetch/linkguard.h"
#include "platform/graphemes.h"

#include <QHash>
#include <QRegularExpression>

#include <gumbo.h>

#include <algorithm>

namespace {

// Lets \s match Unicode white space too, such as the no-break space.
constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

// Keys are tried in the order given, and a value that is blank after trimming counts as missing.
// The keys must be lower case, because parse() stores them that way.
QString firstValue(std::initializer_list<const char *> keys, const QHash<QString, QString> &meta)
{
    for (const char *key : keys) {
        const QString value = meta.value(QString::fromLatin1(key)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// Collects all candidates before choosing, since a better icon may come later in the page. The
// first one that resolves to an acceptable address wins, so an unusable touch icon falls back to
// the next candidate.
std::optional<QUrl> findIcon(const HtmlDocument &document, const QUrl &base)
{
    struct Candidate
    {
        int rank;
        QString href;
    };
    QList<Candidate> candidates;
    document.walk([&](const GumboNode *node) {
        if (HtmlDocument::isElement(node, GUMBO_TAG_LINK) && HtmlDocument::hasAttribute(node, "rel")
            && HtmlDocument::hasAttribute(node, "href")) {
            const QString rel = HtmlDocument::attribute(node, "rel").toLower();
            const QString href = HtmlDocument::attribute(node, "href");
            // A substring test, so "apple-touch-icon-precomposed" counts too. The plain icon below
            // must be a whole word: "shortcut icon" matches, "mask-icon" does not.
            if (rel.contains(QLatin1String("apple-touch-icon")))
                candidates.append({ 0, href });
            else if (rel.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QLatin1String("icon")))
                candidates.append({ 1, href });
        }
        return HtmlDocument::Visit::descend;
    });
    // The sort must be stable to keep page order among icons of equal rank.
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const Candidate &a, const Candidate &b) { return a.rank < b.rank; });
    for (const Candidate &candidate : candidates) {
        if (auto url = PageMetadata::resolveURL(candidate.href.trimmed(), base))
            return url;
    }
    return std::nullopt;
}

} // namespace

std::optional<PageMetadata> PageMetadata::parse(const QString &html, const QUrl &base)
{
    const HtmlDocument document(html);
    // The document lives until the other overload returns; the result holds no pointers into it.
    return parse(document, base);
}

std::optional<PageMetadata> PageMetadata::parse(const HtmlDocument &document, const QUrl &base)
{
    QHash<QString, QString> meta;
    const GumboNode *titleElement = nullptr;
    document.walk([&](const GumboNode *node) {
        if (HtmlDocument::isElement(node, GUMBO_TAG_META)) {
            // "property" takes precedence over "name" when a tag has both.
            QString key = HtmlDocument::attribute(node, "property");
            if (!HtmlDocument::hasAttribute(node, "property"))
                key = HtmlDocument::attribute(node, "name");
            if ((HtmlDocument::hasAttribute(node, "property") || HtmlDocument::hasAttribute(node, "name"))
                && HtmlDocument::hasAttribute(node, "content")) {
                key = key.toLower();
                // The first tag for a key wins; later duplicates are ignored.
                if (!meta.contains(key))
                    meta.insert(key, HtmlDocument::attribute(node, "content"));
            }
        } else if (!titleElement && HtmlDocument::isElement(node, GUMBO_TAG_TITLE)) {
            titleElement = node;
        }
        return HtmlDocument::Visit::descend;
    });

    QString title = firstValue({ "og:title", "twitter:title" }, meta);
    // The title element is only a fallback for when neither social title has text.
    if (title.isEmpty() && titleElement)
        title = oneLine(HtmlDocument::plainText(titleElement));
    if (title.isEmpty())
        return std::nullopt;

    static const QRegularExpression formerly(QStringLiteral("\\s*\\(formerly [^)]*\\)"), unicode);
    PageMetadata result;
    // "X (formerly Twitter)" becomes "X", so that dropSiteName() can match the short name in a
    // title.
    result.siteName = oneLine(firstValue({ "og:site_name" }, meta).remove(formerly));
    title = oneLine(title);
    // A title made only of control characters passes the first check and becomes empty in
    // oneLine(), hence this second one.
    if (title.isEmpty())
        return std::nullopt;
    result.imageURL = resolveURL(
        firstValue({ "og:image:secure_url", "og:image", "twitter:image", "twitter:image:src" }, meta), base);
    result.iconURL = findIcon(document, base);

    static const QRegularExpression post(
        QStringLiteral("^(.+?) \\((@[^)\\s]+)\\)(?: on (?:X|Twitter|Threads))?$"), unicode);
    // "Ada (@ada) on X" gives author "Ada" and handle "@ada"; the "on X" part may be absent. The
    // match needs the folded title, as the pattern expects single spaces.
    const QRegularExpressionMatch match = post.match(title);
    QString author = match.hasMatch() ? match.captured(1) : QString();
    QString handle = match.hasMatch() ? match.captured(2) : QString();

    const QString description = firstValue({ "og:description", "twitter:description", "description" }, meta);
    // A post keeps its paragraph breaks; any other description becomes one line.
    result.summary
        = graphemePrefix(author.isEmpty() ? oneLine(description) : tidyParagraphs(description), 600);
    // Without a summary the page isn't treated as a post: author and handle stay empty and the
    // title is handled like any other.
    if (!author.isEmpty() && !result.summary.isEmpty()) {
        result.author = author;
        result.handle = handle;
        result.title = title;
    } else {
        result.title = dropSiteName(title, result.siteName);
    }
    return result;
}

// "/a.png" on a page under "/blog/" resolves to "/a.png" on the same host. The guard's test comes
// after resolving because a relative link has no host of its own to test.
std::optional<QUrl> PageMetadata::resolveURL(const QString &link, const QUrl &base)
{
    if (link.isEmpty())
        return std::nullopt;
    const QUrl reference(link, QUrl::TolerantMode);
    if (!reference.isValid())
        return std::nullopt;
    const QUrl absolute = base.resolved(reference);
    if (!absolute.isValid() || absolute.isRelative() || !isFetchableURL(absolute))
        return std::nullopt;
    return absolute;
}

QString PageMetadata::stripControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Goes by code points, not UTF-16 units, so characters outside the basic plane are classified
    // and copied whole.
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\t' || c == U'\n') {
            out += QChar(c);
            continue;
        }
        // These embedding, override and isolate marks are format characters, so the control test
        // below would let them through. Left in, they could reorder the text displayed around
        // them.
        if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            continue;
        if (QChar::category(c) == QChar::Other_Control)
            continue;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString PageMetadata::oneLine(const QString &text)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"), unicode);
    // Tabs and line feeds survive stripControls() and are turned into spaces here, so words on
    // separate lines stay apart.
    QString line = stripControls(text);
    line.replace(spaces, QStringLiteral(" "));
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line.at(start) == QLatin1Char(' ') || line.at(start) == QLatin1Char('\t')))
        ++start;
    while (end > start && (line.at(end - 1) == QLatin1Char(' ') || line.at(end - 1) == QLatin1Char('\t')))
        --end;
    return line.mid(start, end - start);
}

QString PageMetadata::tidyParagraphs(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    static const QRegularExpression lineEnds(QStringLiteral(" ?\\n ?"));
    static const QRegularExpression breaks(QStringLiteral("\\n{3,}"));
    // The order of these steps matters. Folding blanks first leaves at most one space beside a
    // line feed; removing that space makes blank lines adjacent line feeds, which the last step
    // can count. "a \n \n\n b" becomes "a\n\n\nb", then "a\n\nb".
    QString tidy = stripControls(text);
    tidy.replace(blanks, QStringLiteral(" "));
    tidy.replace(lineEnds, QStringLiteral("\n"));
    tidy.replace(breaks, QStringLiteral("\n\n"));
    return tidy.trimmed();
}

// With the site name "Example", "Story | Example" and "Example - Story" both become "Story". The
// separator needs white space on both sides, so "Pre-Example" stays whole. If nothing would be
// left, the full title is returned.
QString PageMetadata::dropSiteName(const QString &title, const QString &siteName)
{
    if (siteName.isEmpty())
        return title;
    // The name comes from the page, so it is escaped to keep characters such as "." or "(" from
    // acting as pattern syntax.
    const QString name = QRegularExpression::escape(siteName);
    const auto options = QRegularExpression::CaseInsensitiveOption | unicode;
    const QString separator = QStringLiteral("\\s+[|\u00B7\u2013\u2014-]\\s+");
    QString rest = title;
    rest.remove(QRegularExpression(separator + name + QStringLiteral("$"), options));
    rest.remove(QRegularExpression(QStringLiteral("^") + name + separator, options));
    return rest.isEmpty() ? title : rest;
}
