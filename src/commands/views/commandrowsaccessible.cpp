/*
 * Gives a screen reader the command bar's list as a tree of one level. The factory makes a
 * CommandRowsAccessible for the list, which makes a row object the first time a position is asked
 * for and keeps its id under that position. Row objects hold no text or state, just the list and a
 * position, and read the model at each question. A press goes to the bar's run(), the same call a
 * mouse click makes.
 */
#include "commands/views/commandrowsaccessible.h"

#include "commands/views/commandrowmodel.h"

#include <QListView>
#include <QPointer>

namespace {

// One row (or section title) of the list, found again by its position each time it is asked, so
// it reads what the list shows now.
class CommandRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CommandRowAccessible(QListView *list, int row)
        : m_list(list)
        , m_row(row)
    { }

    // A row object stays cached when the list gets shorter, so its position may lie past the end.
    // It then reports itself invalid, and is valid again if the list grows back.
    bool isValid() const override { return m_list && model() && m_row < model()->rowCount(); }
    // No QObject stands behind a row, so QAccessible cannot find it by object; child() registers
    // it by hand.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return model()->data(index(), Qt::AccessibleTextRole).toString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect() is in viewport coordinates, so the viewport, not the list, maps it to the
        // screen.
        const QRect local = m_list->visualRect(index());
        return QRect(m_list->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        return isHeader() ? QAccessible::Heading : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Rows scrolled out of view still exist as children and are marked offscreen rather than
        // invalid.
        if (!m_list->viewport()->rect().intersects(m_list->visualRect(index())))
            state.offscreen = true;
        if (!isHeader()) {
            state.selectable = true;
            // Selected means the bar's current row, the one the panel's Selection event names,
            // because the view's own selection is switched off.
            state.selected = model()->data(index(), CommandRowModel::IsCurrentRole).toBool();
            state.hotTracked = model()->data(index(), CommandRowModel::IsHoveredRole).toBool();
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Headings offer no action. The cast matters because the class has two bases: the caller
        // reads the void pointer as the action interface, which lies at another address than the
        // first base.
        if (type == QAccessible::ActionInterface && !isHeader())
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return { pressAction() }; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void doAction(const QString &action) override
    {
        if (action != pressAction() || !isValid())
            return;
        // Copied out of the model, since running a command can lead to a rebuild of its entries.
        const std::optional<VelkaCommand> command = model()->entry(m_row).command;
        if (command)
            model()->bar()->run(*command);
    }

private:
    CommandRowModel *model() const
    {
        return m_list ? qobject_cast<CommandRowModel *>(m_list->model()) : nullptr;
    }
    // Needs a model, so callers check isValid() first.
    QModelIndex index() const { return model()->index(m_row); }
    // An invalid row counts as no header, which avoids looking up an entry past the end.
    bool isHeader() const { return isValid() && !model()->entry(m_row).command; }

    // Becomes null when the list is destroyed, which turns the row invalid instead of leaving it a
    // dangling pointer.
    QPointer<QListView> m_list;
    int m_row;
};

} // namespace

CommandRowsAccessible::CommandRowsAccessible(QListView *list)
    : QAccessibleWidget(list, QAccessible::List)
{ }

// Registering a row handed it to QAccessible, so it is deleted through its id and not with delete.
CommandRowsAccessible::~CommandRowsAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *CommandRowsAccessible::create(const QString &className, QObject *object)
{
    auto *list = qobject_cast<QListView *>(object);
    // Qt offers the factory objects of many classes. The model check leaves other QListViews to
    // Qt's own interface, and it means the list must have its model before a reader first asks
    // about it.
    if (className != QLatin1String("QListView") || !list || !qobject_cast<CommandRowModel *>(list->model()))
        return nullptr;
    return new CommandRowsAccessible(list);
}

QListView *CommandRowsAccessible::list() const
{
    return static_cast<QListView *>(widget());
}

int CommandRowsAccessible::childCount() const
{
    return list()->model() ? list()->model()->rowCount() : 0;
}

QAccessibleInterface *CommandRowsAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The same position has to give the same object, or indexOfChild() would not recognise a child
    // handed out earlier. After a reset the cached object simply reads the new row there.
    if (const auto found = m_rows.constFind(index); found != m_rows.constEnd())
        return QAccessible::accessibleInterface(*found);
    QAccessibleInterface *row = new CommandRowAccessible(list(), index);
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

// Searches the cached ids, so a row never asked for, or an interface from elsewhere, gives -1.
int CommandRowsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    return -1;
}

// The point comes in screen coordinates, while indexAt() expects the viewport's.
QAccessibleInterface *CommandRowsAccessible::childAt(int x, int y) const
{
    const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *CommandRowsAccessible::focusChild() const
{
    // The field keeps the keyboard focus; the current row is the one a reader follows.
    auto *model = qobject_cast<CommandRowModel *>(list()->model());
    // Without a CommandRowModel the loop does not start, and with no current row it ends without a
    // match; both give null.
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (model->data(model->index(row), CommandRowModel::IsCurrentRole).toBool())
            return child(row);
    }
    return nullptr;
}
