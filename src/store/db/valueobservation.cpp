#include "store/db/valueobservation.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace db {

namespace {

// Set while this thread runs an observation's fetch loop: a fetch that cancels an observation
// must not wait for the loop it is part of.
thread_local bool inFetchLoop = false;

// Fetches of every observation run here, so a busy global pool never holds
// back a snapshot.
// Never destroyed: a store made outside the application (a shared instance kept in a static)
// can still commit while statics are torn down at exit, and its observation then schedules a
// fetch; a pool destroyed before that store crashed the writer thread.
QThreadPool &fetchPool()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(4);
        made->setObjectName(QStringLiteral("db.observation"));
        return made;
    }();
    return *pool;
}

} // namespace

class ObservationCore : public std::enable_shared_from_this<ObservationCore>
{
public:
    ObservationCore(
        std::shared_ptr<DatabaseWriter> writer, QObject *context, ValueObservation::Callbacks callbacks)
        : m_writer(std::move(writer))
        , m_context(context)
        , m_callbacks(std::move(callbacks))
    { }

    void start()
    {
        std::weak_ptr<ObservationCore> weak = weak_from_this();
        const int id = m_writer->addCommitObserver([weak](const Commit &commit) {
            if (const auto core = weak.lock())
                core->changed(&commit);
        });
        {
            std::lock_guard lock(m_mutex);
            m_observerId = id;
        }
        // Registered first, fetched second: a commit in between only causes
        // one more fetch, never a missed one.
        changed(nullptr);
    }

    // Once this returns, no fetch of this observation runs and nothing more is posted: the owner
    // may destroy what the fetch reads and the context it posts to. A fetch under way is waited
    // for, since its callbacks belong to the owner.
    void cancel()
    {
        int id = 0;
        {
            std::unique_lock lock(m_mutex);
            m_cancelled = true;
            m_active = false;
            id = m_observerId;
            m_observerId = 0;
            if (!inFetchLoop)
                m_loopEnded.wait(lock, [this] { return !m_loopRunning; });
        }
        if (id)
            m_writer->removeCommitObserver(id);
    }

    bool isActive()
    {
        std::lock_guard lock(m_mutex);
        return m_active;
    }

private:
    bool isCancelled()
    {
        std::lock_guard lock(m_mutex);
        return m_cancelled;
    }

    // Called on the writer thread after a commit, and once at start (with
    // no commit: everything is to be fetched).
    void changed(const Commit *commit)
    {
        std::lock_guard lock(m_mutex);
        if (!m_active)
            return;
        m_dirty = true;
        if (commit)
            m_changes.merge(*commit);
        else
            m_fetchWhole = true;
        if (m_fetchScheduled)
            return; // the running or waiting fetch loop picks it up
        m_fetchScheduled = true;
        std::shared_ptr<ObservationCore> self = shared_from_this();
        fetchPool().start([self] { self->fetchLoop(); });
    }

    // One loop at a time per observation: fetches until no commit arrived
    // during the last fetch, so values are fetched, compared and posted in
    // order.
    void fetchLoop()
    {
        inFetchLoop = true;
        {
            std::lock_guard lock(m_mutex);
            m_loopRunning = true;
        }
        for (;;) {
            Commit changes;
            bool whole = false;
            {
                std::lock_guard lock(m_mutex);
                if (!m_active || !m_dirty) {
                    endLoop();
                    return;
                }
                m_dirty = false;
                changes = std::exchange(m_changes, Commit());
                whole = std::exchange(m_fetchWhole, false);
            }
            // A commit seen here is always visible to the read that follows;
            // a commit the read sees before its changes arrive is read again
            // with the next ones, which brings the same rows.
            std::any value;
            try {
                if (whole || !m_callbacks.refetch || !m_last.has_value()) {
                    value = m_writer->read<std::any>(m_callbacks.fetch);
                } else {
                    value = m_writer->read<std::any>([this, &changes](Connection &connection) {
                        return m_callbacks.refetch(connection, m_last, changes);
                    });
                }
            } catch (const DatabaseError &error) {
                fail(error);
                return;
            } catch (const std::exception &error) {
                fail(DatabaseError(SQLITE_ERROR, QString::fromUtf8(error.what())));
                return;
            }
            if (m_last.has_value() && m_callbacks.equal(m_last, value))
                continue;
            m_last = value;
            std::lock_guard lock(m_mutex);
            post([self = shared_from_this(), value] {
                if (!self->isCancelled())
                    self->m_callbacks.deliver(value);
            });
        }
    }

    // Ends the running fetch loop; called with the lock held.
    void endLoop()
    {
        m_fetchScheduled = false;
        m_loopRunning = false;
        inFetchLoop = false;
        m_loopEnded.notify_all();
    }

    void fail(const DatabaseError &error)
    {
        int id = 0;
        {
            std::lock_guard lock(m_mutex);
            m_active = false;
            id = m_observerId;
            m_observerId = 0;
            post([self = shared_from_this(), error] {
                if (!self->isCancelled() && self->m_callbacks.fail)
                    self->m_callbacks.fail(error);
            });
            endLoop();
        }
        if (id)
            m_writer->removeCommitObserver(id);
    }

    // Called with the lock held, so a cancel on the context's thread either comes first (and
    // nothing is posted) or waits until the call is queued.
    void post(std::function<void()> call)
    {
        // Queued calls from one thread to one object arrive in the order
        // posted; a context that is gone drops them.
        if (!m_cancelled && m_context)
            QMetaObject::invokeMethod(m_context.data(), std::move(call), Qt::QueuedConnection);
    }

    const std::shared_ptr<DatabaseWriter> m_writer;
    const QPointer<QObject> m_context;
    const ValueObservation::Callbacks m_callbacks;

    std::mutex m_mutex;
    int m_observerId = 0;
    bool m_active = true;
    bool m_cancelled = false;
    bool m_dirty = false;
    bool m_fetchScheduled = false;
    // True while a fetch loop runs on a pool thread; cancel waits on m_loopEnded for it.
    bool m_loopRunning = false;
    std::condition_variable m_loopEnded;
    // What the commits since the last fetch changed; whether the next fetch
    // must be whole.
    Commit m_changes;
    bool m_fetchWhole = false;
    std::any m_last; // only touched by the (single) running fetch loop
};

ValueObservation::ValueObservation(std::shared_ptr<ObservationCore> core)
    : m_core(std::move(core))
{ }

ValueObservation::~ValueObservation()
{
    cancel();
}

ValueObservation &ValueObservation::operator=(ValueObservation &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_core = std::move(other.m_core);
    }
    return *this;
}

void ValueObservation::cancel()
{
    if (m_core) {
        m_core->cancel();
        m_core.reset();
    }
}

bool ValueObservation::isActive() const
{
    return m_core && m_core->isActive();
}

ValueObservation ValueObservation::startErased(
    std::shared_ptr<DatabaseWriter> writer, QObject *context, Callbacks callbacks)
{
    auto core = std::make_shared<ObservationCore>(std::move(writer), context, std::move(callbacks));
    core->start();
    return ValueObservation(core);
}

} // namespace db
