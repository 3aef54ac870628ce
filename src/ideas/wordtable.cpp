/*
 * Numbers words in order of arrival and keeps sets of words as sorted lists of those numbers, so
 * that a membership test is a binary search over integers and not over texts.
 */
#include "ideas/wordtable.h"

#include <algorithm>
#include <atomic>

namespace {

quint64 nextLineage()
{
    // Atomic, so tables made on different threads still get different numbers; the first is 1.
    static std::atomic<quint64> lineage { 0 };
    return ++lineage;
}

} // namespace

WordTable::WordTable()
    : m_lineage(nextLineage())
{ }

WordTable::Id WordTable::intern(const QString &word)
{
    const auto found = m_ids.constFind(word);
    if (found != m_ids.cend())
        return found.value();
    // The id is the index the text takes below, so hash and list must grow together.
    const Id id = Id(m_texts.size());
    m_ids.insert(word, id);
    m_texts.append(word);
    return id;
}

WordTable::Id WordTable::id(const QString &word) const
{
    const auto found = m_ids.constFind(word);
    return found == m_ids.cend() ? none : found.value();
}

WordSet WordSet::of(WordTable &table, const QStringList &words)
{
    std::vector<WordTable::Id> ids;
    ids.reserve(size_t(words.size()));
    for (const QString &word : words)
        ids.push_back(table.intern(word));
    return of(std::move(ids));
}

WordSet WordSet::of(std::vector<WordTable::Id> ids)
{
    std::sort(ids.begin(), ids.end());
    // unique() drops only equal neighbours, so the sort comes first: 7, 3, 7 becomes 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    WordSet set;
    set.m_ids = QList<WordTable::Id>(ids.cbegin(), ids.cend());
    return set;
}

bool WordSet::contains(WordTable::Id id) const
{
    return id != WordTable::none && std::binary_search(m_ids.cbegin(), m_ids.cend(), id);
}

bool WordSet::contains(const WordTable &table, const QString &word) const
{
    return !m_ids.isEmpty() && contains(table.id(word));
}
