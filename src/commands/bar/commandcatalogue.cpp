/*
 * Builds the command bar's rows for a query and the headers of its sections. A typed query is run
 * through the store's search and turned into person rows, while an empty one lists people going
 * cold from the Keep Warm board. Those rows are joined with the selection's, the places and the
 * actions, and one pass at the end decides what stays. Every row built here carries a closure that
 * acts later, so it captures copies and guarded pointers, not references into the data it was
 * built from. Nothing is kept between calls, so a change shows once the list is built again.
 */
#include "commands/bar/commandcatalogue.h"

#include "commands/bar/commandmatch.h"
#include "commands/bar/keepwarmcommands.h"
#include "commands/bar/namewords.h"
#include "commands/bar/selectioncommands.h"
#include "keepwarm/jobchangeidea.h"
#include "notes/reviewbatch.h"
#include "people/circles.h"
#include "people/peopleselection.h"
#include "platform/clock.h"
#include "store/callname.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct CommandCatalogueTexts
{
    // Free functions have no tr() of their own, so this struct lends them one. Its name is the
    // translation context, and renaming it would detach the existing translations.
    Q_DECLARE_TR_FUNCTIONS(CommandCatalogueTexts)
};

using Group = VelkaCommand::Group;

// Sets only what every catalogue row has. Detail, keywords, shortcut and the run closure keep
// their defaults until the caller fills them in.
VelkaCommand catalogueRow(Group group, const QString &id, const QString &title, const QString &symbol)
{
    VelkaCommand row;
    row.id = id;
    row.group = group;
    row.title = title;
    row.icon = VelkaCommand::Icon::of(symbol);
    return row;
}

// Leaves detail and overdueDays to the caller, because found people get a reason and cold people
// get a number of days. A contact without an id is keyed "person:-1".
VelkaCommand personRow(const Contact &person, const CommandEnvironment &env)
{
    VelkaCommand row;
    // untranslated: the row's key; its title is translated
    row.id = QStringLiteral("person:") + QString::number(person.id.value_or(-1));
    row.group = Group::people;
    row.title = person.fullName();
    row.icon = VelkaCommand::Icon::of(person);
    // Captures the id and not the contact, since the reference points into a snapshot or board
    // that may be gone when the row is run.
    row.run = [env, id = person.id] { env.showPerson(id); };
    return row;
}

// Used twice by New Contact: when the list is built, to decide whether the row gets Ctrl+N, and
// when the row runs, to decide whether to move to Contacts first. No destination counts as not
// showing people.
bool showsPeople(const std::optional<Destination> &here)
{
    return here
        && (here->is(Destination::Kind::Circle) || here->is(Destination::Kind::Person)
            || here->is(Destination::Kind::Contacts));
}

