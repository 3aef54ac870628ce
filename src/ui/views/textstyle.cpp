/*
 * Derives the text emphases from one palette colour by lowering its opacity, and writes the result
 * into a widget's own palette.
 */
#include "ui/views/textstyle.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor textColor(TextStyle style, const QWidget *widget)
{
    QColor color = (widget ? widget->palette() : QApplication::palette()).color(QPalette::WindowText);
    switch (style) {
    case TextStyle::primary:
        break;
    case TextStyle::secondary:
        color.setAlphaF(0.62f);
        break;
    case TextStyle::tertiary:
        color.setAlphaF(0.38f);
        break;
    }
    return color;
}

void applyTextStyle(QWidget *widget, TextStyle style)
{
    QPalette palette = widget->palette();
    // Starts from the application's palette, not the widget's: applying secondary twice would
    // otherwise fade 0.62 to a colour already faded.
    const QColor color = textColor(style, nullptr);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}
