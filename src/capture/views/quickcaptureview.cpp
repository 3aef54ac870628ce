/*
 * Builds the contents of the quick-capture window and keeps them in step with CapturePanel. Typing
 * goes to the panel's session, while keys, clicks and menu choices call the panel directly. The
 * panel's changed signal then runs refresh(), which copies the whole state into the widgets, so
 * widgets hold no decisions of their own. The constructor has to create the widgets before its
 * first refresh(), because that touches nearly all of them. Keyboard focus is kept in the find
 * field throughout, and the list and the buttons work without it.
 */
#include "capture/views/quickcaptureview.h"

#include "capture/views/capturerowdelegate.h"
#include "capture/views/capturerowmodel.h"
#include "capture/views/footeraction.h"
#include "history/views/handoffprompt.h"
#include "share/linkpreviewloader.h"
#include "share/sharesession.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/undo.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QShortcut>
#include <QUndoStack>
#include <QUrl>

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    // A plain frame line is drawn in the foreground colour, hence "color". The ARGB form keeps the
    // border's transparency.
    line->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::border().name(QColor::HexArgb)));
    return line;
}

QLabel *plainLabel(double points, TextStyle style, QWidget *parent, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(parent);
    // Labels here show page titles and other outside text; as plain text, a title containing
    // markup appears exactly as written.
    label->setTextFormat(Qt::PlainText);
    setScaledFont(label, points, weight);
    applyTextStyle(label, style);
    return label;
}

// The widget in a box with margins of its own, hidden and shown with it.
QWidget *inset(QWidget *inner, int sides, int vertical)
{
    // The parent is read before addWidget() moves inner into the box. Afterwards
    // inner->parentWidget() is the box, which is what refresh() shows and hides so that the
    // margins disappear along with the text.
    auto *box = new QWidget(inner->parentWidget());
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(sides, vertical, sides, vertical);
    layout->addWidget(inner);
    QObject::connect(inner, &QObject::destroyed, box, &QObject::deleteLater);
    return box;
}

QString keysOf(const QKeySequence &sequence)
{
    return shortcutText(sequence);
}

} // namespace

QuickCaptureView::QuickCaptureView(CapturePanel *panel, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("quickCapture"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(makeHeader());
    column->addWidget(makePreview());

    m_hintRow = new QWidget(this);
    auto *hintLayout = new QHBoxLayout(m_hintRow);
    hintLayout->setContentsMargins(16, 0, 16, 12);
    m_hint = plainLabel(11, TextStyle::secondary, m_hintRow, QFont::Medium);
    m_hint->setWordWrap(true);
    hintLayout->addWidget(m_hint);
    column->addWidget(m_hintRow);

    m_waiting = new QWidget(this);
    m_waitingLayout = new QVBoxLayout(m_waiting);
    m_waitingLayout->setContentsMargins(16, 0, 16, 12);
    m_waitingLayout->setSpacing(6);
    column->addWidget(m_waiting);

    column->addWidget(divider(this));

    m_rows = new CaptureRowModel(this);
    m_delegate = new CaptureRowDelegate(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("capturePeople"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scrolling: refresh() makes the list tall enough for all its rows, and the window grows
    // with it.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The current row is kept by the panel and arrives as the row's isSelected flag. A selection
    // in the view would be a second, competing one.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a button is held, and hoverAt() would miss the
    // pointer.
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->setContentsMargins(0, 6, 0, 6);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    // Mouse events reach the viewport, not the list, so the filter has to be installed there.
    m_list->viewport()->installEventFilter(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the point is in viewport coordinates, which is what indexAt() expects, so
    // the global position has to be mapped from the viewport too.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_list->indexAt(point);
        if (index.isValid())
            showRowMenu(index.row(), m_list->viewport()->mapToGlobal(point));
    });
    column->addWidget(m_list);

    m_empty = plainLabel(12, TextStyle::secondary, this);
    m_empty->setWordWrap(true);
    column->addWidget(inset(m_empty, 16, 16));

    m_covered = plainLabel(12, TextStyle::secondary, this);
    m_covered->setWordWrap(true);
    column->addWidget(inset(m_covered, 16, 8));

    column->addWidget(divider(this));
    column->addWidget(makeFooter());

    addKeys();
    // Connected after the widgets exist, since refresh() uses them without checking.
    connect(m_panel, &CapturePanel::changed, this, &QuickCaptureView::refresh);
    connect(m_panel, &CapturePanel::focusField, this, [this] {
        m_field->setFocus(Qt::OtherFocusReason);
        // Puts the cursor at the end and selects nothing, so further typing adds to the text
        // instead of replacing it.
        m_field->end(false);
    });
    // Row heights, the panel's width and the footer's fit all depend on the text size.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &QuickCaptureView::refresh);
    refresh();
}

QWidget *QuickCaptureView::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto *flame = new SymbolView(
        QStringLiteral("flame"), 20, [] { return Theme::coral(); }, header);
    row->addWidget(flame);

    m_field = new QLineEdit(header);
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    setScaledFont(m_field, 20);
    m_field->setAccessibleName(tr("Find"));
    m_field->installEventFilter(this);
    // textEdited reports only the user's own edits. refresh() calls setText(), which does not emit
    // it, so text coming from the session is not sent back there.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (ShareSession *find = m_panel->session())
            find->setContent(text);
    });
    row->addWidget(m_field, 1);

    m_source = plainLabel(11, TextStyle::secondary, header);
    row->addWidget(m_source);
    return header;
}