// Gives the four fixed places first, then the circles in the order env.circles() returns them,
// then the active projects in the snapshot's order.
QList<VelkaCommand> placeRows(const Network &network, const CommandEnvironment &env)
{
    QList<VelkaCommand> rows;
    // The order of this table is also the order of the number shortcuts worked out below, so
    // moving an entry changes its keys.
    const QList<std::tuple<QString, QString, QString, Destination>> places {
        { QStringLiteral("share"), CommandCatalogueTexts::tr("Share"), QStringLiteral("paperplane"),
            Destination::share() },
        { QStringLiteral("keepWarm"), CommandCatalogueTexts::tr("Keep Warm"), QStringLiteral("flame"),
            Destination::keepWarm() },
        { QStringLiteral("contacts"), CommandCatalogueTexts::tr("Contacts"),
            QStringLiteral("person.crop.rectangle.stack"), Destination::contacts() },
        { QStringLiteral("sources"), CommandCatalogueTexts::tr("Sources"),
            QStringLiteral("dot.radiowaves.up.forward"), Destination::sources() },
    };
    for (int i = 0; i < places.size(); ++i) {
        const auto &[id, title, symbol, place] = places.at(i);
        // untranslated: the row's key; its title is translated
        VelkaCommand row = catalogueRow(Group::places, QStringLiteral("place:") + id, title, symbol);
        // Qt's digit keys are consecutive, so i = 0 gives Ctrl+1 for Share and i = 3 gives Ctrl+4
        // for Sources. The sum holds for nine entries at most, as the code after Key_9 is no
        // digit.
        row.shortcut = QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i));
        // The place is copied with an initializer because a structured binding cannot be captured
        // by its bare name before C++20. The recent keys are gathered when the row runs, so go()
        // gets the finds of that moment and not those of the time the list was built.
        row.run = [env, place = place] {
            const QSet<QString> keys = env.recentKeys();
            if (env.workspace)
                env.workspace->go(place, keys);
        };
        rows.append(row);
    }
    // A circle has no number here, so its name serves as both key and destination. A renamed
    // circle therefore gets a new row key.
    for (const Circles::Summary &circle : env.circles()) {
        // untranslated: the row's key; its title is translated
        VelkaCommand row = catalogueRow(
            Group::places, QStringLiteral("circle:") + circle.name, circle.name, QStringLiteral("person.2"));
        row.detail = CommandCatalogueTexts::tr("%n people", nullptr, int(circle.members.size()));
        // Lets the typed word "circle", or a beginning of it such as "cir", bring up all circles
        // whatever their names are.
        row.keywords = { QStringLiteral("circle") };
        row.run = [workspace = env.workspace, name = circle.name] {
            if (workspace)
                workspace->setDestination(Destination::circle(name));
        };
        rows.append(row);
    }
    for (const Project &project : network.projects) {
        if (project.status != Project::Status::active)
            continue;
        // The same fallback of -1 is used where a selected project is looked up again by number,
        // so the row and the lookup agree on a project without an id.
        const qint64 id = project.id.value_or(-1);
        // untranslated: the row's key; its title is translated
        VelkaCommand row = catalogueRow(Group::places, QStringLiteral("project:") + QString::number(id),
            PeopleSelection::projectTitle(project.name), QStringLiteral("folder"));
        row.detail = CommandCatalogueTexts::tr("Project");
        row.keywords = { QStringLiteral("project") };
        row.run = [workspace = env.workspace, id] {
            if (!workspace)
                return;
            // Goes to Keep Warm first and selects the project second, so that the selection is
            // made on the page it belongs to.
            workspace->setDestination(Destination::keepWarm());
            workspace->setKeepWarmSelection(KeepWarmItem::project(id));
        };
        rows.append(row);
    }
    return rows;
}

