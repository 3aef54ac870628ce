/*
 * Connects the signals of a people list and of a selection summary to the window's actions. The
 * serve() methods do the wiring, and their handlers hold guarded pointers to the workspace and the
 * store, which turn null when the object goes. Changes to circles, cadences and deletions run at
 * once through PeopleSelection, with a context made for that request, while an import or a circle
 * request is only set on the workspace for others to pick up. Requests that both views can make
 * for new circles and projects share two private methods.
 */
#include "window/views/peoplerequests.h"

#include "people/peopleselection.h"
#include "people/views/peoplelistview.h"
#include "people/views/selectionsummaryview.h"
#include "projects/projectdrop.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/undo.h"
#include "window/peopleactions.h"
#include "window/pinning.h"
#include "window/sidebarpins.h"
#include "window/workspace.h"

#include <QListView>
#include <QUuid>

PeopleRequests::PeopleRequests(Workspace *workspace, Store *store, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_store(store)
{ }

// Call this once for each list: connections add up, so a second call would carry out each request
// twice. The handlers capture copies of the pointers instead of this object, because the pin check
// and the drop handlers are held by the list and not tied to this object's life.
void PeopleRequests::serve(PeopleListView *list)
{
    QPointer<Workspace> w = m_workspace;
    QPointer<Store> store = m_store;
    // Called inside each handler, so a request gets a context made at that moment and not one
    // frozen when the list was wired.
    const auto context = [w, store]() { return PeopleActions::context(w, store); };

    // Looks the pin up in the store's current network each time it is asked, so the answer follows
    // later changes; without a store nobody counts as pinned.
    list->setPinnedCheck(
        [store](qint64 id) { return store && pinnedItems(*store->network()).contains(Pin::person(id)); });
    // The file handler returns whether the import opened, and false once the workspace is gone. A
    // dropped link carries the id of the person it landed on.
    list->setDropHandlers([w](const QUrl &file) { return w && w->openImport(file); },
        [w](const QUrl &link, qint64 id) {
            if (w)
                w->shareLinkJustFor(link, id);
        });
    connect(list, &PeopleListView::selectionEdited, this, [w](const QSet<qint64> &ids) {
        if (w)
            w->setSelectedContactIds(ids);
    });
    connect(
        list, &PeopleListView::newContactRequested, this, [w, store](const std::optional<QString> &circle) {
            if (w && store)
                PeopleActions::newContact(w, store, mainUndoStack(), circle);
        });
    connect(list, &PeopleListView::editRequested, this, [w, store](qint64 id) {
        if (w && store)
            PeopleActions::edit(w, store, mainUndoStack(), id);
    });
    connect(list, &PeopleListView::importRequested, this, [w]() {
        if (w)
            w->setImporting(true);
    });
    connect(list, &PeopleListView::addPeopleRequested, this, [w](const QString &circle) {
        // The new id keeps two requests for the same circle distinct. The last field is empty
        // because no people are chosen yet.
        if (w)
            w->setCircleRequest(CircleRequest { QUuid::createUuid(), circle, {} });
    });
    connect(list, &PeopleListView::newCircleRequested, this, &PeopleRequests::newCircle);
    connect(list, &PeopleListView::shareWithCircleRequested, this, [w](const QString &circle) {
        if (!w)
            return;
        // Starts from a cleared share, so that no earlier choice mixes with this circle, and
        // changes the destination only once the circle is set.
        w->share().clear();
        w->share().setCircle(circle);
        w->setDestination(Destination::share());
        w->setListWantsFocus(true);
    });
    connect(list, &PeopleListView::addToCircleRequested, this,
        [context](const QSet<qint64> &ids, const QString &circle) {
            PeopleSelection::addToCircle(ids, circle, context());
        });
    connect(list, &PeopleListView::removeFromCircleRequested, this,
        [context](const QSet<qint64> &ids, const QString &circle) {
            PeopleSelection::removeFromCircle(ids, circle, context());
        });
    connect(list, &PeopleListView::cadenceRequested, this,
        [context](const QSet<qint64> &ids, int days) { PeopleSelection::setCadence(ids, days, context()); });
    connect(list, &PeopleListView::addToProjectRequested, this, &PeopleRequests::addToProject);
    connect(
        list, &PeopleListView::pinRequested, this, [w, store](qint64 id, const QString &name, bool pinned) {
            // Pinning needs only the store; if the workspace is gone, a failure sentence is
            // dropped.
            if (store)
                setPinned(
                    Pin::person(id), name, pinned, store, mainUndoStack(), [w](const QString &sentence) {
                        if (w)
                            w->setFailureNotice(sentence);
                    });
        });
    connect(list, &PeopleListView::deleteConfirmed, this, [w, context](const QList<Contact> &people) {
        PeopleSelection::deletePeople(people, context(), PeopleActions::deleteHost(w));
    });
    // The list is the context object here, unlike above, because the handler uses its bare
    // pointer: the connection has to end with the list.
    connect(m_workspace, &Workspace::listWantsFocusChanged, list, [w, list]() {
        if (!w || !w->listWantsFocus() || !list->isVisible())
            return;
        // A hidden list has returned before this and left the flag up for one that is visible. The
        // flag is lowered before the focus moves, so one request is answered once; if lowering it
        // signals again, the test above ends that second pass.
        w->setListWantsFocus(false);
        list->listView()->setFocus(Qt::OtherFocusReason);
    });
}

// Answers a subset of the list's requests with the same helpers. The handlers are written out
// again here, so a change to one of them in the list's version has to be repeated, or the two
// views will behave differently.
void PeopleRequests::serve(SelectionSummaryView *summary)
{
    QPointer<Workspace> w = m_workspace;
    QPointer<Store> store = m_store;
    const auto context = [w, store]() { return PeopleActions::context(w, store); };
    connect(summary, &SelectionSummaryView::addToCircleRequested, this,
        [context](const QSet<qint64> &ids, const QString &circle) {
            PeopleSelection::addToCircle(ids, circle, context());
        });
    connect(summary, &SelectionSummaryView::removeFromCircleRequested, this,
        [context](const QSet<qint64> &ids, const QString &circle) {
            PeopleSelection::removeFromCircle(ids, circle, context());
        });
    connect(summary, &SelectionSummaryView::cadenceRequested, this,
        [context](const QSet<qint64> &ids, int days) { PeopleSelection::setCadence(ids, days, context()); });
    connect(summary, &SelectionSummaryView::newCircleRequested, this, &PeopleRequests::newCircle);
    connect(summary, &SelectionSummaryView::addToProjectRequested, this, &PeopleRequests::addToProject);
    connect(
        summary, &SelectionSummaryView::deleteConfirmed, this, [w, context](const QList<Contact> &people) {
            PeopleSelection::deletePeople(people, context(), PeopleActions::deleteHost(w));
        });
}

void PeopleRequests::addToProject(const QSet<qint64> &ids, qint64 projectId) const
{
    if (!m_store)
        return;
    // The signal carries only an id, so the project is looked up in the current network; an id
    // that is no longer there changes nothing.
    for (const Project &project : m_store->network()->projects) {
        if (project.id == projectId)
            addPeopleToProject(ids, project, m_store, m_workspace, mainUndoStack());
    }
}

void PeopleRequests::newCircle(const QSet<qint64> &ids) const
{
    // The mirror image of the list's request to add people to a circle: here the people are known
    // and the name is left empty, there the name is known and the people are missing.
    if (m_workspace)
        m_workspace->setCircleRequest(CircleRequest { QUuid::createUuid(), QString(), ids });
}

#include "moc_peoplerequests.cpp"
