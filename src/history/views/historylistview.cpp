/*
 * Shows the history as a list that is as tall as its rows and does not scroll itself, with one
 * shared editor laid over the row being edited. Model changes queue a single `relayout()`, which
 * measures the rows through the delegate, fixes the list's height and places the editor. Clicks on
 * the viewport are turned into row parts by the delegate and lead to the same methods as the
 * context menu; changes to entries go through HistoryEdits. Hover, editing and expansion are
 * remembered by entry id, not by row, so they stay with an entry when rows move.
 */
#include "history/views/historylistview.h"

#include "history/historyedits.h"
#include "history/historymodel.h"
#include "history/views/historydelegate.h"
#include "people/views/inlinenotice.h"
#include "people/views/noteeditor.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/textstyle.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

// The editor row is a child of the list's viewport, so the rectangles the delegate computes for a
// row can be used as its geometry directly. Members are initialised in the order of their
// declaration, so `m_list` has to be declared before `m_editorRow`, and that before the editor and
// its buttons.
HistoryListView::HistoryListView(HistoryModel *model, HistoryEdits *edits, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_edits(edits)
    , m_failure(new InlineNotice(this))
    , m_empty(new QLabel(HistoryModel::emptyText(), this))
    , m_list(new QListView(this))
    , m_editorRow(new QWidget(m_list->viewport()))
    , m_editor(new NoteEditor(HistoryEntry::editorPlaceholder(), 60, 140, m_editorRow))
    , m_cancel(new QPushButton(tr("Cancel"), m_editorRow))
    , m_save(new QPushButton(tr("Save"), m_editorRow))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_failure);
    m_empty->setTextFormat(Qt::PlainText);
    setScaledFont(m_empty, 13);
    applyTextStyle(m_empty, TextStyle::secondary);
    m_empty->setContentsMargins(0, 8, 0, 8);
    column->addWidget(m_empty);
    column->addWidget(m_list);

    // The delegate holds no row state of its own; it asks here each time it measures, draws or
    // hit-tests. The fields read must therefore be updated before a relayout or repaint is
    // requested.
    m_delegate = new HistoryDelegate(
        m_list,
        [this](const QModelIndex &index) {
            HistoryDelegate::State state;
            const qint64 id = index.data(HistoryModel::IdRole).toLongLong();
            state.hovered = m_hoveredId == id;
            state.editing = m_editingId == id;
            state.expanded = m_expanded.contains(id);
            // The row reserves exactly the height the editor asks for, and `placeEditor()` later
            // gives it that space.
            state.editorHeight = state.editing ? m_editorRow->sizeHint().height() : 0;
            return state;
        },
        this);
    m_list->setModel(model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // not be noticed.
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(false);
    // The list lays its rows out again itself for a new width only: its own re-layout after every
    // change of its height would measure every row again a moment later.
    m_list->setResizeMode(QListView::Fixed);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Mouse events of a scroll area go to its viewport, so the filter has to sit there and not on
    // the list.
    m_list->viewport()->installEventFilter(this);
    m_list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The editor of one row: the note field, then Cancel and Save at the trailing edge.
    auto *editorColumn = new QVBoxLayout(m_editorRow);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(6);
    editorColumn->addWidget(m_editor);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    setScaledFont(m_cancel, 11);
    setScaledFont(m_save, 11);
    makeProminent(m_save);
    m_save->setToolTip(QStringLiteral("Save (Ctrl+Return)"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    editorColumn->addLayout(buttons);
    m_editorRow->hide();
    // Lets `eventFilter()` see Ctrl+Return and Escape before the text field handles them.
    m_editor->installEventFilter(this);
    connect(m_cancel, &QPushButton::clicked, this, &HistoryListView::cancelEditing);
    connect(m_save, &QPushButton::clicked, this, &HistoryListView::saveEditing);

    // For a scroll area this point is in viewport coordinates, which is what `indexAt()` expects
    // and why it is mapped through the viewport below.
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_list->indexAt(point);
        if (!index.isValid())
            return;
        QMenu *menu = menuFor(index.data(HistoryModel::IdRole).toLongLong(), this);
        // A new menu is built for each request; without this attribute they would pile up as
        // children until the view is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(point));
    });
    // `edits` may be null. The history is still shown then, but saving, reply toggling and
    // deleting do nothing.
    if (edits)
        connect(edits, &HistoryEdits::failed, this, &HistoryListView::showFailure);
    // A new person's history arrives as a reset and a row at a time: the rows are measured once,
    // after all of them.
    connect(model, &QAbstractItemModel::rowsInserted, this, &HistoryListView::relayoutLater);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &HistoryListView::relayoutLater);
    connect(model, &QAbstractItemModel::rowsMoved, this, &HistoryListView::relayoutLater);
    connect(model, &QAbstractItemModel::modelReset, this, &HistoryListView::relayoutLater);
    connect(model, &QAbstractItemModel::layoutChanged, this, &HistoryListView::relayoutLater);
    // Changed data can change a row's height too, for instance when a note gets longer, so a
    // repaint alone would not do.
    connect(model, &QAbstractItemModel::dataChanged, this, &HistoryListView::relayoutLater);
    // Handled before the removal because the ids can be read only while the rows are still in the
    // model.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row) {
                const qint64 id = m_model->entry(row).id();
                if (m_editingId == id)
                    cancelEditing();
                if (m_hoveredId == id)
                    m_hoveredId.reset();
            }
        });
    // After a reset the remembered ids may belong to nothing in the list, so all row state is
    // dropped. The relayout queued by the same signal runs later and sees the cleared state.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_expanded.clear();
        m_hoveredId.reset();
        if (m_editingId)
            cancelEditing();
    });
    m_failure->setNotice(QString(), false);
    relayout();
}

