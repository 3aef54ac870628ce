#pragma once

// Finding the people a piece of notes talks about: meeting notes, a pasted chat or a transcript.
// The notes are cut into segments (speaker turns and sentences); the user's people are found by
// full name and by first name, new people by the name tagger; each person found gets the segments
// about them as an excerpt. Plain, synchronous text work, bounded by the first 40,000 characters.

#include "store/contact.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class MeetingNotes
{
public:
    struct Person
    {
        std::optional<qint64> contactID; // absent for someone the user does not keep
        QString name; // the longest name found for a known person; a new name as written
        QString excerpt; // the segments about them, at most about 1,500 characters

        friend bool operator==(const Person &, const Person &) = default;
    };

    // Only this many characters of a text are read.
    static constexpr qsizetype textLimit = 40000;
    // An excerpt stops before it would pass this many characters.
    static constexpr qsizetype excerptLimit = 1499;

    // The people the text talks about, in the order of their first mention. `lastTouches` only
    // breaks ties between people who share a first name (it may be empty); `ownName` is the user's
    // full name, never returned as someone new.
    static QList<Person> people(const QString &text, const QList<Contact> &contacts,
        const QHash<qint64, QDateTime> &lastTouches, const QString &ownName);
    // The list with the focus person first, holding the segments nobody else's excerpt holds, when
    // the notes are known to be about them and nobody in the list is them.
    static QList<Person> including(const QList<Person> &found, const Contact &focus, const QString &text);

    // Among people who share a first name: the most of whose company and role words the notes
    // use, then the one touched last, then the first. `lowerNotes` is the lower-cased notes.
    static Contact pickNamesake(
        const QList<Contact> &group, const QString &lowerNotes, const QHash<qint64, QDateTime> &lastTouches);
    // The segments at the person's mentions, each followed by up to two continuation segments,
    // in order, while they fit in excerptLimit.
    static QString excerpt(const QStringList &segments, const QList<int> &mentions, const QList<int> &others);

    // The text's lines with a transcript's speaker turns folded into one line each.
    static QStringList speakerTurns(const QString &text);
    // Speaker turns and sentences, trimmed, list markers removed, empty ones left out.
    static QStringList segments(const QString &text);
    // Runs of letters and apostrophes (' and ’).
    static QStringList words(const QString &text);
    // The first word of the lower-cased segment, ’ read as '; empty when it has none.
    static QString firstWord(const QString &segment);
    // Whether the segment continues the one before it ("he", "she", "also", …).
    static bool isContinuation(const QString &segment);
    // Whether the needle occurs with no letter just before or after it. An empty needle never does.
    static bool containsWord(const QString &haystack, const QString &needle, bool caseSensitive);
    // The person names in one segment, in order: at most three words, starting upper-case, at
    // least two characters.
    static QStringList personalNames(const QString &segment);
    // Whether a pasted text looks like notes about people rather than a link or a short remark.
    static bool looksLikeNotes(const QString &text);

    static const QSet<QString> &continuationWords();
    static const QSet<QString> &stopWords();
};
