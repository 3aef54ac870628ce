#pragma once

// Draws one idea about a person on their page: the idea's symbol, its title (underlined while the
// pointer is over the row or the row has the keyboard), how strong a match it is, its reason in at
// most two lines and a chevron, with a hairline under every row but the last (the section draws
// that one). Each row is measured from its own texts at the list's width, so a page lays out only
// the texts of its ideas, never a widget per idea. Sizes follow the text scale.

#include <QRect>
#include <QStyledItemDelegate>

#include <functional>

class QListView;

class IdeaRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Whether the row's title is underlined.
    using Underlined = std::function<bool(const QModelIndex &)>;

    IdeaRowDelegate(QListView *view, Underlined underlined, QObject *parent = nullptr);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // The words shown for a score.
    static QString strengthText(int score);

    // Where the title sits in a row drawn in `rect` (its tooltip is the whole title).
    QRect titleRect(const QModelIndex &index, const QRect &rect) const;

    // The height a label gives one line of the text in the font.
    static int lineHeight(const QFont &font, const QString &text);

private:
    struct Layout;
    // With `elide`, the title as drawn, cut to its width; a row only measured may leave it out.
    Layout layout(const QModelIndex &index, const QRect &rect, bool elide) const;

    QListView *m_view;
    Underlined m_underlined;
};
