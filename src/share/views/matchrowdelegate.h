#pragma once

// Draws one person of the match list: avatar, name and strength, where they were met and the last
// touch, why they fit, the line written for them, the waiting hand-off's question and the row's
// notice; while the row is selected or under the pointer, the action bar (send through the first
// route, copy, reword, more). It holds no state: every row reads its MatchRowLook, and a click on
// a button is reported as the look's action for the list to carry out.

#include "share/matchrowlook.h"

#include <QStyledItemDelegate>

#include <functional>

class ShareMatchModel;

class MatchRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Where each clickable part of a row lies, in the row's own coordinates.
    struct Hit
    {
        QRectF send, copy, reword, more, yes, notYet;
    };

    MatchRowDelegate(ShareMatchModel *model, QObject *parent = nullptr);

    // The look of the row at `position` as it is drawn now.
    std::function<MatchRowLook(int position)> look;
    // The width rows are laid out for.
    std::function<int()> width;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // The parts of a row of this look drawn `width` wide; also its height.
    static Hit hits(const MatchRowLook &look, bool selectedOrHovered, int width, int *height = nullptr);

Q_SIGNALS:
    // A button of the row was pressed: send (with the first route), copy, reword, the ⋯ menu at
    // `where` (global), or the waiting question's "Yes" and "Not Yet".
    void actionPressed(int position, MatchRowLook::Action action, int route);
    void menuRequested(int position, const QPoint &where);

private:
    ShareMatchModel *m_model;
};