QWidget *QuickCaptureView::makePreview()
{
    m_preview = new QWidget(this);
    auto *outer = new QVBoxLayout(m_preview);
    outer->setContentsMargins(16, 0, 16, 12);
    auto *card = new QFrame(m_preview);
    // The style sheet selects by this name. A bare QFrame rule would also put a border round the
    // labels inside, as QLabel is a QFrame.
    card->setObjectName(QStringLiteral("linkPreview"));
    card->setStyleSheet(tr("QFrame#linkPreview { border: 1px solid %1; border-radius: 8px; }")
                            .arg(Theme::border().name(QColor::HexArgb)));
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(12, 8, 12, 8);
    lines->setSpacing(2);
    m_previewTitle = plainLabel(12, TextStyle::primary, card, QFont::DemiBold);
    m_previewSite = plainLabel(11, TextStyle::secondary, card);
    m_previewSite->setWordWrap(true);
    lines->addWidget(m_previewTitle);
    lines->addWidget(m_previewSite);
    outer->addWidget(card);
    return m_preview;
}

QWidget *QuickCaptureView::makeFooter()
{
    auto *footer = new QWidget(this);
    // A QBoxLayout rather than a QHBoxLayout, because fitFooter() turns it to put the lead above
    // the buttons when one line is too narrow.
    m_footerLayout = new QBoxLayout(QBoxLayout::LeftToRight, footer);
    m_footerLayout->setContentsMargins(16, 10, 16, 10);
    m_footerLayout->setSpacing(16);
    m_lead = plainLabel(11, TextStyle::secondary, footer);
    m_lead->setObjectName(QStringLiteral("footerLead"));
    m_footerLayout->addWidget(m_lead);
    m_buttonsLayout = new QHBoxLayout();
    m_buttonsLayout->setSpacing(16);
    // The stretch comes before the buttons and pushes them to the right edge.
    m_buttonsLayout->addStretch(1);
    m_footerLayout->addLayout(m_buttonsLayout, 1);
    QHBoxLayout *row = m_buttonsLayout;

    // The key texts given to the buttons are only for show. addKeys() binds the combinations, so a
    // change has to be made in both places.
    m_copy = new FooterAction(tr("Copy"), keysOf(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)), footer);
    connect(m_copy, &QAbstractButton::clicked, m_panel, &CapturePanel::copyCurrent);
    row->addWidget(m_copy);

    m_newFind = new FooterAction(tr("New Find"), keysOf(QKeySequence(Qt::CTRL | Qt::Key_N)), footer);
    m_newFind->setToolTip(
        tr("Start over with a new find. %1 brings this one back.").arg(keysOf(QKeySequence::Undo)));
    connect(m_newFind, &QAbstractButton::clicked, m_panel, &CapturePanel::newFind);
    row->addWidget(m_newFind);

    m_save = new FooterAction(tr("Save for Later"), keysOf(QKeySequence(Qt::CTRL | Qt::Key_S)), footer);
    m_save->setToolTip(tr("Keep it in Recent Finds to send when you have a minute"));
    connect(m_save, &QAbstractButton::clicked, m_panel, &CapturePanel::saveForLater);
    row->addWidget(m_save);

    m_open = new FooterAction(tr("Open in Velka"), keysOf(QKeySequence(Qt::CTRL | Qt::Key_O)), footer);
    m_open->setToolTip(tr("More room, tags, and circles in the main window"));
    connect(m_open, &QAbstractButton::clicked, m_panel, &CapturePanel::openInMainWindow);
    row->addWidget(m_open);
    return footer;
}

