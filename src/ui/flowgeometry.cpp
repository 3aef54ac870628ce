/*
 * Measures and places wrapped rows in two passes that share one break rule, so a change to either
 * loop must be made in both or the measured size no longer fits the placement.
 */
#include "ui/flowgeometry.h"

#include <algorithm>
#include <limits>

QSizeF FlowGeometry::sizeThatFits(
    const QList<QSizeF> &items, std::optional<double> maxWidth, double spacing, double lineSpacing)
{
    const double limit = maxWidth.value_or(std::numeric_limits<double>::infinity());
    double x = 0, y = 0, rowHeight = 0, widest = 0;
    for (const QSizeF &item : items) {
        const double w = item.width(), h = item.height();
        // With limit 100 and spacing 10, widths 60 and 50 break, since 70 + 50 passes 100.
        if (x > 0 && x + w > limit) {
            y += rowHeight + lineSpacing;
            x = 0;
            rowHeight = 0;
        }
        // Taken before the spacing is added, so the gap after a row's last item doesn't count.
        widest = std::max(widest, x + w);
        x += w + spacing;
        rowHeight = std::max(rowHeight, h);
    }
    return QSizeF(std::min(limit, widest), y + rowHeight);
}

QList<QPointF> FlowGeometry::place(
    const QRectF &bounds, const QList<QSizeF> &items, double spacing, double lineSpacing)
{
    QList<QPointF> origins;
    origins.reserve(items.size());
    double x = bounds.left(), y = bounds.top(), rowHeight = 0;
    for (const QSizeF &item : items) {
        const double w = item.width(), h = item.height();
        if (x > bounds.left() && x + w > bounds.right()) {
            y += rowHeight + lineSpacing;
            x = bounds.left();
            rowHeight = 0;
        }
        origins.append(QPointF(x, y));
        x += w + spacing;
        rowHeight = std::max(rowHeight, h);
    }
    return origins;
}
