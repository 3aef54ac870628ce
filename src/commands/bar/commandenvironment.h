#pragma once

#include "history/handoffs.h"
#include "keepwarm/board/keepwarmboard.h"
#include "people/circles.h"
#include "store/store.h"
#include "window/outreach.h"
#include "window/workspace.h"

#include <QKeySequence>
#include <QPointer>
#include <QUndoStack>
#include <QUrl>

#include <functional>
#include <optional>

class Clipboard;

// What the command bar's rows act through: the data, the window's state and undo stack, the waiting
// lines, and the actions that live above the logic (the settings window, the restore panel, quick
// capture). Each row captures what it needs of it when the list is built. Main thread only.
struct CommandEnvironment
{
    QPointer<Store> store;
    QPointer<Workspace> workspace;
    QPointer<QUndoStack> undoStack;
    QPointer<Handoffs> handoffs;
    // The Keep Warm actions' environment; its store, workspace, undo stack and hand-offs are the
    // ones above.
    Outreach::Environment outreach;
    // The board as it is now.
    std::function<KeepWarmBoard()> board;
    std::function<void(const QUrl &url)> openUrl;
    std::function<void()> openSettings;
    std::function<void()> chooseRestore;
    std::function<void()> quickCapture;
    // The capture hot key, empty when it is off.
    std::function<QKeySequence()> captureKeys;
    // The locale's region, for phone numbers.
    std::optional<QString> region;

    // An Outreach over a freshly built board.
    Outreach makeOutreach(const KeepWarmBoard &shown) const;
    // The keys of the recent finds now, for going places.
    QSet<QString> recentKeys() const;
    // The circles over everyone, in the circles' order; worked out once per snapshot.
    QList<Circles::Summary> circles() const;
    // Shows the person in Contacts (Workspace::showPerson).
    void showPerson(std::optional<qint64> id) const;
};