void QuickCaptureView::addKeys()
{
    // Binds a combination to a method of the panel for the whole window, whatever widget has the
    // focus. The shortcut is returned for refresh() to switch on and off; Ctrl+O is not kept and
    // stays enabled.
    const auto key = [this](const QKeySequence &sequence, auto action) {
        auto *shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_panel, action);
        return shortcut;
    };
    m_copyKeys = key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &CapturePanel::copyCurrent);
    m_newFindKeys = key(QKeySequence(Qt::CTRL | Qt::Key_N), &CapturePanel::newFind);
    m_saveKeys = key(QKeySequence(Qt::CTRL | Qt::Key_S), &CapturePanel::saveForLater);
    key(QKeySequence(Qt::CTRL | Qt::Key_O), &CapturePanel::openInMainWindow);
    // The panel has no undo history of its own: Ctrl+Z undoes the main window's newest step.
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    undo->setContext(Qt::WindowShortcut);
    connect(undo, &QShortcut::activated, this, [] {
        if (QUndoStack *stack = mainUndoStack())
            stack->undo();
    });
}

// Copies the panel's state into the widgets. It may run at any time, including before the window
// is first shown. The order matters at the end: fitFooter() measures the lead text and the buttons
// that are showing, and adjustSize() needs the final width and visibility.
void QuickCaptureView::refresh()
{
    m_state = m_panel->state();
    const CapturePanel::State &state = m_state;
    ShareSession *find = m_panel->session();

    // After ordinary typing the two texts already agree and the field is left alone. setText()
    // would move the cursor to the end, so its position is put back, limited to the new length: a
    // cursor at 12 in a text that is now 5 long goes to 5.
    if (find && m_field->text() != find->content()) {
        const int cursor = m_field->cursorPosition();
        m_field->setText(find->content());
        m_field->setCursorPosition(std::min(cursor, int(find->content().size())));
    }
    m_field->setPlaceholderText(state.placeholder);
    m_source->setText(state.sourceLabel.value_or(QString()));
    m_source->setVisible(state.sourceLabel.has_value());

    m_preview->setVisible(state.preview.has_value());
    if (state.preview) {
        const CapturePanel::Preview &preview = *state.preview;
        const QUrl link(preview.link);
        // Only the host and path, without scheme, query or fragment; it stands in for a missing
        // title.
        const QString where = link.host() + link.path();
        if (preview.status != CapturePanel::Preview::Status::loaded && !preview.sentence.isEmpty()) {
            // Loading, or no preview: the link (or the title it came with) and the share page's
            // sentence of what is going on.
            m_previewTitle->setText(
                preview.title.isEmpty() ? LinkPreviewLoader::hostLabel(preview.link) : preview.title);
            m_previewSite->setText(preview.sentence);
            m_previewSite->setVisible(true);
        } else {
            // The page's title over the share page's source line.
            m_previewTitle->setText(preview.title.isEmpty() ? where : preview.title);
            m_previewSite->setText(preview.site);
            m_previewSite->setVisible(!preview.site.isEmpty());
        }
    }

    m_hintRow->setVisible(state.hint.has_value());
    if (state.hint) {
        m_hint->setText(state.hint->text);
        applyTextStyle(m_hint, state.hint->isProblem ? TextStyle::primary : TextStyle::secondary);
    }
    rebuildWaiting(state.waitingElsewhere);

    m_rows->refresh(state.rows);
    m_list->setVisible(!state.rows.isEmpty());
    // For 3 rows of 92 this gives 288; the 12 is the 6 above and the 6 below from the constructor.
    // It is set again on each refresh because both the number of rows and their height can change.
    m_list->setFixedHeight(int(state.rows.size()) * CaptureRowDelegate::rowHeight() + 12);
    // The parent is the box made by inset(), so the margins go away together with the text.
    m_empty->parentWidget()->setVisible(state.rows.isEmpty());
    m_empty->setText(state.emptyText);
    m_covered->parentWidget()->setVisible(state.everyoneCovered);
    m_covered->setText(state.coveredTitle + u' ' + state.coveredDetail);

    // A notice takes the place of the key hint while there is one, in the stronger colour.
    m_lead->setText(state.notice.value_or(state.keyHint));
    applyTextStyle(m_lead, state.notice ? TextStyle::primary : TextStyle::secondary);
    m_copy->setEnabled(state.canCopy);
    m_copyKeys->setEnabled(state.canCopy);
    m_newFind->setVisible(state.showsNewFind);
    // The shortcut belongs to this view and not to the button, so hiding the button would leave
    // the keys working. Each pair is switched together.
    m_newFindKeys->setEnabled(state.showsNewFind);
    m_save->setVisible(state.showsSaveForLater);
    m_saveKeys->setEnabled(state.showsSaveForLater);
    fitFooter();
    adjustSize();
}

