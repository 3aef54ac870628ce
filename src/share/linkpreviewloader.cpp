/*
 * Loads the preview of one link in asynchronous steps and reports each change of the card through
 * changed(). setUrl() starts a run: tests of the address, then the fetcher's permission, then the
 * page's head or the whole page, and last a picture. Each run has a number that its callbacks
 * carry along; they compare it with m_run before they touch the card or the session, which is how
 * a newer link or cancel() silences older work. The text is shown before the picture is asked for,
 * so a slow image doesn't hold it back.
 */
#include "share/linkpreviewloader.h"

#include "fetch/pagefetch.h"
#include "fetch/pagemetadata.h"
#include "people/sendroute.h"
#include "platform/whenfinished.h"
#include "share/sharelog.h"
#include "share/sharesession.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Folds a cancelled, empty or failed future into nullopt, so that each callback picks its own
// default. The count is tested first because result() needs a stored result.
template <typename T> std::optional<T> resultOf(const QFuture<T> &future)
{
    try {
        if (future.isCanceled() || future.resultCount() == 0)
            return std::nullopt;
        return future.result();
    } catch (const std::exception &error) {
        // A page that gives no preview is an ordinary outcome, never told to the user.
        qCDebug(lcShare) << "link preview read failed:" << error.what();
        return std::nullopt;
    }
}

} // namespace

bool LinkPreviewLoader::Preview::hasWideImage() const
{
    // The casts matter: 500 by 300 gives 1.67 and passes, where whole-number division would give
    // 1. The height test keeps the division away from zero, and an icon never counts as wide.
    return imageIsShare && !image.isNull() && image.height() > 0
        && double(image.width()) / double(image.height()) >= 1.3;
}

LinkPreviewLoader::LinkPreviewLoader(ShareSession *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{ }

PageFetch &LinkPreviewLoader::fetch() const
{
    return m_fetch ? *m_fetch : PageFetch::shared();
}

QString LinkPreviewLoader::loadingText()
{
    return tr("Loading preview…");
}

QString LinkPreviewLoader::incompleteText()
{
    return tr("That link looks incomplete.");
}

QString LinkPreviewLoader::refusedText()
{
    return tr("No preview for this kind of link. It still sends fine.");
}

QString LinkPreviewLoader::unreachableText()
{
    return tr("Couldn’t connect to load a preview. The link still sends fine.");
}

QString LinkPreviewLoader::linkedInText()
{
    return tr("LinkedIn doesn’t allow previews — the link still sends fine.");
}

QString LinkPreviewLoader::noPreviewText()
{
    return tr("No preview — the link still sends fine.");
}

QString LinkPreviewLoader::hostLabel(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    QString label = parsed.isValid() ? parsed.host(QUrl::FullyEncoded) : QString();
    if (label.isEmpty())
        label = url;
    label.remove(QStringLiteral("www.")); // untranslated: a host name's prefix
    return label;
}

bool LinkPreviewLoader::isLinkedIn(const QString &url)
{
    return hostLabel(url).endsWith(SendRoute::linkedInDomain(), Qt::CaseInsensitive);
}

QString LinkPreviewLoader::siteLabel(const QString &siteName, const QString &hostLabel)
{
    // A site called "Example.com" on example.com would show the same name twice, so it counts as
    // having no name of its own.
    if (siteName.isEmpty() || siteName.toLower() == hostLabel.toLower())
        return {};
    return siteName;
}

QString LinkPreviewLoader::source(const QString &siteName, const QString &hostLabel)
{
    const QString site = siteLabel(siteName, hostLabel);
    return site.isEmpty() ? hostLabel : site + QStringLiteral(" · ") + hostLabel;
}

void LinkPreviewLoader::setUrl(const QString &url)
{
    // The run number is 0 until something has started, so a first call goes through even when its
    // text equals the still empty m_url.
    if (url == m_url && m_run != 0)
        return;
    m_url = url;
    start();
}

void LinkPreviewLoader::cancel()
{
    // Requests already sent aren't stopped; their callbacks find another number and return. The
    // card keeps its last state and no signal goes out.
    ++m_run;
}

void LinkPreviewLoader::start()
{
    const quint64 run = ++m_run;
    // The card is reset and announced before any test, so nothing of the previous link stays on
    // show beside the new one.
    m_phase = Phase::loading;
    m_preview = Preview();
    m_sentence.clear();
    Q_EMIT changed();

    const QUrl url(m_url, QUrl::StrictMode);
    // These tests need no network and end the run at once; from here on the address has a scheme
    // and a host.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        setUnavailable(incompleteText());
        return;
    }
    // The fetcher's own text test: the production guard's is the fetchable-link test.
    const FetchGuard &guard = fetch().guard();
    if (guard.urlCheck && !guard.urlCheck(url)) {
        setUnavailable(refusedText());
        return;
    }
    if (isLinkedIn(m_url)) {
        setUnavailable(linkedInText());
        return;
    }
    // A permission check that fails to answer counts as a refusal, and allowed() then works out
    // which sentence fits.
    whenFinished(fetch().isAllowed(url), this,
        [this, run](const QFuture<bool> &future) { allowed(run, resultOf(future).value_or(false)); });
}

