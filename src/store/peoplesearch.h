#pragma once

#include "store/contact.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct Network;

// Finding people from memory, so that typing stays quick with many people: every word of the
// people's own indexed fields and of their history notes, folded the way the full-text index folds
// them (letter case and the accents of Latin letters ignored), kept sorted, so each typed word is a
// range of words. It finds exactly whom the full-text search finds for queries of plain letters and
// digits; a query with any other letter is left to the full-text index. Built once per snapshot,
// away from the main thread.
class PeopleSearch
{
public:
    // The index of one snapshot. Slow: run it on a pool thread.
    static std::shared_ptr<const PeopleSearch> build(std::shared_ptr<const Network> network);

    // The query's words the way the full-text search splits them, when each is made of ASCII letters
    // and digits only (lower-cased); none for a query this index cannot answer, including a query
    // without any word (the store answers those too: everyone or nobody).
    static std::optional<QStringList> terms(const QString &query);

    // The people matching every term by their own fields, or all within one history note: their
    // positions in the snapshot's people, in order.
    std::vector<int> search(const QStringList &terms) const;

    const std::shared_ptr<const Network> &network() const { return m_network; }

    // The folded words of a text, each cut at its first character that does not fold to ASCII.
    static QList<QByteArray> words(const QString &text);

private:
    struct Word
    {
        QByteArray text;
        std::vector<int> people; // positions in the snapshot's people
        std::vector<int> notes; // positions in m_noteOwner
        std::vector<int> noteOwners; // the people one of whose notes holds the word
    };
    // The words beginning with a term: a range of word ids, since the words are sorted.
    struct Range
    {
        int first = 0;
        int last = 0; // one past
        size_t postings = 0;
    };
    // The word ids of each person (or note), flat: the ids of document d are at offsets[d] …
    // offsets[d + 1].
    struct Documents
    {
        std::vector<int> offsets { 0 };
        std::vector<int> words;
        bool holds(size_t document, const Range &range) const;
    };

    Range range(const QByteArray &term) const;
    // The documents that hold a word of every range: those holding the driving range's words,
    // each checked for the other ranges.
    std::vector<char> matching(
        const Documents &documents, const std::vector<Range> &ranges, bool notes) const;

    std::shared_ptr<const Network> m_network;
    std::vector<Word> m_words; // sorted by text; a word's id is its position
    Documents m_people;
    Documents m_notes;
    std::vector<int> m_noteOwner; // note → position of its person
};

// Keeps the index of the store's latest searched snapshot: a new snapshot starts a new build on the
// pool; a build overtaken by a newer snapshot is dropped. Main thread only.
class PeopleSearchCache : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void setNetwork(std::shared_ptr<const Network> network);
    // The store now shows `network`: an index (or a build) of another snapshot can answer nothing
    // any more, and keeping it would hold that snapshot and its words beside the new ones until
    // the next search. The next search builds the new snapshot's index.
    void moveTo(const std::shared_ptr<const Network> &network);
    // The positions of the people the index finds for `query` in `network`, or none when the index
    // cannot answer: it is not built yet for that very snapshot, or the query is not plain letters
    // and digits.
    std::optional<std::vector<int>> search(
        const QString &query, const std::shared_ptr<const Network> &network) const;
    bool isReady(const std::shared_ptr<const Network> &network) const;
    // Whether an index (built or being built) is held, of whatever snapshot.
    bool holdsIndex() const { return m_index || m_building; }

Q_SIGNALS:
    void ready();

private:
    std::shared_ptr<const Network> m_building;
    std::shared_ptr<const PeopleSearch> m_index;
    quint64 m_generation = 0;
};