// Tries three layouts in turn: everything on one line, the lead above the buttons, and the same
// without the keys. With a lead of 150 and buttons of 60, 90, 110 and 100, the buttons count as
// 360 + 4 * 16 = 424. A room of 600 holds the total of 574 on one line, 500 needs two lines, and
// 400 also drops the keys.
void QuickCaptureView::fitFooter()
{
    // The panel widens with the text size, so a larger text keeps its layout.
    const int width = int(panelWidth * std::max(1.0, TextSize::shared().scale()));
    setFixedWidth(width);
    // The footer's left and right margins, 16 each.
    const int room = width - 32;
    const QList<FooterAction *> buttons { m_copy, m_newFind, m_save, m_open };
    const auto buttonsWidth = [&buttons] {
        int total = 0;
        for (FooterAction *button : buttons) {
            // isHidden() and not !isVisible(): while the window is off the screen no button is
            // visible, yet those to be shown must still be counted.
            if (!button->isHidden())
                total += button->sizeHint().width() + 16;
        }
        return total;
    };
    // Shown again before measuring. Otherwise keys once hidden would keep the buttons narrow and
    // never come back when there is room.
    for (FooterAction *button : buttons)
        button->setKeysShown(true);
    const int lead = m_lead->sizeHint().width();
    if (lead + buttonsWidth() <= room) {
        m_footerLayout->setDirection(QBoxLayout::LeftToRight);
        m_footerLayout->setSpacing(16);
        return;
    }
    m_footerLayout->setDirection(QBoxLayout::TopToBottom);
    m_footerLayout->setSpacing(8);
    if (buttonsWidth() > room) {
        for (FooterAction *button : buttons)
            button->setKeysShown(false);
    }
}

// Rebuilds the waiting entries only when the ids or their order differ from those shown. A refresh
// caused by typing therefore keeps the existing widgets, and whatever the user is doing in them is
// not interrupted.
void QuickCaptureView::rebuildWaiting(const QList<Handoffs::Handoff> &waiting)
{
    QList<QUuid> ids;
    for (const Handoffs::Handoff &handoff : waiting)
        ids.append(handoff.id);
    m_waiting->setVisible(!waiting.isEmpty());
    if (ids == m_waitingShown)
        return;
    m_waitingShown = ids;
    clearLayout(m_waitingLayout, ClearedWidgets::deletedNow);
    for (const Handoffs::Handoff &handoff : waiting)
        m_waitingLayout->addWidget(new StillWaiting(handoff, &m_panel->capture()->handoffs(), m_waiting));
}

