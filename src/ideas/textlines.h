#pragma once

// Small text helpers shared by everything that drafts a short personal line
// or takes a typed text apart: the first web address of a text, the check-in
// lines for people going cold, the share phrasings and their filler, the
// stable string hash and the line splitter. All are pure and thread-safe.

#include <QString>
#include <QStringList>

#include <optional>

struct Contact;

// The first http or https address (lower-case scheme) up to the next white
// space; punctuation right after it stays part of it. None without one.
std::optional<QString> firstLink(const QString &text);

// A check-in message for a person going cold: template index modulo 4 of the
// table with an event when the person's met event (spaces and tabs trimmed)
// is not empty, else of the table without one.
QString reconnectLine(const Contact &contact, qint64 index);

// Fills a share phrasing with the first name, the link and the comment, then
// collapses white space, drops a dangling final dash and turns a final colon
// into a full stop.
QString fillShareLine(
    const QString &phrasing, const QString &firstName, const QString &link, const QString &comment);

// djb2 over the UTF-16 code units (start 5381, h = h × 33 + unit, modulo 2³²):
// the same number on every run and every computer, 0 … 4294967295.
quint64 stableHash(const QString &text);

// The text without leading and trailing spaces and tabs (other white space stays).
QString trimmedSpacesAndTabs(const QString &text);
// The text without leading and trailing white space other than line breaks: spaces, tabs and the
// other horizontal spaces (no-break, em space, …).
QString trimmedHorizontalSpace(const QString &text);

// The lines of a text split at newlines, spaces and tabs trimmed, empty ones
// dropped.
QStringList nonEmptyLines(const QString &text);
// Lines joined with one newline between each two.
QString joinedLines(const QStringList &lines);

// The built-in share phrasings, one per line, with the slots "{first_name}",
// "{link}" and "{comment}".
const QString &builtInSharePhrasings();
// The earlier built-in set and the earlier single-line default, kept only to
// recognise a stored phrasing setting that still equals them.
const QString &earlierSharePhrasings();
const QString &earlierSharePhrasing();

// Replaces the first occurrence of a slot ("{first}", "{company}", "{role}",
// "{phrase}", "{project}") with the value; the text is unchanged without one.
QString fillSlot(const QString &text, const QString &slot, const QString &value);
