/*
 * Reads the followed feeds on a repeating schedule and adds new ones from an address a person
 * types. A pass handles one source at a time: readNext() fetches and parses, record() stores the
 * outcome and calls readNext() again, and finishPass() ends it, while m_isReading keeps a second
 * pass from starting. An add tries candidates in turn through tryCandidate() and nextCandidate()
 * until one parses as a feed, which keepSource() stores. Parsing runs through QtConcurrent, with
 * the results handed to callbacks on this object. start() has to come first, since reading and
 * adding both need the store.
 */
#include "sources/sourcesreader.h"

#include "fetch/pagefetch.h"
#include "platform/clock.h"
#include "platform/sharedinstance.h"
#include "platform/whenfinished.h"
#include "sources/feeddiscovery.h"
#include "sources/feedparser.h"
#include "sources/sourceslog.h"
#include "store/failuresentence.h"
#include "store/linkforms.h"
#include "store/network.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QPromise>
#include <QtConcurrent>

#include <time.h>

// One run through the sources, shared by its callbacks so that it lives until the last of them is
// done. The list is a copy taken at the start, so a change in the store meanwhile doesn't upset
// the position in next.
struct SourcesReader::Pass
{
    QList<FeedSource> sources;
    qsizetype next = 0;
    bool anyRead = false;
    QPromise<void> promise;
};

// One add in progress. The candidates can grow while at walks along them, and each way out goes
// through finishAdd(), which answers the promise.
struct SourcesReader::Adding
{
    QList<QUrl> candidates;
    qsizetype at = 0;
    // Whether any candidate's site answered, so a failed add can say whether it found no feed or
    // reached nothing.
    bool reached = false;
    // Whether a candidate sent a feed too large to read, which is then the reason given.
    bool tooLarge = false;
    QPromise<AddResult> promise;
};

namespace {

// What an add's HTML answer offers: the feeds it announces, then the site's usual addresses.
QList<QUrl> discovered(const QByteArray &bytes, const QUrl &page)
{
    // Only the first discoveryBytes are searched for links, so a feed announced further down the
    // page is not found.
    const QString text = QString::fromUtf8(bytes.left(SourcesReader::discoveryBytes));
    return Feeds::feedLinks(text, page) + Feeds::fallbackFeedAddresses(page);
}

QFuture<void> finished()
{
    // A future that is already finished lets a caller wait on readAll() in the same way whether or
    // not a pass began; runLoop() sets its timer from it either way.
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

} // namespace

SourcesReader::AddFailure::AddFailure(Kind kind, QString storeSentence)
    : m_kind(kind)
    , m_storeSentence(std::move(storeSentence))
{ }

QString SourcesReader::AddFailure::text() const
{
    switch (m_kind) {
    case Kind::notAnAddress:
        return SourcesReader::tr("That doesn’t look like a website’s address.");
    case Kind::noFeed:
        return SourcesReader::tr(
            "Velka couldn’t find a feed there. Try the site’s home page, or its RSS link.");
    case Kind::notReached:
        return SourcesReader::tr("Velka couldn’t reach that site. Check the address, or try again in a bit.");
    case Kind::offline:
        return SourcesReader::tr("You’re offline. Try again when you’re connected.");
    case Kind::tooLarge:
        return SourcesReader::tr("That feed is too large for Velka to read.");
    case Kind::alreadyAdded:
        return SourcesReader::tr("That one’s already in your sources.");
    case Kind::notSaved:
        // The only kind whose sentence is handed in from outside; the others have fixed texts.
        return m_storeSentence;
    }
    return {};
}

SourcesReader::SourcesReader(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    // Only the functions left empty are filled in, so a caller can supply its own fetch, clock or
    // network check.
    if (!m_environment.fetchFeed)
        m_environment.fetchFeed = [](const QUrl &url) { return PageFetch::shared().feed(url); };
    if (!m_environment.continuousMsecs)
        m_environment.continuousMsecs = &bootClockMsecs;
    if (!m_environment.hasNetwork)
        m_environment.hasNetwork = &anyNetworkUp;
    // Fires once per start, because checkSchedule() works out the time left and sets it again
    // itself.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SourcesReader::checkSchedule);
}

SourcesReader::~SourcesReader() = default;

SourcesReader &SourcesReader::shared()
{
    // An installed instance comes first and is looked up at each call; the static one is built
    // only when none is installed.
    if (SourcesReader *installed = SharedInstance<SourcesReader>::installed())
        return *installed;
    static SourcesReader reader; // outside the application
    return reader;
}

qint64 SourcesReader::bootClockMsecs()
{
    timespec now {};
    // This clock goes on counting while the computer sleeps and ignores changes to the time of
    // day, so an interval measured with it includes the sleep.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool SourcesReader::anyNetworkUp()
{
    // Looks at the local interfaces only, so true means that a network is there, not that any site
    // can be reached.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &face : interfaces) {
        const auto flags = face.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : face.addressEntries()) {
            const QHostAddress address = entry.ip();
            // A link-local address can be self-assigned without any router, so it doesn't count as
            // being connected.
            if (!address.isLoopback() && !address.isLinkLocal())
                return true;
        }
    }
    return false;
}

