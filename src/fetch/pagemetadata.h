#pragma once

// What a page's head says about it: title, summary, site name, share image, icon and, for posts
// on social networks, the author and their handle. Read from the HTML with gumbo, so markup in
// comments or scripts never counts. Image and icon addresses are absolute and pass the link
// guard's text test.

#include <QString>
#include <QUrl>

#include <optional>

class HtmlDocument;

struct PageMetadata
{
    QString title; // never empty in a parse result
    QString summary; // at most 600 characters
    QString siteName;
    std::optional<QUrl> imageURL;
    std::optional<QUrl> iconURL;
    QString author; // only together with a handle and a summary
    QString handle; // begins with "@" when not empty

    // None when the page has no usable title. `base` is the address the page finally came from.
    static std::optional<PageMetadata> parse(const QString &html, const QUrl &base);
    static std::optional<PageMetadata> parse(const HtmlDocument &document, const QUrl &base);

    // An absolute address that passes the link guard's text test, or none.
    static std::optional<QUrl> resolveURL(const QString &link, const QUrl &base);
    // Without controls other than tab and line feed, and without the bidirectional controls.
    static QString stripControls(const QString &text);
    // Controls stripped, white space folded to single spaces, trimmed.
    static QString oneLine(const QString &text);
    // White space tidied with paragraph breaks kept.
    static QString tidyParagraphs(const QString &text);
    // The title without the site name at its end or start (with a separator).
    static QString dropSiteName(const QString &title, const QString &siteName);

    friend bool operator==(const PageMetadata &, const PageMetadata &) = default;
};
