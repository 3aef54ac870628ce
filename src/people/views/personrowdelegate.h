#pragma once

#include "store/contact.h"

#include <QList>
#include <QPixmap>
#include <QStyledItemDelegate>

// Draws one row of the people list: the person's badge, their name and one line of context (the work
// line, else where they met), each on one line and cut short with an ellipsis, and the outline of the
// row a dragged link or file would land on. Sizes follow the text size.
class PersonRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The row's height at the current text size.
    static int rowHeight();
    // A text cut to a length that eliding can measure quickly; a whole name of any length would be
    // laid out in full just to be cut at the row's edge.
    static QString boundedText(const QString &text);
};

// The picture that follows the pointer while people are dragged: up to three overlapping badges and
// the only person's name or the number of people, on a capsule.
QPixmap dragBadge(const QList<Contact> &people, const QPalette &palette, qreal devicePixelRatio);