void SourcesReader::start(Store &store)
{
    // A later call changes the store but starts no second loop.
    m_store = &store;
    if (m_started)
        return;
    m_started = true;
    // The first read waits for the first snapshot: before it, the list of sources is empty.
    if (store.isLoaded()) {
        // Queued, so the first read begins from the event loop after start() has returned.
        QMetaObject::invokeMethod(this, &SourcesReader::runLoop, Qt::QueuedConnection);
        return;
    }
    m_waitForLoad = connect(&store, &Store::loadedChanged, this, [this] {
        if (!m_store || !m_store->isLoaded())
            return;
        // Dropped before the loop starts, or a later loadedChanged would start another one.
        disconnect(m_waitForLoad);
        runLoop();
    });
}

void SourcesReader::runLoop()
{
    // While m_nextRead is empty checkSchedule() returns at once, so nothing restarts the loop
    // during its read. The next time is set only when readAll() is done, so the interval counts
    // from the end of a pass, not from its start.
    m_nextRead.reset();
    m_timer.stop();
    whenResult(readAll(), this, [this] {
        m_nextRead = m_environment.continuousMsecs() + readInterval * 1000;
        m_timer.start(int(readInterval * 1000));
    });
}

void SourcesReader::checkSchedule()
{
    if (!m_nextRead)
        return;
    // Both values are in milliseconds of the same clock. If the timer fires 600 seconds early,
    // 600000 are left, and it is started again for just that long.
    const qint64 left = *m_nextRead - m_environment.continuousMsecs();
    if (left <= 0) {
        runLoop();
        return;
    }
    // Woken early (the timer's clock stood still while the computer slept, or the time moved).
    m_timer.start(int(std::min<qint64>(left, readInterval * 1000)));
}

void SourcesReader::applicationBecameActive()
{
    // If this starts a pass, the readAll() below finds m_isReading set and does nothing.
    checkSchedule();
    // The wall clock is compared with the last pass that read something. After passes of nothing
    // but failures that time is old, so coming back to the application tries again before the
    // timer would.
    if (!m_lastRead || m_lastRead->msecsTo(Clock::now()) <= readInterval * 1000)
        return;
    readAll();
}

void SourcesReader::setReading(bool reading)
{
    if (m_isReading == reading)
        return;
    m_isReading = reading;
    Q_EMIT isReadingChanged();
}

QFuture<void> SourcesReader::readAll()
{
    // A call during a pass doesn't join it: its future is finished at once, while the pass goes
    // on.
    if (!m_store || m_isReading)
        return finished();
    const QList<FeedSource> sources = m_store->network()->feedSources;
    if (sources.isEmpty())
        return finished();
    setReading(true);
    auto pass = std::make_shared<Pass>();
    pass->sources = sources;
    pass->promise.start();
    QFuture<void> done = pass->promise.future();
    // May end the pass before it returns, when no source has a usable address; the future is then
    // already finished.
    readNext(pass);
    return done;
}

void SourcesReader::readNext(const std::shared_ptr<Pass> &pass)
{
    // The loop only skips sources that can't be fetched. The first usable one starts a fetch and
    // leaves the method, and record() comes back here for the next.
    while (pass->next < pass->sources.size()) {
        const FeedSource &source = pass->sources.at(pass->next);
        const QUrl url(source.feedURL, QUrl::StrictMode);
        if (!source.id || !url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
            ++pass->next; // an address that forms no URL is left as it is
            continue;
        }
        if (!m_store) {
            finishPass(pass);
            return;
        }
        const qint64 id = *source.id;
        whenFinished(m_environment.fetchFeed(url), this, [this, pass, id](QFuture<FetchedFeed> fetch) {
            FetchedFeed fetched;
            try {
                fetched = fetch.result();
            } catch (...) {
                // The network is checked when the failure arrives, so the text tells a lost
                // connection from a site that doesn't answer.
                const QString problem = problemText(std::current_exception(), m_environment.hasNetwork());
                record(pass, id, std::nullopt, problem);
                return;
            }
            whenResult(QtConcurrent::run([bytes = fetched.bytes, base = fetched.finalUrl] {
                return Feeds::parse(bytes, base);
            }),
                this, [this, pass, id](const std::optional<ParsedFeed> &parsed) {
                    // An answer that doesn't parse is stored as a problem of the source, just like
                    // a failed fetch.
                    record(pass, id, parsed, parsed ? QString() : notAFeedText());
                });
        });
        return;
    }
    finishPass(pass);
}

