#include "keepwarm/pages/reviewpagemodel.h"

#include "ui/shortcuttext.h"

#include <QKeySequence>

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
        if (suggestion.id)
            ids.append(*suggestion.id);
    }
    return ids;
}

QString ReviewPageModel::explanation(bool modelAvailable) const
{
    const QString rest = QStringLiteral(". Nothing changes until you apply it.");
    if (!batch.source.isEmpty())
        return batch.source + QStringLiteral(" suggested these") + rest;
    return QStringLiteral("Read on this computer")
        + (modelAvailable ? QStringLiteral(" by the on-device model") : QString()) + rest;
}

QString ReviewPageModel::applyTitle() const
{
    return ReviewApply::applyTitle(chosen().size());
}

QString ReviewPageModel::footer()
{
    return shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Return)) + QStringLiteral(" applies · ")
        + shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z)) + QStringLiteral(" undoes afterwards");
}

QString ReviewPageModel::setAsideHelp()
{
    return QStringLiteral("Change nobody. ") + shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z))
        + QStringLiteral(" brings these back.");
}
