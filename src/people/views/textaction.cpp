/*
 * Makes a push button look like plain text by writing the current warm text colour into its style
 * sheet. A sheet does not follow the palette by itself, so event() calls restyle() after each
 * palette change.
 */
#include "people/views/textaction.h"

#include "ui/theme.h"
#include "ui/views/appfonts.h"

#include <QEvent>

TextAction::TextAction(const QString &title, double size, QWidget *parent)
    : QPushButton(title, parent)
    , m_size(size)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setScaledFont(this, size, QFont::Medium);
    restyle();
}

bool TextAction::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        const bool result = QPushButton::event(event);
        restyle();
        return result;
    }
    return QPushButton::event(event);
}

void TextAction::restyle()
{
    const QString sheet
        = QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; color: %1; "
                         "text-align: left; } QPushButton:focus { text-decoration: underline; }")
              .arg(warmText().name(QColor::HexArgb));
    // Setting a sheet can itself cause palette events, so an unchanged one is left alone and the
    // calls cannot go round in circles.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

#include "moc_textaction.cpp"
