#pragma once

// Draws one history row: the header line (the kind with its symbol, who logged it, the reply mark,
// the hover buttons and the age), the note (its first four lines while a long note is folded), the
// "Show More" action and the link. It also answers where each clickable part sits, so the list
// turns clicks into actions. Sizes follow the text scale.

#include "history/historyentry.h"

#include <QRect>
#include <QStyledItemDelegate>

#include <functional>

class QListView;

class HistoryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The parts of a row a click can land on.
    enum class Part { none, replyToggle, edit, remove, showMore, link };

    // What the row shows besides its entry.
    struct State
    {
        bool hovered = false;
        bool editing = false;
        bool expanded = false;
        // The height the open editor takes below the header.
        int editorHeight = 0;
    };

    // `state` answers for a row when it is drawn or measured.
    HistoryDelegate(
        QListView *view, std::function<State(const QModelIndex &)> state, QObject *parent = nullptr);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // The part under `point` of the row drawn in `rect`.
    Part partAt(const QModelIndex &index, const QRect &rect, const QPoint &point) const;
    // Where the editor goes within a row drawn in `rect`: under the header.
    QRect editorRect(const QModelIndex &index, const QRect &rect) const;

    // The row's spaces, in points.
    static constexpr int verticalPadding = 9;
    static constexpr int partSpacing = 4;

private:
    struct Layout;
    Layout layout(const HistoryEntry &entry, const State &state, const QRect &rect) const;
    int rowWidth() const;

    QListView *m_view;
    std::function<State(const QModelIndex &)> m_state;
};
