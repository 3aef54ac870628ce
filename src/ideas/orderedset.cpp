/*
 * Items stay distinct because insert() asks contains() first, and the hash table is filled only
 * once the list outgrows its limit.
 */
#include "ideas/orderedset.h"

void OrderedSet::insert(const QString &text)
{
    if (contains(text))
        return;
    items.append(text);
    if (items.size() > listed) {
        // The ninth text copies all nine into the table; later ones are added singly.
        if (m_members.isEmpty())
            m_members = QSet<QString>(items.cbegin(), items.cend());
        else
            m_members.insert(text);
    }
}

bool OrderedSet::contains(const QString &text) const
{
    return items.size() > listed ? m_members.contains(text) : items.contains(text);
}
