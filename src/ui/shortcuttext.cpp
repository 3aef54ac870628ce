#include "ui/shortcuttext.h"

QString shortcutText(const QKeySequence &shortcut)
{
    return shortcut.toString(QKeySequence::NativeText);
}

QString shortcutHint(const QKeySequence &shortcut)
{
    return QLatin1Char('(') + shortcutText(shortcut) + QLatin1Char(')');
}
