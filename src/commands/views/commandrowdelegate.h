#pragma once

#include <QStyledItemDelegate>

// Draws the command bar's section headers and rows: the icon (a symbol, or the person's avatar),
// the title, the overdue pill or the detail, and the shortcut hint at the right end, on a rounded
// highlight for the current row and a faint one for the row under the pointer.
class CommandRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static int headerHeight();
    static int rowHeight();
};
