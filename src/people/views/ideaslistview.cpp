/*
 * Keeps a list of idea rows as tall as its contents and turns clicks and keys into ideaActivated.
 * Row changes from the model go through relayoutLater, which queues one settle for a burst of
 * signals; relayout then measures the rows at the viewport's width, records that width and fixes
 * the height. Resize and show measure again only when the width differs from the recorded one. The
 * hovered key and the current index are shared with the delegate through a callback that decides
 * which title is underlined, so a change of either is followed by a repaint.
 */
#include "people/views/ideaslistview.h"

#include "people/personideasmodel.h"
#include "people/views/idearowdelegate.h"
#include "ui/appearance.h"
#include "ui/textsize.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

IdeasListView::IdeasListView(PersonIdeasModel *model, QWidget *parent)
    : QListView(parent)
    , m_model(model)
{
    // The hovered row is known by its key, not its number, so the underline stays with its idea
    // when rows are inserted above it. The current row counts only while the list has the focus,
    // because the current index outlives the focus.
    m_delegate = new IdeaRowDelegate(
        this,
        [this](const QModelIndex &index) {
            return m_hoveredKey == index.data(PersonIdeasModel::KeyRole).toString()
                || (hasFocus() && currentIndex() == index);
        },
        this);
    setModel(model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the underline would not
    // follow the pointer.
    setMouseTracking(true);
    setUniformItemSizes(false);
    // The rows are laid out again for a new width only (below): the list's own re-layout after
    // every change of its height would measure every row again a moment later.
    setResizeMode(QListView::Fixed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setCursor(Qt::PointingHandCursor);

    // Every change of the rows (and of the text size) changes the list's height. A new page changes
    // them a row at a time: they are measured once, after all of them (or when the page asks).
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(model, signal, this, &IdeasListView::relayoutLater);
    // Connected outside the loop because rowsMoved has other parameters, and the loop's list needs
    // signals of one type.
    connect(model, &QAbstractItemModel::rowsMoved, this, &IdeasListView::relayoutLater);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_hoveredKey.clear();
        relayoutLater();
    });
    connect(model, &QAbstractItemModel::dataChanged, this, &IdeasListView::relayoutLater);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &IdeasListView::relayout);
    connect(&Appearance::shared(), &Appearance::changed, viewport(), qOverload<>(&QWidget::update));
    relayout();
}

// The first of ten inserted rows sets the flag and queues the call; the other nine return here.
// The queued call runs settle, not relayout, so it does nothing if the page has settled the list
// in the meantime.
void IdeasListView::relayoutLater()
{
    if (m_relayoutPending)
        return;
    m_relayoutPending = true;
    QMetaObject::invokeMethod(
        this, [this] { settle(); }, Qt::QueuedConnection);
}

void IdeasListView::settle()
{
    if (m_relayoutPending)
        relayout();
}

// The width is stored before the height is set, because a new height brings a resizeEvent that
// compares widths. Going from 0 to 180 pixels high at width 400, it finds 400 equal to 400 and
// does not lay out again.
void IdeasListView::relayout()
{
    m_relayoutPending = false;
    // The rows are measured at the list's width: a new width measures them again.
    m_laidOutWidth = viewport()->width();
    doItemsLayout();
    setFixedHeight(m_model->rowCount() == 0 ? 0 : contentsSize().height());
    viewport()->update();
}

void IdeasListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    if (viewport()->width() != m_laidOutWidth)
        relayout();
}

void IdeasListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    if (viewport()->width() != m_laidOutWidth)
        relayout();
}

void IdeasListView::setHovered(const QString &key)
{
    // Moves within one row end here, so the rows are repainted only when the pointer crosses into
    // another.
    if (m_hoveredKey == key)
        return;
    m_hoveredKey = key;
    viewport()->update();
}

bool IdeasListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        setHovered(QString());
    return QListView::viewportEvent(event);
}

void IdeasListView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setHovered(index.isValid() ? index.data(PersonIdeasModel::KeyRole).toString() : QString());
    QListView::mouseMoveEvent(event);
}

void IdeasListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    activate(indexAt(event->position().toPoint()));
}

void IdeasListView::activate(const QModelIndex &index)
{
    if (index.isValid() && index.row() < m_model->rowCount())
        Q_EMIT ideaActivated(m_model->idea(index.row()).target);
}

// Unhandled keys skip QListView's handler, which would use the arrows to change the current row.
// QWidget's leaves the event ignored, so it goes on to the parent.
void IdeasListView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) && currentIndex().isValid()) {
        activate(currentIndex());
        return;
    }
    // Everything else is the page's, as it is over any other row of the page.
    QWidget::keyPressEvent(event);
}

void IdeasListView::moveTo(int row)
{
    setCurrentIndex(m_model->index(row));
    viewport()->update();
    showCurrent();
}

void IdeasListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    // With three rows, Tab enters at row 0 and Shift+Tab at row 2. Other reasons, such as a click
    // or the window becoming active, keep the current row if there is one.
    if (event->reason() == Qt::TabFocusReason)
        moveTo(0);
    else if (event->reason() == Qt::BacktabFocusReason)
        moveTo(rows - 1);
    else if (!currentIndex().isValid())
        setCurrentIndex(m_model->index(0));
    viewport()->update();
}

void IdeasListView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

bool IdeasListView::focusNextPrevChild(bool next)
{
    if (hasFocus() && currentIndex().isValid()) {
        // With three rows, Tab on row 1 goes to row 2 and returns true, which keeps the focus
        // here. On row 2 the next would be 3, outside the range, so the base class moves the focus
        // out of the list.
        const int row = currentIndex().row() + (next ? 1 : -1);
        if (row >= 0 && row < m_model->rowCount()) {
            moveTo(row);
            return true;
        }
    }
    return QListView::focusNextPrevChild(next);
}

void IdeasListView::showCurrent()
{
    // After the page's own scrolling to the list that took the keyboard, which shows its top.
    QPointer<IdeasListView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->currentIndex().isValid())
            return;
        for (QWidget *up = self->parentWidget(); up; up = up->parentWidget()) {
            auto *scroll = qobject_cast<QScrollArea *>(up);
            if (!scroll || !scroll->widget())
                continue;
            const QRect row = self->visualRect(self->currentIndex());
            // visualRect answers in the viewport's coordinates, while ensureVisible expects those
            // of the scrolled widget.
            const QPoint centre = self->viewport()->mapTo(scroll->widget(), row.center());
            // The margins are counted from the centre: a row 60 high asks for 30 + 50 = 80 pixels
            // above and below it, which is the whole row and 50 to spare.
            scroll->ensureVisible(centre.x(), centre.y(), 50, row.height() / 2 + 50);
            return;
        }
    });
}

#include "moc_ideaslistview.cpp"
