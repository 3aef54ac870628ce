/*
 * Builds and serves an index over a list of people: the words each person's record and
 * conversation hold, and in reverse who holds each word or tag. Both constructors lead to build(),
 * which carries over reads from an earlier index at the places `kept` names, reads the others
 * afresh, then fills the holder lists through holdAll() or holdChanged(). Words are ids from a
 * table, so carried-over reads make sense only while the new table extends the earlier one. Word
 * and holder lists are ascending without repeats, which the lookups and edits rely on.
 */
#include "ideas/rankindex.h"

#include "ideas/enginepool.h"
#include "ideas/matcher.h"
#include "ideas/touchfacts.h"
#include "ideas/whatlanded.h"
#include "store/network.h"

#include <QCryptographicHash>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Lets the holder lookups return a reference even when there is no list; a local vector would
// leave that reference dangling.
const std::vector<int> &none()
{
    static const std::vector<int> empty;
    return empty;
}

// `sorted` must be ascending. A word of -1, which wordId() gives for a word the table lacks, is
// held by nobody.
bool holds(const std::vector<int> &sorted, int word)
{
    return word >= 0 && std::binary_search(sorted.cbegin(), sorted.cend(), word);
}

// The digest a read keeps of its conversation; two conversations that differ share it with odds of one in
// 2^160.
QByteArray digestOf(const std::optional<QString> &conversation)
{
    if (!conversation)
        return {};
    // The UTF-16 units are hashed as raw bytes. No conversation gives an empty array, while an
    // empty conversation still gives a 20-byte digest, so the two stay distinct.
    const QByteArrayView bytes(reinterpret_cast<const char *>(conversation->utf16()),
        conversation->size() * qsizetype(sizeof(char16_t)));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_160);
}

bool sameConversation(const QByteArray &digest, bool had, const std::optional<QString> &conversation)
{
    // The text is hashed only when both sides agree on whether there is a conversation.
    return had == conversation.has_value() && digest == digestOf(conversation);
}

} // namespace

// Each person's making starts at 0, which stands for none, so a later index made from digests
// cannot match these people by making and compares their records instead.
RankIndex::RankIndex(const QList<Contact> &people, const QHash<qint64, QString> &conversations,
    const QHash<qint64, QDateTime> &lastTouches, const RankIndex *earlier)
    : m_people(people)
    , m_made(size_t(people.size()), 0)
{
    const size_t count = size_t(people.size());
    const auto conversationOf = [this, &conversations](qsizetype i) -> std::optional<QString> {
        // Read on the engine's threads: the list is only read, never detached.
        const Contact &person = m_people.at(i);
        if (!person.id)
            return std::nullopt;
        const auto found = conversations.constFind(*person.id);
        if (found == conversations.cend())
            return std::nullopt;
        return found.value();
    };
    // A person the earlier index holds with the same record and conversation keeps what it read.
    std::vector<int> kept(count, -1);
    // Places are sought only when build() will extend the earlier table; otherwise everyone stays
    // at -1 and is read afresh.
    if (extends(earlier)) {
        for (size_t i = 0; i < count; ++i) {
            const Contact &person = people[qsizetype(i)];
            if (!person.id)
                continue;
            const std::optional<QString> conversation = conversationOf(qsizetype(i));
            // An id may stand at several places, so they are tried until one has both the same
            // conversation and an equal record. The record alone would not do, as the
            // conversation's words are part of the read.
            for (int at : earlier->positionsOf(*person.id)) {
                const Read &read = *earlier->m_read[size_t(at)];
                if (sameConversation(read.conversationDigest, read.hasConversation, conversation)
                    && earlier->m_people[at] == person) {
                    kept[i] = at;
                    break;
                }
            }
        }
    }
    build(kept, conversationOf, lastTouches, earlier);
}

// `kept` has one entry per person: the place in `earlier` whose read may be carried over, or -1.
RankIndex::RankIndex(const QList<Contact> &people, const std::vector<int> &kept, std::vector<quint64> made,
    const std::function<std::optional<QString>(qsizetype)> &conversationOf,
    const QHash<qint64, QDateTime> &lastTouches, const RankIndex *earlier)
    : m_people(people)
    , m_made(std::move(made))
{
    build(kept, conversationOf, lastTouches, earlier);
}

