#include "people/views/editfield.h"

#include "ui/theme.h"
#include "ui/views/appfonts.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QPainter>

EditField::EditField(const QString &prompt, double size, QFont::Weight weight, QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(prompt);
    setAccessibleName(prompt);
    setFrame(false);
    setTextMargins(7, 5, 7, 5);
    setScaledFont(this, size, weight);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
}

void EditField::setTextKept(const QString &value)
{
    if (text() == value)
        return;
    setText(value);
    // A field not being typed in shows the start of a long text, not its end.
    if (!hasFocus())
        setCursorPosition(0);
}

void EditField::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        const double width = focused ? 2.0 : 1.0;
        const QRectF frame = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        // The application's text background: the style sheet that clears the field's own one
        // changes its palette too.
        painter.setBrush(QGuiApplication::palette().color(QPalette::Base));
        QColor ring = focused ? appAccent() : Theme::border();
        if (focused)
            ring.setAlphaF(0.6);
        painter.setPen(QPen(ring, width));
        painter.drawRoundedRect(frame, 6, 6);
    }
    QLineEdit::paintEvent(event);
}

void EditField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    update();
    Q_EMIT focusEntered();
}

void EditField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
    // A menu or a dialog taking the focus for a moment is not leaving the field.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        Q_EMIT focusLeft();
}

#include "moc_editfield.cpp"