void LinkPreviewLoader::allowed(quint64 run, bool allowed)
{
    if (!current(run))
        return;
    if (!allowed) {
        // A name that gives no answer (no network, or no such site) couldn't be reached; one that
        // answers with addresses the fetcher refuses is a kind of link without previews.
        const FetchGuard guard = fetch().guard();
        const QString host = QUrl(m_url, QUrl::StrictMode).host(QUrl::FullyEncoded);
        // The lookup may wait until the guard's deadline, so it runs on a pool thread. It captures
        // copies of the guard and the host and never touches the loader there.
        whenFinished(QtConcurrent::run([guard, host] {
            return guard.resolve && !host.isEmpty() && !guard.resolve(host, guard.deadline).isEmpty();
        }),
            this, [this, run](const QFuture<bool> &future) {
                // true means that the name resolved and the link was refused for another reason. A
                // lookup that breaks off without a result is treated the same way.
                if (current(run))
                    setUnavailable(resultOf(future).value_or(true) ? refusedText() : unreachableText());
            });
        return;
    }
    whenFinished(fetch().head(QUrl(m_url, QUrl::StrictMode)), this,
        [this, run](const QFuture<std::optional<PageMetadata>> &future) {
            // There are two layers of optional: the outer is empty when the read failed, the inner
            // when the head held nothing. Both lead to the fallback.
            headRead(run, resultOf(future).value_or(std::nullopt));
        });
}

void LinkPreviewLoader::headRead(quint64 run, const std::optional<PageMetadata> &metadata)
{
    if (!current(run))
        return;
    if (!metadata) {
        fallback(run);
        return;
    }
    const QString host = hostLabel();
    const QString site = siteLabel(metadata->siteName, host);
    Preview preview;
    preview.title = metadata->title;
    preview.summary = metadata->summary;
    preview.source = source(metadata->siteName, host);
    // An author alone doesn't make a post; there must be a summary to show as its text.
    const bool post = !metadata->author.isEmpty() && !metadata->summary.isEmpty();
    if (post) {
        preview.author = metadata->author;
        preview.handle = metadata->handle;
    }
    setLoaded(preview);
    if (m_session) {
        // A post by Ann on a site named Example is called "Ann on Example"; without a distinct
        // site name the host takes that place.
        const QString title
            = post ? tr("%1 on %2").arg(metadata->author, site.isEmpty() ? host : site) : metadata->title;
        m_session->setLinkTitle(ShareSession::LinkTitle { m_url, title, metadata->summary });
    }
    fetchImage(run, metadata, true);
}

void LinkPreviewLoader::fetchImage(quint64 run, const std::optional<PageMetadata> &metadata, bool share)
{
    // The share image is tried first and the icon second. Each retry passes false, and a failure
    // with false ends the search, so this can't go round in circles. The metadata must hold a
    // value, as it is read without a test.
    const std::optional<QUrl> address = share ? metadata->imageURL : metadata->iconURL;
    if (!address) {
        if (share)
            fetchImage(run, metadata, false);
        return;
    }
    whenFinished(fetch().image(*address), this,
        [this, run, metadata, share](const QFuture<std::optional<QImage>> &future) {
            if (!current(run))
                return;
            const std::optional<QImage> image = resultOf(future).value_or(std::nullopt);
            if (!image || image->isNull()) {
                if (share)
                    fetchImage(run, metadata, false);
                return;
            }
            // Starts from the card as it stands and adds the picture, so title and source survive;
            // the run check above ensures that they belong to the same link.
            Preview preview = m_preview;
            preview.image = *image;
            preview.imageIsShare = share;
            setLoaded(preview);
        });
}

// The page's head gave nothing: the whole page is read through the same guarded fetcher (a head
// past the head limit, a title only in the body), never through another reader.
void LinkPreviewLoader::fallback(quint64 run)
{
    whenFinished(
        fetch().page(QUrl(m_url, QUrl::StrictMode)), this, [this, run](const QFuture<FetchedPage> &future) {
            if (!current(run))
                return;
            const std::optional<FetchedPage> page = resultOf(future);
            if (!page) {
                setUnavailable(noPreviewText());
                return;
            }
            const std::optional<PageMetadata> metadata = PageMetadata::parse(page->text, page->finalUrl);
            const QString title = metadata ? metadata->title : QString();
            Preview preview;
            preview.title = title.isEmpty() ? hostLabel() : title;
            preview.source = hostLabel();
            setLoaded(preview);
            // The session gets a real title only. The host label that stands in for one on the
            // card isn't passed on.
            if (!title.isEmpty() && m_session)
                m_session->setLinkTitle(ShareSession::LinkTitle { m_url, title, QString() });
            // On this path the icon is the only picture asked for.
            if (metadata && metadata->iconURL)
                fetchImage(run, metadata, false);
        });
}

void LinkPreviewLoader::setUnavailable(const QString &sentence)
{
    // All fields are set before the signal, so a listener that reads them in its slot sees one
    // consistent state.
    m_phase = Phase::unavailable;
    m_sentence = sentence;
    m_preview = Preview();
    Q_EMIT changed();
}

void LinkPreviewLoader::setLoaded(const Preview &preview)
{
    // This can run twice in one run, first with the text and again with the picture. The sentence
    // needs no clearing, as start() has emptied it.
    m_phase = Phase::loaded;
    m_preview = preview;
    Q_EMIT changed();
}

#include "moc_linkpreviewloader.cpp"
