/*
 * Computes everything a suggestion's card shows from the suggestion, its draft and the network,
 * and returns new drafts for the user's clicks. The path is a loop: make produces toggles and menu
 * items, the clicked one goes back into toggle or choose with the current draft, and the resulting
 * draft is what the next make needs. Nothing is stored here, and the drafts passed in are not
 * modified.
 */
#include "notes/suggestioncardlook.h"

#include "store/interaction.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

// The texts a person reads, translated under this name.
struct SuggestionCardTexts
{
    Q_DECLARE_TR_FUNCTIONS(SuggestionCardTexts)
};

// Someone named in notes who is not (or no longer) among the user's people: shown with the names
// the suggestion gives, never stored.
Contact placeholder(const Suggestion &suggestion)
{
    Contact person;
    person.firstName = suggestion.firstName;
    person.lastName = suggestion.lastName;
    return person;
}

// "Role: Designer", or "Role: Student → Designer" when it changes what is kept.
QString changeLabel(
    const char *newOnly, const char *changed, const QString &current, const QString &suggested)
{
    // The two texts arrive as untranslated source strings, marked for translation where they are
    // written, and are looked up only here. A stored "Student" with a suggested "Designer" takes
    // the second form; an empty stored value takes the first.
    if (current.isEmpty())
        return SuggestionCardTexts::tr(newOnly).arg(suggested);
    return SuggestionCardTexts::tr(changed).arg(current, suggested);
}

} // namespace

std::optional<qint64> SuggestionCardLook::shownId(const Suggestion &suggestion, const ReviewDraft &draft)
{
    // Only the outer optional decides whether the draft has a say. A draft that chose someone new
    // therefore yields no id, and does not fall back to the suggestion's contact.
    return draft.person ? *draft.person : suggestion.contactId;
}

SuggestionCardLook SuggestionCardLook::make(const Suggestion &suggestion, const ReviewDraft &draft,
    const Network &network, bool fromApp, const QLocale &locale)
{
    SuggestionCardLook look;
    const std::optional<qint64> id = shownId(suggestion, draft);
    // An id can outlive its contact. The card then falls back to the suggestion's names, while
    // isNew below still goes by the id alone.
    const std::optional<Contact> stored = id ? network.contact(*id) : std::nullopt;
    look.person = stored ? *stored : placeholder(suggestion);
    look.isNew = !id.has_value();
    if (stored)
        look.workLine = stored->workLine();
    look.included = draft.included;
    const QString first = look.person.firstName;
    look.checkHelp = draft.included ? SuggestionCardTexts::tr("Leave %1 out").arg(first)
                                    : SuggestionCardTexts::tr("Include %1").arg(first);
    look.menuTitle = SuggestionCardTexts::tr("Not %1?").arg(first);

    // "Meeting · 12/05/2026": the kind of touch and its day.
    look.label = look.isNew ? SuggestionCardTexts::tr("How you met")
                            : SuggestionCardTexts::tr("%1 · %2").arg(Interaction::label(suggestion.kind),
                                locale.toString(suggestion.date.toLocalTime().date(), QLocale::ShortFormat));

    // A toggle appears only for a value the suggestion offers. The label compares with the shown
    // person's stored role, so choosing another namesake can change the wording, while the check
    // mark comes from the draft.
    if (!suggestion.role.isEmpty())
        look.toggles.append({ Toggle::Kind::role,
            changeLabel(QT_TRANSLATE_NOOP("SuggestionCardTexts", "Role: %1"),
                QT_TRANSLATE_NOOP("SuggestionCardTexts", "Role: %1 → %2"), stored ? stored->role : QString(),
                suggestion.role),
            draft.role, {} });
    if (!suggestion.company.isEmpty())
        look.toggles.append({ Toggle::Kind::company,
            changeLabel(QT_TRANSLATE_NOOP("SuggestionCardTexts", "Company: %1"),
                QT_TRANSLATE_NOOP("SuggestionCardTexts", "Company: %1 → %2"),
                stored ? stored->company : QString(), suggestion.company),
            draft.company, {} });
    // The raw tag travels beside the label because the label is translated text, and toggle needs
    // the exact tag to change the draft's set.
    for (const QString &tag : suggestion.addTags)
        look.toggles.append({ Toggle::Kind::tag, SuggestionCardTexts::tr("Tag: %1").arg(tag),
            draft.tags.contains(tag), tag });

    // The comparison is with the draft's note and not the suggested one, so editing a note that
    // equals its excerpt makes the excerpt appear.
    if (!suggestion.excerpt.isEmpty() && suggestion.excerpt != draft.note)
        look.excerpt = (fromApp ? SuggestionCardTexts::tr("From the notes: “%1”")
                                : SuggestionCardTexts::tr("From your notes: “%1”"))
                           .arg(suggestion.excerpt);

    // The namesakes share the first name of the person the suggestion itself names; the draft's
    // choice plays no part, so choosing one keeps the others on offer.
    QString name = suggestion.firstName;
    if (suggestion.contactId) {
        const std::optional<Contact> named = network.contact(*suggestion.contactId);
        name = named ? named->firstName : QString();
    }
    const QString folded = name.toLower();
    for (const Contact &contact : network.contacts) {
        // The person already shown is skipped. The check that id is present matters: without it,
        // two absent ids would compare equal and drop a contact that has none. If the suggestion
        // names Ana with id 3 and the draft chose Ana with id 8, the menu offers 3.
        if (contact.firstName.toLower() != folded || (id && contact.id == id))
            continue;
        QString title = contact.fullName();
        if (!contact.workLine().isEmpty())
            title += QStringLiteral(" — ") + contact.workLine();
        look.menu.append({ MenuItem::Kind::namesake, title, contact.id.value_or(-1) });
    }
    // The way back to a new person is needed only when the suggestion itself named nobody stored
    // and the draft has since picked someone.
    if (!suggestion.contactId && draft.person)
        look.menu.append({ MenuItem::Kind::someoneNew,
            SuggestionCardTexts::tr("Someone New: %1").arg(suggestion.name()), -1 });
    look.menu.append({ MenuItem::Kind::leaveOut, SuggestionCardTexts::tr("Leave Them Out"), -1 });
    return look;
}

ReviewDraft SuggestionCardLook::choose(const ReviewDraft &draft, const MenuItem &item)
{
    ReviewDraft chosen = draft;
    switch (item.kind) {
    case MenuItem::Kind::namesake:
        // The explicit inner optional records a definite choice of this person, filling both
        // levels of the draft's person field.
        chosen.person = std::optional<qint64>(item.id);
        break;
    case MenuItem::Kind::someoneNew:
        // Clearing the outer level returns to the suggestion's own person. That means someone new,
        // because make offers this entry only when the suggestion has no contact id.
        chosen.person.reset();
        break;
    case MenuItem::Kind::leaveOut:
        // The note, toggles and chosen person stay in the draft, so including the suggestion again
        // brings them back.
        chosen.included = false;
        break;
    }
    return chosen;
}

ReviewDraft SuggestionCardLook::toggle(const ReviewDraft &draft, const Toggle &toggle, bool on)
{
    ReviewDraft changed = draft;
    switch (toggle.kind) {
    case Toggle::Kind::role:
        changed.role = on;
        break;
    case Toggle::Kind::company:
        changed.company = on;
        break;
    case Toggle::Kind::tag:
        if (on)
            changed.tags.insert(toggle.tag);
        else
            changed.tags.remove(toggle.tag);
        break;
    }
    return changed;
}