void SourcesReader::record(const std::shared_ptr<Pass> &pass, qint64 id,
    const std::optional<ParsedFeed> &parsed, const QString &problem)
{
    // An empty problem stands for success, so each failure must bring a text that isn't empty.
    if (problem.isEmpty())
        pass->anyRead = true;
    // Moves on before the write, so a write that fails can't make the pass fetch the same source
    // again.
    ++pass->next;
    if (!m_store) {
        finishPass(pass);
        return;
    }
    whenFinished(
        m_store->recordFetch(id, Clock::now(), problem, parsed), this, [this, pass](QFuture<void> write) {
            try {
                // The write is already over here; the call is made because it rethrows the
                // exception the future holds.
                write.waitForFinished();
            } catch (...) {
                // The next read records the source again; the pass goes on.
                qCWarning(lcSources) << "Recording a read failed:"
                                     << failureSentence(std::current_exception());
            }
            readNext(pass);
        });
}

void SourcesReader::finishPass(const std::shared_ptr<Pass> &pass)
{
    // The promise is finished last, so whoever waits on readAll() finds the reading state and the
    // last read time up to date.
    setReading(false);
    // Only a pass that read something counts as a read: a pass of nothing but failures leaves
    // "Last read" where it was.
    if (pass->anyRead) {
        m_lastRead = Clock::now();
        Q_EMIT lastReadChanged();
    }
    pass->promise.finish();
}

QString SourcesReader::notAFeedText()
{
    return tr("Isn’t a feed anymore");
}

QString SourcesReader::tooLargeText()
{
    return tr("Too large to read");
}

QString SourcesReader::problemText(const std::exception_ptr &error, bool hasNetwork)
{
    const QString offline = tr("Offline");
    const QString unreachable = tr("Couldn’t be reached");
    try {
        // Rethrown so that the catch clauses can sort it by type; an exception of another type
        // ends up as unreachable.
        std::rethrow_exception(error);
    } catch (const PageFetchFailure &failure) {
        switch (failure.kind()) {
        case PageFetchFailure::Kind::NotAPage:
            if (failure.cause() == PageFetchFailure::Cause::TooLarge)
                return tooLargeText();
            return tr("Didn’t send a feed");
        case PageFetchFailure::Kind::Refused:
            // A host that gave no address is not a refusal of where it points.
            if (failure.cause() == PageFetchFailure::Cause::HostNotFound)
                return hasNetwork ? unreachable : offline;
            return tr("Can’t be read safely");
        case PageFetchFailure::Kind::Transfer:
            // The network is asked about before the cause, so a timeout without a connection reads
            // "Offline" and only one with a connection reads "Took too long".
            if (!hasNetwork)
                return offline;
            if (failure.cause() == PageFetchFailure::Cause::TimedOut)
                return tr("Took too long");
            return unreachable;
        case PageFetchFailure::Kind::Cancelled:
            return unreachable;
        }
    } catch (...) { }
    return unreachable;
}

QFuture<SourcesReader::AddResult> SourcesReader::add(const QString &text)
{
    auto adding = std::make_shared<Adding>();
    adding->promise.start();
    QFuture<AddResult> result = adding->promise.future();
    if (!m_store) {
        finishAdd(adding, { std::nullopt, AddFailure(AddFailure::Kind::noFeed) });
        return result;
    }
    const std::optional<QString> canonical = LinkForms::canonical(text);
    // Strict mode turns down a malformed address that the tolerant mode would try to repair.
    const QUrl url = canonical ? QUrl(*canonical, QUrl::StrictMode) : QUrl();
    if (!canonical || !url.isValid()) {
        finishAdd(adding, { std::nullopt, AddFailure(AddFailure::Kind::notAnAddress) });
        return result;
    }
    adding->candidates.append(url);
    tryCandidate(adding);
    return result;
}

