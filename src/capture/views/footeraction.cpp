/*
 * Draws a footer button as plain text and measures it the same way, so that sizeHint() and
 * paintEvent() have to change together. Hiding the keys narrows the button and moves them into the
 * tooltip.
 */
#include "capture/views/footeraction.h"

#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int spacing = 5;

} // namespace

FooterAction::FooterAction(const QString &title, const QString &keys, QWidget *parent)
    : QAbstractButton(parent)
    , m_keys(keys)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus in the find field.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(title);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this] { updateGeometry(); });
}

QSize FooterAction::sizeHint() const
{
    const QFontMetrics metrics(uiFont(11, QFont::Medium));
    int width = metrics.horizontalAdvance(text());
    if (m_keysShown)
        width += spacing + metrics.horizontalAdvance(m_keys);
    // The 2 extra pixels are the one-pixel inset on each side in paintEvent().
    return QSize(width + 2, metrics.height() + 4);
}

void FooterAction::setKeysShown(bool shown)
{
    // Without this return, a second call with false would save the extended tooltip as the help
    // text and append the keys again.
    if (m_keysShown == shown)
        return;
    if (!shown) {
        m_help = toolTip();
        setToolTip(m_help.isEmpty() ? m_keys : m_help + QStringLiteral(" (") + m_keys + u')');
    } else {
        setToolTip(m_help);
    }
    m_keysShown = shown;
    updateGeometry();
    update();
}

void FooterAction::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = uiFont(11, QFont::Medium);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    // Disabled wins over pressed.
    painter.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1.0) : 0.4);
    QRect area = rect().adjusted(1, 0, -1, 0);
    painter.setPen(Theme::coral());
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (!m_keysShown)
        return;
    area.setLeft(area.left() + metrics.horizontalAdvance(text()) + spacing);
    painter.setPen(textColor(TextStyle::tertiary, this));
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, m_keys);
}

#include "moc_footeraction.cpp"
