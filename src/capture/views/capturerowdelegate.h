#pragma once

// Draws one person of the quick-capture panel: the badge, the name with how well they match, the
// reasons, the line that would go to them (two lines always reserved, so a redrafted line never
// changes the row's height), and the one control that suits the person: the send button on the
// current row, the question whether a handed-off line went, or the sent mark. No widget per row;
// the view asks hitAt() where a click landed.

#include "share/sharematches.h"

#include <QRectF>
#include <QStyledItemDelegate>

class CaptureRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Hit { row, send, yes, notYet };

    // Where each control of a row sits, in the row's rectangle.
    struct Controls
    {
        QRectF send;
        QRectF yes;
        QRectF notYet;
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static Controls controls(const QRect &rect, const ShareRows::Row &row);
    static Hit hitAt(const QRect &rect, const ShareRows::Row &row, const QPoint &point);
    // The row's height at the current text size.
    static int rowHeight();
    // The send button's label: "Send Again" for a person already sent, else the channel's title.
    static QString sendTitle(const ShareRows::Row &row);
};
