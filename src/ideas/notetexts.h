#pragma once

// Which texts about people are read into facts, the key under which a
// reading is stored, and the phrases the idea engine takes from a reading.

#include "store/notereading.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct Network;

// One text to read, exactly as stored, with the person's first name.
struct NoteText
{
    QString text;
    QString firstName;

    friend bool operator==(const NoteText &, const NoteText &) = default;
};

// Every person's notes, how-met text and user-written history notes (the
// test of TouchFacts::isUserNote), in people order; nothing is dropped as a
// duplicate.
QList<NoteText> noteTexts(const Network &network);

// SHA-256 of the text trimmed of white space and line breaks, as UTF-8; its
// first 12 bytes as 24 lower-case hexadecimal digits.
QString textFingerprint(const QString &text);

// What the person is looking for, phrased to follow "is looking for ".
QStringList lookingForPhrases(const NoteReading &reading);
// One lookingFor fact's phrase, or none when it is not usable.
std::optional<QString> askPhrase(const NoteReading::Fact &fact);
// What the person is in the middle of, in the second person ("raising your
// seed round"), from the first usable underway fact.
// With no possessive, the phrase keeps the pronouns as written ("raising his seed round").
std::optional<QString> underwayPhrase(
    const NoteReading &reading, const QString &possessive = QStringLiteral("your"));