// With 1000 words in the earlier table, 500 held still extends it and 499 starts anew. The answer
// depends on `earlier` alone, so the constructor and build() get the same one.
bool RankIndex::extends(const RankIndex *earlier) const
{
    // When most of the earlier table's words are no longer held by anyone, the index starts a
    // table of its own instead, so words edited away do not pile up.
    return earlier && earlier->m_wordsHeld * 2 >= earlier->m_words.size();
}

void RankIndex::build(const std::vector<int> &kept,
    const std::function<std::optional<QString>(qsizetype)> &conversationOf,
    const QHash<qint64, QDateTime> &lastTouches, const RankIndex *earlier)
{
    const QList<Contact> &people = m_people;
    const size_t count = size_t(people.size());
    m_lastTouches.resize(count);
    m_read.resize(count);
    // When everyone has the id the earlier index held in their place, its places by id stand as
    // they are (held once, with one entry to allocate and free per person).
    bool sameIds = earlier && size_t(earlier->m_people.size()) == count;
    // Ids are compared place by place: one person moved is enough to make the earlier places by id
    // wrong here.
    for (size_t i = 0; sameIds && i < count; ++i)
        sameIds = earlier->m_people.at(qsizetype(i)).id == people.at(qsizetype(i)).id;
    if (sameIds)
        m_positionsById = earlier->m_positionsById;
    else
        m_positionsById.reserve(people.size());
    for (size_t i = 0; i < count; ++i) {
        const Contact &person = people[qsizetype(i)];
        if (!person.id)
            continue;
        if (!sameIds)
            m_positionsById.insert(*person.id, int(i));
        // Looked up for carried-over people too, since an equal record and conversation say
        // nothing about the last touch.
        const auto last = lastTouches.constFind(*person.id);
        if (last != lastTouches.cend())
            m_lastTouches[i] = last.value();
    }
    // A person the earlier index holds unchanged keeps their words' ids: this index's table
    // extends the earlier one's.
    const bool extend = extends(earlier);
    // Must come before any interning below, so that the ids inside carried-over reads go on naming
    // the same words.
    if (extend)
        m_words = earlier->m_words;
    // The words of each person read afresh are read on the engine's threads; the word table is
    // then filled in people order, so ids never depend on threads.
    std::vector<size_t> fresh;
    for (size_t i = 0; i < count; ++i) {
        if (extend && kept[i] >= 0)
            m_read[i] = earlier->m_read[size_t(kept[i])];
        else
            fresh.push_back(i);
    }
    std::vector<QStringList> noteTexts(fresh.size());
    std::vector<QStringList> talkTexts(fresh.size());
    std::vector<std::shared_ptr<Read>> made(fresh.size());
    // Each k writes only its own slot in vectors sized beforehand, so the threads need no lock.
    // Interning waits until after, because it changes the shared m_words.
    parallelFor(qsizetype(fresh.size()), [&](qsizetype k) {
        const size_t i = fresh[size_t(k)];
        const Contact &person = people[qsizetype(i)];
        auto read = std::make_shared<Read>();
        const std::optional<QString> conversation = conversationOf(qsizetype(i));
        read->hasConversation = conversation.has_value();
        read->conversationDigest = digestOf(conversation);
        // Everything written on the person, as the ranking's notes sentence says.
        QString text;
        text.reserve(person.notes.size() + person.metContext.size() + person.role.size()
            + person.company.size() + person.metEvent.size() + person.city.size() + 64);
        // The spaces keep fields apart: notes ending in "sailing" before a context of "Oslo" would
        // otherwise run together as "sailingOslo".
        text.append(person.notes).append(u' ').append(person.metContext).append(u' ');
        text.append(person.role).append(u' ').append(person.company).append(u' ');
        text.append(person.metEvent).append(u' ').append(person.tags.join(u' ')).append(u' ');
        text.append(person.city);
        noteTexts[size_t(k)] = Matcher::keywords(text);
        if (read->hasConversation)
            talkTexts[size_t(k)] = Matcher::keywords(*conversation);
        made[size_t(k)] = std::move(read);
    });

    // Turns words into ascending ids without repeats: {7, 3, 7} becomes {3, 7}. holds() searches
    // by that order, and holdAll() would list a person twice for a repeated id.
    const auto intern = [this](const QStringList &words, std::vector<int> &ids) {
        ids.reserve(size_t(words.size()));
        for (const QString &word : words)
            ids.push_back(int(m_words.intern(word)));
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    };
    for (size_t k = 0; k < fresh.size(); ++k) {
        intern(noteTexts[k], made[k]->noteWords);
        intern(talkTexts[k], made[k]->talkWords);
        m_read[fresh[k]] = std::move(made[k]);
    }

    // When everyone stands where they stood in the earlier index and only a few were read
    // afresh, the earlier holder lists stand but for those few's words.
    bool samePlaces = extend && earlier->size() == people.size() && fresh.size() * 32 <= count;
    // Holder lists name people by place, so one person carried over from another place rules out
    // editing the earlier lists. Those read afresh do not, as holdChanged() first takes out the
    // words their place held before. With 3200 people, up to 100 may be fresh; at 101 all lists
    // are made again.
    for (size_t i = 0; samePlaces && i < count; ++i)
        samePlaces = kept[i] < 0 || kept[i] == int(i);
    if (samePlaces)
        holdChanged(fresh, *earlier);
    else
        holdAll();
}

