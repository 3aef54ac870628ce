#pragma once

// The rules of the person form: its one-line fields and what each edits, when a name is there to
// save, the words of its buttons and dialogs, the stay-in-touch choices, the circles and tags it
// suggests, which fill runs when the focus leaves a field, and what the line under the name shows.
// Pure functions over a person; the form's widgets ask these and never decide themselves.

#include "store/contact.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class PersonForm
{
public:
    // The one-line text fields, in form order; the first two are the name fields.
    enum class Field { first, last, role, company, event, date, phone, email, city };

    // What runs when the focus moves from one field to another (or away from every field).
    enum class Fill { none, metFromName, websiteFromEmail };

    // What the line under the role and company shows, first that applies.
    enum class NoticeArea { saveError, notice, newPersonHint, nothing };

    PersonForm() = delete;

    static const QList<Field> &allFields();
    static bool isNameField(Field field);
    // The grey prompt of an empty field.
    static QString prompt(Field field);
    // The name a screen reader gives the field.
    static QString accessibleName(Field field);
    // The widest the field grows, in points; 0 for the fields that take the row's width.
    static int maximumWidth(Field field);
    static QString text(const Contact &person, Field field);
    static void setText(Contact &person, Field field, const QString &text);

    // A first or last name with something other than spaces and tabs in it.
    static bool canSave(const Contact &person);
    static QString saveTitle(bool isNew);
    // `saveShortcut` is the save key as the desktop writes it ("Ctrl+S").
    static QString saveHelp(const Contact &person, const QString &saveShortcut);
    static QString discardTitle(const Contact &person, bool isNew);
    static QString deleteTitle(const Contact &person);

    static Fill fillOnFocusChange(std::optional<Field> before, std::optional<Field> after);
    static NoticeArea noticeArea(bool hasSaveError, bool hasNotice, bool isNew);

    // The standard stay-in-touch targets, with the person's own target among them in order when it
    // is another number of days.
    static QList<qint64> targetChoices(qint64 cadenceDays);
    static QString targetLabel(qint64 days);

    // The circle names in use, in the order every circle list shows them.
    static QStringList knownCircles(const QList<Contact> &people);
    // The known circles named like the place the person was met (spaces and case ignored); none
    // while that place is empty.
    static QStringList circleSuggestions(const Contact &person, const QStringList &known);
    // The built-in tags the person's texts call for, less the tags they have exactly.
    static QStringList tagSuggestions(const Contact &person);
    // Whether the "Find them on" searches show: the person has a name and lacks a LinkedIn, an X or
    // a website link.
    static bool showsFindThemOn(const Contact &person);

    static QString newPersonHint();
    static QString pasteListAction();
    static QString scanCardAction();
    static QString scanCardHelp();
};
