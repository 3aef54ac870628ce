/*
 * Caches articles, lead images and feed icons, and announces changes with signals. load records a
 * loading entry, fetches the page and hands it to read, which parses it off the calling thread,
 * stores the text and passes its image address to loadImage; loadIcon goes from a site's head to
 * its icon. Image addresses and source ids are recorded before their fetch and never taken out, so
 * a repeated call starts nothing, even after a failure.
 */
#include "capture/articleshelf.h"

#include "capture/capturelog.h"
#include "fetch/pagefetch.h"
#include "platform/sharedinstance.h"
#include "platform/whenfinished.h"
#include "store/feedsource.h"
#include "store/linkforms.h"

#include <QtConcurrent>

namespace {

// Folds three failures into nullopt: a cancelled future, one without a result, and a
// std::exception from result(). Where the future itself carries an optional, callers check twice:
// the outer for a failed fetch, the inner for one that found nothing.
template <typename T> std::optional<T> resultOf(const QFuture<T> &future, const char *what)
{
    try {
        if (future.isCanceled() || future.resultCount() == 0)
            return std::nullopt;
        return future.result();
    } catch (const std::exception &error) {
        qCDebug(lcCapture) << what << "failed:" << error.what();
        return std::nullopt;
    }
}

} // namespace

ArticleShelf::ArticleShelf(PageFetch &fetch, QObject *parent)
    : QObject(parent)
    , m_fetch(fetch)
{ }

ArticleShelf &ArticleShelf::shared()
{
    if (ArticleShelf *installed = SharedInstance<ArticleShelf>::installed())
        return *installed;
    static ArticleShelf shelf(PageFetch::shared()); // outside the application
    return shelf;
}

std::optional<ArticleShelf::Article> ArticleShelf::article(const QString &link) const
{
    const auto found = m_articles.constFind(link);
    if (found == m_articles.constEnd())
        return std::nullopt;
    return *found;
}

void ArticleShelf::setArticle(const QString &link, const Article &article)
{
    const auto found = m_articles.constFind(link);
    // Storing an equal value emits nothing, so listeners redraw only on a real change.
    if (found != m_articles.constEnd() && *found == article)
        return;
    m_articles.insert(link, article);
    Q_EMIT articlesChanged();
}

void ArticleShelf::load(const QString &link)
{
    // An entry in whatever state blocks a new load, unavailable included.
    if (m_articles.contains(link))
        return;
    const std::optional<QUrl> url = LinkForms::webAddress(link.trimmed());
    if (!url)
        return;
    // With 40 links in the order, the 41st load drops the oldest before it is added, so the order
    // never grows past 40.
    if (m_order.size() >= capacity)
        m_articles.remove(m_order.takeFirst());
    m_order.append(link);
    setArticle(link, Article { Article::State::loading, {} });

    whenFinished(m_fetch.page(*url), this, [this, link](const QFuture<FetchedPage> &future) {
        const std::optional<FetchedPage> page = resultOf(future, "article");
        if (!page) {
            setArticle(link, Article { Article::State::unavailable, {} });
            return;
        }
        read(link, page->text, page->finalUrl);
    });
}

void ArticleShelf::read(const QString &link, const QString &html, const QUrl &finalUrl)
{
    whenFinished(QtConcurrent::run(&ArticleText::parse, html, finalUrl), this,
        [this, link](const QFuture<ArticleText> &future) {
            const ArticleText text = future.result();
            // Written even when the link was evicted meanwhile; it then has no place in the order.
            setArticle(link, Article { Article::State::ready, text });
            // The text is stored first, so it can be shown without waiting for the image.
            if (text.imageURL)
                loadImage(*text.imageURL);
        });
}

void ArticleShelf::loadImage(const QUrl &url)
{
    if (m_images.contains(url) || m_askedImages.contains(url))
        return;
    m_askedImages.insert(url);
    whenFinished(m_fetch.image(url), this, [this, url](const QFuture<std::optional<QImage>> &future) {
        const std::optional<std::optional<QImage>> image = resultOf(future, "image");
        if (!image || !*image)
            return;
        m_images.insert(url, **image);
        Q_EMIT imagesChanged();
    });
}

void ArticleShelf::loadIcon(const FeedSource &source)
{
    if (!source.id || m_askedIcons.contains(*source.id))
        return;
    const qint64 id = *source.id;
    // Marked before the addresses are looked at, so a source with no usable host is not tried
    // again either.
    m_askedIcons.insert(id);

    QUrl page(source.siteURL);
    if (page.host(QUrl::FullyEncoded).isEmpty()) {
        const QUrl feed(source.feedURL);
        if (feed.host(QUrl::FullyEncoded).isEmpty())
            return;
        // A feed at path /news/rss.xml gives just the root of its host over https; the feed's own
        // scheme, port and path are dropped.
        page = QUrl(QStringLiteral("https://") + feed.host(QUrl::FullyEncoded) + QLatin1Char('/'));
    }
    // id is captured in place of source, a reference that may be gone when the fetch ends.
    whenFinished(m_fetch.head(page), this, [this, id](const QFuture<std::optional<PageMetadata>> &future) {
        const std::optional<std::optional<PageMetadata>> metadata
            = resultOf(future, "site head"); // untranslated: a log line's words
        if (!metadata || !*metadata || !(*metadata)->iconURL)
            return;
        whenFinished(m_fetch.image(*(*metadata)->iconURL), this,
            [this, id](const QFuture<std::optional<QImage>> &imageFuture) {
                const std::optional<std::optional<QImage>> icon = resultOf(imageFuture, "icon");
                if (!icon || !*icon)
                    return;
                m_icons.insert(id, **icon);
                Q_EMIT iconsChanged();
            });
    });
}

#include "moc_articleshelf.cpp"
