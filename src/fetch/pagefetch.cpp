/*
 * Fetches pages, page heads, images and feeds with curl on a small thread pool and hands the
 * results back as futures. fetch() does the work: for each hop it has the guard check the URL,
 * pins curl to the checked addresses, runs one transfer, and then follows a redirect itself or
 * returns the body. The curl callbacks share one Transfer per hop; they judge status and media
 * type before keeping any of the body, hold it within the limit of its kind and record why they
 * stopped early. Failures leave fetch() as PageFetchFailure exceptions.
 */
#include "fetch/pagefetch.h"

#include "fetch/fetchlog.h"
#include "fetch/pagetextdecoder.h"
#include "platform/sharedinstance.h"

#include <QLocale>
#include <QPromise>
#include <QtConcurrent>

#include <curl/curl.h>
#include <sys/socket.h>

#include <chrono>
#include <mutex>

namespace {

using SteadyClock = std::chrono::steady_clock;

// untranslated: a request header
const char *const userAgent = "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";
const char *const pageAccept = "Accept: text/html,application/xhtml+xml;q=0.9,*/*;q=0.5";
const char *const feedAccept = "Accept: application/rss+xml, application/atom+xml, application/xml;q=0.9, "
                               "text/xml;q=0.9, text/html;q=0.8, */*;q=0.5";

// Built once per process from at most the first three interface languages, so a later change of
// locale does not show. An empty result means that no such header is added.
QByteArray acceptLanguageHeader()
{
    static const QByteArray header = [] {
        QStringList languages = QLocale().uiLanguages();
        languages = languages.mid(0, 3);
        return languages.isEmpty()
            ? QByteArray()
            : QByteArray("Accept-Language: ") + languages.join(QLatin1String(", ")).toUtf8();
    }();
    return header;
}

bool isHtml(const QByteArray &mediaType)
{
    return mediaType == "text/html" || mediaType == "application/xhtml+xml";
}

// The comparisons are case-sensitive, so the media type has to arrive in lower case.
bool acceptedMediaType(PageFetch::Kind kind, const QByteArray &mediaType)
{
    switch (kind) {
    case PageFetch::Kind::page:
    case PageFetch::Kind::head:
        return isHtml(mediaType);
    case PageFetch::Kind::image:
        return mediaType.startsWith("image/");
    case PageFetch::Kind::feed:
        // Feeds are served under many types, so any type naming xml, rss or atom passes, and plain
        // text too. HTML passes because a page can be searched for feed links; feed() tells its
        // caller which of the two came.
        return isHtml(mediaType) || mediaType.contains("xml") || mediaType.contains("rss")
            || mediaType.contains("atom") || mediaType == "text/plain";
    }
    return false;
}

qint64 limitOf(PageFetch::Kind kind)
{
    switch (kind) {
    case PageFetch::Kind::page:
        return PageFetch::pageLimit;
    case PageFetch::Kind::head:
        return PageFetch::headLimit;
    case PageFetch::Kind::image:
        return PageFetch::imageLimit;
    case PageFetch::Kind::feed:
        return PageFetch::feedLimit;
    }
    return 0;
}

// Where a transfer stopped before its body ended.
enum class Stop { none, enough, notSuccess, notAccepted, tooLarge };

// The state of one hop. Curl holds plain pointers to it for the callbacks, so it must stay in
// place until the transfer is over.
struct Transfer
{
    PageFetch::Kind kind = PageFetch::Kind::page;
    CURL *curl = nullptr;
    QList<QHostAddress> allowed;
    std::function<bool()> cancelled;
    QByteArray bytes;
    QByteArray location;
    bool responseChecked = false;
    Stop stop = Stop::none;
    bool refusedAddress = false;
    bool answeredHtml = false; // the answer was an HTML page, once its type is checked
};

// Curl calls this once per header line. It has to return the full byte count, as any other value
// aborts the transfer.
size_t onHeader(char *buffer, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const QByteArray line(buffer, qsizetype(size * count));
    // A status line starts a new response, and one transfer can bring several, such as an interim
    // 103 before the final answer. A location from an earlier one must not count as the final
    // one's redirect.
    if (line.startsWith("HTTP/"))
        transfer->location.clear();
    else if (line.size() > 9 && line.left(9).toLower() == "location:") // untranslated: a header name
        transfer->location = line.mid(9).trimmed();
    return size * count;
}

// The response's status and type, before the first byte of its body is kept.
bool checkResponse(Transfer &transfer)
{
    long status = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        transfer.stop = Stop::notSuccess;
        return false;
    }
    char *contentType = nullptr;
    curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_TYPE, &contentType);
    const QByteArray mediaType = contentType ? mediaTypeOfContentType(contentType) : QByteArray();
    if (!contentType || !acceptedMediaType(transfer.kind, mediaType)) {
        transfer.stop = Stop::notAccepted;
        return false;
    }
    transfer.answeredHtml = isHtml(mediaType);
    if (transfer.kind == PageFetch::Kind::image || transfer.kind == PageFetch::Kind::feed) {
        // Curl reports -1 when the server announces no length; that passes here, and onWrite()
        // enforces the limit as the bytes arrive. Pages and heads are not tested, because they are
        // cut at their limit instead of refused.
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > limitOf(transfer.kind)) {
            transfer.stop = Stop::tooLarge;
            return false;
        }
    }
    return true;
}

