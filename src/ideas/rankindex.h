#pragma once

#include "ideas/persondigest.h"
#include "ideas/wordtable.h"
#include "store/contact.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct Network;

// What ranking people for a find reads about the people of one snapshot,
// worked out once instead of on every keystroke: each person's words (of
// everything written on them, and of their conversations) as ids into one
// word table, the people under each word and each tag, and each person's
// last touch. Made on the engine's threads; read-only once made. An index
// made from an earlier one extends the earlier one's table, so an unchanged
// person keeps their ids as they are, and what was read of them is shared,
// not read or copied again.
class RankIndex
{
public:
    RankIndex() = default;
    // The people in the order ties keep, their conversation texts (contact
    // id → text) and their last touches (contact id → date).
    // The words of a person whose record and conversation are those of the
    // earlier index are taken from it instead of read again.
    RankIndex(const QList<Contact> &people, const QHash<qint64, QString> &conversations,
        const QHash<qint64, QDateTime> &lastTouches, const RankIndex *earlier = nullptr);
    // The index of a snapshot: every person in name order.
    static std::shared_ptr<const RankIndex> of(const Network &network, const RankIndex *earlier = nullptr);
    // The same, beside the run's digests (in id order): a person whose digest is the very making
    // the earlier index read them with is unchanged, so their conversation is not even gathered.
    static std::shared_ptr<const RankIndex> of(
        const Network &network, const RankIndex *earlier, const QList<PersonDigest> &digests);

    qsizetype size() const { return m_people.size(); }
    const Contact &person(qsizetype position) const { return m_people[position]; }
    const QList<Contact> &people() const { return m_people; }

    // The id of a word someone's texts hold; -1 for any other word.
    int wordId(const QString &word) const;
    // The people whose notes (or conversations) hold the word, ascending.
    const std::vector<int> &noteHolders(int word) const;
    const std::vector<int> &talkHolders(int word) const;
    // The people who carry the tag, ascending.
    const std::vector<int> &tagHolders(const QString &tag) const;
    // The people who carry the contact id.
    QList<int> positionsOf(qint64 contactId) const { return m_positionsById.values(contactId); }

    bool notesHold(qsizetype position, int word) const;
    bool talkHolds(qsizetype position, int word) const;
    bool hasConversation(qsizetype position) const { return m_read[size_t(position)]->hasConversation; }
    std::optional<QDateTime> lastTouch(qsizetype position) const;
    // Whether the person here holds the very reading of their words that `earlier` holds at
    // `earlierPosition`: kept from it (or from an index between), not read afresh, which an index
    // does only for the same record and conversation; so their record, words and word ids are
    // the same.
    bool keptFrom(qsizetype position, const RankIndex &earlier, qsizetype earlierPosition) const
    {
        return m_read[size_t(position)] == earlier.m_read[size_t(earlierPosition)];
    }
    // The topics of the finds each person replied to (contact id → topic → replies), read from
    // the snapshot with the index, so a ranking on the main thread does not walk every touch;
    // none for an index made from a list of people.
    const std::optional<QHash<qint64, QHash<QString, int>>> &landed() const { return m_landed; }

private:
    // What the index read of one person, shared with the later indexes that keep them.
    struct Read
    {
        std::vector<int> noteWords; // sorted ids
        std::vector<int> talkWords;
        // A digest of the conversation the words were read from, for a later index to know it
        // unchanged: the text itself is the snapshot's notes joined, and would be a copy of them.
        QByteArray conversationDigest;
        bool hasConversation = false;
    };

    // Per person: the place in `earlier` whose reading stands, or -1; the making of their digest
    // (0 for none); and, for the others, their conversation, when they have one.
    RankIndex(const QList<Contact> &people, const std::vector<int> &kept, std::vector<quint64> made,
        const std::function<std::optional<QString>(qsizetype)> &conversationOf,
        const QHash<qint64, QDateTime> &lastTouches, const RankIndex *earlier);
    void build(const std::vector<int> &kept,
        const std::function<std::optional<QString>(qsizetype)> &conversationOf,
        const QHash<qint64, QDateTime> &lastTouches, const RankIndex *earlier);
    bool extends(const RankIndex *earlier) const;
    void holdAll();
    void holdChanged(const std::vector<size_t> &fresh, const RankIndex &earlier);

    QList<Contact> m_people;
    WordTable m_words;
    qsizetype m_wordsHeld = 0; // how many of the table's words someone here holds
    std::vector<std::shared_ptr<const Read>> m_read; // per person
    std::vector<quint64> m_made; // per person: the making of the digest they were read with
    // Per word, the people who hold it, ascending (none for no one); shared with the later
    // indexes whose people stand where they stood, so a change to one person copies only the
    // lists of their words.
    using Holders = std::shared_ptr<const std::vector<int>>;
    std::vector<Holders> m_noteHolders;
    std::vector<Holders> m_talkHolders;
    QHash<QString, std::vector<int>> m_tagHolders;
    QMultiHash<qint64, int> m_positionsById;
    std::vector<std::optional<QDateTime>> m_lastTouches;
    std::optional<QHash<qint64, QHash<QString, int>>> m_landed;
};
