#include "people/peoplemenu.h"

#include "people/peopleselection.h"
#include "people/selectionsummary.h"
#include "store/network.h"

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
        menu.circleMenuTitle = QStringLiteral("Add to Circle");
        menu.circles = SelectionSummary::circlesToOffer(network, menu.people);
        menu.projectMenuTitle = QStringLiteral("Add to Project");
        menu.projects = PeopleSelection::projectChoices(network, ideas, ids);
        if (circle && person->circles.contains(*circle))
            menu.removeTitle = QStringLiteral("Remove from ") + *circle;
        menu.pinned = personPinned;
        menu.pinTitle = personPinned ? QStringLiteral("Unpin") : QStringLiteral("Pin to Sidebar");
        menu.deleteTitle = QStringLiteral("Delete…");
        return menu;
    }
    if (ids.size() < 2)
        return menu;
    menu.kind = Kind::several;
    menu.people = PeopleSelection::people(network, ids);
    const QString n = QString::number(menu.people.size());
    menu.circleMenuTitle = QStringLiteral("Add ") + n + QStringLiteral(" People to Circle");
    menu.circles = SelectionSummary::circlesToOffer(network, menu.people);
    menu.offersStay = true;
    menu.projectMenuTitle = QStringLiteral("Add ") + n + QStringLiteral(" People to Project");
    menu.projects = PeopleSelection::projectChoices(network, ideas, ids);
    if (circle) {
        for (const Contact &contact : std::as_const(menu.people)) {
            if (contact.circles.contains(*circle)) {
                menu.removeTitle = QStringLiteral("Remove ") + n + QStringLiteral(" People from ") + *circle;
                break;
            }
        }
    }
    menu.deleteTitle = QStringLiteral("Delete ") + n + QStringLiteral(" People…");
    return menu;
}
