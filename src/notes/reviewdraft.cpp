/*
 * Builds the default decisions for a suggestion and later lays the user's decisions over a copy of
 * it, leaving the original untouched.
 */
#include "notes/reviewdraft.h"

ReviewDraft::ReviewDraft(const Suggestion &suggestion)
    : note(suggestion.note)
    , role(!suggestion.role.isEmpty())
    , company(!suggestion.company.isEmpty())
    , tags(suggestion.addTags.cbegin(), suggestion.addTags.cend())
{ }

Suggestion ReviewDraft::applied(const Suggestion &suggestion) const
{
    Suggestion update = suggestion;
    update.note = note;
    if (!role)
        update.role.clear();
    if (!company)
        update.company.clear();
    // The tag set has no order, so the list is rebuilt by walking the suggestion's own tags. A tag
    // the suggestion never offered cannot get in.
    update.addTags.clear();
    for (const QString &tag : suggestion.addTags) {
        if (tags.contains(tag))
            update.addTags.append(tag);
    }
    if (person) {
        update.contactId = *person;
        if (*person) {
            update.firstName.clear();
            update.lastName.clear();
        }
    }
    return update;
}
