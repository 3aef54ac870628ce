#include "ui/views/wheelguard.h"

#include <QEvent>
#include <QWidget>

WheelGuard::WheelGuard(QWidget *field)
    : QObject(field)
{ }

void WheelGuard::guard(QWidget *field)
{
    // Clicking or tabbing gives the field focus; the wheel alone does not.
    field->setFocusPolicy(Qt::StrongFocus);
    field->installEventFilter(new WheelGuard(field));
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *field = static_cast<QWidget *>(watched);
        if (!field->hasFocus()) {
            // Left to the widgets around the field, up to the page's scroll area.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_wheelguard.cpp"