// The rows are the same on every page; what varies is which of them holds Ctrl+N. New Contact
// takes it on the people pages, New Find on Share and Find, and New Project on Keep Warm. These
// conditions name different destinations, so at most one row has the keys at a time.
QList<VelkaCommand> actionRows(const CommandEnvironment &env)
{
    QList<VelkaCommand> rows;
    const std::optional<Destination> here = env.workspace ? env.workspace->destination() : std::nullopt;
    const QKeySequence newKeys(Qt::CTRL | Qt::Key_N);
    // A guarded pointer that turns null when the workspace is destroyed. Each closure holds its
    // own copy and checks it, since a row can outlive the window it was made for.
    const QPointer<Workspace> workspace = env.workspace;

    VelkaCommand contact = catalogueRow(Group::actions, QStringLiteral("new-contact"),
        CommandCatalogueTexts::tr("New Contact"), QStringLiteral("person.badge.plus"));
    if (showsPeople(here))
        contact.shortcut = newKeys;
    contact.keywords = { QStringLiteral("add"), QStringLiteral("person") };
    contact.run = [workspace] {
        if (!workspace)
            return;
        // Read again when the row runs, and before the move to Contacts below, because the draft
        // needs the place the user came from. Run on a circle's page, it passes that circle's name
        // to newContact(); from anywhere else it passes none.
        const std::optional<Destination> place = workspace->destination();
        if (!showsPeople(place))
            workspace->setDestination(Destination::contacts());
        workspace->personDraft().newContact(
            place && place->is(Destination::Kind::Circle) ? std::optional(place->text()) : std::nullopt);
    };
    rows.append(contact);

    // Settled when the list is built. It decides the shortcut and is also captured by the closure,
    // so newFind() is told where the user was at that time.
    const bool onShare = here && (here->is(Destination::Kind::Share) || here->is(Destination::Kind::Find));
    VelkaCommand find = catalogueRow(Group::actions, QStringLiteral("new-find"),
        CommandCatalogueTexts::tr("New Find"), QStringLiteral("square.and.pencil"));
    find.detail = CommandCatalogueTexts::tr("Share something you found");
    if (onShare)
        find.shortcut = newKeys;
    // The detail line is not searched, so "share" has to be a keyword for that word to find this
    // row.
    find.keywords = { QStringLiteral("share"), QStringLiteral("link"), QStringLiteral("article") };
    find.run = [env, onShare] {
        const QSet<QString> keys = env.recentKeys();
        if (env.workspace)
            env.workspace->newFind(keys, onShare);
    };
    rows.append(find);

    VelkaCommand circle = catalogueRow(Group::actions, QStringLiteral("new-circle"),
        CommandCatalogueTexts::tr("New Circle…"), QStringLiteral("person.2"));
    // Held on every page, unlike plain Ctrl+N, which moves between rows with the destination.
    circle.shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    circle.keywords = { QStringLiteral("group") };
    circle.run = [workspace] {
        if (workspace)
            workspace->setCircleRequest(CircleRequest {});
    };
    rows.append(circle);

    VelkaCommand project = catalogueRow(Group::actions, QStringLiteral("new-project"),
        CommandCatalogueTexts::tr("New Project…"), QStringLiteral("folder.badge.plus"));
    if (here && here->is(Destination::Kind::KeepWarm))
        project.shortcut = newKeys;
    project.run = [workspace] {
        if (!workspace)
            return;
        // The page is changed before the request is set, the same order as for opening a project
        // from the places.
        workspace->setDestination(Destination::keepWarm());
        workspace->setProjectRequest(ProjectRequest {});
    };
    rows.append(project);

    VelkaCommand capture = catalogueRow(Group::actions, QStringLiteral("quick-capture"),
        CommandCatalogueTexts::tr("Quick Capture"), QStringLiteral("flame"));
    // Asked each time the list is built, so a changed hot key shows after the next refresh.
    // Without the function the row simply has no shortcut.
    if (env.captureKeys)
        capture.shortcut = env.captureKeys();
    capture.keywords = { QStringLiteral("capture"), QStringLiteral("browser") };
    // Copies the callback alone and tests it before the call, because calling an empty
    // std::function throws. Restore and Settings below do the same.
    capture.run = [show = env.quickCapture] {
        if (show)
            show();
    };
    rows.append(capture);

    VelkaCommand import = catalogueRow(Group::actions, QStringLiteral("import"),
        CommandCatalogueTexts::tr("Import Contacts…"), QStringLiteral("square.and.arrow.down"));
    import.shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I);
    import.keywords = { QStringLiteral("vcard"), QStringLiteral("csv"), QStringLiteral("linkedin") };
    import.run = [workspace] { if (workspace) workspace->setImporting(true);
};
rows.append(import);

VelkaCommand backup = catalogueRow(Group::actions, QStringLiteral("backup"),
    CommandCatalogueTexts::tr("Back Up…"), QStringLiteral("externaldrive"));
backup.keywords = { QStringLiteral("export"), QStringLiteral("save"), QStringLiteral("copy") };
backup.run = [workspace] {
    if (workspace)
        workspace->setBackupRequest(BackupRequest::backUp());
};
rows.append(backup);

VelkaCommand restore = catalogueRow(Group::actions, QStringLiteral("restore"),
    CommandCatalogueTexts::tr("Restore from Backup…"), QStringLiteral("clock.arrow.circlepath"));
// Goes through the environment's callback and not the workspace, unlike Back Up, so this row does
// nothing where no callback was supplied.
restore.run = [choose = env.chooseRestore] {
    if (choose)
        choose();
};
rows.append(restore);

VelkaCommand settings = catalogueRow(Group::actions, QStringLiteral("settings"),
    CommandCatalogueTexts::tr("Settings…"), QStringLiteral("gearshape"));
settings.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Comma);
// The title alone would match only its own word. These keywords let a user type the thing they
// want to change, such as "notifications", and still land on Settings.
settings.keywords = { QStringLiteral("preferences"), QStringLiteral("ai"), QStringLiteral("claude"),
    QStringLiteral("chatgpt"), QStringLiteral("notifications"), QStringLiteral("shortcut") };
settings.run = [open = env.openSettings] {
    if (open)
        open();
};
rows.append(settings);
return rows;
}

} // namespace

