#pragma once

// The texts of the notes offer under the share page's composer: whom the pasted notes seem to be
// about, and the heading of a batch read from pasted notes.

#include "notes/meetingnotes.h"
#include "store/network.h"

#include <QDateTime>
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
    // When the pasted notes took place, as their first line says: "yesterday", or a weekday ("on
    // Tuesday") meaning the latest such day up to today, at noon there; `now` when it names no
    // day, or one still to come ("next Tuesday").
    static QDateTime pastedNotesDate(const QString &text, const QDateTime &now);

    static QString nobodyNamedText();
    static QString updatePeopleTitle();
    static QString updatePeopleHelp();
};
