/*
 * Builds the command rows that act on the people selected on a circle, person or contacts page.
 * The selected ids are first matched against the current snapshot, and the people found decide
 * which rows appear and how they are worded. One person alone gets rows for a pending handoff,
 * sharing, editing and logging; rows for circles, projects and deletion follow for a selection of
 * whatever size. Each row carries a closure that runs later, so it keeps copies of the ids and
 * values it needs and checks guarded pointers before using them.
 */
#include "commands/bar/selectioncommands.h"

#include "commands/bar/namewords.h"
#include "people/circles.h"
#include "people/peopleselection.h"
#include "projects/projectdrop.h"
#include "store/callname.h"
#include "window/peopleactions.h"

#include <algorithm>

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct SelectionCommandsTexts
{
    Q_DECLARE_TR_FUNCTIONS(SelectionCommandsTexts)
};

VelkaCommand selectionCommand(const QString &id, const QString &title, const QString &symbol,
    const QStringList &keywords, bool onlyWhenTyped = false)
{
    VelkaCommand command;
    command.id = id;
    command.group = VelkaCommand::Group::selection;
    command.title = title;
    command.icon = VelkaCommand::Icon::of(symbol);
    command.keywords = keywords;
    // Set for the rows that join a circle, add to a project or start a circle; the others keep the
    // default of false.
    command.onlyWhenTyped = onlyWhenTyped;
    return command;
}

} // namespace

