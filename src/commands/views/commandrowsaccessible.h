#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QListView;

// What a screen reader reads of the command bar's list: a list whose rows are buttons, the current
// one selected, each run by its default action as a click runs it; the section titles are headings.
// QListView's own items are plain list items that know only the view's selection, which the bar
// does not use.
class CommandRowsAccessible : public QAccessibleWidget
{
public:
    explicit CommandRowsAccessible(QListView *list);
    ~CommandRowsAccessible() override;

    // Makes the interface for a command bar's list (a QListView over a CommandRowModel); other
    // objects get none here.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    QListView *list() const;

    mutable QHash<int, QAccessible::Id> m_rows;
};
