/*
 * Ties the window's state together: the constructor pairs each watched value of the workspace or
 * store with a reaction, then names the signals that tell the reactor something may have changed.
 * The reactions write back to the same workspace, so one can lead to another: a project place
 * selects its Keep Warm item, and selecting that item asks for the project place. Such pairs
 * settle because each side compares before it sets. Undo steps queued in the workspace are passed
 * on once an undo stack is there.
 */
#include "window/rootreactions.h"

#include "history/handoffs.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/undo.h"
#include "window/sidebarpins.h"
#include "window/workspace.h"

#include <QUndoStack>

#include <algorithm>

RootReactions::RootReactions(Workspace *workspace, Store *store, Defaults *defaults, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_defaults(defaults)
{
    // The reactions capture this plain pointer, so the workspace must not be null and must outlive
    // the reactor's passes.
    Workspace *w = workspace;

    // Closing the command bar when the window gets busy: only a change to true acts.
    m_reactor.watch<bool>([w] { return w->draft().has_value(); },
        [w](bool, bool now) {
            if (now)
                w->closeCommandBar(false);
        });
    m_reactor.watch<bool>([w] { return w->showsSheet(); },
        [w](bool, bool now) {
            if (now)
                w->closeCommandBar(false);
        });
    m_reactor.watch<std::optional<Destination>>([w] { return w->destination(); },
        [this](const std::optional<Destination> &old, const std::optional<Destination> &now) {
            placeChanged(old, now);
        });
    m_reactor.watch<std::optional<KeepWarmItem>>([w] { return w->keepWarmSelection(); },
        [this](const auto &, const auto &) { keepWarmSelectionChanged(); });
    // Composer::recentFindKey is read only while the composer's find is among the recents, so this
    // reacts when a find joins or leaves them as well as when another one is opened.
    m_reactor.watch<QString>([this] { return composerFindKey(); },
        [this, w](const QString &, const QString &) { w->history().followComposer(recentKeys()); });
    m_reactor.watch<bool>(
        [store] { return store && store->isLoaded(); }, [this](bool, bool now) { dataLoaded(now); }, true);
    m_reactor.watch<QList<Project>>([store] { return store ? store->network()->projects : QList<Project>(); },
        [this](const auto &, const auto &) { projectsChanged(); }, true);
    m_reactor.watch<QSet<qint64>>([w] { return w->selectedContactIds(); },
        [this](const QSet<qint64> &, const QSet<qint64> &now) { selectionChanged(now); });
    // Only the number of steps is watched. Emptying the queue changes it as well, and a reaction
    // to that finds no steps and returns.
    m_reactor.watch<qsizetype>([w] { return w->pendingUndos().size(); },
        [this](qsizetype, qsizetype) { registerPendingUndos(); }, true);

    // These signals cover the values read by the watches above; a new watch needs the signal of
    // its value here too.
    m_reactor.listen(w, &Workspace::draftChanged);
    m_reactor.listen(w, &Workspace::importingChanged);
    m_reactor.listen(w, &Workspace::circleRequestChanged);
    m_reactor.listen(w, &Workspace::projectRequestChanged);
    m_reactor.listen(w, &Workspace::backupRequestChanged);
    m_reactor.listen(w, &Workspace::destinationChanged);
    m_reactor.listen(w, &Workspace::keepWarmSelectionChanged);
    m_reactor.listen(w, &Workspace::selectedContactIdsChanged);
    m_reactor.listen(w, &Workspace::pendingUndosChanged);
    m_reactor.listen(&w->share(), &ShareSession::changed);
    // Without a store the watches above read "not loaded" and an empty project list, so there is
    // nothing to listen to.
    if (store) {
        m_reactor.listen(store, &Store::networkChanged);
        m_reactor.listen(store, &Store::loadedChanged);
    }
}

void RootReactions::setUndoStack(QUndoStack *stack)
{
    m_undoStack = stack;
    // A stack that arrives late still takes the steps queued before it.
    m_reactor.schedule();
    // A new stack does not change the watched number of steps, so a pass of the reactor alone
    // would not hand them over. The direct call does, queued so that it runs after the caller has
    // finished.
    if (stack)
        QMetaObject::invokeMethod(this, &RootReactions::registerPendingUndos, Qt::QueuedConnection);
}

QList<RecentFind> RootReactions::recents() const
{
    if (!m_store)
        return {};
    return recentFinds(m_store->network(), Handoffs::shared().pending());
}

QSet<QString> RootReactions::recentKeys() const
{
    QSet<QString> keys;
    for (const RecentFind &find : recents())
        keys.insert(find.key);
    return keys;
}

QSet<qint64> RootReactions::pinnedPeopleIds() const
{
    QSet<qint64> ids;
    if (!m_store)
        return ids;
    for (const Pin &pin : pinnedItems(*m_store->network())) {
        if (pin.kind() == Pin::Kind::person)
            ids.insert(pin.id());
    }
    return ids;
}

// Gives an empty key for a find that is not among the recents, which the watch sees as a change of
// its own.
QString RootReactions::composerFindKey() const
{
    const QSet<QString> keys = recentKeys();
    if (!m_workspace->composer().findIsRecent(keys))
        return QString();
    return Composer::recentFindKey(m_workspace->share().content());
}

// Reacts to a move of the window. The move is recorded first because its kind decides below
// whether Share starts afresh; the composer is settled next, and the sidebar sections and
// selections come last since they need the store's data.
void RootReactions::placeChanged(const std::optional<Destination> &old, const std::optional<Destination> &now)
{
    Workspace *w = m_workspace;
    const QList<RecentFind> finds = recents();
    QSet<QString> keys;
    for (const RecentFind &find : finds)
        keys.insert(find.key);

    const Workspace::MoveKind move = w->history().recordMove(old);
    if (m_defaults)
        w->rememberPlace(*m_defaults);
    w->closeCommandBar(false);

    if (!now) {
        w->history().followComposer(keys);
        return;
    }

    // Travelling to Share while the composer still holds a recent find starts a new one. Other
    // kinds of move leave that find in place.
    if (now->is(Destination::Kind::Share) && move == Workspace::MoveKind::travelled
        && w->composer().findIsRecent(keys)) {
        w->composer().replaceFind(tr("New Find"), true);
        w->setDestination(Destination::share());
        w->setListWantsFocus(true);
    } else if (now->is(Destination::Kind::Find)) {
        // A find that is no longer among the recents has no match, and the composer keeps what it
        // holds.
        const auto match = std::find_if(
            finds.cbegin(), finds.cend(), [&](const RecentFind &find) { return find.key == now->text(); });
        if (match != finds.cend())
            w->composer().openFind(*match, keys);
    }

    // Runs after the branches above, which may have replaced or opened a find, so the history
    // follows the composer's final content.
    w->history().followComposer(keys);
    // A pinned person's place shows them even when a Contacts search hides them.
    if (now->is(Destination::Kind::Person) && !w->draft())
        w->revealPerson(now->number());

    if (!m_store)
        return;
    // Holding the pointer keeps this one snapshot alive while the setters below run.
    const std::shared_ptr<const Network> network = m_store->network();
    const QList<Pin> pins = pinnedItems(*network);

    if (now->is(Destination::Kind::Project)) {
        // A pinned project already has a line among the pins; for others the section is opened so
        // that their line can be seen.
        const bool pinned = std::any_of(pins.cbegin(), pins.cend(),
            [&](const Pin &pin) { return pin.kind() == Pin::Kind::project && pin.id() == now->number(); });
        if (!pinned)
            w->setProjectsOpen(true);
        const KeepWarmItem entry = KeepWarmItem::project(now->number());
        // Already equal when the move began with choosing this project on the board.
        if (w->keepWarmSelection() != std::optional(entry))
            w->setKeepWarmSelection(entry);
    }
    if (now->is(Destination::Kind::Circle)) {
        const bool pinned = std::any_of(pins.cbegin(), pins.cend(),
            [&](const Pin &pin) { return pin.kind() == Pin::Kind::circle && pin.name() == now->text(); });
        if (!pinned)
            w->setCirclesOpen(true);
        // While a person is being edited the selection stays, since moving it off them would make
        // selectionChanged save the draft.
        if (!w->draft()) {
            QList<qint64> members;
            for (const Contact &contact : network->contacts) {
                if (contact.id && contact.circles.contains(now->text()))
                    members.append(*contact.id);
            }
            const QSet<qint64> selected = w->selectedContactIds();
            // True when something is selected and each selected person is in the circle, not when
            // the whole circle is selected. With members 4, 7 and 9, a selection of 7 and 9 stays,
            // while 7 and 12, or nothing, is replaced by 4. An empty circle clears the selection.
            const bool allMembers = !selected.isEmpty()
                && std::all_of(
                    selected.cbegin(), selected.cend(), [&](qint64 id) { return members.contains(id); });
            if (!allMembers)
                w->selectContact(members.isEmpty() ? std::nullopt : std::optional<qint64>(members.first()));
        }
    }
}

// The board's choice moves the window only between Keep Warm and project places; anywhere else it
// is left without effect.
void RootReactions::keepWarmSelectionChanged()
{
    Workspace *w = m_workspace;
    const std::optional<Destination> place = w->destination();
    if (!place || !(place->is(Destination::Kind::KeepWarm) || place->is(Destination::Kind::Project)))
        return;
    const std::optional<KeepWarmItem> item = w->keepWarmSelection();
    if (!item)
        return;
    if (item->kind() == KeepWarmItem::Kind::project) {
        const Destination wanted = Destination::project(item->number());
        if (*place != wanted) {
            // Set before the destination, so the flag is in place by the time placeChanged records
            // the move.
            w->history().setRefining(true);
            w->setDestination(wanted);
        }
        return;
    }
    // Choosing an item that is not a project while on a project's page leads back to the board.
    if (!place->is(Destination::Kind::KeepWarm)) {
        w->history().setRefining(true);
        w->setDestination(Destination::keepWarm());
    }
}

void RootReactions::dataLoaded(bool loaded)
{
    if (!loaded || !m_store)
        return;
    Workspace *w = m_workspace;
    const std::optional<Destination> place = w->destination();
    if (!place)
        return;
    const std::shared_ptr<const Network> network = m_store->network();
    // A circle exists here only through the contacts that name it, so one without members counts
    // as gone and the window falls back to Contacts.
    if (place->is(Destination::Kind::Circle)) {
        const bool someone = std::any_of(network->contacts.cbegin(), network->contacts.cend(),
            [&](const Contact &c) { return c.circles.contains(place->text()); });
        if (!someone)
            w->setDestination(Destination::contacts());
    } else if (place->is(Destination::Kind::Person)) {
        if (network->contact(place->number()))
            w->selectContact(place->number());
        else
            w->setDestination(Destination::contacts());
    }
}

void RootReactions::projectsChanged()
{
    // Until the data is loaded, a project missing from the list says nothing about whether it
    // still exists, so a restored place is kept.
    if (!m_store || !m_store->isLoaded())
        return;
    const std::optional<Destination> place = m_workspace->destination();
    if (!place || !place->is(Destination::Kind::Project))
        return;
    const QList<Project> &projects = m_store->network()->projects;
    // A project that is still stored but no longer active counts as gone, just like a deleted one.
    const bool active = std::any_of(projects.cbegin(), projects.cend(),
        [&](const Project &p) { return p.id == place->number() && p.status == Project::Status::active; });
    if (!active)
        m_workspace->setDestination(Destination::keepWarm());
}

void RootReactions::selectionChanged(const QSet<qint64> &now)
{
    Workspace *w = m_workspace;
    w->history().noteSelection();
    w->history().followSelection(pinnedPeopleIds());
    if (m_defaults)
        w->rememberPlace(*m_defaults);
    const std::optional<Contact> draft = w->draft();
    if (!draft)
        return;
    // The selection that belongs to the draft: its person, or nobody for a new person without an
    // id. For a draft of person 5, selecting only 5 returns here, while 5 and 8, or nothing, goes
    // on to save. For a new person, an empty selection returns and selecting 3 saves.
    const QSet<qint64> edited = draft->id ? QSet<qint64> { *draft->id } : QSet<qint64>();
    if (now == edited)
        return;
    // The selection left the person being edited: save what was typed (the outcome shows in the
    // editor itself).
    QPointer<Workspace> weak(w);
    QPointer<Store> store(m_store);
    QPointer<QUndoStack> stack(m_undoStack);
    // Queued so that the save starts after this reaction has returned. By then the workspace or
    // store may be gone, which the weak pointers detect; if this object goes first, the call is
    // dropped.
    QMetaObject::invokeMethod(
        this,
        [weak, store, stack]() {
            if (weak && store)
                weak->personDraft().save(store, stack);
        },
        Qt::QueuedConnection);
}

void RootReactions::registerPendingUndos()
{
    const QList<PendingUndo> steps = m_workspace->pendingUndos();
    // Without a stack the steps stay queued in the workspace until setUndoStack brings one.
    if (steps.isEmpty() || !m_undoStack)
        return;
    // The queue is emptied before the steps are drained, so none is registered twice and a step
    // queued meanwhile is not wiped.
    m_workspace->setPendingUndos({});
    drainPendingUndos(steps, m_undoStack);
}

#include "moc_rootreactions.cpp"
