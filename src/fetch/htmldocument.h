#pragma once

// A parsed HTML page (gumbo), for the readers of page heads and article text. The tree is read
// without recursion, so a page of deeply nested elements cannot exhaust the stack.

#include <QByteArray>
#include <QString>

#include <functional>

struct GumboInternalNode;
struct GumboInternalOutput;
using GumboNode = GumboInternalNode;

class HtmlDocument
{
public:
    explicit HtmlDocument(const QString &html);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument &) = delete;
    HtmlDocument &operator=(const HtmlDocument &) = delete;

    enum class Visit { descend, skip };
    // Every node in document order; `leave` runs after an element's children (also when they
    // were skipped).
    void walk(const std::function<Visit(const GumboNode *)> &enter,
        const std::function<void(const GumboNode *)> &leave = {}) const;

    static bool isElement(const GumboNode *node, int tag);
    static bool isHtmlElement(const GumboNode *node);
    static int tagOf(const GumboNode *node); // -1 for anything but an element
    static bool hasAttribute(const GumboNode *node, const char *name);
    // The attribute's value with its references decoded; empty when absent.
    static QString attribute(const GumboNode *node, const char *name);
    // The text inside the node, references decoded, white space folded to single spaces and
    // trimmed. Elements for which `skip` is true are left out with their contents.
    static QString plainText(const GumboNode *node, const std::function<bool(const GumboNode *)> &skip = {});

private:
    QByteArray m_utf8;
    GumboInternalOutput *m_output = nullptr;
};
