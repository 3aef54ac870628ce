/*
 * Draws a feed source's square picture: its icon clipped to rounded corners, or a letter on a
 * faint tile when the image is null. setSource stores both and asks for a repaint, and paintEvent
 * passes them to the static paint, which needs no SiteIcon and so also serves delegates with a
 * painter of their own.
 */
#include "sources/views/siteicon.h"

#include "sources/sourceitemrowlook.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QPainter>
#include <QPainterPath>

SiteIcon::SiteIcon(double size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_letter(SourceItemRowLook::letterOf(std::nullopt))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size hint does not depend on the text scale, so a repaint is enough.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, qOverload<>(&QWidget::update));
}

void SiteIcon::setSource(const std::optional<FeedSource> &source, const QImage &icon)
{
    m_letter = SourceItemRowLook::letterOf(source);
    m_icon = icon;
    update();
}

void SiteIcon::paint(
    QPainter *painter, const QRectF &box, const QString &letter, const QImage &icon, const QWidget *widget)
{
    // Keeps the clip and the hints from leaking into the caller's later drawing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const double radius = box.width() * 0.22;
    clip.addRoundedRect(box, radius, radius);
    painter->setClipPath(clip);
    if (!icon.isNull()) {
        // Shows the whole icon in its own proportions: 32 by 16 in a box of 26 becomes 26 by 13,
        // with 6.5 free above and below.
        QSizeF fitted = QSizeF(icon.size()).scaled(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(box.center());
        painter->drawImage(target, icon);
    } else {
        QColor fill = textColor(TextStyle::primary, widget);
        fill.setAlphaF(0.08); // the faintest fill of the look
        painter->fillRect(box, fill);
        painter->setFont(uiFont(box.width() * 0.45, QFont::DemiBold));
        painter->setPen(textColor(TextStyle::secondary, widget));
        painter->drawText(box, Qt::AlignCenter, letter);
    }
    painter->restore();
}

QSize SiteIcon::sizeHint() const
{
    const int side = qRound(m_size);
    return { side, side };
}

void SiteIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, QRectF(QPointF(), QSizeF(m_size, m_size)), m_letter, m_icon, this);
}

#include "moc_siteicon.cpp"
