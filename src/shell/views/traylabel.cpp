#include "shell/views/traylabel.h"

#include "keepwarm/board/keepwarmboard.h"
#include "ui/views/appfonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {
const QString flameImage = QStringLiteral(":/images/flame.svg");
// Neutral enough to read on a light or a dark panel.
const QColor plainInk(0x8a, 0x8a, 0x8a);
const QColor badgeFill(0xbd, 0x42, 0x00);

// The flame fitted into `box`, its own proportions kept, centred.
QRectF flameRect(const QRectF &box, const QSizeF &image)
{
    const QSizeF size = image.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// The plain flame: its outline in the neutral ink, the inside left open.
void paintPlainFlame(QPainter &painter, QSvgRenderer &svg, const QRectF &rect)
{
    QImage shape(painter.device()->width(), painter.device()->height(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, rect);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shape.rect(), plainInk);
        // Cut the inside out: the same shape, shrunk towards the flame's foot.
        const qreal inset = std::max(1.5, rect.width() * 0.16);
        const QRectF inner = rect.adjusted(inset, inset * 1.6, -inset, -inset * 0.8);
        QImage hole(shape.size(), QImage::Format_ARGB32_Premultiplied);
        hole.fill(Qt::transparent);
        {
            QPainter h(&hole);
            h.setRenderHint(QPainter::Antialiasing);
            svg.render(&h, inner);
        }
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.drawImage(0, 0, hole);
    }
    painter.drawImage(0, 0, shape);
}
} // namespace

TrayLabel TrayLabel::of(const KeepWarmBoard &board)
{
    return TrayLabel { int(board.cold.size()) };
}

QString TrayLabel::toolTip() const
{
    return count > 0 ? tr("Velka, %n going cold", nullptr, count) : tr("Velka");
}

QString TrayLabel::countText() const
{
    return count > 0 ? QString::number(count) : QString();
}

QPixmap TrayLabel::pixmap(int side, qreal ratio) const
{
    const int pixels = std::max(1, qRound(side * ratio));
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QSvgRenderer svg(flameImage);
    const QRectF square(0, 0, pixels, pixels);

    if (count <= 0) {
        paintPlainFlame(painter, svg, flameRect(square, svg.defaultSize()));
        painter.end();
        result.setDevicePixelRatio(ratio);
        return result;
    }

    // The filled flame, with the number on a badge over its lower right; the badge widens for more
    // digits and the figures shrink once it spans the whole icon.
    const QString text = countText();
    const qreal badgeHeight = pixels * 0.6;
    QFont font = tabularFont(11, QFont::Medium);
    font.setPixelSize(std::max(1, qRound(badgeHeight * 0.82)));
    qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
    const qreal padding = badgeHeight * 0.2;
    if (textWidth + 2 * padding > pixels) {
        font.setPixelSize(std::max(1, int(font.pixelSize() * (pixels - 2 * padding) / textWidth)));
        textWidth = QFontMetricsF(font).horizontalAdvance(text);
    }
    const qreal badgeWidth = std::min<qreal>(pixels, std::max(badgeHeight, textWidth + 2 * padding));
    const QRectF badge(pixels - badgeWidth, pixels - badgeHeight, badgeWidth, badgeHeight);

    svg.render(&painter, flameRect(QRectF(0, 0, pixels * 0.8, pixels * 0.92), svg.defaultSize()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeFill);
    painter.drawRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, text);
    painter.end();
    result.setDevicePixelRatio(ratio);
    return result;
}

QIcon TrayLabel::icon() const
{
    // Every size a panel commonly asks for, at one and two device pixels per point, so the icon stays
    // sharp on a high-density screen.
    QIcon icon;
    for (const int side : { 16, 22, 24, 32, 48, 64 }) {
        for (const qreal ratio : { 1.0, 2.0 })
            icon.addPixmap(pixmap(side, ratio));
    }
    return icon;
}
