#include "ui/views/flowlayout.h"

#include "ui/flowgeometry.h"

#include <QWidget>

#include <cmath>

FlowLayout::FlowLayout(double spacing, double lineSpacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_lineSpacing(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

void FlowLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    m_items.insert(index >= 0 && index <= m_items.size() ? index : m_items.size(), new QWidgetItem(widget));
    invalidate();
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QList<QSizeF> FlowLayout::itemSizes() const
{
    // Hidden widgets take no place; every other item is measured at its ideal size.
    QList<QSizeF> sizes;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            sizes.append(QSizeF(item->sizeHint()));
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const double inner = width - margins.left() - margins.right();
    const QSizeF size = FlowGeometry::sizeThatFits(itemSizes(), inner, m_spacing, m_lineSpacing);
    return int(std::ceil(size.height())) + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    // Unbounded: everything on one line.
    const QMargins margins = contentsMargins();
    const QSizeF size = FlowGeometry::sizeThatFits(itemSizes(), std::nullopt, m_spacing, m_lineSpacing);
    return QSize(int(std::ceil(size.width())) + margins.left() + margins.right(),
        int(std::ceil(size.height())) + margins.top() + margins.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item, so a single item never has to be squeezed.
    QSize size;
    for (const QSizeF &item : itemSizes())
        size = size.expandedTo(item.toSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem *> visible;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            visible.append(item);
    }
    const QList<QSizeF> sizes = itemSizes();
    const QList<QPointF> origins = FlowGeometry::place(QRectF(inner), sizes, m_spacing, m_lineSpacing);
    for (qsizetype i = 0; i < visible.size(); ++i)
        visible.at(i)->setGeometry(QRect(origins.at(i).toPoint(), sizes.at(i).toSize()));
}

void FlowLayout::invalidate()
{
    QLayout::invalidate();
    // The height for a given width changes with the items (a new text size, a new tag); the widget
    // around the layout must ask again, which it does not do for a height-for-width change alone.
    if (QWidget *widget = parentWidget())
        widget->updateGeometry();
}

#include "moc_flowlayout.cpp"