// Gathers the people, joins the groups in display order, then filters without reordering, so the
// join alone fixes the order of the result. Without a store there is nothing to offer, not even
// the actions.
QList<VelkaCommand> CommandCatalogue::commands(const QString &query, const CommandEnvironment &env)
{
    if (!env.store)
        return {};
    // A query of nothing but spaces becomes empty here and gets the same list as no query at all.
    const QString trimmed = query.trimmed();
    const bool typed = !trimmed.isEmpty();
    // The positions returned by the search below are used as indexes into this snapshot's
    // contacts, so the store must not change between taking it and searching.
    const std::shared_ptr<const Network> network = env.store->network();

    const QStringList words = CommandMatch::queryWords(trimmed);
    QList<VelkaCommand> people;
    if (typed) {
        // Only the people shown are read from the snapshot: a word in many people's notes or
        // interests finds thousands of them.
        const std::shared_ptr<const NameWords> names = NameWords::of(network);
        // People whose own name covers the words come ahead of those found through other fields,
        // and at most foundPeople of them are kept. With 8 as the limit, a search with 3000 hits
        // still makes 8 rows.
        const QList<int> found
            = CommandMatch::namedFirst(env.store->searchPositions(trimmed), *names, words, foundPeople);
        for (const int position : found) {
            const Contact &person = network->contacts.at(position);
            VelkaCommand row = personRow(person, env);
            // The history is needed only to explain a match in an interaction's note. A person
            // without an id or without entries gets an empty list, which matches nothing.
            const QList<Interaction> history
                = person.id ? network->historyByContact.value(*person.id) : QList<Interaction>();
            row.detail = CommandMatch::matchReason(person, trimmed, history);
            people.append(row);
        }
    } else if (env.board) {
        const KeepWarmBoard board = env.board();
        // Takes the first five entries in the board's own order, or fewer when the board holds
        // fewer.
        for (qsizetype i = 0; i < board.cold.size() && i < coldPeople; ++i) {
            VelkaCommand row = personRow(board.cold.at(i).contact, env);
            row.overdueDays = board.cold.at(i).overdueBy;
            people.append(row);
        }
    }
    QList<VelkaCommand> selection = SelectionCommands::make(env);
    selection.append(KeepWarmCommands::make(env));
    const QList<VelkaCommand> places = placeRows(*network, env);
    const QList<VelkaCommand> actions = actionRows(env);

    // Someone who types is most likely after a person, so found people lead. With nothing typed,
    // the rows for the current selection lead and the cold people follow.
    QList<VelkaCommand> joined = typed ? people + selection : selection + people;
    joined.append(places);
    joined.append(actions);

    QList<VelkaCommand> kept;
    kept.reserve(joined.size());
    for (const VelkaCommand &row : joined) {
        if (!typed) {
            // No word rule applies to an empty query; the only rows left out are those that ask to
            // be hidden until something is typed.
            if (!row.onlyWhenTyped)
                kept.append(row);
            continue;
        }
        // People have already been matched by the search, perhaps on a note or a tag. Testing them
        // again on the title would drop everyone not found by name.
        if (row.group == Group::people) {
            kept.append(row);
            continue;
        }
        // The title and the keywords are searched, never the detail; a text without words covers
        // nothing typed.
        const QString text = row.title + QLatin1Char(' ') + row.keywords.join(QLatin1Char(' '));
        // The words may be covered by different parts of the text. For New Contact the text is
        // "New Contact add person", so "new per" keeps the row: "new" begins a title word and
        // "per" begins a keyword.
        if (CommandMatch::coversWords(text, words))
            kept.append(row);
    }
    return kept;
}

// Four groups have fixed headers and the answers have none here. Only the selection's header
// depends on the window's state, so that case leaves the switch and is worked out below.
QString CommandCatalogue::groupTitle(VelkaCommand::Group group, const CommandEnvironment &env)
{
    switch (group) {
    case Group::people:
        return CommandCatalogueTexts::tr("People");
    case Group::places:
        return CommandCatalogueTexts::tr("Go to");
    case Group::actions:
        return CommandCatalogueTexts::tr("Actions");
    case Group::ask:
        return CommandCatalogueTexts::tr("Ask Velka");
    case Group::answers:
        return QString();
    case Group::selection:
        break;
    }
    if (!env.workspace || !env.store)
        return QString();
    const std::optional<Destination> here = env.workspace->destination();
    const std::optional<KeepWarmItem> item = env.workspace->keepWarmSelection();
    // A selected Keep Warm item names the section only while its page is showing. This is the same
    // condition under which KeepWarmCommands::make() adds rows, so header and rows speak of the
    // same item.
    if (here && item && (here->is(Destination::Kind::KeepWarm) || here->is(Destination::Kind::Project)))
        return selectionName(*item, env);
    const QSet<qint64> ids = env.workspace->selectedContactIds();
    // A single selected person is named, and a larger selection is counted. If that one person is
    // no longer in the snapshot, the header is empty.
    if (ids.size() == 1) {
        const std::optional<Contact> person = env.store->network()->contact(*ids.begin());
        return person ? person->fullName() : QString();
    }
    return CommandCatalogueTexts::tr("%n people selected", nullptr, int(ids.size()));
}

