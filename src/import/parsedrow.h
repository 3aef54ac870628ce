#pragma once

// One person read from an import source and not yet stored: the contact as read, the name text it
// was made from (shown in the preview) and whether that name carried where and when the person was
// met. Every reader of import text and the desktop address book make their rows the same way.

#include "store/contact.h"

#include <QMetaType>
#include <QString>

struct ParsedRow
{
    Contact contact;
    QString rawName;
    bool conventionMatched = false;

    // What a reader starts from: no id, every text and list empty, no stay-in-touch target (the
    // saving step sets it), made now, not sample data, no touch clock.
    static Contact emptyContact();
    // Finishes a row: decodes the name and sets first and last name, where and when met from the
    // decoding (replacing what the contact held there); keeps the name text as read and whether
    // the convention matched. Honorifics before the name ("Mr.", "Dr.") and suffixes after it
    // ("Jr.", "PhD") become neither first nor last name. The reader's other fields stay as it set
    // them.
    // Symbols and emoji written into a name ("Mia 🌸 Chen") are no part of any word of it.
    static ParsedRow finished(Contact contact, const QString &name);
    // Whether a word is a generational or academic suffix written after a name ("Jr.", "PhD").
    static bool isNameSuffix(const QString &word);
    // The name text without its symbols and emoji, every run of spaces one space.
    static QString withoutSymbols(const QString &name);

    friend bool operator==(const ParsedRow &, const ParsedRow &) = default;
};

Q_DECLARE_METATYPE(ParsedRow)
