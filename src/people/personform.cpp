/*
 * Answers the person form's questions from a Contact and a few flags, and keeps no state besides
 * constant tables. One switch maps a field to the Contact member that stores it, and both reading
 * and writing go through it, so the two cannot disagree. The test for a usable name also decides
 * the save button's help and whether the profile searches show. Circle and tag suggestions filter
 * lists drawn up elsewhere and keep their order.
 */
#include "people/personform.h"

#include "ideas/matcher.h"
#include "ideas/textlines.h"
#include "people/circles.h"
#include "people/profilelinks.h"

#include <QRegularExpression>

#include <QCoreApplication>
#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct PersonFormTexts
{
    // Gives the struct a static tr() whose context is the struct's name, so renaming it would cut
    // these texts off from existing translations.
    Q_DECLARE_TR_FUNCTIONS(PersonFormTexts)
};

// Trimmed of white space and line breaks, inner runs of white space made one space, lower-cased.
QString loosely(const QString &text)
{
    // Built once and reused. The Unicode option lets \s match spaces beyond ASCII too, such as a
    // no-break space in pasted text.
    static const QRegularExpression runs(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Trimming comes first so that no run is left at either end to become a stray space: "
    // Startup \n Weekend " ends as "startup weekend".
    QString out = text.trimmed();
    out.replace(runs, QStringLiteral(" "));
    return out.toLower();
}

// Where the person keeps each field's text.
QString Contact::*member(PersonForm::Field field)
{
    using Field = PersonForm::Field;
    // There is no default label, so a compiler can warn when a new field is missing here.
    switch (field) {
    case Field::first:
        return &Contact::firstName;
    case Field::last:
        return &Contact::lastName;
    case Field::role:
        return &Contact::role;
    case Field::company:
        return &Contact::company;
    case Field::event:
        return &Contact::metEvent;
    case Field::date:
        return &Contact::metDate;
    case Field::phone:
        return &Contact::phone;
    case Field::email:
        return &Contact::email;
    case Field::city:
        return &Contact::city;
    }
    // Reached only by a value outside the enumerators; text() and setText() test for null before
    // they use the pointer.
    return nullptr;
}

} // namespace

const QList<PersonForm::Field> &PersonForm::allFields()
{
    // Built on the first call and handed out by reference. A field added to the enum must be added
    // here by hand, at its place in the form.
    static const QList<Field> fields { Field::first, Field::last, Field::role, Field::company, Field::event,
        Field::date, Field::phone, Field::email, Field::city };
    return fields;
}

bool PersonForm::isNameField(Field field)
{
    return field == Field::first || field == Field::last;
}

QString PersonForm::prompt(Field field)
{
    switch (field) {
    case Field::first:
        return PersonFormTexts::tr("First name");
    case Field::last:
        return PersonFormTexts::tr("Last name");
    case Field::role:
        return PersonFormTexts::tr("Role — designer, founder…");
    case Field::company:
        return PersonFormTexts::tr("Company");
    case Field::event:
        return PersonFormTexts::tr("An event, a friend’s dinner, a class…");
    case Field::date:
        return PersonFormTexts::tr("2024, or 2024-06-12");
    case Field::phone:
        return PersonFormTexts::tr("Mobile number");
    case Field::email:
        return QStringLiteral("jane@company.com");
    case Field::city:
        return PersonFormTexts::tr("A city — Detroit, Austin, Berlin");
    }
    return {};
}

QString PersonForm::accessibleName(Field field)
{
    switch (field) {
    case Field::first:
        return PersonFormTexts::tr("First name");
    case Field::last:
        return PersonFormTexts::tr("Last name");
    case Field::role:
        return PersonFormTexts::tr("Role");
    case Field::company:
        return PersonFormTexts::tr("Company");
    // The other fields are announced by their prompt, so rewording the prompt of the event, date,
    // phone, email or city also changes what a screen reader says.
    default:
        return prompt(field);
    }
}

int PersonForm::maximumWidth(Field field)
{
    switch (field) {
    case Field::phone:
    case Field::city:
        return 240;
    case Field::email:
        return 320;
    default:
        return 0;
    }
}

QString PersonForm::text(const Contact &person, Field field)
{
    const auto kept = member(field);
    return kept ? person.*kept : QString();
}

void PersonForm::setText(Contact &person, Field field, const QString &text)
{
    // The text is stored as given, untrimmed; canSave() trims only for its own test.
    if (const auto kept = member(field))
        person.*kept = text;
}

bool PersonForm::canSave(const Contact &person)
{
    return !trimmedSpacesAndTabs(person.firstName).isEmpty()
        || !trimmedSpacesAndTabs(person.lastName).isEmpty();
}