// Sees the field's keys before the field does, and the list's mouse events before the list.
// Handled keys return true and go no further; other keys carry on to the field as typing. Mouse
// events are only observed and still reach the list.
bool QuickCaptureView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *press = static_cast<QKeyEvent *>(event);
        // A line edit claims the undo keys for its own history, so the shortcut from addKeys()
        // does not fire while the field has the focus. The main window's step is undone here
        // instead.
        if (press->matches(QKeySequence::Undo)) {
            if (QUndoStack *stack = mainUndoStack())
                stack->undo();
            return true;
        }
        switch (press->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_panel->sendCurrent();
            return true;
        case Qt::Key_Down:
            m_panel->moveSelection(1);
            return true;
        case Qt::Key_Up:
            m_panel->moveSelection(-1);
            return true;
        case Qt::Key_Escape:
            m_panel->hide();
            return true;
        default:
            break;
        }
    }
    if (watched == m_list->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto *click = static_cast<QMouseEvent *>(event);
            if (click->button() == Qt::LeftButton)
                clickedRow(click->position().toPoint());
            break;
        }
        case QEvent::MouseMove:
            hoverAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            break;
        case QEvent::Leave:
            // A point outside the list matches no row, so this ends the hover.
            hoverAt(QPoint(-1, -1));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuickCaptureView::clickedRow(const QPoint &point)
{
    const QModelIndex index = m_list->indexAt(point);
    if (!index.isValid())
        return;
    // A copy, not a reference: the calls below may make the panel emit changed, and refresh() then
    // replaces the model's rows while this one is still in use.
    const ShareRows::Row row = m_rows->row(index.row());
    if (!row.id())
        return;
    switch (CaptureRowDelegate::hitAt(m_list->visualRect(index), row, point)) {
    case CaptureRowDelegate::Hit::send:
        // A hit on the send button means controls() found at least one route, so value(0) is the
        // route whose title the button shows.
        m_panel->send(row.match, row.routes.value(0), row.message, row.hook);
        break;
    case CaptureRowDelegate::Hit::yes:
        m_panel->markAsSent(row.match, row.hook);
        break;
    case CaptureRowDelegate::Hit::notYet:
        m_panel->notSentYet(*row.id());
        break;
    case CaptureRowDelegate::Hit::row:
        m_panel->select(*row.id(), row.hook);
        break;
    }
    // Typing can go on straight after a click.
    m_field->setFocus(Qt::MouseFocusReason);
}

// Tells the panel only when the pointer changes person, so moves within a row cost nothing. The
// old person is left before the new one is entered. Empty space and rows without an id both count
// as no one.
void QuickCaptureView::hoverAt(const QPoint &point)
{
    const QModelIndex index = m_list->indexAt(point);
    std::optional<qint64> now;
    std::optional<QString> hook;
    if (index.isValid()) {
        now = m_rows->row(index.row()).id();
        // Copied out for the same reason as in clickedRow(): the first hover() call may refresh
        // the rows.
        hook = m_rows->row(index.row()).hook;
    }
    if (now == m_hoveredRow)
        return;
    if (m_hoveredRow)
        m_panel->hover(*m_hoveredRow, std::nullopt, false);
    m_hoveredRow = now;
    if (now)
        m_panel->hover(*now, hook, true);
}

void QuickCaptureView::showRowMenu(int position, const QPoint &globalPosition)
{
    const std::optional<ShareRows::Row> found = m_rows->personRow(position);
    if (!found)
        return;
    const ShareRows::Row &row = *found;
    const qint64 person = *row.id();
    QMenu menu(this);
    for (const SendRoute &route : row.routes) {
        // The actions capture the row by value. exec() runs its own event loop, in which the model
        // can be refreshed, and a choice must act on the person and message the menu was opened
        // for.
        menu.addAction(CapturePanel::channelTitle(route.channel), this,
            [this, row, route] { m_panel->send(row.match, route, row.message, row.hook); });
    }
    menu.addSeparator();
    menu.addAction(
        tr("Copy Message"), this, [this, person, row] { m_panel->copyLine(person, row.message, row.hook); });
    // Offered only when the row has a hook, as there is otherwise no other line to go back from.
    if (row.hook)
        menu.addAction(tr("Use the Usual Line"), this, [this, person] { m_panel->useUsualLine(person); });
    // A sent person gets neither entry; "Not Sent Yet" also needs a question that is still open.
    if (!row.isSent) {
        menu.addAction(tr("Mark as Sent"), this, [this, row] { m_panel->markAsSent(row.match, row.hook); });
        if (row.waiting)
            menu.addAction(tr("Not Sent Yet"), this, [this, person] { m_panel->notSentYet(person); });
    }
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(globalPosition);
}

#include "moc_quickcaptureview.cpp"
