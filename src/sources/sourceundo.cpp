/*
 * Runs removals and put-backs as asynchronous store writes and chains them, so that a put back
 * starts only after the last removal has ended and the reader starts only once the snapshot holds
 * the restored source. Both directions of an undo step share one RemovedState: removing replaces
 * its future, and putting back waits for that future and uses what it delivers. The store and the
 * reader may be destroyed while a write runs or a step sits on the stack, so the callbacks hold
 * guarded pointers and check them when they run.
 */
#include "sources/sourceundo.h"

#include "platform/clock.h"
#include "platform/whenfinished.h"
#include "sources/sourceslog.h"
#include "sources/sourcesreader.h"
#include "store/failuresentence.h"
#include "store/network.h"
#include "ui/undo.h"

#include <QPointer>
#include <QPromise>

#include <algorithm>
#include <memory>

namespace {

// What the two directions of one step share: the source as it was shown, and the last removal,
// whose record (with the items) the next put back waits for.
struct RemovedState
{
    // The fallback record, used when the last removal delivered nothing; it carries the old id but
    // no items.
    FeedSource source;
    // Replaced by each removal and read when a put back runs, not when the step is registered, so
    // repeated undo and redo use the latest record.
    QFuture<std::optional<Store::RemovedSource>> removal;
};

// A finished future holding an empty result. pushAddUndo() starts with it because nothing has been
// removed yet; a default-constructed QFuture would count as cancelled and deliver no result to
// wait for.
QFuture<std::optional<Store::RemovedSource>> nothingRemoved()
{
    QPromise<std::optional<Store::RemovedSource>> promise;
    promise.start();
    promise.addResult(std::nullopt);
    promise.finish();
    return promise.future();
}

// Puts back what the last removal took, once it has ended; a removal that found nothing (or
// failed) leaves the record as the row showed it, without items.
void putBackAfterRemoval(const QPointer<Store> &store, const QPointer<SourcesReader> &reader,
    const std::shared_ptr<RemovedState> &state)
{
    if (!store)
        return;
    whenResult(
        state->removal, store.data(), [store, reader, state](std::optional<Store::RemovedSource> removed) {
            // Checked again because this runs after the removal has ended, when either object may
            // be gone.
            if (!store || !reader)
                return;
            SourceUndo::putBack(
                *store, *reader, removed ? *removed : Store::RemovedSource { state->source, {} });
        });
}

bool snapshotHolds(const Store &store, qint64 id)
{
    const QList<FeedSource> &sources = store.network()->feedSources;
    return std::any_of(
        sources.cbegin(), sources.cend(), [id](const FeedSource &source) { return source.id == id; });
}

// The reader reads the sources of the current snapshot, and a committed write reaches the snapshot
// a little later: the read waits until the snapshot shows the restored source.
void readOnceShown(Store &store, const QPointer<SourcesReader> &reader, qint64 id)
{
    // The snapshot may have caught up already; waiting for a further networkChanged could then
    // leave the read undone.
    if (snapshotHolds(store, id)) {
        if (reader)
            reader->readAll();
        return;
    }
    // The lambda needs the handle that connect() returns only after the lambda is built, so both
    // share it on the heap. The store is also the context object, which ends the connection before
    // the captured reference to it can dangle.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&store, &Store::networkChanged, &store, [&store, reader, id, connection] {
        // Unrelated changes also arrive here; keep waiting until this id appears.
        if (!snapshotHolds(store, id))
            return;
        // Ends the wait, so later snapshots don't start another read.
        QObject::disconnect(*connection);
        if (reader)
            reader->readAll();
    });
}

} // namespace

namespace SourceUndo {

QFuture<std::optional<Store::RemovedSource>> remove(Store &store, qint64 id)
{
    return whenFinished(store.write<std::optional<Store::RemovedSource>>(
                            [id](db::Connection &connection) { return Store::removeSource(connection, id); }),
        &store,
        [](QFuture<std::optional<Store::RemovedSource>> removal) -> std::optional<Store::RemovedSource> {
            try {
                // The future has ended by now, so this doesn't block; it rethrows an exception
                // from the write. The catch turns that into an empty result, so callers see no
                // exception.
                removal.waitForFinished();
            } catch (...) {
                // untranslated: logged
                qCWarning(lcSources).noquote()
                    << "Removing a source failed:" << failureSentence(std::current_exception());
                return std::nullopt;
            }
            if (removal.isCanceled() || removal.resultCount() == 0)
                return std::nullopt;
            return removal.result();
        });
}

void putBack(Store &store, SourcesReader &reader, const Store::RemovedSource &removed)
{
    const QPointer<SourcesReader> guard(&reader);
    const QPointer<Store> storeGuard(&store);
    // Copied because the caller's record may be gone when the write ends.
    const std::optional<qint64> id = removed.source.id;
    whenFinished(
        store.putBackSource(removed, Clock::now()), &store, [storeGuard, guard, id](QFuture<void> write) {
            try {
                write.waitForFinished();
            } catch (...) {
                // untranslated: logged
                qCWarning(lcSources).noquote()
                    << "Putting a source back failed:" << failureSentence(std::current_exception());
                if (guard)
                    guard->readAll();
                return;
            }
            if (!write.isCanceled() && storeGuard && id)
                readOnceShown(*storeGuard, guard, *id);
        });
}

void removeWithUndo(
    Store &store, SourcesReader &reader, const FeedSource &source, QUndoStack *stack, const QString &name)
{
    if (!source.id)
        return;
    const qint64 id = *source.id;
    // The removal starts here, before the step is registered, and so happens without a stack too.
    auto state = std::make_shared<RemovedState>(RemovedState { source, remove(store, id) });
    const QPointer<Store> storeGuard(&store);
    const QPointer<SourcesReader> readerGuard(&reader);
    pushTwoWayUndo(
        stack, name,
        [storeGuard, id, state] {
            if (storeGuard)
                state->removal = remove(*storeGuard, id);
        },
        [storeGuard, readerGuard, state] { putBackAfterRemoval(storeGuard, readerGuard, state); });
}

void pushAddUndo(
    Store &store, SourcesReader &reader, const FeedSource &source, QUndoStack *stack, const QString &name)
{
    if (!source.id || !stack)
        return;
    const qint64 id = *source.id;
    auto state = std::make_shared<RemovedState>(RemovedState { source, nothingRemoved() });
    const QPointer<Store> storeGuard(&store);
    const QPointer<SourcesReader> readerGuard(&reader);
    // The redo function comes first and the undo second, so the put back stands first here and
    // second in removeWithUndo().
    pushTwoWayUndo(
        stack, name,
        [storeGuard, readerGuard, state] { putBackAfterRemoval(storeGuard, readerGuard, state); },
        [storeGuard, id, state] {
            if (storeGuard)
                state->removal = remove(*storeGuard, id);
        });
}

} // namespace SourceUndo
