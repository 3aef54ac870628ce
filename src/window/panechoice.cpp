/*
 * Turns the workspace's place, draft and selection into one value that says which page or panes to
 * show and what their placeholders read. The choice narrows step by step: places that fill the
 * whole body return early, then the list pane is settled, then the one selected person, and last
 * the detail pane, which depends on the results before it. It changes nothing in the workspace and
 * keeps nothing between calls, so a caller has to ask again after the place, draft, selection or
 * network changes.
 */
#include "window/panechoice.h"

#include "store/network.h"
#include "window/workspace.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct PaneChoiceTexts
{
    Q_DECLARE_TR_FUNCTIONS(PaneChoiceTexts)
};

} // namespace

PaneChoice PaneChoice::of(
    const Workspace &workspace, const Network *network, const std::function<bool(qint64)> &hiddenBySearch)
{
    PaneChoice choice;
    const std::optional<Destination> place = workspace.destination();
    const auto is = [&](Destination::Kind kind) { return place && place->is(kind); };

    // Having no place at all counts as Share. The early return leaves the pane fields at their
    // defaults, which mean nothing outside the three panes.
    if (!place || is(Destination::Kind::Share) || is(Destination::Kind::Find)) {
        choice.body = Body::sharePage;
        return choice;
    }
    if (is(Destination::Kind::Sources)) {
        choice.body = Body::sourcesPage;
        return choice;
    }
    choice.body = Body::threePane;

    const bool keepWarm = is(Destination::Kind::KeepWarm) || is(Destination::Kind::Project);
    if (keepWarm) {
        choice.listPane = ListPane::keepWarmList;
        choice.list = { QStringLiteral("flame"), PaneChoiceTexts::tr("Keep Warm"), QString() };
    } else {
        choice.listPane = ListPane::contactsList;
        if (is(Destination::Kind::Circle))
            choice.listCircle = place->text();
        choice.list = { QStringLiteral("person.crop.rectangle.stack"),
            choice.listCircle ? *choice.listCircle : PaneChoiceTexts::tr("Contacts"), QString() };
    }

    const QSet<qint64> selected = workspace.selectedContactIds();
    // The size test also makes it valid to dereference cbegin below. On Keep Warm the search is
    // not consulted, and an empty hiddenBySearch hides nobody; calling it would throw.
    if (selected.size() == 1 && network) {
        const qint64 id = *selected.cbegin();
        if (keepWarm || !hiddenBySearch || !hiddenBySearch(id))
            choice.person = network->contact(id);
    }

    if (keepWarm) {
        choice.detailPane = DetailPane::keepWarmDetail;
        choice.detail = { QStringLiteral("flame"), PaneChoiceTexts::tr("Keep Warm"), QString() };
    } else if (const auto draft = workspace.draft()) {
        // The draft is tested before the selection, so an open editor stays up even with two or
        // more people selected.
        choice.detailPane = DetailPane::contactEditor;
        choice.detail = { QStringLiteral("person.crop.circle"),
            workspace.draftOriginal() ? draft->fullName() : PaneChoiceTexts::tr("New Person"), QString() };
    } else if (selected.size() >= 2) {
        choice.detailPane = DetailPane::selectionSummary;
        choice.detail = { QStringLiteral("person.2"),
            PaneChoiceTexts::tr("%n People", nullptr, int(selected.size())), QString() };
    } else if (choice.person) {
        choice.detailPane = DetailPane::contactDetail;
        choice.detail = { QStringLiteral("person.crop.circle"), choice.person->fullName(), QString() };
    } else {
        // One selected person who is hidden by the search or not found in the network also ends
        // here, since choice.person is then empty.
        choice.detailPane = DetailPane::noSelection;
        choice.detail = { QStringLiteral("person.crop.circle"), PaneChoiceTexts::tr("No Selection"),
            PaneChoiceTexts::tr("Pick someone to see where you met and everything you’ve "
                                "talked about.") };
    }
    return choice;
}
