/*
 * Turns a reviewed batch and the user's drafts into the lists sent to the store, and into the
 * sentences shown afterwards. A draft exists only once a suggestion has been touched, so the
 * methods treat a missing one as the default, which is included. The update list is built from the
 * chosen suggestions, and the names in the notice come from matching those updates against the
 * rows the store reports as applied.
 */
#include "notes/reviewapply.h"

#include "store/listphrase.h"
#include "ui/shortcuttext.h"

#include <QCoreApplication>
#include <QSet>

ReviewDraft ReviewApply::draft(const Drafts &drafts, const Suggestion &suggestion)
{
    const auto found = drafts.constFind(draftKey(suggestion));
    return found != drafts.constEnd() ? *found : ReviewDraft(suggestion);
}

QList<Suggestion> ReviewApply::chosen(const ReviewBatch &batch, const Drafts &drafts)
{
    QList<Suggestion> out;
    for (const Suggestion &suggestion : batch.suggestions) {
        if (draft(drafts, suggestion).included)
            out.append(suggestion);
    }
    return out;
}

QList<Suggestion> ReviewApply::updates(const ReviewBatch &batch, const Drafts &drafts)
{
    QList<Suggestion> out;
    for (const Suggestion &suggestion : chosen(batch, drafts))
        out.append(draft(drafts, suggestion).applied(suggestion));
    return out;
}

QList<qint64> ReviewApply::leftOutIds(const ReviewBatch &batch, const Drafts &drafts)
{
    QList<qint64> out;
    for (const Suggestion &suggestion : batch.suggestions) {
        if (!suggestion.id)
            continue;
        // A suggestion without a stored draft still has its default, which is included, so only an
        // explicit draft can put an id on this list.
        const auto found = drafts.constFind(*suggestion.id);
        if (found != drafts.constEnd() && !found->included)
            out.append(*suggestion.id);
    }
    return out;
}

QStringList ReviewApply::updatedNames(
    const QList<Suggestion> &updates, const SuggestionWrites::Applied &applied, const Network &network)
{
    // Collecting the applied ids first lets the loop below follow the order of the updates. With
    // updates 4, 7, 9 and applied rows 9 and 4, the names come out for 4, then 9.
    QSet<qint64> done;
    for (const Suggestion &row : applied.suggestions) {
        if (row.id)
            done.insert(*row.id);
    }
    QStringList names;
    for (const Suggestion &update : updates) {
        if (!update.id || !done.contains(*update.id))
            continue;
        if (update.contactId) {
            // Deleted before or after the apply: they got nothing, or have gone since.
            if (const std::optional<Contact> person = network.contact(update.contactId))
                names.append(person->firstName);
            continue;
        }
        const QString firstName = update.firstName.trimmed();
        if (!firstName.isEmpty())
            names.append(firstName);
    }
    return names;
}

namespace {

// The texts a person reads, translated under this name.
struct ReviewApplyTexts
{
    Q_DECLARE_TR_FUNCTIONS(ReviewApplyTexts)
};

} // namespace

QString ReviewApply::appliedNotice(const QStringList &names)
{
    // Nobody left to name (each one deleted meanwhile): the apply still happened.
    const QString undo = shortcutText(QKeySequence::Undo);
    if (names.isEmpty())
        return ReviewApplyTexts::tr("Updated. %1 undoes.").arg(undo);
    // Both values go into one arg call, so a "%2" inside a person's name is left as text and not
    // filled with the undo keys.
    return ReviewApplyTexts::tr("Updated %1. %2 undoes.").arg(listPhrase(names), undo);
}

QString ReviewApply::setAsideNotice()
{
    return ReviewApplyTexts::tr("Set aside. %1 brings them back.").arg(shortcutText(QKeySequence::Undo));
}

QString ReviewApply::applyTitle(qsizetype chosen)
{
    if (chosen == 0)
        return ReviewApplyTexts::tr("Apply");
    return ReviewApplyTexts::tr("Apply %n Updates", nullptr, int(chosen));
}
