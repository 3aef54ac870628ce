/*
 * Empties a layout recursively, freeing widgets now or later and sparing those the caller keeps.
 */
#include "ui/views/clearlayout.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout *layout, ClearedWidgets widgets, const QList<const QWidget *> &keep)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget(); widget && !keep.contains(widget)) {
            if (widgets == ClearedWidgets::deletedNow) {
                delete widget;
            } else {
                widget->hide();
                widget->deleteLater();
            }
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner, widgets, keep);
        }
        // Deleting a widget's item leaves the widget alone; a nested layout is its own item and is
        // freed here.
        delete item;
    }
}