void RankIndex::holdAll()
{
    // The holders of each word, counted first so each list is made at its size.
    const size_t words = size_t(m_words.size());
    const size_t count = m_read.size();
    std::vector<std::vector<int>> notes(words);
    std::vector<std::vector<int>> talks(words);
    {
        std::vector<int> noteCounts(words, 0);
        std::vector<int> talkCounts(words, 0);
        for (size_t i = 0; i < count; ++i) {
            for (int word : m_read[i]->noteWords)
                ++noteCounts[size_t(word)];
            for (int word : m_read[i]->talkWords)
                ++talkCounts[size_t(word)];
        }
        for (size_t word = 0; word < words; ++word) {
            notes[word].reserve(size_t(noteCounts[word]));
            talks[word].reserve(size_t(talkCounts[word]));
        }
    }
    // Going through people in ascending order leaves each list sorted without a sort.
    for (size_t i = 0; i < count; ++i) {
        for (int word : m_read[i]->noteWords)
            notes[size_t(word)].push_back(int(i));
        for (int word : m_read[i]->talkWords)
            talks[size_t(word)].push_back(int(i));
        for (const QString &tag : m_people.at(qsizetype(i)).tags) {
            std::vector<int> &holders = m_tagHolders[tag];
            // A person may carry the same tag twice. Their place would then be the last entry
            // already, so looking at the end is enough to skip the repeat.
            if (holders.empty() || holders.back() != int(i))
                holders.push_back(int(i));
        }
    }
    m_noteHolders.resize(words);
    m_talkHolders.resize(words);
    m_wordsHeld = 0;
    // A word counts once in m_wordsHeld whether notes, conversations or both hold it. A word
    // without holders keeps a null list, which the lookups answer with an empty one.
    for (size_t word = 0; word < words; ++word) {
        if (notes[word].empty() && talks[word].empty())
            continue;
        ++m_wordsHeld;
        if (!notes[word].empty())
            m_noteHolders[word] = std::make_shared<const std::vector<int>>(std::move(notes[word]));
        if (!talks[word].empty())
            m_talkHolders[word] = std::make_shared<const std::vector<int>>(std::move(talks[word]));
    }
}