// Null when the id is no longer in the model. The pointer leads into the model, so look it up
// again for each action instead of keeping it.
const HistoryEntry *HistoryListView::entryWith(qint64 id) const
{
    if (!m_model)
        return nullptr;
    const int row = m_model->rowOf(id);
    return row < 0 ? nullptr : &m_model->entry(row);
}

void HistoryListView::showFailure(const QString &sentence)
{
    m_failure->setNotice(sentence, true);
}

// Merges a burst of changes into one layout: if 50 rows are inserted one by one, the first signal
// queues the call, the other 49 return at the flag, and the rows are measured once when control is
// back in the event loop.
void HistoryListView::relayoutLater()
{
    if (m_relayoutPending)
        return;
    m_relayoutPending = true;
    QMetaObject::invokeMethod(this, &HistoryListView::relayout, Qt::QueuedConnection);
}

void HistoryListView::relayout()
{
    // Cleared first, so a change that arrives while the rows are being laid out can queue another
    // pass.
    m_relayoutPending = false;
    const bool empty = !m_model || m_model->rowCount() == 0;
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    m_laidOutWidth = m_list->viewport()->width();
    m_list->doItemsLayout();
    // The rows as laid out end where the list does (it never scrolls itself).
    int height = 0;
    if (!empty) {
        const QModelIndex last = m_model->index(m_model->rowCount() - 1);
        // `visualRect()` is relative to the scrolled viewport, so the scroll offset is added back.
        // A last row ending at 399 unscrolled gives 400; scrolled by 30 it ends at 369, and 369 +
        // 1 + 30 is 400 again.
        height = m_list->visualRect(last).bottom() + 1 + m_list->verticalScrollBar()->value();
    }
    m_list->setFixedHeight(height);
    // Comes after the layout and the new height, because the editor's place is taken from the
    // row's current rectangle.
    placeEditor();
    m_list->viewport()->update();
}

void HistoryListView::placeEditor()
{
    if (!m_editingId || !m_model) {
        m_editorRow->hide();
        return;
    }
    // The edited entry may have left the model; the editor is then only hidden.
    const int row = m_model->rowOf(*m_editingId);
    if (row < 0) {
        m_editorRow->hide();
        return;
    }
    const QModelIndex index = m_model->index(row);
    const QRect rect = m_delegate->editorRect(index, m_list->visualRect(index));
    m_editorRow->setGeometry(rect);
    m_editorRow->show();
}

// A new width wraps the notes differently, so the row heights and the editor's place are worked
// out again at once.
void HistoryListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// A repaint is enough here: the hover buttons sit in the header and do not change the row's
// height. The early return spares a repaint for each mouse move within one row.
void HistoryListView::setHovered(std::optional<qint64> id)
{
    if (m_hoveredId == id)
        return;
    m_hoveredId = id;
    m_list->viewport()->update();
}

