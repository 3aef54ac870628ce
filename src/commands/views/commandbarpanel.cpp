/*
 * Joins the search field, the row list and the CommandBar that holds the query, the current row
 * and the hovered row. Typed text goes to the bar's setQuery(), and its changed signal comes back
 * to update(), which resizes the list, scrolls it and tells a screen reader about the current row.
 * Keyboard focus stays in the field, so an event filter there turns keys into calls on the bar. A
 * second filter on the list's viewport does the same for the mouse.
 */
#include "commands/views/commandbarpanel.h"

#include "commands/views/commandrowdelegate.h"
#include "commands/views/commandrowmodel.h"
#include "commands/views/commandrowsaccessible.h"
#include "platform/announcer.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

// Members are initialised in the order they are declared, so m_env copies env before m_bar moves
// from it, and m_bar exists before the model needs it. The model connects to the bar's changed
// signal in its own constructor, ahead of the connection made below, so update() finds the new
// rows already in the model.
CommandBarPanel::CommandBarPanel(CommandEnvironment env, QWidget *parent)
    : QWidget(parent)
    , m_env(env)
    , m_bar(new CommandBar(std::move(env), this))
    , m_model(new CommandRowModel(m_bar, this))
    , m_field(new QLineEdit(this))
    , m_divider(new QWidget(this))
    , m_list(new QListView(this))
    , m_empty(new QLabel(this))
    , m_glass(new QLabel(this))
{
    // The factory is registered for the whole application, while a panel is made at each opening;
    // the static registers it once.
    static const bool rowsReadAsButtons = [] {
        QAccessible::installFactory(&CommandRowsAccessible::create);
        return true;
    }();
    Q_UNUSED(rowsReadAsButtons);
    setObjectName(QStringLiteral("commandBarPanel"));
    setAccessibleName(tr("Go to Anything"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *search = new QHBoxLayout;
    search->setContentsMargins(18, 14, 18, 14);
    search->setSpacing(12);
    m_glass->setAccessibleName(QString());
    search->addWidget(m_glass, 0, Qt::AlignVCenter);
    m_field->setPlaceholderText(tr("Search people, places, and commands"));
    m_field->setAccessibleName(tr("Go to anything"));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_field->installEventFilter(this);
    search->addWidget(m_field, 1);
    layout->addLayout(search);

    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    QPalette rule = m_divider->palette();
    rule.setColor(QPalette::Window, Theme::rule());
    m_divider->setPalette(rule);
    layout->addWidget(m_divider);

    m_list->setModel(m_model);
    m_list->setItemDelegate(new CommandRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // A click must not take the keyboard from the field, and the view keeps no selection, since
    // the current row belongs to the bar and is painted from the model's roles.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Headers and rows differ in height, so the view must ask for the size of each item.
    m_list->setUniformItemSizes(false);
    // Without tracking, move events come only while a button is held and hover would not follow
    // the pointer.
    m_list->setMouseTracking(true);
    m_list->viewport()->setMouseTracking(true);
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss them.
    m_list->viewport()->installEventFilter(this);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    layout->addWidget(m_list);

    // The sentence quotes what was typed; as plain text, a typed "<b>" shows as it is instead of
    // turning into markup.
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(18, 14, 18, 14);
    applyTextStyle(m_empty, TextStyle::secondary);
    layout->addWidget(m_empty);

    connect(m_field, &QLineEdit::textChanged, m_bar, &CommandBar::setQuery);
    connect(m_bar, &CommandBar::changed, this, &CommandBarPanel::update);
    connect(
        m_bar, &CommandBar::announce, this, [](const QString &text) { Announcer::shared().announce(text); });
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &CommandBarPanel::applyFonts);
    setFocusProxy(m_field);
    applyFonts();
    update();
}

// The glass is a pixmap drawn at one size, so it has to be made again when the text scale changes.
// Row heights come from font metrics, so the view lays its items out again before update() sets
// the list's height.
void CommandBarPanel::applyFonts()
{
    m_field->setFont(uiFont(20));
    m_empty->setFont(uiFont(12));
    const int glyph = scaledPixelSize(18);
    m_glass->setPixmap(symbolIcon(QStringLiteral("magnifyingglass"), textColor(TextStyle::secondary, this))
                           .pixmap(glyph, glyph));
    m_list->doItemsLayout();
    update();
}

// Adds up heights until the limit is reached, so a long list is not walked to its end. A header of
// 28 and two rows of 36 make 100, and 108 with the 8 spare.
int CommandBarPanel::listHeight() const
{
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        height += m_model->entry(row).command ? CommandRowDelegate::rowHeight()
                                              : CommandRowDelegate::headerHeight();
        if (height >= maxListHeight)
            return maxListHeight;
    }
    return height + 8;
}

// Hides QWidget::update(): inside this class the name means bringing the whole panel in line with
// the bar, not just scheduling a repaint.
void CommandBarPanel::update()
{
    const bool empty = m_bar->visibleCommands().isEmpty();
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    if (empty)
        m_empty->setText(
            tr("Nothing called “%1”. Try a name, a circle, or what you want to do.").arg(m_bar->query()));
    m_list->setFixedHeight(std::min(maxListHeight + 8, listHeight()));
    // The current row stays in view as it moves; the first row brings its section's header along.
    if (const std::optional<VelkaCommand> current = m_bar->current()) {
        // Row 0 is a section header, so the first command is row 1. With -1 the model has no such
        // row, and neither the scroll nor the event happens.
        const int row = m_model->rowOf(current->id);
        if (row == 1)
            m_list->scrollToTop();
        else if (row >= 0)
            m_list->scrollTo(m_model->index(row), QAbstractItemView::EnsureVisible);
        // A screen reader follows the current row; hovering or a new snapshot does not move it.
        if (row >= 0 && current->id != m_spokenCurrent && QAccessible::isActive()) {
            // Remembered only while a reader is active, so one started with the panel open still
            // hears the current row at the next update.
            m_spokenCurrent = current->id;
            QAccessibleEvent selected(m_list, QAccessible::Selection);
            // The child number is the model row, the same index CommandRowsAccessible::child()
            // takes.
            selected.setChild(row);
            QAccessible::updateAccessibility(&selected);
        }
    }
    m_list->viewport()->update();
    updateGeometry();
    // Applies the new size hint at once, so the panel grows and shrinks with its list.
    adjustSize();
}

// With a glyph of 18, a placeholder of 300 needs 374 and the panel stays at 580; one of 560 needs
// 634, which a room of 600 cuts to 600.
int CommandBarPanel::widthFor(int placeholderWidth, int glyph, int room)
{
    // The search row's insets (18 each side), the glass, the 12 between them, and the line edit's
    // own few pixels of text margin.
    const int wanted = std::max(panelWidth, 18 + glyph + 12 + placeholderWidth + 8 + 18);
    return room > 0 ? std::min(wanted, room) : wanted;
}

QSize CommandBarPanel::sizeHint() const
{
    // At 150% text the placeholder outgrows 580 points; the panel widens so it reads whole, while
    // keeping a margin of 24 on each side inside the window.
    const int room = window() != this ? window()->width() - 48 : 0;
    const int width = widthFor(QFontMetrics(m_field->font()).horizontalAdvance(m_field->placeholderText()),
        scaledPixelSize(18), room);
    return QSize(width, QWidget::sizeHint().height());
}

void CommandBarPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_field->setFocus(Qt::OtherFocusReason);
}

