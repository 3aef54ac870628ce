#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

// The words of one snapshot generation, each given a 32-bit id once: the digests, the ranking of
// asks and the introductions' pair tables hold ids, and a word's text is read back only when a
// line is written. A run extends the table of the run before it (a copy shares its storage until
// a new word arrives), so an id stays the same word for as long as the runs of one sequence go
// on; a table published with a run is never changed again.
class WordTable
{
public:
    using Id = quint32;
    static constexpr Id none = std::numeric_limits<Id>::max();

    WordTable();

    // The word's id, given to it now when the table does not hold it yet.
    Id intern(const QString &word);
    // The word's id, or none when the table does not hold it.
    Id id(const QString &word) const;
    const QString &text(Id id) const { return m_texts[qsizetype(id)]; }
    qsizetype size() const { return m_texts.size(); }
    // Tables extended from one another share this number; a table started afresh gets a new one,
    // so a reader holding ids knows whether they still mean the same words.
    quint64 lineage() const { return m_lineage; }

private:
    QHash<QString, Id> m_ids;
    QList<QString> m_texts; // by id
    quint64 m_lineage;
};

// Distinct words of one table as their ids, ascending: what a person's role words, note words
// or inferred tags are once interned (4 bytes a word, looked up by binary search). The ids are
// shared between copies, so a digest kept for the next run is taken over without copying them.
class WordSet
{
public:
    WordSet() = default;
    // The ids of the words, interned in the table in the words' order.
    static WordSet of(WordTable &table, const QStringList &words);
    static WordSet of(std::vector<WordTable::Id> ids);

    bool contains(WordTable::Id id) const;
    // Whether the set holds the word; a word the table does not hold is in no set.
    bool contains(const WordTable &table, const QString &word) const;
    qsizetype count() const { return m_ids.size(); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    auto begin() const { return m_ids.cbegin(); }
    auto end() const { return m_ids.cend(); }

    friend bool operator==(const WordSet &, const WordSet &) = default;

private:
    QList<WordTable::Id> m_ids;
};