void HistoryListView::beginEditing(qint64 id)
{
    const HistoryEntry *entry = entryWith(id);
    if (!entry)
        return;
    // Set before `relayout()`, which needs it to reserve the editor's space and show it. If
    // another row was being edited, its unsaved text is replaced.
    m_editingId = id;
    m_editor->setPlainText(entry->entry.note);
    m_editor->moveCursor(QTextCursor::End);
    relayout();
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Also closes the editor after a successful save. The id is reset before the relayout so that the
// row is measured with its note again; without an open editor the call does nothing.
void HistoryListView::cancelEditing()
{
    if (!m_editingId)
        return;
    m_editingId.reset();
    m_editorRow->hide();
    relayout();
}

void HistoryListView::saveEditing()
{
    if (!m_editingId || !m_edits)
        return;
    const HistoryEntry *entry = entryWith(*m_editingId);
    if (!entry)
        return;
    // The editor closes only when the edit is accepted; otherwise it stays open with the typed
    // text.
    if (m_edits->editNote(entry->entry, m_editor->toPlainText()))
        cancelEditing();
}

void HistoryListView::toggleReplied(qint64 id)
{
    const HistoryEntry *entry = entryWith(id);
    if (entry && entry->isSharedLink() && m_edits)
        m_edits->toggleReplied(entry->entry, entry->outcome);
}

void HistoryListView::deleteEntry(qint64 id)
{
    const HistoryEntry *entry = entryWith(id);
    if (entry && m_edits)
        m_edits->deleteEntry(entry->entry, entry->outcome);
}

void HistoryListView::toggleExpanded(qint64 id)
{
    // `remove()` tells whether the id was in the set, so an expanded note is folded and a folded
    // one is expanded.
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    relayout();
}

// Returns a menu even for an unknown id, but an empty one. The actions capture the id and not the
// entry, because the model may change while the menu is open; each looks the entry up again when
// chosen.
QMenu *HistoryListView::menuFor(qint64 id, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const HistoryEntry *entry = entryWith(id);
    if (!entry)
        return menu;
    if (entry->isSharedLink()) {
        menu->addAction(entry->replyToggleTitle(), this, [this, id] { toggleReplied(id); });
        menu->addSeparator();
    }
    menu->addAction(entry->menuEditTitle(), this, [this, id] { beginEditing(id); });
    menu->addAction(HistoryEntry::menuDeleteTitle(), this, [this, id] { deleteEntry(id); });
    return menu;
}

bool HistoryListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Covers the main and the keypad key. Without Ctrl the key goes on to the text field as
        // usual.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & Qt::ControlModifier)) {
            saveEditing();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cancelEditing();
            return true;
        }
    }
    if (watched == m_list->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QModelIndex index
                = m_list->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // The hover is updated before the part is looked up, because the delegate reports
            // buttons only for the hovered row. The other way round, the cursor would lag one move
            // behind on entering a row.
            setHovered(index.isValid() ? std::optional<qint64>(index.data(HistoryModel::IdRole).toLongLong())
                                       : std::nullopt);
            const auto part = index.isValid() ? m_delegate->partAt(index, m_list->visualRect(index),
                                  static_cast<QMouseEvent *>(event)->position().toPoint())
                                              : HistoryDelegate::Part::none;
            m_list->viewport()->setCursor(
                part == HistoryDelegate::Part::none ? Qt::ArrowCursor : Qt::PointingHandCursor);
            break;
        }
        case QEvent::Leave:
            setHovered(std::nullopt);
            break;
        // Clicks act on release and with the left button only. A release that hits no part goes on
        // to the list's normal handling.
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            const QPoint point = mouse->position().toPoint();
            const QModelIndex index = m_list->indexAt(point);
            if (!index.isValid())
                break;
            // Read before the action runs, since the action may change the model and make the
            // index stale.
            const qint64 id = index.data(HistoryModel::IdRole).toLongLong();
            switch (m_delegate->partAt(index, m_list->visualRect(index), point)) {
            case HistoryDelegate::Part::replyToggle:
                toggleReplied(id);
                return true;
            case HistoryDelegate::Part::edit:
                beginEditing(id);
                return true;
            case HistoryDelegate::Part::remove:
                deleteEntry(id);
                return true;
            case HistoryDelegate::Part::showMore:
                toggleExpanded(id);
                return true;
            case HistoryDelegate::Part::link:
                // The link is only announced by a signal; opening it is left to whoever is
                // connected.
                if (const HistoryEntry *entry = entryWith(id); entry && entry->linkUrl)
                    Q_EMIT linkOpened(*entry->linkUrl);
                return true;
            case HistoryDelegate::Part::none:
                break;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_historylistview.cpp"
