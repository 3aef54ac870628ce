#pragma once

// The service that keeps the followed feeds current and adds new ones. It reads every source once
// the store has loaded its first snapshot, then again 14400 seconds after each of its reads ended
// (counted on the clock that keeps running while the computer sleeps), and when the application
// comes to the front more than 14400 seconds after the last read that succeeded. Sources are
// fetched one after another through the guarded page fetcher; each read ends with the source's
// problem text (empty when it went well) and its new items in the store. Adding a source turns a
// typed address (a home page, a feed, a bare domain) into a working feed address, following the
// feeds the page announces and the site's usual feed addresses, at most eight fetches in all.
// Main thread only; fetching and parsing run on other threads.

#include "fetch/pagefetch.h"
#include "store/feedsource.h"
#include "store/parsedfeed.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class Store;

class SourcesReader : public QObject
{
    Q_OBJECT

public:
    // Why an add failed, with the sentence the views show.
    class AddFailure
    {
    public:
        enum class Kind {
            notAnAddress,
            noFeed, // the site answered, but with no feed
            notReached, // no answer came from the site
            offline, // no answer came, and the computer has no network
            tooLarge, // the site sent a feed over the size the fetcher reads
            alreadyAdded,
            notSaved, // the store refused the write; the sentence is its own
        };

        AddFailure(Kind kind = Kind::noFeed, QString storeSentence = {});
        Kind kind() const { return m_kind; }
        QString text() const;

        friend bool operator==(const AddFailure &, const AddFailure &) = default;

    private:
        Kind m_kind;
        QString m_storeSentence;
    };

    // Either the stored source (with its id) or why there is none.
    struct AddResult
    {
        std::optional<FeedSource> source;
        AddFailure failure;
    };

    // What the reader reaches the world through; tests replace each part.
    struct Environment
    {
        // A guarded feed fetch (PageFetch::feed); the shared fetcher's when none is given.
        std::function<QFuture<FetchedFeed>(const QUrl &)> fetchFeed;
        // Milliseconds on a clock that keeps counting while the computer sleeps.
        std::function<qint64()> continuousMsecs;
        // Whether the computer has a network to reach; a failed fetch reads "Offline" without one.
        std::function<bool()> hasNetwork;
    };

    static constexpr qint64 readInterval = 14400; // seconds
    static constexpr qsizetype addFetchLimit = 8;
    static constexpr qsizetype discoveryBytes = 524288;

    explicit SourcesReader(Environment environment = {}, QObject *parent = nullptr);
    ~SourcesReader() override;

    // The application's instance (VelkaApp::SharedInstances), or one made on first use outside it.
    static SourcesReader &shared();

    // Keeps the store (a later call only swaps it) and, the first time, starts the reading loop:
    // its first read waits for the store's first snapshot.
    void start(Store &store);
    bool isStarted() const { return m_started; }

    // Reads every source of the current snapshot, one after another. Returns at once, doing
    // nothing, without a store, while a read runs or when there are no sources.
    QFuture<void> readAll();
    // The typed text as a new source, or why not. Never fails otherwise.
    QFuture<AddResult> add(const QString &text);

    // The application came to the front: reads when the last read that succeeded is more than
    // the interval old, and starts a loop's read that came due while the computer slept.
    void applicationBecameActive();
    // The loop's next read is due: starts it. Called by the loop's timer, and on waking.
    void checkSchedule();

    bool isReading() const { return m_isReading; }
    // When the last read that succeeded for at least one source ended.
    std::optional<QDateTime> lastRead() const { return m_lastRead; }
    // When the loop reads next, in continuousMsecs; nothing while it reads or waits for the store.
    std::optional<qint64> nextReadDue() const { return m_nextRead; }

    // The problem text a failed fetch leaves on its source.
    static QString problemText(const std::exception_ptr &error, bool hasNetwork);
    // The problem text of a fetched body that is no feed.
    static QString notAFeedText();
    // The problem text of a feed over the size the fetcher reads.
    static QString tooLargeText();

    // The defaults of Environment: CLOCK_BOOTTIME, and any interface up besides loopback.
    static qint64 bootClockMsecs();
    static bool anyNetworkUp();

Q_SIGNALS:
    void isReadingChanged();
    void lastReadChanged();

private:
    struct Pass;
    struct Adding;

    void setReading(bool reading);
    void runLoop();
    void readNext(const std::shared_ptr<Pass> &pass);
    void record(const std::shared_ptr<Pass> &pass, qint64 id, const std::optional<ParsedFeed> &parsed,
        const QString &problem);
    void finishPass(const std::shared_ptr<Pass> &pass);
    void tryCandidate(const std::shared_ptr<Adding> &adding);
    void nextCandidate(const std::shared_ptr<Adding> &adding);
    void keepSource(const std::shared_ptr<Adding> &adding, const QUrl &finalUrl, const ParsedFeed &parsed);
    void finishAdd(const std::shared_ptr<Adding> &adding, AddResult result);

    Environment m_environment;
    QPointer<Store> m_store;
    bool m_started = false;
    bool m_isReading = false;
    std::optional<QDateTime> m_lastRead;
    std::optional<qint64> m_nextRead;
    QTimer m_timer;
    QMetaObject::Connection m_waitForLoad;
};
