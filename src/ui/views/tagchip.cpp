/*
 * Draws a tag as a rounded capsule sized to its text and, if it is clickable, turns mouse and key
 * input into one signal. The on state only picks the colours and is fixed at construction: a click
 * does not change it, so whoever receives the signal decides what follows. Text size changes ask
 * for a new layout and a repaint, appearance changes for a repaint alone.
 */
#include "ui/views/tagchip.h"

#include "ui/appearance.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int chipHeight = 22;
constexpr int padding = 9;
} // namespace

TagChip::TagChip(const QString &tag, bool isOn, bool clickable, QWidget *parent)
    : QWidget(parent)
    , m_tag(tag)
    , m_isOn(isOn)
    , m_clickable(clickable)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tag);
    if (m_clickable) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this] {
        updateGeometry();
        update();
    });
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QSize TagChip::sizeHint() const
{
    // Always the ideal width: a long tag never wraps inside its chip.
    const QFontMetrics metrics(uiFont(12, QFont::Medium));
    // A text 40 pixels wide gives 40 + 2 * 9 = 58. Painting must use the same font and padding, or
    // the text no longer fits.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_tag))) + 2 * padding, chipHeight);
}

void TagChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_isOn ? Theme::coralFill() : Theme::chipFill());
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so an inset of half its 1.5 width keeps the ring inside
        // the widget.
        painter.drawRoundedRect(
            capsule.adjusted(0.75, 0.75, -0.75, -0.75), capsule.height() / 2, capsule.height() / 2);
    }
    painter.setPen(m_isOn ? QColor(Qt::white) : textColor(TextStyle::primary, this));
    painter.setFont(uiFont(12, QFont::Medium));
    painter.drawText(rect().adjusted(padding, 0, -padding, 0), Qt::AlignCenter | Qt::TextSingleLine, m_tag);
}

void TagChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the chip cancels the click.
    if (m_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

void TagChip::keyPressEvent(QKeyEvent *event)
{
    if (m_clickable && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        Q_EMIT clicked();
        // Returning here keeps the handled key from going on to the parent widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

#include "moc_tagchip.cpp"