QString PersonForm::saveTitle(bool isNew)
{
    return isNew ? PersonFormTexts::tr("Add Contact") : PersonFormTexts::tr("Save");
}

QString PersonForm::saveHelp(const Contact &person, const QString &saveShortcut)
{
    return canSave(person) ? PersonFormTexts::tr("Save (%1)").arg(saveShortcut)
                           : PersonFormTexts::tr("Add a first or last name to save");
}

QString PersonForm::discardTitle(const Contact &person, bool isNew)
{
    // A new person may have no name yet, so this question names nobody.
    if (isNew)
        return PersonFormTexts::tr("Discard this new contact?");
    return PersonFormTexts::tr("Discard your changes to %1?").arg(person.fullName());
}

QString PersonForm::deleteTitle(const Contact &person)
{
    return PersonFormTexts::tr("Delete %1?").arg(person.fullName());
}

PersonForm::Fill PersonForm::fillOnFocusChange(std::optional<Field> before, std::optional<Field> after)
{
    // The two name fields count as one group: first to last fills nothing, while last to role, or
    // to no field at all, runs the fill.
    if (before && isNameField(*before) && !(after && isNameField(*after)))
        return Fill::metFromName;
    // An empty optional never equals a field, so focus arriving from nowhere falls through to
    // none.
    if (before == Field::email)
        return Fill::websiteFromEmail;
    return Fill::none;
}

PersonForm::NoticeArea PersonForm::noticeArea(bool hasSaveError, bool hasNotice, bool isNew)
{
    // The order sets the priority: with an error, a notice and a new person all at once, the error
    // wins.
    if (hasSaveError)
        return NoticeArea::saveError;
    if (hasNotice)
        return NoticeArea::notice;
    return isNew ? NoticeArea::newPersonHint : NoticeArea::nothing;
}

QList<qint64> PersonForm::targetChoices(qint64 cadenceDays)
{
    QList<qint64> choices { 0, 30, 60, 90, 180, 365 };
    // A target of 45 gives 0, 30, 45, 60, 90, 180, 365; a target of 90 is already there and leaves
    // the six as they are. Sorting is needed because the extra value is appended at the end.
    if (!choices.contains(cadenceDays)) {
        choices.append(cadenceDays);
        std::sort(choices.begin(), choices.end());
    }
    return choices;
}

QString PersonForm::targetLabel(qint64 days)
{
    if (days == 0)
        return PersonFormTexts::tr("No target");
    // The number goes in as %n so that a translation can choose its plural form. tr() takes an
    // int, so the days must fit one.
    return PersonFormTexts::tr("Every %n days", nullptr, int(days));
}

QStringList PersonForm::knownCircles(const QList<Contact> &people)
{
    return Circles::names(people);
}

QStringList PersonForm::circleSuggestions(const Contact &person, const QStringList &known)
{
    // Without this, an empty place would match a circle whose name is blank.
    if (person.metEvent.isEmpty())
        return {};
    const QString where = loosely(person.metEvent);
    QStringList out;
    for (const QString &name : known) {
        // Whole names are compared, not parts: "startup  weekend" finds "Startup Weekend" but not
        // "Startup Weekend 2023". The circle's own spelling is what gets suggested.
        if (loosely(name) == where)
            out.append(name);
    }
    return out;
}

QStringList PersonForm::tagSuggestions(const Contact &person)
{
    QStringList out;
    for (const QString &tag : Matcher::suggestedTags(person)) {
        // Case counts here, so having "design" does not hide a suggested "Design".
        if (!person.tags.contains(tag, Qt::CaseSensitive))
            out.append(tag);
    }
    return out;
}

bool PersonForm::showsFindThemOn(const Contact &person)
{
    if (!canSave(person))
        return false;
    // One missing kind is enough: a person with LinkedIn and X links but no website still gets the
    // searches, and they go once all three are present.
    return !ProfileLink::contains(ProfileLink::Kind::linkedin, person.links)
        || !ProfileLink::contains(ProfileLink::Kind::x, person.links)
        || !ProfileLink::contains(ProfileLink::Kind::website, person.links);
}

QString PersonForm::newPersonHint()
{
    return PersonFormTexts::tr(
        "Type the name the way it’s saved on your phone — “John Startup Weekend 2023” — and "
        "where and when fill in.");
}

QString PersonForm::pasteListAction()
{
    return PersonFormTexts::tr("Adding several from an event? Paste a List…");
}

QString PersonForm::scanCardAction()
{
    return PersonFormTexts::tr("Scan a Card or Badge…");
}

QString PersonForm::scanCardHelp()
{
    // There is no phone camera hand-off on this desktop, so the help names the two ways that exist.
    return PersonFormTexts::tr("Choose a photo of it, or drop one here");
}
