#pragma once

// What the link card of a find shows, without widgets: for the first link of the find it checks
// the address, reads the page's head through the guarded page fetcher, tells the share session
// what the link is called, and then fetches the page's share image or its icon. A page whose head
// gives nothing is read once more in full through the same fetcher; nothing of the card ever goes
// to the network any other way. A new link cancels the run before it; a cancelled run writes
// neither the card nor the session from then on. Main thread only.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class PageFetch;
class ShareSession;
struct PageMetadata;

class LinkPreviewLoader : public QObject
{
    Q_OBJECT

public:
    enum class Phase { loading, loaded, unavailable };

    struct Preview
    {
        QString title;
        QString summary;
        QString source;
        // Both empty unless the page is a post.
        QString author;
        QString handle;
        QImage image;
        bool imageIsShare = false;

        bool isPost() const { return !author.isEmpty(); }
        // A share image at least 1.3 times as wide as it is tall is drawn as a wide picture.
        bool hasWideImage() const;
    };

    explicit LinkPreviewLoader(ShareSession *session, QObject *parent = nullptr);
    // The fetcher to read through; the shared one by default.
    void setFetch(PageFetch *fetch) { m_fetch = fetch; }

    // Shows the link (the text as the find holds it): starts a new run unless it is the same link.
    void setUrl(const QString &url);
    // Cancels the run (the card went away).
    void cancel();

    QString url() const { return m_url; }
    Phase phase() const { return m_phase; }
    const Preview &preview() const { return m_preview; }
    // The sentence of an unavailable card.
    QString sentence() const { return m_sentence; }
    // The link's host without any "www.", or the whole text when it has no host.
    QString hostLabel() const { return hostLabel(m_url); }
    bool isLinkedIn() const { return isLinkedIn(m_url); }

    static QString hostLabel(const QString &url);
    static bool isLinkedIn(const QString &url);
    // The site name and the host label ("The Verge · theverge.com"), or the host label alone.
    static QString source(const QString &siteName, const QString &hostLabel);
    static QString siteLabel(const QString &siteName, const QString &hostLabel);

    static QString loadingText();
    static QString incompleteText();
    static QString refusedText();
    // The site's name gave no answer: no network, or no such site. Not a kind of link without
    // previews.
    static QString unreachableText();
    static QString linkedInText();
    static QString noPreviewText();

Q_SIGNALS:
    void changed();

private:
    PageFetch &fetch() const;
    bool current(quint64 run) const { return run == m_run; }
    void start();
    void allowed(quint64 run, bool allowed);
    void headRead(quint64 run, const std::optional<PageMetadata> &metadata);
    void fallback(quint64 run);
    void fetchImage(quint64 run, const std::optional<PageMetadata> &metadata, bool share);
    void setUnavailable(const QString &sentence);
    void setLoaded(const Preview &preview);

    QPointer<ShareSession> m_session;
    PageFetch *m_fetch = nullptr;
    QString m_url;
    quint64 m_run = 0;
    Phase m_phase = Phase::loading;
    Preview m_preview;
    QString m_sentence;
};
