#pragma once

// Draws one followed source of the Manage Sources list: its title (or feed address) over its
// problem (or host), each on one line, and a borderless "Remove" at the trailing edge. A click on
// "Remove" is reported as removeRequested for the sheet to carry out.

#include <QStyledItemDelegate>

class SourceRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SourceRowDelegate(QObject *parent = nullptr);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Where "Remove" lies in a row drawn in `rect`.
    static QRect removeRect(const QRect &rect);
    static QString removeTitle();

Q_SIGNALS:
    void removeRequested(const QModelIndex &index);
};
