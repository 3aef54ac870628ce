#include "ideas/rankindex.h"

#include "ideas/enginepool.h"
#include "ideas/matcher.h"
#include "ideas/touchfacts.h"
#include "store/network.h"

#include <algorithm>

namespace {

const std::vector<int> &none()
{
    static const std::vector<int> empty;
    return empty;
}

bool holds(const std::vector<int> &sorted, int word)
{
    return word >= 0 && std::binary_search(sorted.cbegin(), sorted.cend(), word);
}

} // namespace

RankIndex::RankIndex(const QList<Contact> &people, const QHash<qint64, QString> &conversations,
    const QHash<qint64, QDateTime> &lastTouches, const RankIndex *earlier)
    : m_people(people)
{
    const size_t count = size_t(people.size());
    m_hasConversation.resize(count, false);
    m_lastTouches.resize(count);
    m_conversations.resize(count);
    // The words of each person are read on the engine's threads; the word
    // table is then filled in people order, so ids never depend on threads.
    std::vector<QStringList> noteTexts(count);
    std::vector<QStringList> talkTexts(count);
    std::vector<const QString *> talks(count, nullptr);
    for (size_t i = 0; i < count; ++i) {
        const Contact &person = people[qsizetype(i)];
        if (!person.id)
            continue;
        m_positionsById.insert(*person.id, int(i));
        const auto conversation = conversations.constFind(*person.id);
        if (conversation != conversations.cend()) {
            m_hasConversation[i] = true;
            talks[i] = &conversation.value();
            m_conversations[i] = conversation.value();
        }
        const auto last = lastTouches.constFind(*person.id);
        if (last != lastTouches.cend())
            m_lastTouches[i] = last.value();
    }
    // A person the earlier index holds unchanged keeps their words' ids: this index's table
    // extends the earlier one's. When most of that table's words are no longer held by anyone,
    // the index starts a table of its own instead, so words edited away do not pile up.
    const bool extend = earlier && earlier->m_wordsHeld * 2 >= earlier->m_words.size();
    if (extend)
        m_words = earlier->m_words;
    std::vector<int> kept(count, -1);
    if (extend) {
        for (size_t i = 0; i < count; ++i) {
            const Contact &person = people[qsizetype(i)];
            if (!person.id)
                continue;
            for (int at : earlier->positionsOf(*person.id)) {
                if (earlier->m_hasConversation[size_t(at)] == m_hasConversation[i]
                    && earlier->m_conversations[size_t(at)] == m_conversations[i]
                    && earlier->m_people[at] == person) {
                    kept[i] = at;
                    break;
                }
            }
        }
    }
    m_noteWords.resize(count);
    m_talkWords.resize(count);
    parallelFor(qsizetype(count), [&](qsizetype i) {
        if (kept[size_t(i)] >= 0) {
            m_noteWords[size_t(i)] = earlier->m_noteWords[size_t(kept[size_t(i)])];
            m_talkWords[size_t(i)] = earlier->m_talkWords[size_t(kept[size_t(i)])];
            return;
        }
        const Contact &person = people[i];
        // Everything written on the person, as the ranking's notes sentence says.
        QString text;
        text.reserve(person.notes.size() + person.metContext.size() + person.role.size()
            + person.company.size() + person.metEvent.size() + person.city.size() + 64);
        text.append(person.notes).append(u' ').append(person.metContext).append(u' ');
        text.append(person.role).append(u' ').append(person.company).append(u' ');
        text.append(person.metEvent).append(u' ').append(person.tags.join(u' ')).append(u' ');
        text.append(person.city);
        noteTexts[size_t(i)] = Matcher::keywords(text);
        if (talks[size_t(i)])
            talkTexts[size_t(i)] = Matcher::keywords(*talks[size_t(i)]);
    });

    // The words read afresh are interned in people order, so ids never depend on threads.
    const auto intern = [this](const QStringList &words, std::vector<int> &ids) {
        ids.reserve(size_t(words.size()));
        for (const QString &word : words)
            ids.push_back(int(m_words.intern(word)));
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    };
    for (size_t i = 0; i < count; ++i) {
        if (kept[i] >= 0)
            continue;
        intern(noteTexts[i], m_noteWords[i]);
        intern(talkTexts[i], m_talkWords[i]);
    }
    m_noteHolders.resize(size_t(m_words.size()));
    m_talkHolders.resize(size_t(m_words.size()));
    for (size_t i = 0; i < count; ++i) {
        for (int word : m_noteWords[i])
            m_noteHolders[size_t(word)].push_back(int(i));
        for (int word : m_talkWords[i])
            m_talkHolders[size_t(word)].push_back(int(i));
        for (const QString &tag : people[qsizetype(i)].tags) {
            std::vector<int> &holders = m_tagHolders[tag];
            if (holders.empty() || holders.back() != int(i))
                holders.push_back(int(i));
        }
    }
    for (size_t word = 0; word < m_noteHolders.size(); ++word) {
        if (!m_noteHolders[word].empty() || !m_talkHolders[word].empty())
            ++m_wordsHeld;
    }
}

std::shared_ptr<const RankIndex> RankIndex::of(const Network &network, const RankIndex *earlier)
{
    return std::make_shared<const RankIndex>(
        network.contacts, TouchFacts::conversations(network), TouchFacts::lastTouches(network), earlier);
}

int RankIndex::wordId(const QString &word) const
{
    const WordTable::Id id = m_words.id(word);
    return id == WordTable::none ? -1 : int(id);
}

const std::vector<int> &RankIndex::noteHolders(int word) const
{
    return word >= 0 ? m_noteHolders[size_t(word)] : none();
}

const std::vector<int> &RankIndex::talkHolders(int word) const
{
    return word >= 0 ? m_talkHolders[size_t(word)] : none();
}

const std::vector<int> &RankIndex::tagHolders(const QString &tag) const
{
    const auto found = m_tagHolders.constFind(tag);
    return found == m_tagHolders.cend() ? none() : found.value();
}

bool RankIndex::notesHold(qsizetype position, int word) const
{
    return holds(m_noteWords[size_t(position)], word);
}

bool RankIndex::talkHolds(qsizetype position, int word) const
{
    return holds(m_talkWords[size_t(position)], word);
}

std::optional<QDateTime> RankIndex::lastTouch(qsizetype position) const
{
    return m_lastTouches[size_t(position)];
}
