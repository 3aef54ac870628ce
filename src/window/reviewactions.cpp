/*
 * Applies a batch of suggested updates or sets it aside, then moves the Keep Warm selection on to
 * the next item. The callbacks capture copies and not this object, so they can run after it is
 * gone. Applying chains two writes, the updates and then the dismissal of the rows left out, and
 * the notice, the undo step and the answer to the caller wait for both. Undo hands the store what
 * those writes returned.
 */
#include "window/reviewactions.h"

#include "store/failuresentence.h"
#include "ui/undo.h"
#include "window/outreachsteps.h"
#include "window/windowlog.h"
#include "window/workspace.h"

#include <QCoreApplication>
#include <memory>

namespace {

// The texts a person reads, translated under this name.
struct ReviewActionsTexts
{
    Q_DECLARE_TR_FUNCTIONS(ReviewActionsTexts)
};

// The log line is written in any case; the sentence is shown only if the workspace still exists.
void showFailure(Workspace *workspace, const QString &what, const std::exception_ptr &error)
{
    const QString sentence = failureSentence(error);
    qCWarning(lcWindow).noquote() << what << "failed:" << sentence;
    if (workspace)
        workspace->setFailureNotice(sentence);
}

} // namespace

ReviewActions::ReviewActions(Environment environment, KeepWarmBoard board)
    : m_env(std::move(environment))
    , m_board(std::move(board))
{ }

QString ReviewActions::appliedNotice(
    const QList<Suggestion> &updates, const Store::Applied &applied, const Network &network)
{
    const QStringList names = ReviewApply::updatedNames(updates, applied, network);
    // With no names to list, the notice falls back to a general sentence with the undo hint.
    if (names.isEmpty())
        return ReviewActionsTexts::tr("Updated.") + OutreachSteps::undoes();
    return ReviewApply::appliedNotice(names);
}

// Calls `done` once on every path, so it must not be empty: false without a store or when the
// updates fail, true once they are stored, even if dismissing the left-out rows then fails.
void ReviewActions::apply(const ReviewBatch &batch, const QList<Suggestion> &updates,
    const QList<qint64> &leftOut, std::function<void(bool applied)> done,
    const ReviewApply::Drafts &drafts) const
{
    Store *store = m_env.store;
    if (!store) {
        done(false);
        return;
    }
    const KeepWarmItem item = KeepWarmItem::review(batch.id);
    // Worked out before the write, while the board still lists this batch and can tell what comes
    // after it.
    const std::optional<KeepWarmItem> next = m_board.nextSelection(item);
    const Environment env = m_env;
    OutreachSteps::afterWrite(store->applySuggestions(updates), store,
        [env, item, next, updates, leftOut, done, drafts](
            QFuture<Store::Applied> write, std::exception_ptr error) {
            if (error) {
                // untranslated: logged
                showFailure(env.workspace, QStringLiteral("Applying suggested updates"), error);
                done(false);
                return;
            }
            // Read only after the error check, since result() would rethrow a failed write's
            // exception.
            const Store::Applied applied = write.result();
            // The left-out rows go once the apply has committed; should that fail, the apply still
            // stands and the rows simply stay pending.
            OutreachSteps::afterWrite(env.store->dismissSuggestions(leftOut), env.store.data(),
                [env, item, next, updates, applied, done, drafts](
                    QFuture<QList<Suggestion>> dismissed, std::exception_ptr dismissError) {
                    // Stays empty when the dismissal failed: those rows never left, so undo must
                    // not put them back.
                    QList<Suggestion> removed;
                    if (dismissError)
                        qCWarning(lcWindow).noquote() << "Setting aside the suggestions left out failed:"
                                                      << failureSentence(dismissError);
                    else
                        removed = dismissed.result();
                    Workspace *workspace = env.workspace;
                    if (workspace) {
                        const std::shared_ptr<const Network> network = env.store->network();
                        // The store may have no network to give; an empty one then stands in, so
                        // the notice can still be built.
                        workspace->setKeepWarmNotice(
                            appliedNotice(updates, applied, network ? *network : Network()));
                        workspace->setKeepWarmSelection(next);
                        const QPointer<Store> store = env.store;
                        const QPointer<Workspace> place = workspace;
                        registerUndo(ReviewActionsTexts::tr("Apply Updates"), *workspace,
                            [store, place, applied, removed, item, drafts] {
                                if (!store)
                                    return;
                                if (place) {
                                    // The batch's page comes back with the rows ticked as they were.
                                    place->setReviewDrafts(item.text(), drafts);
                                    // The two reversals are reported separately, so a failure of
                                    // either is logged under its own description.
                                    place->reportFailure(store->unapplySuggestions(applied),
                                        QStringLiteral(
                                            "Undoing the applied updates")); // untranslated: logged
                                    place->reportFailure(store->putBackSuggestions(removed),
                                        QStringLiteral(
                                            "Putting back the suggestions left out")); // untranslated: logged
                                    place->setKeepWarmSelection(item);
                                }
                            });
                    }
                    // Reached without a workspace too, because the updates are stored whether or
                    // not a window is left to show it.
                    done(true);
                });
        });
}

void ReviewActions::setAside(const ReviewBatch &batch) const
{
    Store *store = m_env.store;
    if (!store)
        return;
    QList<qint64> ids;
    for (const Suggestion &suggestion : batch.suggestions) {
        // Suggestions without an id are passed over, as the store dismisses by id: ids 4, none and
        // 9 give the list 4, 9.
        if (suggestion.id)
            ids.append(*suggestion.id);
    }
    const KeepWarmItem item = KeepWarmItem::review(batch.id);
    const std::optional<KeepWarmItem> next = m_board.nextSelection(item);
    const Environment env = m_env;
    OutreachSteps::afterWrite(store->dismissSuggestions(ids), store,
        [env, item, next](QFuture<QList<Suggestion>> write, std::exception_ptr error) {
            if (error) {
                // untranslated: logged
                showFailure(env.workspace, QStringLiteral("Setting aside suggested updates"), error);
                return;
            }
            // The dismissed rows come back from the write, and undo returns exactly these to the
            // store.
            const QList<Suggestion> removed = write.result();
            Workspace *workspace = env.workspace;
            // Without a workspace there is nowhere to show the notice or register the undo step,
            // though the rows stay dismissed.
            if (!workspace)
                return;
            workspace->setKeepWarmNotice(ReviewApply::setAsideNotice());
            workspace->setKeepWarmSelection(next);
            const QPointer<Store> store = env.store;
            const QPointer<Workspace> place = workspace;
            registerUndo(
                ReviewActionsTexts::tr("Set Aside Updates"), *workspace, [store, place, removed, item] {
                    if (!store || !place)
                        return;
                    place->reportFailure(store->putBackSuggestions(removed),
                        QStringLiteral("Putting back the set-aside updates")); // untranslated: logged
                    // Selects the batch again, so undo also leads back to the page it was set
                    // aside from.
                    place->setKeepWarmSelection(item);
                });
        });
}
