#pragma once

#include <QStyledItemDelegate>

class SourceItemModel;

// Draws one feed item of the Sources page: the site icon (26 points), the title on up to two
// lines, the tidied summary on up to two, the source and age, and who it fits with the strength
// word. Every text size scales; the icon's square does not.
class SourceItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SourceItemDelegate(SourceItemModel *model, QObject *parent = nullptr);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The row's height at a width of the list.
    int rowHeight(int position, int width) const;

private:
    SourceItemModel *m_model;
};
