#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Distinct texts that remember the order they were first inserted in. The
// engine's word sets are built once per person and then only read.
struct OrderedSet
{
    QStringList items;
    QSet<QString> members;

    // Appends a text that is not there yet; a repeat changes nothing.
    void insert(const QString &text);
    bool contains(const QString &text) const { return members.contains(text); }
    qsizetype count() const { return items.size(); }
    bool isEmpty() const { return items.isEmpty(); }

    friend bool operator==(const OrderedSet &, const OrderedSet &) = default;
};
