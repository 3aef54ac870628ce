#pragma once

#include <QString>
#include <QStringList>

// The one table from the symbol names the views use ("paperplane", "lock.fill", "checkmark.circle.fill"…)
// to freedesktop icon names, drawn from Adwaita's symbolic icons and tinted when painted. A name with
// no entry of its own falls back to the entry of its base name ("bookmark.fill" → "bookmark"), then
// to a neutral mark, so a view never shows an empty space.
class SymbolIcons
{
public:
    // The freedesktop icon name, with the "-symbolic" suffix; or, for a symbol the icon theme has
    // nothing fitting for, the resource path of the program's own image (":/images/flame.svg").
    static QString iconName(const QString &symbol);
    // Whether an icon name from iconName() is one of the program's own images.
    static bool isOwnImage(const QString &iconName);
    // Whether the table has an entry for the symbol or its base name.
    static bool isKnown(const QString &symbol);
    // Every symbol name in the table.
    static QStringList symbols();
};
