#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A text-to-text map that keeps its keys in insertion order; setting a key
// again replaces the value where the key already stands.
struct OrderedMap
{
    QStringList keys;
    QHash<QString, QString> values;

    void set(const QString &key, const QString &value);
    std::optional<QString> value(const QString &key) const;
    bool contains(const QString &key) const { return values.contains(key); }
    qsizetype count() const { return keys.size(); }
    bool isEmpty() const { return keys.isEmpty(); }

    friend bool operator==(const OrderedMap &, const OrderedMap &) = default;
};
