#pragma once

#include "store/network.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// Each person's name words in one snapshot, lower-cased and split as the word rule splits a text
// (first name, a space, last name), so that ordering the people a search found by whether their
// name matches reads no person's record. Built once per snapshot. Main thread only.
class NameWords
{
public:
    explicit NameWords(const Network &network);

    // The table of this snapshot, kept for the last snapshot asked about.
    static std::shared_ptr<const NameWords> of(const std::shared_ptr<const Network> &network);

    // Where the person with this id stands in the snapshot's people.
    std::optional<qsizetype> position(qint64 id) const;
    // Whether every word is a prefix of a word of the name of the person at this position (one the
    // snapshot has); a name without words covers no words, and no words are covered by every name.
    bool covers(qsizetype position, const QStringList &words) const;

private:
    QHash<qint64, qsizetype> m_positions;
    // All the words, one after the other: word w is m_text[m_wordStarts[w] … m_wordStarts[w + 1]),
    // and the words of the person at position p are m_firstWords[p] … m_firstWords[p + 1].
    QString m_text;
    std::vector<qsizetype> m_wordStarts { 0 };
    std::vector<qsizetype> m_firstWords { 0 };
};
