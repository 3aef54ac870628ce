#pragma once

#include "store/store.h"
#include "window/workspace.h"

#include <QUndoStack>

#include "window/destination.h"
#include "window/reactor.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "platform/defaults.h"
#include "share/recentfinds.h"

// What the root view does when the window's state changes, kept free of widgets so the whole chain
// runs (and is tested) without a display: a change of place is recorded, remembered and followed by
// the composer, the selection, the Keep Warm board and the sidebar sections; a restored place is
// checked against the data; a change of selection is followed and saves an edit it leaves; the
// command bar closes when the window gets busy; queued undo steps reach the window's stack.
//
// All reactions go through one Reactor, declared in this order: the two busy checks, the place, the
// Keep Warm choice, the composer's find, data loaded, projects, the selection, the undo queue.
class RootReactions : public QObject
{
    Q_OBJECT

public:
    // `defaults` is where the place memory writes "lastPlace" and "lastPerson" (the standard store in
    // the application, a scratch store in tests). The undo stack is the window's, may be absent.
    RootReactions(Workspace *workspace, Store *store, Defaults *defaults, QObject *parent = nullptr);

    void setUndoStack(QUndoStack *stack);
    QUndoStack *undoStack() const { return m_undoStack; }

    // The recent finds of the current data and pending hand-offs, and their keys.
    QList<RecentFind> recents() const;
    QSet<QString> recentKeys() const;
    // The ids of the people pinned to the sidebar.
    QSet<qint64> pinnedPeopleIds() const;

    // The reactions' own pass, for tests and for code that must see the settled state.
    void settle() { m_reactor.settle(); }
    Reactor &reactor() { return m_reactor; }

private:
    void placeChanged(const std::optional<Destination> &old, const std::optional<Destination> &now);
    void keepWarmSelectionChanged();
    void dataLoaded(bool loaded);
    void projectsChanged();
    void selectionChanged(const QSet<qint64> &now);
    void registerPendingUndos();
    QString composerFindKey() const;

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    QPointer<Defaults> m_defaults;
    QPointer<QUndoStack> m_undoStack;
    Reactor m_reactor;
};
