/*
 * Parses HTML with gumbo and lets readers traverse the tree and query its nodes. The constructor
 * converts the text to UTF-8, cuts it where the tags nest too deeply and parses the rest; the
 * nodes belong to the document and are valid only while it lives. walk() and plainText() both go
 * through the tree in document order with a stack of their own, each entry holding a node and the
 * index of its next child. The static helpers work on single nodes and check the node's type
 * before they read its element data.
 */
#include "fetch/htmldocument.h"

#include <QByteArrayList>

#include <gumbo.h>

#include <vector>

namespace {

// A null result marks a node that cannot have children, such as text or a comment; an element
// without children still gives a vector, of length 0. walk() relies on the difference to decide
// whether `leave` applies.
const GumboVector *childrenOf(const GumboNode *node)
{
    switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
        return &node->v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return &node->v.element.children;
    default:
        return nullptr;
    }
}

// Elements whose edges separate words even without white space in the source.
bool breaksWords(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_BR:
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_SECTION:
        return true;
    default:
        return false;
    }
}

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Elements that close by themselves or have no end: they add nothing to the depth.
bool closesItself(const QByteArray &name)
{
    static const QByteArrayList names { "area", "base", "br", "col", "embed", "hr", "img", "input", "link",
        "meta", "param", "source", "track", "wbr", "p", "li", "dt", "dd", "option", "optgroup", "tr", "td",
        "th", "thead", "tbody", "tfoot", "colgroup", "rb", "rt", "rp", "html", "head", "body", "!doctype" };
    return names.contains(name);
}

bool isRawText(const QByteArray &name)
{
    static const QByteArrayList names { "script", "style", "textarea", "title", "xmp", "iframe", "noembed",
        "noframes" };
    return names.contains(name);
}

// How much of the page to parse. The parser's work grows with the square of the nesting depth,
// so a hostile page of a hundred thousand nested elements would keep it busy for minutes; such a
// page is read only up to where its nesting passes any real page's. The count is rough (it
// reads tags, not the tree) and errs towards depth that real pages never reach.
qsizetype sensibleLength(const QByteArray &html)
{
    constexpr int maxDepth = 512;
    int depth = 0;
    const qsizetype size = html.size();
    qsizetype i = 0;
    while (i < size) {
        i = html.indexOf('<', i);
        if (i < 0)
            break;
        const qsizetype start = i;
        // Tags inside a comment do not count. A comment that never ends takes the scan to the end
        // of the page, which is then kept whole.
        if (html.mid(i, 4) == "<!--") {
            const qsizetype end = html.indexOf("-->", i + 4);
            i = end < 0 ? size : end + 3;
            continue;
        }
        const bool closing = i + 1 < size && html.at(i + 1) == '/';
        qsizetype n = i + (closing ? 2 : 1);
        const qsizetype nameStart = n;
        // An exclamation mark counts only as the first byte, so "<!DOCTYPE html>" gives the name
        // "!doctype", which closesItself() lists.
        while (n < size && (isNameByte(html.at(n)) || (n == nameStart && html.at(n) == '!')))
            ++n;
        const QByteArray name = html.mid(nameStart, n - nameStart).toLower();
        const qsizetype end = html.indexOf('>', n);
        i = end < 0 ? size : end + 1;
        if (name.isEmpty() || closesItself(name))
            continue;
        if (closing) {
            // Stray end tags stop at zero; a negative count would let later elements nest deeper
            // than the limit before the cut.
            depth = qMax(0, depth - 1);
            continue;
        }
        if (end > 0 && html.at(end - 1) == '/')
            continue;
        if (isRawText(name)) {
            const qsizetype close = html.indexOf("</" + name, i);
            const qsizetype closeUpper = html.indexOf("</" + name.toUpper(), i);
            const qsizetype found
                = close < 0 ? closeUpper : (closeUpper < 0 ? close : qMin(close, closeUpper));
            i = found < 0 ? size : found;
            continue;
        }
        // The tag that brings the count to 513 is cut off together with all that follows it, since
        // `start` is the offset of its opening bracket.
        if (++depth > maxDepth)
            return start;
    }
    return size;
}

} // namespace

HtmlDocument::HtmlDocument(const QString &html)
    : m_utf8(html.toUtf8())
{
    // The cut has to come before the parse: the tree keeps pointers into this buffer, so m_utf8
    // must not change once gumbo has read it.
    m_utf8.truncate(sensibleLength(m_utf8));
    GumboOptions options = kGumboDefaultOptions;
    // Parse errors are not kept: recording one copies the open elements, which adds up on broken pages.
    options.max_errors = 0;
    m_output = gumbo_parse_with_options(&options, m_utf8.constData(), size_t(m_utf8.size()));
}

