#pragma once

#include <QObject>

class QWidget;

// Keeps a field whose value the wheel changes (a day, a choice from a list) from taking the wheel
// while the page around it scrolls past: the field takes the wheel only once it has the focus, and
// otherwise the page scrolls on. Without it, scrolling a person's page could move a touch's day
// under the pointer without anyone noticing.
class WheelGuard : public QObject
{
    Q_OBJECT

public:
    // Guards `field` for as long as it lives; the guard is the field's child.
    static void guard(QWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelGuard(QWidget *field);
};