// Returns the offset just past the first "</head>" at or after `from`, in any mix of upper and
// lower case, or -1. A negative `from` starts at 0.
qsizetype headEnd(const QByteArray &bytes, qsizetype from)
{
    static const char needle[] = "</head>";
    for (qsizetype i = qMax<qsizetype>(0, from); i + 7 <= bytes.size(); ++i) {
        bool same = true;
        // Setting bit 0x20 folds ASCII letters to lower case: 'H' is 0x48 and becomes 0x68, which
        // is 'h'. The needle's brackets and slash already have that bit.
        for (int j = 0; j < 7 && same; ++j)
            same = (quint8(bytes.at(i + j)) | 0x20) == (quint8(needle[j]) | 0x20);
        if (same)
            return i + 7;
    }
    return -1;
}

// Returning less than the given count makes curl end the transfer with CURLE_WRITE_ERROR. Each
// deliberate end sets `stop` first, which is how fetch() tells it from a real error.
size_t onWrite(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const qint64 total = qint64(size * count);
    if (!transfer->responseChecked) {
        // Set before the check, so that the response is judged once per hop, on the first chunk.
        transfer->responseChecked = true;
        if (!checkResponse(*transfer))
            return 0;
    }
    const qint64 limit = limitOf(transfer->kind);
    switch (transfer->kind) {
    case PageFetch::Kind::page:
    case PageFetch::Kind::head: {
        const qsizetype before = transfer->bytes.size();
        // Only what still fits is kept: with a limit of 100 and 90 bytes held, a chunk of 30 adds
        // 10. The difference stays positive, because reaching the limit ends the transfer.
        transfer->bytes.append(data, qsizetype(qMin(total, limit - before)));
        if (transfer->kind == PageFetch::Kind::head) {
            // The end tag has 7 bytes, so up to 6 of them may have come with earlier chunks. With
            // 1000 bytes held that end in "</hea", the search starts at 994 and finds the tag at
            // 995 once "d>" arrives.
            const qsizetype end = headEnd(transfer->bytes, before - 6);
            if (end >= 0) {
                transfer->bytes.truncate(end);
                transfer->stop = Stop::enough;
                return 0;
            }
        }
        if (transfer->bytes.size() >= limit) {
            transfer->stop = Stop::enough;
            return 0;
        }
        return size * count;
    }
    case PageFetch::Kind::image:
    case PageFetch::Kind::feed:
        // A cut image or feed is of no use, so passing the limit is a failure here, while a body
        // of exactly the limit is accepted. Testing before the append keeps the buffer from
        // outgrowing the limit.
        if (transfer->bytes.size() + total > limit) {
            transfer->stop = Stop::tooLarge;
            return 0;
        }
        transfer->bytes.append(data, qsizetype(total));
        return size * count;
    }
    return 0;
}

// A non-zero result makes curl stop with CURLE_ABORTED_BY_CALLBACK, which fetch() reports as
// cancelled. Without a `cancelled` function the transfer runs to its end or its timeout.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<Transfer *>(user);
    return transfer->cancelled && transfer->cancelled() ? 1 : 0;
}

