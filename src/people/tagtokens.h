#pragma once

// How the tag field turns typed text into tags: a comma or Return commits what was typed, commas
// are dropped rather than split on, spaces and tabs at the ends go, and the tag is lower-cased;
// a tag already there exactly is not added twice, and the field empties either way. Pure functions.

#include <QString>
#include <QStringList>

class TagTokens
{
public:
    TagTokens() = delete;

    // The tag the typed text makes: without commas, trimmed of spaces and tabs, lower-cased. Empty
    // when nothing is left, or when a control character is left in it (a pasted line break, say):
    // such a tag could not be shown on one chip or written on one line.
    static QString cleaned(const QString &typed);
    // The tags after committing the typed text: the cleaned tag appended unless it is empty or
    // already there exactly. The field is emptied whatever this answers.
    static QStringList committing(const QString &typed, const QStringList &tags);
    // Whether a change of the typed text commits it: it ends with a comma.
    static bool commitsOnChange(const QString &typed);
    // The tags without any copy of the name (exact text), the others in order.
    static QStringList removing(const QString &name, const QStringList &tags);
    // The tags with a suggested tag appended as it is.
    static QStringList adding(const QString &name, const QStringList &tags);

    // Texts of the chips and the suggestion row.
    static QString fieldPrompt();
    static QString suggestionTitle(const QString &tag);
    static QString suggestionHelp(const QString &tag);
};
