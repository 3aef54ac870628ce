#pragma once

// The readable text of the articles the user opens from feed items, their lead images and the
// site icons of feed sources, kept for as long as Velka runs so a second visit shows them at
// once and nothing is fetched twice. Lives on the GUI thread; fetching and parsing run elsewhere.
// A failure is remembered for the rest of the run instead of being retried.

#include "capture/articletext.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <optional>

class PageFetch;
struct FeedSource;

class ArticleShelf : public QObject
{
    Q_OBJECT

public:
    struct Article
    {
        enum class State { ready, loading, unavailable };
        State state = State::loading;
        ArticleText text; // when ready
        friend bool operator==(const Article &, const Article &) = default;
    };

    // Articles kept; the oldest started load goes first.
    static constexpr int capacity = 40;

    explicit ArticleShelf(PageFetch &fetch, QObject *parent = nullptr);

    // The application's one shelf (over the shared fetcher), so every page that shows a feed item
    // reads the same articles.
    static ArticleShelf &shared();

    // What is kept for the link exactly as given; none when it was never asked for, is not a web
    // address, or was evicted.
    std::optional<Article> article(const QString &link) const;
    // Starts fetching and reading the article behind the link, unless it has an entry already.
    void load(const QString &link);
    // Starts fetching an image, once per address for the whole run.
    void loadImage(const QUrl &url);
    // Starts fetching the site icon of a feed source, once per source for the whole run.
    void loadIcon(const FeedSource &source);

    const QHash<QUrl, QImage> &images() const { return m_images; }
    const QHash<qint64, QImage> &icons() const { return m_icons; }
    const QStringList &order() const { return m_order; }
    bool wasImageAsked(const QUrl &url) const { return m_askedImages.contains(url); }

Q_SIGNALS:
    void articlesChanged();
    void imagesChanged();
    void iconsChanged();

private:
    void setArticle(const QString &link, const Article &article);
    void read(const QString &link, const QString &html, const QUrl &finalUrl);

    PageFetch &m_fetch;
    QHash<QString, Article> m_articles;
    QHash<QUrl, QImage> m_images;
    QHash<qint64, QImage> m_icons;
    QSet<qint64> m_askedIcons;
    QSet<QUrl> m_askedImages;
    QStringList m_order;
};