void SourcesReader::tryCandidate(const std::shared_ptr<Adding> &adding)
{
    whenFinished(m_environment.fetchFeed(adding->candidates.at(adding->at)), this,
        [this, adding](QFuture<FetchedFeed> fetch) {
            FetchedFeed fetched;
            try {
                fetched = fetch.result();
            } catch (const std::exception &error) {
                // A bad status, a wrong type or a body too large is an answer: the site was reached.
                const auto *failure = dynamic_cast<const PageFetchFailure *>(&error);
                // Other failures leave reached as it was, so an add in which no site answered ends
                // as not reached or offline.
                if (failure && failure->kind() == PageFetchFailure::Kind::NotAPage) {
                    adding->reached = true;
                    if (failure->cause() == PageFetchFailure::Cause::TooLarge)
                        adding->tooLarge = true;
                }
                qCDebug(lcSources) << "candidate not read:" << error.what();
                nextCandidate(adding);
                return;
            }
            adding->reached = true;
            // The address the fetch ended at, not the candidate asked for, is what links are
            // worked out from and what keepSource() stores.
            const QUrl finalUrl = fetched.finalUrl;
            // A web page is no feed itself but can lead to one, so its finds join the end of the
            // list and the add goes on from there.
            if (fetched.isPage) {
                whenResult(QtConcurrent::run(
                               [bytes = fetched.bytes, finalUrl] { return discovered(bytes, finalUrl); }),
                    this, [this, adding](const QList<QUrl> &found) {
                        for (const QUrl &url : found) {
                            // An address already tried or waiting isn't added again, so pages that
                            // lead to each other can't use up the fetches.
                            if (!adding->candidates.contains(url))
                                adding->candidates.append(url);
                        }
                        nextCandidate(adding);
                    });
                return;
            }
            whenResult(QtConcurrent::run(
                           [bytes = fetched.bytes, finalUrl] { return Feeds::parse(bytes, finalUrl); }),
                this, [this, adding, finalUrl](const std::optional<ParsedFeed> &parsed) {
                    if (parsed)
                        keepSource(adding, finalUrl, *parsed);
                    else
                        nextCandidate(adding);
                });
        });
}

void SourcesReader::nextCandidate(const std::shared_ptr<Adding> &adding)
{
    // at counts from zero, so at + 1 is the number of candidates tried. With a limit of 4 and six
    // candidates the add gives up when at is 3, after the fourth fetch.
    if (adding->at + 1 >= addFetchLimit || adding->at + 1 >= adding->candidates.size()) {
        using Kind = AddFailure::Kind;
        // The most telling reason wins: a feed too large also counts as reached, so it has to be
        // tested first. The network is asked about only when no site answered.
        const Kind kind = adding->tooLarge ? Kind::tooLarge
            : adding->reached              ? Kind::noFeed
            : m_environment.hasNetwork()   ? Kind::notReached
                                           : Kind::offline;
        finishAdd(adding, { std::nullopt, AddFailure(kind) });
        return;
    }
    ++adding->at;
    tryCandidate(adding);
}

void SourcesReader::keepSource(
    const std::shared_ptr<Adding> &adding, const QUrl &finalUrl, const ParsedFeed &parsed)
{
    if (!m_store) {
        finishAdd(adding, { std::nullopt, AddFailure(AddFailure::Kind::noFeed) });
        return;
    }
    const QDateTime now = Clock::now();
    FeedSource source;
    // Written fully encoded, so that readNext() can parse the stored text in strict mode.
    source.feedURL = finalUrl.toString(QUrl::FullyEncoded);
    source.siteURL = parsed.siteLink;
    source.title = parsed.title;
    if (source.title.isEmpty())
        source.title = finalUrl.host().remove(QStringLiteral("www.")); // untranslated: a host name's prefix
    source.addedAt = now;
    whenFinished(m_store->addSource(source, now, parsed), this,
        [this, adding](QFuture<std::optional<FeedSource>> write) {
            try {
                // result() rethrows a failed write into the catch below, while an empty value
                // means that the source was there already.
                const std::optional<FeedSource> stored = write.result();
                if (stored)
                    finishAdd(adding, { stored, AddFailure() });
                else
                    finishAdd(adding, { std::nullopt, AddFailure(AddFailure::Kind::alreadyAdded) });
            } catch (...) {
                // A refused write is said as itself, not as a source already followed.
                const QString sentence = failureSentence(std::current_exception());
                qCWarning(lcSources) << "Adding a source failed:" << sentence;
                finishAdd(adding, { std::nullopt, AddFailure(AddFailure::Kind::notSaved, sentence) });
            }
        });
}

void SourcesReader::finishAdd(const std::shared_ptr<Adding> &adding, AddResult result)
{
    // The result must go in before finish(), since a finished promise takes no more results.
    adding->promise.addResult(std::move(result));
    adding->promise.finish();
}

#include "moc_sourcesreader.cpp"
