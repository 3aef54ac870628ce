#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A text-to-text map that keeps its keys in insertion order; setting a key
// again replaces the value where the key already stands. Its maps are small
// (the concepts one text raises) and kept in every person's digest, so it is
// two lists looked through in order rather than a hash table.
struct OrderedMap
{
    QStringList keys;
    QStringList terms; // the value of each key, at the key's place

    void set(const QString &key, const QString &value);
    std::optional<QString> value(const QString &key) const;
    // The value of a key, or an empty text when it is not there.
    QString termOf(const QString &key) const { return terms.value(keys.indexOf(key)); }
    bool contains(const QString &key) const { return keys.contains(key); }
    qsizetype count() const { return keys.size(); }
    bool isEmpty() const { return keys.isEmpty(); }

    friend bool operator==(const OrderedMap &, const OrderedMap &) = default;
};
