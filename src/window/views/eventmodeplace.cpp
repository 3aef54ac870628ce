/*
 * Joins event mode to the main window by handing callbacks both ways: the banner gets functions
 * that record undo steps and report failures, and the workspace gets one that reads the event in
 * use. The callbacks hold weak pointers, since they can outlive the mode or the workspace.
 */
#include "window/views/eventmodeplace.h"

#include "history/eventmode.h"
#include "history/views/eventmodebanner.h"
#include "people/views/peoplelistview.h"
#include "ui/undo.h"
#include "window/workspace.h"

#include <QPointer>

EventModeBanner *placeEventMode(EventMode *mode, PeopleListView *list, Workspace *workspace)
{
    auto *banner = new EventModeBanner(mode, list);
    QPointer<Workspace> w(workspace);
    EventMode::Context context;
    context.registerUndo = [](const QString &name, std::function<void()> redo, std::function<void()> undo) {
        // The stack is looked up at each call; with none, the step is simply not recorded.
        if (QUndoStack *stack = mainUndoStack())
            pushTwoWayUndo(stack, name, std::move(redo), std::move(undo));
    };
    context.failed = [w](const QString &sentence) {
        if (w)
            w->setFailureNotice(sentence);
    };
    banner->setContext(context);
    list->setBanner(banner);

    QPointer<EventMode> weak(mode);
    // Asked afresh on each call, so a change of event needs no update here.
    workspace->neighbours().eventMode = [weak]() -> std::optional<std::pair<QDateTime, QString>> {
        if (!weak)
            return std::nullopt;
        const std::optional<EventMode::Current> current = weak->currentMode();
        if (!current)
            return std::nullopt;
        return std::make_pair(current->event.start, current->name);
    };
    return banner;
}
