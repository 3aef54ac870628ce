#pragma once

#include <QStyledItemDelegate>

// Draws the lines of the Keep Warm list from the list model: section headers with their counts,
// the all-clear and projects lines, the show-all line, and each row with its leading badge, pair,
// symbol or glyph, its title (with the overdue pill or strength word beside it) and one detail line.
// Everything elides at the pane's edge; fonts follow the text size, frames do not.
class BoardRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the projects header draws "New Project…" within the line's rectangle.
    static QRect newProjectRect(const QRect &lineRect);
    // Where the projects line draws "Add a Project…".
    static QRect addProjectRect(const QRect &lineRect, const QString &text);
};
