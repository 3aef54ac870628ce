#include "people/views/noteeditor.h"

#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QKeyEvent>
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
    connect(this, &QPlainTextEdit::textChanged, this, [this]() {
        if (height() != wantedHeight())
            updateGeometry();
    });
}

void NoteEditor::setTextKept(const QString &text)
{
    if (toPlainText() != text)
        setPlainText(text);
}

int NoteEditor::wantedHeight() const
{
    // Measured on the first few thousand characters: past the greatest height it scrolls anyway,
    // and a very long note must not slow every keystroke down.
    const int width = std::max(40, viewport()->width() - 2 * int(document()->documentMargin()));
    // An empty note is as tall as its placeholder, which may wrap too.
    const QString text = (toPlainText().isEmpty() ? placeholderText() : toPlainText()).left(4000);
    const QRect bounds = fontMetrics().boundingRect(
        QRect(0, 0, width, 100000), Qt::TextWordWrap, text.isEmpty() ? QStringLiteral(" ") : text);
    // The viewport's margins, the document's own and a little room so a line never scrolls.
    const int content = bounds.height() + 8 + 2 * int(document()->documentMargin()) + 4;
    return std::clamp(content, m_minHeight, m_maxHeight);
}

void NoteEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // A new width wraps the note anew.
    if (height() != wantedHeight())
        updateGeometry();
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
    // A field with nothing of its own to undo or redo (a note just saved and emptied) leaves the
    // keys to the window, whose Undo takes back what was saved.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->matches(QKeySequence::Undo) && !document()->isUndoAvailable())
            || (key->matches(QKeySequence::Redo) && !document()->isRedoAvailable())) {
            event->ignore();
            return true;
        }
    }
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

#include "moc_noteeditor.cpp"