QList<VelkaCommand> SelectionCommands::make(const CommandEnvironment &env)
{
    QList<VelkaCommand> rows;
    if (!env.store || !env.workspace)
        return rows;
    const std::optional<Destination> here = env.workspace->destination();
    // On other pages the result stays empty, even if the workspace still holds selected ids.
    if (!here
        || !(here->is(Destination::Kind::Circle) || here->is(Destination::Kind::Person)
            || here->is(Destination::Kind::Contacts)))
        return rows;
    const std::shared_ptr<const Network> network = env.store->network();
    const QSet<qint64> chosen = env.workspace->selectedContactIds();
    // Found by their positions rather than by reading everyone at each keystroke; in the
    // snapshot's order.
    const std::shared_ptr<const NameWords> names = NameWords::of(network);
    // A QSet has no fixed order, so the positions are collected and sorted to keep the people in
    // the same order from one call to the next. An id the snapshot no longer has yields no
    // position and drops out here.
    std::vector<qsizetype> positions;
    for (const qint64 id : chosen) {
        if (const std::optional<qsizetype> position = names->position(id))
            positions.push_back(*position);
    }
    std::sort(positions.begin(), positions.end());
    QList<Contact> selected;
    QSet<qint64> ids;
    for (const qsizetype position : positions) {
        selected.append(network->contacts.at(position));
        // The id is present because NameWords records positions only for people who have one. The
        // set is rebuilt from the people found, so the rows act on exactly those their titles
        // count.
        ids.insert(*selected.last().id);
    }
    if (selected.isEmpty())
        return rows;
    const int count = int(selected.size());
    // "Add to Chess" for one, "Add 3 People to Chess" for several.
    const auto addTo = [count](const QString &place) {
        // The translation fills in the number and arg then fills in the place, so the place is
        // inserted last and its own text is never read as a number marker.
        return count == 1 ? SelectionCommandsTexts::tr("Add to %1").arg(place)
                          : SelectionCommandsTexts::tr("Add %n People to %1", nullptr, count).arg(place);
    };
    // The closures outlive this call. A QPointer turns null when its object is destroyed, which is
    // what the checks inside them test for.
    const QPointer<Workspace> workspace = env.workspace;
    const QPointer<Store> store = env.store;
    const PeopleSelection::Context context = PeopleActions::context(env.workspace, env.store, env.undoStack);

    if (selected.size() == 1) {
        const Contact person = selected.first();
        const QString first = callName(person);
        const qint64 id = *person.id;
        // Without a handoffs object nothing counts as pending, and the two rows about sending are
        // left out.
        const std::optional<Handoffs::Handoff> pending
            = env.handoffs ? env.handoffs->pendingAt(Handoffs::Place::contact(id)) : std::nullopt;
        if (pending) {
            VelkaCommand sent = selectionCommand(QStringLiteral("sent"),
                SelectionCommandsTexts::tr("Mark %1 as Sent").arg(first), QStringLiteral("checkmark"),
                { QStringLiteral("yes"), QStringLiteral("went"), QStringLiteral("sent") });
            // Only the handoff's id is kept, so the row acts on that one handoff even if another
            // has become pending for this person by the time it runs.
            sent.run = [handoffs = env.handoffs, handoffId = pending->id] {
                if (handoffs)
                    handoffs->confirm(handoffId, false);
            };
            rows.append(sent);
            VelkaCommand notYet = selectionCommand(QStringLiteral("notYet"),
                SelectionCommandsTexts::tr("Not Sent Yet"), QStringLiteral("arrow.uturn.backward"),
                { QStringLiteral("no"), QStringLiteral("cancel") });
            // The predicate matches the one id, so the person's other handoffs stay.
            notYet.run = [handoffs = env.handoffs, handoffId = pending->id] {
                if (handoffs)
                    handoffs->remove(
                        [handoffId](const Handoffs::Handoff &h) { return h.id == handoffId; }, false);
            };
            rows.append(notYet);
        }
        VelkaCommand share = selectionCommand(QStringLiteral("share-with"),
            SelectionCommandsTexts::tr("Share Something with %1").arg(first), QStringLiteral("paperplane"),
            { QStringLiteral("link"), QStringLiteral("find"), QStringLiteral("send") });
        share.run = [workspace, id] {
            if (workspace)
                workspace->shareJustFor(id);
        };
        rows.append(share);
        // Editing sets the workspace's draft, so the row is held back while one is open; otherwise
        // it would replace that draft.
        if (!env.workspace->draft()) {
            VelkaCommand edit = selectionCommand(QStringLiteral("edit"), SelectionCommandsTexts::tr("Edit"),
                QStringLiteral("pencil"), { QStringLiteral("change"), first });
            edit.shortcut = QKeySequence(Qt::CTRL | Qt::Key_L);
            edit.run = [workspace, person] {
                if (!workspace)
                    return;
                // The original and the draft start out as the same copy of the person, the one
                // taken when the row was built.
                workspace->setDraftOriginal(person);
                workspace->setDraft(person);
            };
            rows.append(edit);
        }
        VelkaCommand log = selectionCommand(QStringLiteral("log"),
            SelectionCommandsTexts::tr("Log a Conversation"), QStringLiteral("text.bubble"),
            { QStringLiteral("note"), QStringLiteral("touch"), QStringLiteral("history"),
                QStringLiteral("meeting"), QStringLiteral("call") });
        log.run = [workspace, id] {
            if (!workspace)
                return;
            // The row can run from a circle's page, so it moves to Contacts first, then selects
            // the person there. The request carries the same id.
            workspace->setDestination(Destination::contacts());
            workspace->selectContact(id);
            workspace->setLogRequest(LogRequest { id, std::nullopt });
        };
        rows.append(log);
    }

    for (const Circles::Summary &circle : env.circles()) {
        // One person outside is enough. With Ann in Chess and Bo not, the row for Chess appears
        // and passes both ids; with both inside it is skipped.
        const bool someoneOutside = std::any_of(selected.begin(), selected.end(),
            [&](const Contact &person) { return !person.circles.contains(circle.name); });
        if (!someoneOutside)
            continue;
        VelkaCommand join = selectionCommand(QStringLiteral("join:") + circle.name, // untranslated: a key
            addTo(circle.name), QStringLiteral("person.2"), { QStringLiteral("circle") }, true);
        join.run = [ids, name = circle.name, context] { PeopleSelection::addToCircle(ids, name, context); };
        rows.append(join);
    }
    const std::shared_ptr<const Ideas> ideas = env.store->ideas();
    // The choices depend on the whole selection. The shared pointer to the ideas is held in a
    // local so that the raw pointer passed here stays valid during the call.
    for (const Project &project : PeopleSelection::projectChoices(*network, ideas.get(), selected)) {
        // untranslated: the row's key; its title is translated
        VelkaCommand add
            = selectionCommand(QStringLiteral("addToProject:") + QString::number(project.id.value_or(-1)),
                addTo(PeopleSelection::projectTitle(project.name)), QStringLiteral("folder"),
                { QStringLiteral("project"), QStringLiteral("help") }, true);
        // The project is captured by value, as the loop's reference ends before the row runs.
        add.run = [ids, project, store, workspace, undo = env.undoStack] {
            addPeopleToProject(ids, project, store, workspace, undo, {});
        };
        rows.append(add);
    }
    VelkaCommand newCircle = selectionCommand(QStringLiteral("new-circle-with"),
        selected.size() == 1
            ? SelectionCommandsTexts::tr("New Circle with %1…").arg(callName(selected.first()))
            : SelectionCommandsTexts::tr("New Circle with These %n…", nullptr, count),
        QStringLiteral("person.2.badge.plus"), { QStringLiteral("group") }, true);
    newCircle.run = [workspace, ids] {
        // Each run makes a new id, so asking twice for the same people gives two distinct
        // requests.
        if (workspace)
            workspace->setCircleRequest(CircleRequest { QUuid::createUuid(), QString(), ids });
    };
    rows.append(newCircle);
    if (here->is(Destination::Kind::Circle)) {
        const QString shown = here->text();
        // Leaving is offered only on a circle's page and only for that circle. The selection may
        // include people who aren't in it, so at least one member is required.
        const bool someoneInside = std::any_of(selected.begin(), selected.end(),
            [&](const Contact &person) { return person.circles.contains(shown); });
        if (someoneInside) {
            VelkaCommand leave = selectionCommand(QStringLiteral("leave"),
                count == 1
                    ? SelectionCommandsTexts::tr("Remove from %1").arg(shown)
                    : SelectionCommandsTexts::tr("Remove %n People from %1", nullptr, count).arg(shown),
                QStringLiteral("person.2.slash"), { QStringLiteral("circle"), QStringLiteral("take") });
            leave.run = [ids, shown, context] { PeopleSelection::removeFromCircle(ids, shown, context); };
            rows.append(leave);
        }
    }
    VelkaCommand remove = selectionCommand(QStringLiteral("delete"),
        selected.size() == 1 ? SelectionCommandsTexts::tr("Delete…")
                             : SelectionCommandsTexts::tr("Delete %n People…", nullptr, count),
        QStringLiteral("trash"), { QStringLiteral("remove") });
    remove.shortcut = QKeySequence(Qt::Key_Delete);
    // Nothing is deleted here: the people are handed to the workspace as those to delete. They are
    // read from the store when the row runs, not when it is built, so the workspace gets their
    // records as they are then.
    remove.run = [workspace, store, ids] {
        if (workspace && store)
            workspace->setPeopleToDelete(store->people(ids));
    };
    rows.append(remove);
    return rows;
}
