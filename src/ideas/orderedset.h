#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Distinct texts that remember the order they were first inserted in. The
// engine's word sets are built once per person, then only read, and kept in
// every person's digest between runs: most hold a few words, so only a set
// past a few words keeps a hash table beside its list.
struct OrderedSet
{
    QStringList items;

    // Appends a text that is not there yet; a repeat changes nothing.
    void insert(const QString &text);
    bool contains(const QString &text) const;
    qsizetype count() const { return items.size(); }
    bool isEmpty() const { return items.isEmpty(); }

    friend bool operator==(const OrderedSet &a, const OrderedSet &b) { return a.items == b.items; }

private:
    static constexpr qsizetype listed = 8; // up to this many, the list is looked through
    QSet<QString> m_members; // the items, once there are more than `listed`
};
