#pragma once

#include <QStyledItemDelegate>

struct SidebarEntry;

// Draws the sidebar's lines. A row: a leading symbol or avatar in a 22-point frame, a one-line
// title, and at the trailing edge an optional count or mark, with its own selection, hover and drop
// outline. A header: its title in small capitals' place, a disclosure chevron when the section folds,
// and one small trailing button. Sizes follow the text scale.
class SidebarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Where a header's trailing button sits within the header's `rect`.
    static QRect buttonRect(const QRect &rect);
    // The tooltip at `position` (in the line's own coordinates) of a line `width` wide: the count's
    // or the mark's where they are drawn, else the line's own.
    static QString tooltipAt(const SidebarEntry &entry, const QPoint &position, int width);
    // The height of one row at the current text scale.
    static int rowHeight();
};
