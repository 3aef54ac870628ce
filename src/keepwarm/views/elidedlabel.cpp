/*
 * Shows one line of text cut to the label's width while m_full keeps the whole. New text, resizes
 * and font changes go through elide(), which writes the visible text, tooltip and accessible name.
 * The width hints do not depend on the visible text, so a cut never shrinks the width asked for.
 */
#include "keepwarm/views/elidedlabel.h"

#include "ui/views/wordelision.h"

#include <QEvent>
#include <QResizeEvent>

namespace {
// A text longer than this is never shown whole on one line of a pane; measuring stops here.
constexpr qsizetype measuredTextLength = 400;
}

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Ignored makes layouts disregard the hinted width, so a long text cannot claim space from its
    // neighbours.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : ElidedLabel(parent)
{
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    QString line = text;
    line.replace(u'\n', u' ');
    // The same text needs no work, unless nothing is visible yet; then it is cut again.
    if (line == m_full && !QLabel::text().isEmpty())
        return;
    m_full = line;
    elide();
    updateGeometry();
}

bool ElidedLabel::isElided() const
{
    return QLabel::text() != m_full;
}

QSize ElidedLabel::sizeHint() const
{
    const QString measured = m_full.left(measuredTextLength);
    return { fontMetrics().horizontalAdvance(measured) + 2 * margin() + 2, QLabel::sizeHint().height() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    return { fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, QLabel::sizeHint().height() };
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
        updateGeometry();
    }
}

void ElidedLabel::elide()
{
    // At most 1600 characters are handed over, so a longer text always counts as cut.
    const QString shown
        = elidedAtWord(fontMetrics(), m_full.left(4 * measuredTextLength), contentsRect().width());
    QLabel::setText(shown);
    const bool cut = shown != m_full;
    setToolTip(cut ? m_full.left(measuredTextLength) : QString());
    setAccessibleName(m_full);
}

#include "moc_elidedlabel.cpp"
