#pragma once

#include <QKeySequence>
#include <QString>

// A shortcut as this desktop writes it ("Ctrl+N", "Ctrl+Shift+N"), for texts that name one.
QString shortcutText(const QKeySequence &shortcut);
// The same in parentheses, for menu-like texts: "(Ctrl+N)".
QString shortcutHint(const QKeySequence &shortcut);