// Returning true ends an event here; keys that return false, such as letters and the left and
// right arrows, go on to the line edit.
bool CommandBarPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag tells where a key sits, not what is held down with it, so it must not
        // spoil the comparison with Control alone.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_bar->runCurrent();
            return true;
        case Qt::Key_Down:
            m_bar->moveSelection(+1);
            return true;
        case Qt::Key_Up:
            m_bar->moveSelection(-1);
            return true;
        case Qt::Key_N:
        case Qt::Key_P:
            // Control alone moves; any other set of modifiers types the letter.
            if (mods == Qt::ControlModifier) {
                m_bar->moveSelection(key->key() == Qt::Key_N ? +1 : -1);
                return true;
            }
            return false;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        case Qt::Key_Escape:
            if (m_env.workspace)
                m_env.workspace->closeCommandBar(false);
            return true;
        default:
            return false;
        }
    }
    // Qt sends this event before it matches a key against shortcuts. Accepting it makes the key
    // arrive as an ordinary KeyPress, which the switch above turns into a move.
    if (watched == m_field && event->type() == QEvent::ShortcutOverride) {
        // The window's shortcuts (Ctrl+N, Ctrl+P, Return) do not take keys the field handles.
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_N || key->key() == Qt::Key_P) && mods == Qt::ControlModifier) {
            event->accept();
            return true;
        }
    }
    if (watched == m_list->viewport()) {
        const auto commandAt = [this](const QPoint &at) -> std::optional<VelkaCommand> {
            const QModelIndex index = m_list->indexAt(at);
            if (!index.isValid())
                return std::nullopt;
            // A header's entry has no command, so moving onto one clears the hover and clicking
            // one runs nothing.
            return m_model->entry(index.row()).command;
        };
        switch (event->type()) {
        case QEvent::MouseMove: {
            const std::optional<VelkaCommand> row
                = commandAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // The bar is told only when the row under the pointer changes, not at each mouse move.
            // With nothing hovered yet, the empty optional differs from any id, so the first row
            // counts as a change.
            const std::optional<QString> was = m_bar->hovered();
            if (row && was != row->id)
                m_bar->hover(true, row->id);
            else if (!row && was)
                m_bar->hover(false, *was);
            break;
        }
        case QEvent::Leave:
            if (const std::optional<QString> was = m_bar->hovered())
                m_bar->hover(false, *was);
            break;
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // The row under the pointer at release is the one run. It is held here as a copy,
                // so a rebuild of the model's entries during the run does not touch it.
                if (const std::optional<VelkaCommand> row = commandAt(mouse->position().toPoint())) {
                    m_bar->run(*row);
                    return true;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_commandbarpanel.cpp"
