#pragma once

// The readable text of a web page: its headings, paragraphs, list items and code as plain-text
// blocks in document order, with a word count and the page's lead image and icon. A pure
// function of the HTML and the page's address; it may run on any thread, and should, since a
// large page takes a while.

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct ArticleText
{
    enum class Kind { heading, paragraph, item, code };

    struct Block
    {
        Kind kind = Kind::paragraph;
        QString text;
        int id = 0; // also the block's index in `blocks`
        friend bool operator==(const Block &, const Block &) = default;
    };

    QList<Block> blocks; // at most 80
    int words = 0; // in the blocks that are not headings
    std::optional<QUrl> imageURL;
    std::optional<QUrl> iconURL;

    static constexpr int maxBlocks = 80;
    static constexpr int characterBudget = 20000;
    static constexpr int maxBlockLength = 2000;

    // `url` is the address the page finally came from, the base of relative addresses.
    static ArticleText parse(const QString &html, const QUrl &url);

    // Worth showing: 120 words or more in more than two paragraphs.
    bool isReadable() const;
    // "n min read" at 230 words a minute, at least 1.
    QString readingTime() const;

    friend bool operator==(const ArticleText &, const ArticleText &) = default;
};
