#pragma once

// The texts of the notes offer under the share page's composer: whom the pasted notes seem to be
// about, and the heading of a batch read from pasted notes.

#include "notes/meetingnotes.h"
#include "store/network.h"

#include <QList>
#include <QString>

class NotesOffer
{
public:
    // "Looks like notes about Ana, Ben, and 1 new person": known people by first name (the first
    // four, then "2 more"), then the count of new people.
    static QString headline(const QList<MeetingNotes::Person> &people, const Network &network);
    // The first line that holds anything, trimmed of white space and "-•*#:", cut before an early
    // ",", "." or ";" standing 8 or more characters in; "Notes you pasted" when longer than 60
    // characters or 8 words.
    static QString pastedNotesAbout(const QString &text);

    static QString nobodyNamedText();
    static QString updatePeopleTitle() { return QStringLiteral("Update People"); }
    static QString updatePeopleHelp();
};
