#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Left-to-right wrapping of items at their ideal sizes, like words in a paragraph: an item that
// would pass the right edge starts a new line, except the first item of a line, which always stays
// (and may overflow). Lines are top-aligned. Kept apart from the widget layout so both passes can be
// checked without a display.
class FlowGeometry
{
public:
    // The size the items need within `maxWidth` (none: unbounded): the widest line, capped at
    // maxWidth, by the height of all lines.
    static QSizeF sizeThatFits(
        const QList<QSizeF> &items, std::optional<double> maxWidth, double spacing, double lineSpacing);
    // Each item's top-left corner within `bounds`.
    static QList<QPointF> place(
        const QRectF &bounds, const QList<QSizeF> &items, double spacing, double lineSpacing);
};
