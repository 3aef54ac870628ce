/*
 * Works out what the review page shows and sends by combining its copy of a batch with the user's
 * drafts of it. Which suggestions are chosen, edited or left out is asked of ReviewApply afresh at
 * each call. Nothing here is cached, so a title or list asked for after setDraft() already
 * reflects the change.
 */
#include "keepwarm/pages/reviewpagemodel.h"

#include "ui/shortcuttext.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace {

// The texts a person reads, translated under this name.
struct ReviewPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(ReviewPageTexts)
};

} // namespace

std::optional<ReviewBatch> ReviewPageModel::batchOn(const KeepWarmBoard &board, const QString &batchId)
{
    for (const ReviewBatch &batch : board.reviews) {
        if (batch.id == batchId)
            return batch;
    }
    return std::nullopt;
}

ReviewDraft ReviewPageModel::draft(const Suggestion &suggestion) const
{
    return ReviewApply::draft(drafts, suggestion);
}

void ReviewPageModel::setDraft(const Suggestion &suggestion, const ReviewDraft &draft)
{
    // QHash::insert replaces a draft already stored under the key, so the latest edit wins.
    drafts.insert(key(suggestion), draft);
}

QList<Suggestion> ReviewPageModel::chosen() const
{
    return ReviewApply::chosen(batch, drafts);
}

QList<Suggestion> ReviewPageModel::updates() const
{
    return ReviewApply::updates(batch, drafts);
}

QList<qint64> ReviewPageModel::leftOut() const
{
    return ReviewApply::leftOutIds(batch, drafts);
}

QList<qint64> ReviewPageModel::allIds() const
{
    QList<qint64> ids;
    for (const Suggestion &suggestion : batch.suggestions) {
        // A suggestion without an id is skipped, so the list can be shorter than the batch.
        if (suggestion.id)
            ids.append(*suggestion.id);
    }
    return ids;
}

QString ReviewPageModel::explanation(bool modelAvailable) const
{
    // A named source takes precedence; modelAvailable matters only for a batch without one.
    if (!batch.source.isEmpty())
        return ReviewPageTexts::tr("%1 suggested these. Nothing changes until you apply it.")
            .arg(batch.source);
    return modelAvailable ? ReviewPageTexts::tr(
               "Read on this computer by the on-device model. Nothing changes until you apply it.")
                          : ReviewPageTexts::tr("Read on this computer. Nothing changes until you apply it.");
}

QString ReviewPageModel::applyTitle() const
{
    return ReviewApply::applyTitle(chosen().size());
}

QString ReviewPageModel::footer()
{
    return ReviewPageTexts::tr("%1 applies · %2 undoes afterwards")
        .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Return)),
            shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z)));
}

QString ReviewPageModel::setAsideHelp()
{
    return ReviewPageTexts::tr("Change nobody. %1 brings these back.")
        .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z)));
}
