#include "ui/shortcuttext.h"

#include <QRegularExpression>

QString shortcutText(const QKeySequence &shortcut)
{
    QString text = shortcut.toString(QKeySequence::NativeText);
    // Linux desktops call the logo key Super; Qt's text says Meta.
    static const QRegularExpression meta(QStringLiteral("(^|\\+|, )Meta\\+"));
    text.replace(meta, QStringLiteral("\\1Super+"));
    return text;
}

QString shortcutHint(const QKeySequence &shortcut)
{
    return QLatin1Char('(') + shortcutText(shortcut) + QLatin1Char(')');
}
