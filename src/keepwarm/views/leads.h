#pragma once

#include <QKeySequence>
#include <QString>

class QPushButton;
class QWidget;

// A page's leading action: at most one button of a page leads at a time, drawn prominent in the
// warm accent and run by the window's one Ctrl+Return. The key itself belongs to the Keep Warm pane
// (two shortcuts with one key in a window both go dead), which asks the page showing to run its
// leading action; pages bind no Ctrl+Return of their own. Which button leads is the page's
// decision, and no send leads while a confirmation from the Messages history is on show.
class Leads
{
public:
    // Ctrl+Return.
    static QKeySequence key();
    // " (Ctrl+Return)", for tooltips of the leading button.
    static QString hint();

    // The prominent, tinted look and the mark of the leading action when `leads` holds; the plain
    // bordered button otherwise.
    static void apply(QPushButton *button, bool leads);
    static bool leads(const QPushButton *button);

    // Runs the leading action showing in `page`: the "Yes" of a leading hand-off prompt once it may
    // be pressed, else a leading button that is shown and enabled. False when nothing leads or the
    // leading control cannot be pressed yet.
    static bool press(QWidget *page);
};