// An item holds only a key, so each kind is looked up again in the present data, and a key that is
// no longer found gives an empty name. A new kind needs a case here as well as in
// KeepWarmCommands::make().
QString CommandCatalogue::selectionName(const KeepWarmItem &item, const CommandEnvironment &env)
{
    if (!env.store)
        return QString();
    const std::shared_ptr<const Network> network = env.store->network();
    const auto fullName = [&](std::optional<qint64> id) {
        const std::optional<Contact> person = network->contact(id);
        return person ? person->fullName() : QString();
    };
    switch (item.kind()) {
    case KeepWarmItem::Kind::review:
        // Batches are grouped afresh from the snapshot's suggestions, and the item's text is
        // compared with each batch's id.
        for (const ReviewBatch &batch : ReviewBatch::pending(network->suggestions)) {
            if (batch.id == item.text())
                return batch.title();
        }
        return QString();
    case KeepWarmItem::Kind::waiting: {
        const std::optional<Handoffs::Handoff> handoff
            = env.handoffs ? env.handoffs->pendingWithId(item.uuid()) : std::nullopt;
        return handoff ? CommandCatalogueTexts::tr("Sent to %1?").arg(handoff->names) : QString();
    }
    case KeepWarmItem::Kind::meeting: {
        if (!env.board)
            return QString();
        // The loop runs over a member of the temporary board, which keeps the whole board alive
        // until the loop ends. A function returning a reference to the briefs would not do that
        // before C++23.
        for (const MeetingBrief &brief : env.board().briefs) {
            if (brief.id() == item.text())
                return brief.meeting.title;
        }
        return QString();
    }
    case KeepWarmItem::Kind::cold:
    // Both kinds carry a contact's id as their number, so the name comes straight from the
    // snapshot without building the board.
    case KeepWarmItem::Kind::healthy:
        return fullName(item.number());
    case KeepWarmItem::Kind::followUp: {
        const std::shared_ptr<const Ideas> ideas = env.store->ideas();
        // The store may have no ideas to give, and the name is then empty just as for an item that
        // is gone.
        if (!ideas)
            return QString();
        for (const FollowUp &followUp : ideas->followUps) {
            if (followUp.key == item.text())
                return followUp.contact.fullName();
        }
        return QString();
    }
    case KeepWarmItem::Kind::jobChange:
        // Worked out from the snapshot and the present time, so this case needs no board.
        for (const JobChangeIdea &idea : JobChangeIdea::all(*network, Clock::now())) {
            if (idea.id() == item.text())
                return idea.contact.fullName();
        }
        return QString();
    case KeepWarmItem::Kind::found:
        for (const FeedItem &feedItem : network->feedItems) {
            if (feedItem.id.value_or(-1) == item.number())
                return feedItem.title;
        }
        return QString();
    case KeepWarmItem::Kind::intro: {
        const std::shared_ptr<const Ideas> ideas = env.store->ideas();
        if (!ideas)
            return QString();
        for (const IntroIdea &idea : ideas->intros) {
            // The title names two people, so an idea with either one missing is passed over even
            // when its key matches.
            if (idea.key == item.text() && idea.a && idea.b)
                return CommandCatalogueTexts::tr("%1 and %2").arg(callName(*idea.a), callName(*idea.b));
        }
        return QString();
    }
    case KeepWarmItem::Kind::project:
        for (const Project &project : network->projects) {
            if (project.id.value_or(-1) == item.number())
                return PeopleSelection::projectTitle(project.name);
        }
        return QString();
    case KeepWarmItem::Kind::linkedIn:
        return CommandCatalogueTexts::tr("LinkedIn connections");
    }
    // Each case above returns by itself; this line serves only a value that has no case.
    return QString();
}