// The last word on where a connection goes: only to an address the guard checked.
curl_socket_t onOpenSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    auto *transfer = static_cast<Transfer *>(user);
    const QHostAddress target(&address->addr);
    if (!transfer->allowed.contains(target)) {
        // Curl would report no more than a failed connection, so the flag is what lets fetch()
        // name the refusal.
        transfer->refusedAddress = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

QByteArray resolveEntry(const QByteArray &host, int port, const QList<QHostAddress> &addresses)
{
    QByteArrayList texts;
    for (const QHostAddress &address : addresses) {
        const QByteArray text = address.toString().toLatin1();
        texts.append(address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + text + ']' : text);
    }
    return host + ':' + QByteArray::number(port) + ':' + texts.join(',');
}

// Owns a curl_slist. Appending copies the text, so a temporary will do as a line, but curl does
// not copy a list given as an option: the object has to outlive the transfer.
struct CurlList
{
    curl_slist *list = nullptr;
    void append(const QByteArray &line) { list = curl_slist_append(list, line.constData()); }
    ~CurlList() { curl_slist_free_all(list); }
};

// Being noreturn, it can close a switch case in fetch() without a break.
[[noreturn]] void fail(PageFetchFailure::Kind kind, const QString &detail,
    PageFetchFailure::Cause cause = PageFetchFailure::Cause::unknown)
{
    throw PageFetchFailure(kind, detail, cause);
}

} // namespace

PageFetchFailure::PageFetchFailure(Kind kind, QString detail, Cause cause)
    : m_kind(kind)
    , m_cause(cause)
    , m_detail(std::move(detail))
{
    // The failure's words are for the log: a person reads the sentence its kind and cause give.
    // untranslated: log words
    static const char *const names[] = { "refused", "not a page", "transfer failed", "cancelled" };
    // The kind's number is the index, so the names must keep the order of the enum, and a new kind
    // needs a name here. With a detail the text reads like "not a page: status 404".
    m_what = QByteArray(names[int(kind)]);
    if (!m_detail.isEmpty())
        m_what += ": " + m_detail.toUtf8();
}

// The text is built in the constructor and kept in a member, so the pointer stays valid as long as
// the exception does.
const char *PageFetchFailure::what() const noexcept
{
    return m_what.constData();
}

PageFetch::PageFetch(FetchGuard guard)
    : m_guard(std::move(guard))
{
    // Curl's global set-up has to be done before the first handle is made. The flag is shared by
    // all instances, so a second PageFetch does not repeat it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_pool.setMaxThreadCount(8);
}

PageFetch::~PageFetch()
{
    // The tasks use `this`, so the destructor waits until the running and the queued ones have
    // finished.
    m_pool.waitForDone();
}

PageFetch &PageFetch::shared()
{
    if (PageFetch *installed = SharedInstance<PageFetch>::installed())
        return *installed;
    static PageFetch fetcher(FetchGuard::production()); // outside the application
    return fetcher;
}

