#pragma once

#include "ideas/orderedmap.h"
#include "ideas/orderedset.h"
#include "ideas/persondigest.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// The idea engine's reading of free text: words, keywords, concepts, clauses,
// the pronoun rewriting, the asks read from a person's texts and the offer
// score. Its word tables and patterns are process-wide constants built once
// on first use, safe when two runs reach them at the same time.
class TextReading
{
public:
    TextReading() = delete;

    struct Hit
    {
        QString tag;
        QString term;
        bool byTag = false;

        friend bool operator==(const Hit &, const Hit &) = default;
    };

    // How well a person can offer what an ask (or a project) needs.
    struct Offer
    {
        int score = 0;
        QList<Hit> hits;
        QStringList matched;
    };

    static QStringList words(const QString &text);
    static QString singular(const QString &word);
    static OrderedSet keywords(const QString &text);
    static OrderedMap concepts(const QString &text, const QSet<QString> &tags);
    static QStringList clauses(const QString &text);
    // The phrase shortened, its third-person pronouns made the given possessive ("your",
    // "their"); with no possessive they stay as written, for a text said of the person.
    static QString neutralPronouns(const QString &phrase, const QString &possessive);
    static QList<PersonDigest::Ask> asks(
        qint64 contactId, const QList<PersonDigest::Source> &sources, const QSet<QString> &tags);
    // What an ask (or a project) looks for as ids of a table of words: its concepts' keys and its
    // words, none for a text the table does not hold.
    struct Wanted
    {
        std::vector<WordTable::Id> concepts;
        std::vector<WordTable::Id> words;
    };
    static Wanted wanted(const OrderedMap &concepts, const QStringList &words, const WordTable *table);
    static Offer offer(const OrderedMap &concepts, const QStringList &words, const PersonDigest &person);
    // The same with the ids looked up once for many people, all of the table they are of.
    static Offer offer(const OrderedMap &concepts, const QStringList &words, const Wanted &wanted,
        const PersonDigest &person);
    // Only the score of the same, without the hits and words that make it: what a pass over
    // everyone reads for each person.
    static int score(const OrderedMap &concepts, const Wanted &wanted, const PersonDigest &person);
    // The singular concept keywords and the concepts each raises.
    static const QHash<QString, QStringList> &conceptIndex();
    static const QSet<QString> &stopWords();
    static const QSet<QString> &shortWords();
};
