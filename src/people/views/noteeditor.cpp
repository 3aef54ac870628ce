#include "people/views/noteeditor.h"

#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>

NoteEditor::NoteEditor(const QString &placeholder, int minHeight, int maxHeight, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_minHeight(minHeight)
    , m_maxHeight(std::max(minHeight, maxHeight))
{
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setScaledFont(this, 13);
    setViewportMargins(3, 4, 3, 4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPalette faint = palette();
    faint.setColor(QPalette::PlaceholderText, textColor(TextStyle::tertiary, this));
    setPalette(faint);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this]() { updateGeometry(); });
}

void NoteEditor::setTextKept(const QString &text)
{
    if (toPlainText() != text)
        setPlainText(text);
}

int NoteEditor::wantedHeight() const
{
    const int lines = std::max(1, int(document()->documentLayout()->documentSize().height()));
    const int content = lines * fontMetrics().lineSpacing() + 8 + 2 * int(document()->documentMargin());
    return std::clamp(content, m_minHeight, m_maxHeight);
}

QSize NoteEditor::sizeHint() const
{
    return QSize(QPlainTextEdit::sizeHint().width(), wantedHeight());
}

QSize NoteEditor::minimumSizeHint() const
{
    return QSize(60, wantedHeight());
}

bool NoteEditor::event(QEvent *event)
{
    // The frame lies in the margins around the viewport, which belong to the editor itself.
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        const double width = focused ? 2.0 : 1.0;
        const QRectF frame = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        painter.setBrush(palette().color(QPalette::Base));
        QColor ring = focused ? appAccent() : Theme::border();
        if (focused)
            ring.setAlphaF(0.6);
        painter.setPen(QPen(ring, width));
        painter.drawRoundedRect(frame, 6, 6);
        return true;
    }
    return QPlainTextEdit::event(event);
}

void NoteEditor::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    update();
}

void NoteEditor::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    update();
}