// Blocks the calling thread until the body is there or a PageFetchFailure is thrown. One deadline
// covers all hops with their lookups and transfers, so a chain of redirects gets no more time than
// a single page.
PageFetch::Body PageFetch::fetch(const QUrl &start, Kind kind, const std::function<bool()> &cancelled) const
{
    const auto deadline = SteadyClock::now() + m_guard.deadline;
    QUrl url = start;
    for (int hop = 0;; ++hop) {
        // A refused first address is a refusal; a refused redirect only means no page came.
        const auto refusal = hop == 0 ? PageFetchFailure::Kind::refused : PageFetchFailure::Kind::notAPage;
        const auto left = [&deadline] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        };
        if (left().count() <= 0)
            fail(PageFetchFailure::Kind::transfer, QStringLiteral("deadline"),
                PageFetchFailure::Cause::timedOut);
        bool unresolved = false;
        const QList<QHostAddress> allowed = m_guard.checkedAddresses(url, left(), &unresolved);
        // The time is read again after the lookup, which may have used it up. An empty answer with
        // no time left is then reported as a timeout, not as an unknown host.
        const auto remaining = left().count();
        if (allowed.isEmpty() && remaining > 0)
            fail(refusal, url.host(),
                unresolved ? PageFetchFailure::Cause::hostNotFound : PageFetchFailure::Cause::unknown);
        // Zero must not get as far as the curl options below, where it would mean no such limit.
        if (remaining <= 0)
            fail(PageFetchFailure::Kind::transfer, QStringLiteral("deadline"),
                PageFetchFailure::Cause::timedOut);

        const QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
        // A port in the URL wins; otherwise it is 80 for http and 443 for any other scheme.
        const int port = url.port(url.scheme().toLower() == QLatin1String("http") ? 80 : 443);
        CurlList resolve;
        // Pinning keeps curl from looking the name up again, as a second answer could differ from
        // the addresses just checked.
        resolve.append(resolveEntry(host, port, allowed));
        // The entry is given in both spellings, so that it is found whether or not curl keeps the
        // final dot of the name.
        if (host.endsWith('.'))
            resolve.append(resolveEntry(host.chopped(1), port, allowed));
        CurlList headers;
        if (kind == Kind::page || kind == Kind::head)
            headers.append(pageAccept);
        else if (kind == Kind::feed)
            headers.append(feedAccept);
        if (!acceptLanguageHeader().isEmpty())
            headers.append(acceptLanguageHeader());

        // Declared before the handle, like the two lists above, and so destroyed after it; the
        // handle points to all three.
        Transfer transfer;
        transfer.kind = kind;
        transfer.allowed = allowed;
        transfer.cancelled = cancelled;
        // The handle is released on each way out of this round: a failure, the next hop or the
        // return.
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
        if (!curl)
            fail(PageFetchFailure::Kind::transfer, QStringLiteral("no handle")); // untranslated: for the log
        transfer.curl = curl.get();
        CURL *c = curl.get();
        const QByteArray encoded = url.toEncoded(QUrl::RemoveFragment);
        const QByteArray protocols = m_guard.protocols.toLatin1();
        curl_easy_setopt(c, CURLOPT_URL, encoded.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols.constData());
        // Curl must not follow redirects itself, since each new target has to pass the guard at
        // the top of the loop.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_RESOLVE, resolve.list);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        // The asterisk exempts all hosts from proxying. Through a proxy, onOpenSocket() would see
        // the proxy's address and not the target's.
        curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
        // Transfers run on several threads, where timeouts based on signals would disturb the
        // whole process.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(remaining));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(remaining));
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
        // Curl leaves the progress callback off by default, and without it a cancelled future
        // would not stop the transfer.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        // This only spares the buffer from growing step by step; the limits are kept in onWrite().
        if (kind == Kind::page || kind == Kind::head)
            transfer.bytes.reserve(kind == Kind::page ? 262144 : 65536);
        else if (kind == Kind::feed)
            transfer.bytes.reserve(131072);

        const CURLcode result = curl_easy_perform(c);
        if (result == CURLE_ABORTED_BY_CALLBACK)
            fail(PageFetchFailure::Kind::cancelled, {});
        // Tested before the result, which by itself would look like an ordinary connection error.
        if (transfer.refusedAddress)
            // untranslated: for the log
            fail(PageFetchFailure::Kind::refused, QStringLiteral("connection to an unchecked address"));
        // A write error with `stop` set is the callbacks' own doing and is sorted out in the
        // switch below.
        if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && transfer.stop != Stop::none)) {
            if (result == CURLE_FILESIZE_EXCEEDED)
                // untranslated: for the log
                fail(PageFetchFailure::Kind::notAPage, QStringLiteral("too large"),
                    PageFetchFailure::Cause::tooLarge);
            fail(PageFetchFailure::Kind::transfer, QString::fromUtf8(curl_easy_strerror(result)),
                result == CURLE_OPERATION_TIMEDOUT ? PageFetchFailure::Cause::timedOut
                                                   : PageFetchFailure::Cause::unknown);
        }
        // A body-less answer never reached the write callback.
        if (!transfer.responseChecked && transfer.stop == Stop::none) {
            // Redirects often come without a body, so their status is judged here. The handle
            // still has the status and headers after the transfer.
            transfer.responseChecked = true;
            checkResponse(transfer);
        }
        switch (transfer.stop) {
        case Stop::none:
        case Stop::enough:
            break;
        case Stop::notSuccess: {
            long status = 0;
            curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
            if (status >= 300 && status <= 399 && !transfer.location.isEmpty()) {
                // Hops count from 0, so with a limit of 5 the redirects of hops 0 to 4 are
                // followed and the sixth fails.
                if (hop >= redirectLimit)
                    fail(PageFetchFailure::Kind::notAPage,
                        QStringLiteral("too many redirects")); // untranslated: for the log
                // The location may be relative: on a page at /a/b, a location of "c" leads to
                // /a/c. The `continue` belongs to the for loop, whose next round checks the new
                // URL before anything is sent.
                url = url.resolved(QUrl::fromEncoded(transfer.location));
                continue;
            }
            fail(PageFetchFailure::Kind::notAPage, QStringLiteral("status %1").arg(status));
        }
        case Stop::notAccepted:
            fail(PageFetchFailure::Kind::notAPage, QStringLiteral("media type")); // untranslated: for the log
        case Stop::tooLarge:
            // A page too large to search for feed links is still a page, not a feed too large.
            // untranslated: for the log
            fail(PageFetchFailure::Kind::notAPage, QStringLiteral("too large"),
                transfer.answeredHtml ? PageFetchFailure::Cause::unknown : PageFetchFailure::Cause::tooLarge);
        }
        // The string belongs to the handle, so it has to be parsed before the return releases it.
        char *contentType = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType);
        Body body;
        body.finalUrl = url;
        body.bytes = std::move(transfer.bytes);
        body.mediaType = contentType ? mediaTypeOfContentType(contentType) : QByteArray();
        body.charset = contentType ? charsetOfContentType(contentType) : QByteArray();
        return body;
    }
}

