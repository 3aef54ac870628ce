/*
 * Picks out Close events, marked ignored so the window stays open, and Escape presses.
 */
#include "backup/views/workingsheetguard.h"

#include <QKeyEvent>

bool holdsWorkingSheet(QEvent *event)
{
    if (event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
}
