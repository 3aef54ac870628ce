/*
 * Turns a page's HTML into plain-text blocks and judges whether they are worth reading. The
 * document is walked several times: first to find the stretch that holds the article, then to
 * collect blocks from that stretch, or from the whole page when none was found. Each walk prunes
 * the same elements through isRemoved(), so scripts and page chrome neither count as paragraphs
 * nor yield text. The word count is taken last, from the blocks that remain, and isReadable() and
 * readingTime() rest on it.
 */
#include "capture/articletext.h"

#include "fetch/htmldocument.h"
#include "fetch/pagemetadata.h"
#include "platform/graphemes.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gumbo.h>

#include <cmath>

namespace {

// The texts a person reads, translated under this name.
struct ArticleTextTexts
{
    Q_DECLARE_TR_FUNCTIONS(ArticleTextTexts)
};

// Elements that never hold the article: scripts, styles, navigation, page chrome, forms.
bool isRemoved(const GumboNode *node)
{
    switch (HtmlDocument::tagOf(node)) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_IFRAME:
        return true;
    default:
        // A template is caught by its node type too, whatever tagOf() gives for it.
        return node->type == GUMBO_NODE_TEMPLATE;
    }
}

// Any other element gives none, which makes parse() descend into it: a div or an h5 is no block
// itself, but a paragraph inside it still is.
std::optional<ArticleText::Kind> blockKind(const GumboNode *node)
{
    if (!HtmlDocument::isHtmlElement(node))
        return std::nullopt;
    switch (HtmlDocument::tagOf(node)) {
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
        return ArticleText::Kind::heading;
    case GUMBO_TAG_P:
        return ArticleText::Kind::paragraph;
    case GUMBO_TAG_LI:
        return ArticleText::Kind::item;
    case GUMBO_TAG_PRE:
        return ArticleText::Kind::code;
    default:
        return std::nullopt;
    }
}

// The part of the page that holds the article: from the first element of the tag to the end of
// the last one, when that stretch has more than two paragraphs.
struct Stretch
{
    const GumboNode *first = nullptr;
    const GumboNode *last = nullptr;
};

// Tries article elements first and main elements only when those give too little. Each try takes
// two walks, since the last element must be known before the paragraphs up to its end can be
// counted.
Stretch articleStretch(const HtmlDocument &document)
{
    for (const GumboTag tag : { GUMBO_TAG_ARTICLE, GUMBO_TAG_MAIN }) {
        Stretch stretch;
        document.walk([&](const GumboNode *node) {
            if (isRemoved(node))
                return HtmlDocument::Visit::skip;
            if (HtmlDocument::isElement(node, tag)) {
                if (!stretch.first)
                    stretch.first = node;
                // Overwritten at each match, so it ends on the last one; with a single match,
                // first and last are the same node.
                stretch.last = node;
            }
            return HtmlDocument::Visit::descend;
        });
        if (!stretch.first)
            continue;
        int paragraphs = 0;
        bool inside = false;
        bool done = false;
        document.walk(
            [&](const GumboNode *node) {
                if (done || isRemoved(node))
                    return HtmlDocument::Visit::skip;
                if (node == stretch.first)
                    inside = true;
                // Counts paragraphs of any length, so a stretch may pass here and still give fewer
                // blocks once parse() applies its minimum lengths.
                if (inside && HtmlDocument::isElement(node, GUMBO_TAG_P))
                    ++paragraphs;
                return HtmlDocument::Visit::descend;
            },
            [&](const GumboNode *node) {
                if (node == stretch.last)
                    done = true;
            });
        // Three paragraphs are enough; with two, the next tag gets its turn.
        if (paragraphs > 2)
            return stretch;
    }
    // An empty stretch tells parse() to read the whole page.
    return {};
}

