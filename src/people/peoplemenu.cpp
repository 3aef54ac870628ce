/*
 * Works out the texts and choices of a context menu from the selected ids and the current
 * snapshot. One id and several ids take separate branches, as the wording and the offers differ;
 * no id, or a single id that is not in the network, leaves the kind at none. Project choices come
 * from PeopleSelection and circle choices from SelectionSummary.
 */
#include "people/peoplemenu.h"

#include "people/peopleselection.h"
#include "people/selectionsummary.h"
#include "store/network.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct PeopleMenuTexts
{
    Q_DECLARE_TR_FUNCTIONS(PeopleMenuTexts)
};

} // namespace

PeopleMenu PeopleMenu::compute(const Network &network, const Ideas *ideas, const QSet<qint64> &ids,
    const std::optional<QString> &circle, bool personPinned)
{
    PeopleMenu menu;
    menu.ids = ids;
    if (ids.size() == 1) {
        const std::optional<Contact> person = network.contact(*ids.cbegin());
        if (!person)
            return menu;
        menu.kind = Kind::one;
        menu.people = { *person };
        menu.circleMenuTitle = PeopleMenuTexts::tr("Add to Circle");
        menu.circles = SelectionSummary::circlesToOffer(network, menu.people);
        menu.projectMenuTitle = PeopleMenuTexts::tr("Add to Project");
        menu.projects = PeopleSelection::projectChoices(network, ideas, ids);
        // Removal is offered when a circle is on show and this person belongs to it.
        if (circle && person->circles.contains(*circle))
            menu.removeTitle = PeopleMenuTexts::tr("Remove from %1").arg(*circle);
        menu.pinned = personPinned;
        menu.pinTitle = personPinned ? PeopleMenuTexts::tr("Unpin") : PeopleMenuTexts::tr("Pin to Sidebar");
        menu.deleteTitle = PeopleMenuTexts::tr("Delete…");
        return menu;
    }
    if (ids.size() < 2)
        return menu;
    menu.kind = Kind::several;
    menu.people = PeopleSelection::people(network, ids);
    // Counts the people found in the network, which can be fewer than the ids: three ids with one
    // person gone give "2 People".
    const int n = int(menu.people.size());
    menu.circleMenuTitle = PeopleMenuTexts::tr("Add %n People to Circle", nullptr, n);
    menu.circles = SelectionSummary::circlesToOffer(network, menu.people);
    menu.offersStay = true;
    menu.projectMenuTitle = PeopleMenuTexts::tr("Add %n People to Project", nullptr, n);
    menu.projects = PeopleSelection::projectChoices(network, ideas, ids);
    if (circle) {
        // One member among the selected is enough for the offer, though the title counts everyone
        // selected. PeopleSelection::removeFromCircle later passes over those outside the circle.
        for (const Contact &contact : std::as_const(menu.people)) {
            if (contact.circles.contains(*circle)) {
                menu.removeTitle = PeopleMenuTexts::tr("Remove %n People from %1", nullptr, n).arg(*circle);
                break;
            }
        }
    }
    menu.deleteTitle = PeopleMenuTexts::tr("Delete %n People…", nullptr, n);
    return menu;
}