void RankIndex::holdChanged(const std::vector<size_t> &fresh, const RankIndex &earlier)
{
    const size_t words = size_t(m_words.size());
    m_noteHolders = earlier.m_noteHolders;
    m_talkHolders = earlier.m_talkHolders;
    // The earlier lists keep their places by word id, and words new to the table get null lists at
    // the end.
    m_noteHolders.resize(words);
    m_talkHolders.resize(words);
    m_tagHolders = earlier.m_tagHolders;
    m_wordsHeld = earlier.m_wordsHeld;
    // The size check is for the earlier lists: if that table had 500 words, a new word with id 500
    // lies past their end and counts as not held.
    const auto held = [](const std::vector<Holders> &lists, int word) {
        return size_t(word) < lists.size() && lists[size_t(word)] && !lists[size_t(word)]->empty();
    };
    // The lists these people's words are in, copied once each and written back at the end.
    std::map<int, std::vector<int>> notes;
    std::map<int, std::vector<int>> talks;
    // The lists are shared with the earlier index, so edits go to a copy made the first time a
    // word comes up. References into a std::map stay valid as further words are added.
    const auto edit = [](std::map<int, std::vector<int>> &edited, const std::vector<Holders> &lists,
                          int word) -> std::vector<int> & {
        auto found = edited.find(word);
        if (found == edited.end()) {
            const Holders &list = lists[size_t(word)];
            found = edited.emplace(word, list ? *list : std::vector<int>()).first;
        }
        return found->second;
    };
    const auto remove = [](std::vector<int> &list, int position) {
        const auto at = std::lower_bound(list.begin(), list.end(), position);
        if (at != list.end() && *at == position)
            list.erase(at);
    };
    // Inserting at the lower bound keeps the list ascending: 5 into {2, 9} gives {2, 5, 9}, and a
    // second 5 changes nothing.
    const auto add = [](std::vector<int> &list, int position) {
        const auto at = std::lower_bound(list.begin(), list.end(), position);
        if (at == list.end() || *at != position)
            list.insert(at, position);
    };
    for (const size_t i : fresh) {
        const int position = int(i);
        const Read &before = *earlier.m_read[i];
        const Read &now = *m_read[i];
        // Old words go out before new ones come in, so a word in both is removed and put back. The
        // other order would drop the person from words they still hold.
        for (int word : before.noteWords)
            remove(edit(notes, m_noteHolders, word), position);
        for (int word : before.talkWords)
            remove(edit(talks, m_talkHolders, word), position);
        for (int word : now.noteWords)
            add(edit(notes, m_noteHolders, word), position);
        for (int word : now.talkWords)
            add(edit(talks, m_talkHolders, word), position);
        // The tags to take out are those of whoever stood at this place earlier, possibly someone
        // else. A list emptied here stays in the hash and reads the same as a tag nobody has.
        for (const QString &tag : earlier.m_people.at(qsizetype(i)).tags) {
            const auto found = m_tagHolders.find(tag);
            if (found != m_tagHolders.end())
                remove(found.value(), position);
        }
        for (const QString &tag : m_people.at(qsizetype(i)).tags)
            add(m_tagHolders[tag], position);
    }
    // A word's count of holders goes by whether anyone held it before and holds it now.
    std::set<int> touched;
    for (const auto &[word, list] : notes)
        touched.insert(word);
    for (const auto &[word, list] : talks)
        touched.insert(word);
    // Must run before the lists are moved out of the maps below. If a word's only holder now has
    // it in their conversation instead of their notes, it was held before and is held now, so the
    // count stays.
    for (int word : touched) {
        const bool heldBefore = held(earlier.m_noteHolders, word) || held(earlier.m_talkHolders, word);
        const auto note = notes.find(word);
        const auto talk = talks.find(word);
        // An edited copy goes before the list still in place, which shows the holders as they were
        // before the edits.
        const bool heldNow = (note != notes.end() ? !note->second.empty() : held(m_noteHolders, word))
            || (talk != talks.end() ? !talk->second.empty() : held(m_talkHolders, word));
        m_wordsHeld += int(heldNow) - int(heldBefore);
    }
    for (auto &[word, list] : notes)
        m_noteHolders[size_t(word)]
            = list.empty() ? nullptr : std::make_shared<const std::vector<int>>(std::move(list));
    for (auto &[word, list] : talks)
        m_talkHolders[size_t(word)]
            = list.empty() ? nullptr : std::make_shared<const std::vector<int>>(std::move(list));
}

std::shared_ptr<const RankIndex> RankIndex::of(const Network &network, const RankIndex *earlier)
{
    auto index = std::make_shared<RankIndex>(
        network.contacts, TouchFacts::conversations(network), TouchFacts::lastTouches(network), earlier);
    // Taken from the network each time, even when every person's read is carried over.
    index->m_landed = WhatLanded::landedTopics(network);
    return index;
}