bool isBoilerplate(const QString &body)
{
    // untranslated: the words of a page's own boilerplate, looked for in its English text
    static const QRegularExpression boilerplate(
        QStringLiteral(
            "^(subscribe|sign up|sign in|log in|share this|follow us|advertisement|related|read more|"
            "cookie|we use cookies|all rights reserved|copyright|©|thanks for reading|leave a comment|"
            "posted in|tags?:)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // The pattern is anchored at the start, so these words further into the text do not count.
    // "Tags:" matches, while "Tags are" does not, because the colon is required.
    return boilerplate.match(body).hasMatch();
}

// The caller passes the grapheme count it already has as `length`. A longer text keeps 1999
// graphemes, loses the spaces and tabs at both ends, and gains an ellipsis, so the result stays
// within 2000.
QString cutBlock(const QString &body, qsizetype length)
{
    if (length <= ArticleText::maxBlockLength)
        return body;
    QString cut = graphemePrefix(body, ArticleText::maxBlockLength - 1);
    qsizetype start = 0;
    qsizetype end = cut.size();
    while (start < end && (cut.at(start) == QLatin1Char(' ') || cut.at(start) == QLatin1Char('\t')))
        ++start;
    while (end > start && (cut.at(end - 1) == QLatin1Char(' ') || cut.at(end - 1) == QLatin1Char('\t')))
        --end;
    return cut.mid(start, end - start) + QChar(0x2026);
}

} // namespace

ArticleText ArticleText::parse(const QString &html, const QUrl &url)
{
    const HtmlDocument document(html);
    const std::optional<PageMetadata> metadata = PageMetadata::parse(document, url);
    const Stretch stretch = articleStretch(document);

    ArticleText article;
    qsizetype total = 0;
    // Without a stretch, reading starts at once, and the null `last` keeps the leave callback from
    // ending it.
    bool inside = !stretch.first;
    bool done = false;
    document.walk(
        [&](const GumboNode *node) {
            if (done || isRemoved(node))
                return HtmlDocument::Visit::skip;
            if (node == stretch.first)
                inside = true;
            const std::optional<Kind> kind = blockKind(node);
            if (!inside || !kind)
                return HtmlDocument::Visit::descend;
            // Checked before a block is added, so the last one may overshoot: at 19990 characters
            // a block of 500 is still taken, and the total ends at 20490.
            if (article.blocks.size() >= maxBlocks || total >= characterBudget) {
                done = true;
                return HtmlDocument::Visit::skip;
            }
            const QString body = HtmlDocument::plainText(node, isRemoved);
            // Once an element is a block, its children are not visited, whether it is kept or
            // refused. A paragraph inside a list item is thus part of the item's text and not a
            // second block.
            if (body.isEmpty() || isBoilerplate(body))
                return HtmlDocument::Visit::skip;
            // Limits are in graphemes, so an emoji built from several code points counts once.
            const qsizetype length = graphemeCount(body);
            switch (*kind) {
            case Kind::heading:
                if (length < 3 || length > 140)
                    return HtmlDocument::Visit::skip;
                // Applies only until the first block is taken; a later heading that repeats the
                // title stays.
                if (article.blocks.isEmpty() && metadata
                    && (body.toLower() == metadata->title.toLower()
                        || body.toLower() == metadata->siteName.toLower()))
                    return HtmlDocument::Visit::skip;
                break;
            case Kind::item:
                if (length < 20)
                    return HtmlDocument::Visit::skip;
                break;
            case Kind::code:
                if (length < 3)
                    return HtmlDocument::Visit::skip;
                break;
            case Kind::paragraph:
                if (length < 40)
                    return HtmlDocument::Visit::skip;
                break;
            }
            // The size before the append is the new block's index. Blocks are later removed only
            // from the end, so the ids stay equal to the indexes.
            article.blocks.append({ *kind, cutBlock(body, length), int(article.blocks.size()) });
            // The uncut length counts: a block of 5000 characters is stored with at most 2000 but
            // uses up 5000 of the budget.
            total += length;
            return HtmlDocument::Visit::skip;
        },
        [&](const GumboNode *node) {
            if (node == stretch.last && stretch.last)
                done = true;
        });

    // A heading at the end has nothing below it. Several can stand in a row, hence the loop.
    while (!article.blocks.isEmpty() && article.blocks.constLast().kind == Kind::heading)
        article.blocks.removeLast();
    for (const Block &block : std::as_const(article.blocks)) {
        if (block.kind != Kind::heading)
            article.words += int(block.text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    }
    if (metadata) {
        article.imageURL = metadata->imageURL;
        article.iconURL = metadata->iconURL;
    }
    return article;
}

bool ArticleText::isReadable() const
{
    const auto paragraphs = std::count_if(
        blocks.cbegin(), blocks.cend(), [](const Block &block) { return block.kind == Kind::paragraph; });
    // Words in list items and code count toward the 120, but only paragraph blocks count toward
    // the three needed.
    return words >= 120 && paragraphs > 2;
}

QString ArticleText::readingTime() const
{
    // Rounds to the nearest minute, halves upward: 345 words are 1.5 and give 2. Up to 114 words
    // round to 0, which the maximum lifts to 1.
    const int minutes = qMax(1, int(std::lround(double(words) / 230.0)));
    return ArticleTextTexts::tr("%n min read", nullptr, minutes);
}