HtmlDocument::~HtmlDocument()
{
    // Gumbo takes the deallocator from these options. The constructor changed only max_errors in
    // its copy, so allocation and release still match.
    if (m_output)
        gumbo_destroy_output(&kGumboDefaultOptions, m_output);
}

void HtmlDocument::walk(const std::function<Visit(const GumboNode *)> &enter,
    const std::function<void(const GumboNode *)> &leave) const
{
    if (!m_output)
        return;
    struct Frame
    {
        const GumboNode *node;
        unsigned next;
    };
    std::vector<Frame> stack;
    // Enters a node and, if it can have children, either stacks it for its children to be visited
    // or, when they are skipped, calls `leave` at once. Text and other leaves get `enter` alone.
    const auto push = [&](const GumboNode *node) {
        if (enter(node) == Visit::descend && childrenOf(node))
            stack.push_back({ node, 0 });
        else if (leave && childrenOf(node))
            leave(node);
    };
    push(m_output->document);
    while (!stack.empty()) {
        Frame &top = stack.back();
        const GumboVector *children = childrenOf(top.node);
        if (top.next < children->length) {
            // The index advances before push(), which may grow the vector and leave `top`
            // dangling.
            const auto *child = static_cast<const GumboNode *>(children->data[top.next++]);
            push(child);
        } else {
            // The node is copied out first, because pop_back() destroys the frame that `top`
            // refers to.
            const GumboNode *done = top.node;
            stack.pop_back();
            if (leave)
                leave(done);
        }
    }
}

bool HtmlDocument::isHtmlElement(const GumboNode *node)
{
    // The namespace matters because an SVG title carries the same tag value as the HTML one.
    // Template elements have a node type of their own and do not pass here, although tagOf()
    // accepts them.
    return node && node->type == GUMBO_NODE_ELEMENT && node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

bool HtmlDocument::isElement(const GumboNode *node, int tag)
{
    return isHtmlElement(node) && node->v.element.tag == GumboTag(tag);
}

int HtmlDocument::tagOf(const GumboNode *node)
{
    if (!node || (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE))
        return -1;
    return int(node->v.element.tag);
}

bool HtmlDocument::hasAttribute(const GumboNode *node, const char *name)
{
    // Gumbo's tag values start at 0, so a tag of 0 or more proves that the node's union holds an
    // element, and only then may its attributes be read.
    return tagOf(node) >= 0 && gumbo_get_attribute(&node->v.element.attributes, name);
}

QString HtmlDocument::attribute(const GumboNode *node, const char *name)
{
    if (tagOf(node) < 0)
        return {};
    const GumboAttribute *attribute = gumbo_get_attribute(&node->v.element.attributes, name);
    return attribute ? QString::fromUtf8(attribute->value) : QString();
}

// The root must not be null. It is visited like any other node, so `skip` can leave it out too,
// and a document node gives an empty text because only elements and templates are stacked.
QString HtmlDocument::plainText(const GumboNode *root, const std::function<bool(const GumboNode *)> &skip)
{
    QString text;
    std::vector<std::pair<const GumboNode *, unsigned>> stack;
    const auto visit = [&](const GumboNode *node) {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            text += QString::fromUtf8(node->v.text.text);
            return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboTag tag = node->v.element.tag;
            if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || (skip && skip(node)))
                return;
            // A space goes in at both edges of such an element: "<p>a</p><p>b</p>" collects " a  b
            // ", which simplified() turns into "a b", while "<b>a</b>c" stays "ac".
            if (breaksWords(tag))
                text += QLatin1Char(' ');
            stack.emplace_back(node, 0);
            return;
        }
        default:
            return;
        }
    };
    visit(root);
    while (!stack.empty()) {
        auto &[node, next] = stack.back();
        const GumboVector &children = node->v.element.children;
        if (next < children.length) {
            // As in walk(), the index moves on before the call, since visit() may grow the stack
            // and invalidate both references.
            visit(static_cast<const GumboNode *>(children.data[next++]));
        } else {
            if (breaksWords(node->v.element.tag))
                text += QLatin1Char(' ');
            stack.pop_back();
        }
    }
    return text.simplified();
}
