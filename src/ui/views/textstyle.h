#pragma once

#include <QColor>

class QWidget;

// The three text emphases of the look: primary (the palette's text colour), secondary and tertiary
// (the same colour, fainter), so they follow the light and dark palettes.
enum class TextStyle { primary, secondary, tertiary };

QColor textColor(TextStyle style, const QWidget *widget = nullptr);
// Sets the widget's text colour (WindowText and Text roles) to the style.
void applyTextStyle(QWidget *widget, TextStyle style);