// Blocks like fetch(), but turns its failures into an empty result, so a caller cannot tell a
// refused address from data that is no image.
std::optional<QImage> PageFetch::imageNow(const QUrl &url) const
{
    try {
        const Body body = fetch(url, Kind::image);
        // Qt recognises the format from the bytes. The media type was only tested for its "image/"
        // prefix, so decoding can still fail.
        QImage image = QImage::fromData(body.bytes);
        if (image.isNull() || image.width() < 1 || image.height() < 1)
            return std::nullopt;
        return image;
    } catch (const PageFetchFailure &failure) {
        qCDebug(lcFetch) << "image not fetched:" << failure.what();
        return std::nullopt;
    }
}

// The check includes a name lookup that may block up to the deadline, hence the pool.
QFuture<bool> PageFetch::isAllowed(const QUrl &url)
{
    return QtConcurrent::run(&m_pool, [this, url] { return m_guard.isAllowed(url); });
}

// Cancelling the future reaches a running transfer through onProgress(). A failure thrown by
// fetch() ends the task without a result and is passed on by the future.
QFuture<FetchedPage> PageFetch::page(const QUrl &url)
{
    return QtConcurrent::run(&m_pool, [this, url](QPromise<FetchedPage> &promise) {
        const Body body = fetch(url, Kind::page, [&promise] { return promise.isCanceled(); });
        promise.addResult(FetchedPage { decodePageText(body.bytes, body.charset), body.finalUrl });
    });
}

QFuture<std::optional<PageMetadata>> PageFetch::head(const QUrl &url)
{
    return QtConcurrent::run(&m_pool, [this, url](QPromise<std::optional<PageMetadata>> &promise) {
        const Body body = fetch(url, Kind::head, [&promise] { return promise.isCanceled(); });
        // The bytes end at "</head>" or at the head limit, whichever came first, so the parser has
        // to cope with a document that breaks off. The final URL is the one after redirects.
        promise.addResult(PageMetadata::parse(decodePageText(body.bytes, body.charset), body.finalUrl));
    });
}

QFuture<std::optional<QImage>> PageFetch::image(const QUrl &url)
{
    // No promise is handed in, so cancelling this future does not stop a transfer that has begun.
    return QtConcurrent::run(&m_pool, [this, url] { return imageNow(url); });
}

QFuture<FetchedFeed> PageFetch::feed(const QUrl &url)
{
    return QtConcurrent::run(&m_pool, [this, url](QPromise<FetchedFeed> &promise) {
        Body body = fetch(url, Kind::feed, [&promise] { return promise.isCanceled(); });
        // The bytes go out undecoded and are moved, not copied, which is why `body` is not const
        // here.
        promise.addResult(FetchedFeed { body.finalUrl, std::move(body.bytes), isHtml(body.mediaType) });
    });
}
