/*
 * Runs one reading of notes from start to end: it marks the intake as busy, has MeetingNotesReader
 * turn the notes into suggestions, saves them, and waits until the store's snapshot shows them.
 * The steps are chained by callbacks, each started when the future before it finishes, and the
 * caller gets a single future with the outcome. The batch id ties the steps together, as it is how
 * the saved rows are recognised in the snapshot.
 */
#include "notes/notesreadingflow.h"

#include "notes/notesintake.h"
#include "notes/noteslog.h"
#include "platform/languagemodel.h"
#include "platform/useraccount.h"
#include "platform/whenfinished.h"
#include "store/failuresentence.h"
#include "store/network.h"
#include "store/store.h"

#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QUuid>

namespace {

// 100 tries 20 ms apart, so the wait gives up after about two seconds.
constexpr int batchTries = 100;
constexpr int batchTryMs = 20;

// The local pointer keeps the snapshot alive during the search. No snapshot counts as not holding
// the batch.
bool holdsBatch(const Store &store, const QString &batch)
{
    const std::shared_ptr<const Network> network = store.network();
    return network
        && std::any_of(network->suggestions.cbegin(), network->suggestions.cend(),
            [&](const Suggestion &s) { return s.batch == batch; });
}

// Finishes the promise when the batch shows, the tries run out or the store is gone, without
// telling which. Otherwise it tries again later, so the thread is never blocked.
void tryBatch(QPointer<Store> store, QString batch, int tries, std::shared_ptr<QPromise<void>> promise)
{
    if (!store || tries >= batchTries || holdsBatch(*store, batch)) {
        promise->finish();
        return;
    }
    // With the store as context, the callback does not run once the store is destroyed.
    QTimer::singleShot(batchTryMs, store.data(),
        [store, batch, tries, promise] { tryBatch(store, batch, tries + 1, promise); });
}

} // namespace

QString NotesReadingFlow::newBatchId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QFuture<void> NotesReadingFlow::waitForBatch(Store &store, const QString &batch)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    // The first check is made at once, so the returned future may already be finished.
    tryBatch(QPointer<Store>(&store), batch, 0, promise);
    return future;
}

QFuture<NotesReadingFlow::Outcome> NotesReadingFlow::run(
    Store &store, NotesIntake &intake, const Input &input)
{
    return run(store, intake, input, LanguageModel::shared(), accountFullName());
}

QFuture<NotesReadingFlow::Outcome> NotesReadingFlow::run(Store &store, NotesIntake &intake,
    const Input &input, std::shared_ptr<LanguageModel> model, const QString &ownName)
{
    using Kind = Outcome::Kind;
    // Another reading runs: this one does nothing.
    if (intake.isReading())
        return QtFuture::makeReadyFuture(Outcome::of(Kind::busy));
    // Set before the work starts so that a second call is turned away as busy. With `of` at 0 the
    // label is a plain "Reading".
    intake.setReading(NotesIntake::Progress { 0, 0 });

    // Shared because `finish` is copied into several callbacks and a QPromise can't be copied.
    auto promise = std::make_shared<QPromise<Outcome>>();
    promise->start();
    QFuture<Outcome> result = promise->future();
    QPointer<NotesIntake> progress(&intake);
    QPointer<Store> target(&store);
    // Frees the intake before giving the result, so whoever receives the outcome can start another
    // reading at once. Call it once per run.
    const auto finish = [promise, progress](const Outcome &outcome) {
        if (progress)
            progress->setReading(std::nullopt);
        promise->addResult(outcome);
        promise->finish();
    };

    MeetingNotesReader::Request request;
    request.notes = input.notes;
    request.about = input.about;
    request.date = input.date;
    request.focus = input.only;
    request.batch = newBatchId();
    request.useModel = true;
    request.ownName = ownName;
    whenFinished(MeetingNotesReader::read(request, store.network(), progress, std::move(model)), &store,
        [finish, target](QFuture<QList<Suggestion>> read) {
            // A future without a result, such as a cancelled one, counts as no rows; result() may
            // only be called when there is one.
            const QList<Suggestion> rows
                = read.isValid() && read.resultCount() ? read.result() : QList<Suggestion>();
            if (rows.isEmpty() || !target) {
                finish(Outcome::of(Kind::nothingFound));
                return;
            }
            const QString batch = rows.first().batch;
            whenFinished(target->addSuggestions(rows), target.data(),
                [finish, target, batch](QFuture<QList<qint64>> added) {
                    try {
                        // The future is already finished here; the call is made because it
                        // rethrows a failure stored in it.
                        added.waitForFinished();
                    } catch (...) {
                        const QString sentence = failureSentence(std::current_exception());
                        qCWarning(lcNotes).noquote() << "Saving the suggested updates failed:" << sentence;
                        finish(Outcome::of(Kind::failed, QString(), sentence));
                        return;
                    }
                    // Reports done only after the wait, so that the rows can normally be found in
                    // the snapshot by then. If the wait runs out, done is reported all the same,
                    // as the rows are saved.
                    whenFinished(waitForBatch(*target, batch), target.data(),
                        [finish, batch](QFuture<void>) { finish(Outcome::of(Kind::done, batch)); });
                });
        });
    return result;
}
