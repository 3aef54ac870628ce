#include "people/personform.h"

#include "ideas/matcher.h"
#include "ideas/textlines.h"
#include "people/circles.h"
#include "people/profilelinks.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Trimmed of white space and line breaks, inner runs of white space made one space, lower-cased.
QString loosely(const QString &text)
{
    static const QRegularExpression runs(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString out = text.trimmed();
    out.replace(runs, QStringLiteral(" "));
    return out.toLower();
}

// Where the person keeps each field's text.
QString Contact::*member(PersonForm::Field field)
{
    using Field = PersonForm::Field;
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
    return nullptr;
}

} // namespace

const QList<PersonForm::Field> &PersonForm::allFields()
{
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
        return QStringLiteral("First name");
    case Field::last:
        return QStringLiteral("Last name");
    case Field::role:
        return QStringLiteral("Role — designer, founder…");
    case Field::company:
        return QStringLiteral("Company");
    case Field::event:
        return QStringLiteral("An event, a friend’s dinner, a class…");
    case Field::date:
        return QStringLiteral("2024, or 2024-06-12");
    case Field::phone:
        return QStringLiteral("Mobile number");
    case Field::email:
        return QStringLiteral("jane@company.com");
    case Field::city:
        return QStringLiteral("A city — Detroit, Austin, Berlin");
    }
    return {};
}

QString PersonForm::accessibleName(Field field)
{
    switch (field) {
    case Field::first:
        return QStringLiteral("First name");
    case Field::last:
        return QStringLiteral("Last name");
    case Field::role:
        return QStringLiteral("Role");
    case Field::company:
        return QStringLiteral("Company");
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
    return isNew ? QStringLiteral("Add Contact") : QStringLiteral("Save");
}

QString PersonForm::saveHelp(const Contact &person, const QString &saveShortcut)
{
    return canSave(person) ? QStringLiteral("Save (") + saveShortcut + u')'
                           : QStringLiteral("Add a first or last name to save");
}

QString PersonForm::discardTitle(const Contact &person, bool isNew)
{
    if (isNew)
        return QStringLiteral("Discard this new contact?");
    return QStringLiteral("Discard your changes to ") + person.fullName() + u'?';
}

QString PersonForm::deleteTitle(const Contact &person)
{
    return QStringLiteral("Delete ") + person.fullName() + u'?';
}

PersonForm::Fill PersonForm::fillOnFocusChange(std::optional<Field> before, std::optional<Field> after)
{
    if (before && isNameField(*before) && !(after && isNameField(*after)))
        return Fill::metFromName;
    if (before == Field::email)
        return Fill::websiteFromEmail;
    return Fill::none;
}

PersonForm::NoticeArea PersonForm::noticeArea(bool hasSaveError, bool hasNotice, bool isNew)
{
    if (hasSaveError)
        return NoticeArea::saveError;
    if (hasNotice)
        return NoticeArea::notice;
    return isNew ? NoticeArea::newPersonHint : NoticeArea::nothing;
}

QList<qint64> PersonForm::targetChoices(qint64 cadenceDays)
{
    QList<qint64> choices { 0, 30, 60, 90, 180, 365 };
    if (!choices.contains(cadenceDays)) {
        choices.append(cadenceDays);
        std::sort(choices.begin(), choices.end());
    }
    return choices;
}

QString PersonForm::targetLabel(qint64 days)
{
    if (days == 0)
        return QStringLiteral("No target");
    return QStringLiteral("Every ") + QString::number(days) + QStringLiteral(" days");
}

QStringList PersonForm::knownCircles(const QList<Contact> &people)
{
    return Circles::names(people);
}

QStringList PersonForm::circleSuggestions(const Contact &person, const QStringList &known)
{
    if (person.metEvent.isEmpty())
        return {};
    const QString where = loosely(person.metEvent);
    QStringList out;
    for (const QString &name : known) {
        if (loosely(name) == where)
            out.append(name);
    }
    return out;
}

QStringList PersonForm::tagSuggestions(const Contact &person)
{
    QStringList out;
    for (const QString &tag : Matcher::suggestedTags(person)) {
        if (!person.tags.contains(tag, Qt::CaseSensitive))
            out.append(tag);
    }
    return out;
}

bool PersonForm::showsFindThemOn(const Contact &person)
{
    if (!canSave(person))
        return false;
    return !ProfileLink::contains(ProfileLink::Kind::linkedin, person.links)
        || !ProfileLink::contains(ProfileLink::Kind::x, person.links)
        || !ProfileLink::contains(ProfileLink::Kind::website, person.links);
}

QString PersonForm::newPersonHint()
{
    return QStringLiteral(
        "Type the name the way it’s saved on your phone — “John Startup Weekend 2023” — and "
        "where and when fill in.");
}

QString PersonForm::pasteListAction()
{
    return QStringLiteral("Adding several from an event? Paste a List…");
}

QString PersonForm::scanCardAction()
{
    return QStringLiteral("Scan a Card or Badge…");
}

QString PersonForm::scanCardHelp()
{
    // There is no phone camera hand-off on this desktop, so the help names the two ways that exist.
    return QStringLiteral("Choose a photo of it, or drop one here");
}
