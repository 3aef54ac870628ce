#pragma once

// The one way Velka reads the web: pages, page heads, images and feeds. Every request passes the
// fetch guard before it is sent and again before each redirect is followed; the connection goes
// to the very address that was checked, so a second DNS answer cannot swap it. One deadline
// bounds a whole fetch, redirects included, and every fetch stops reading at its size limit
// (counted after decompression). The work runs on the fetcher's own thread pool; results come
// back as futures.

#include "fetch/fetchguard.h"
#include "fetch/pagemetadata.h"

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QImage>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <optional>

// Why a fetch failed. Carries no sentence: each caller words a failure itself.
class PageFetchFailure : public QException
{
public:
    enum class Kind {
        refused, // the address or its host did not pass the guard
        notAPage, // not a success, not an accepted type, too large, or a refused redirect
        transfer, // no connection, the deadline, a broken answer
        cancelled,
    };

    // What lies behind a refusal, a failed transfer or an answer that is not a page, where it is
    // known.
    enum class Cause {
        unknown,
        hostNotFound, // the host gave no address (no such name, or no network to ask)
        timedOut, // the deadline passed
        tooLarge, // the body, not an HTML page, was over the size limit
    };

    explicit PageFetchFailure(Kind kind, QString detail = {}, Cause cause = Cause::unknown);
    Kind kind() const { return m_kind; }
    Cause cause() const { return m_cause; }
    // For the log, never for the user.
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override;

    void raise() const override { throw *this; }
    PageFetchFailure *clone() const override { return new PageFetchFailure(*this); }

private:
    Kind m_kind;
    Cause m_cause;
    QString m_detail;
    QByteArray m_what;
};

struct FetchedPage
{
    QString text;
    QUrl finalUrl;
};

struct FetchedFeed
{
    QUrl finalUrl;
    QByteArray bytes;
    bool isPage = false; // the answer was an HTML page, not a feed
};

class PageFetch
{
public:
    explicit PageFetch(FetchGuard guard);
    ~PageFetch();
    PageFetch(const PageFetch &) = delete;
    PageFetch &operator=(const PageFetch &) = delete;

    // The process's fetcher, with the production guard.
    static PageFetch &shared();

    // Limits, in bytes.
    static constexpr qint64 pageLimit = 1500000;
    static constexpr qint64 headLimit = 524288;
    static constexpr qint64 imageLimit = 5242880;
    static constexpr qint64 feedLimit = 2097152;
    // Redirects followed before the fetch counts as not a page.
    static constexpr int redirectLimit = 10;

    const FetchGuard &guard() const { return m_guard; }

    // The address passes the text test and its host resolves to allowed addresses only.
    QFuture<bool> isAllowed(const QUrl &url);
    // The decoded page and the address it finally came from. Throws PageFetchFailure.
    QFuture<FetchedPage> page(const QUrl &url);
    // The page's head read into metadata; none when it gives the page no title. Throws
    // PageFetchFailure. Reading stops right after "</head>".
    QFuture<std::optional<PageMetadata>> head(const QUrl &url);
    // A decoded picture, or none on any failure.
    QFuture<std::optional<QImage>> image(const QUrl &url);
    // A feed's bytes, or a page that may point to one. Throws PageFetchFailure.
    QFuture<FetchedFeed> feed(const QUrl &url);

    // The same picture, blocking the calling thread (for work that already runs off the GUI thread).
    std::optional<QImage> imageNow(const QUrl &url) const;

    enum class Kind { page, head, image, feed };
    struct Body
    {
        QUrl finalUrl;
        QByteArray bytes;
        QByteArray mediaType;
        QByteArray charset;
    };
    // One guarded fetch with redirects; `cancelled` is polled while the transfer runs.
    Body fetch(const QUrl &url, Kind kind, const std::function<bool()> &cancelled = {}) const;

private:
    FetchGuard m_guard;
    QThreadPool m_pool;
};