std::shared_ptr<const RankIndex> RankIndex::of(
    const Network &network, const RankIndex *earlier, const QList<PersonDigest> &digests)
{
    const QList<Contact> &people = network.contacts;
    const size_t count = size_t(people.size());
    // Each person's digest making; none where two records share an id, as a digest then does not
    // tell which record it was made from.
    std::vector<quint64> made(count, 0);
    bool sharedIds = false;
    // Comparing neighbours finds shared ids only because `digests` is in ascending id order, which
    // the binary search below needs too.
    for (qsizetype at = 1; at < digests.size(); ++at)
        sharedIds = sharedIds || digests[at].id == digests[at - 1].id;
    if (!sharedIds) {
        for (size_t i = 0; i < count; ++i) {
            const std::optional<qint64> id = people[qsizetype(i)].id;
            if (!id)
                continue;
            const auto found = std::lower_bound(digests.cbegin(), digests.cend(), *id,
                [](const PersonDigest &digest, qint64 wanted) { return digest.id < wanted; });
            // Someone without a digest keeps 0 and goes through the comparison of records.
            if (found != digests.cend() && found->id == *id)
                made[i] = found->made;
        }
    }
    // A making both indexes name is the same record and the same touches; any other person is
    // compared with the earlier index's record and conversation, as without digests.
    std::vector<int> kept(count, -1);
    std::vector<std::optional<QString>> conversations(count);
    const bool stamped = earlier && earlier->m_made.size() == size_t(earlier->m_people.size());
    for (size_t i = 0; i < count; ++i) {
        const Contact &person = people[qsizetype(i)];
        // Most people stand where they stood: their own place is looked at first.
        if (stamped && made[i] != 0 && i < earlier->m_made.size() && earlier->m_made[i] == made[i]) {
            kept[i] = int(i);
            continue;
        }
        const QList<int> earlierAt = earlier && person.id ? earlier->positionsOf(*person.id) : QList<int>();
        // Reached when the own place did not match, as when people were added or removed before
        // this one: the making is then sought wherever the earlier index has the id.
        if (stamped && made[i] != 0) {
            for (int at : earlierAt) {
                if (earlier->m_made[size_t(at)] == made[i]) {
                    kept[i] = at;
                    break;
                }
            }
            if (kept[i] >= 0)
                continue;
        }
        QString text = TouchFacts::conversationText(network, person.id);
        // An empty text is held as no conversation, so it matches an earlier read that had none.
        if (!text.isEmpty())
            conversations[i] = std::move(text);
        for (int at : earlierAt) {
            const Read &read = *earlier->m_read[size_t(at)];
            if (sameConversation(read.conversationDigest, read.hasConversation, conversations[i])
                && earlier->m_people[at] == person) {
                kept[i] = at;
                break;
            }
        }
    }
    // Refers to the local `conversations`, so it may be called only while the constructor runs and
    // must not be stored in the index.
    const auto conversationOf = [&conversations](qsizetype i) { return conversations[size_t(i)]; };
    std::shared_ptr<RankIndex> index(new RankIndex(
        people, kept, std::move(made), conversationOf, TouchFacts::lastTouches(network), earlier));
    index->m_landed = WhatLanded::landedTopics(network);
    return index;
}

int RankIndex::wordId(const QString &word) const
{
    const WordTable::Id id = m_words.id(word);
    return id == WordTable::none ? -1 : int(id);
}

// `word` must be -1 or an id from this index's own table, as only the sign is checked. The
// reference lasts no longer than the index.
const std::vector<int> &RankIndex::noteHolders(int word) const
{
    return word >= 0 && m_noteHolders[size_t(word)] ? *m_noteHolders[size_t(word)] : none();
}

const std::vector<int> &RankIndex::talkHolders(int word) const
{
    return word >= 0 && m_talkHolders[size_t(word)] ? *m_talkHolders[size_t(word)] : none();
}

const std::vector<int> &RankIndex::tagHolders(const QString &tag) const
{
    const auto found = m_tagHolders.constFind(tag);
    return found == m_tagHolders.cend() ? none() : found.value();
}

// `position` is a place in the people list the index was built from, and is not checked against
// its size.
bool RankIndex::notesHold(qsizetype position, int word) const
{
    return holds(m_read[size_t(position)]->noteWords, word);
}

bool RankIndex::talkHolds(qsizetype position, int word) const
{
    return holds(m_read[size_t(position)]->talkWords, word);
}

// Empty for a person without an id or without an entry among the last touches.
std::optional<QDateTime> RankIndex::lastTouch(qsizetype position) const
{
    return m_lastTouches[size_t(position)];
}
