/*
 * Builds the context menu of one sidebar line from the line itself, the network and the recent
 * finds. A header gets at most its section's add action; other lines branch on the kind of place
 * they lead to, and the menu also carries the project, person, link or saved find its actions
 * need. No menu at all is different from a menu without entries, which is what a place gets when
 * its data cannot be found.
 */
#include "window/sidebarmenu.h"

#include "store/callname.h"
#include "window/pinning.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct SidebarMenuTexts
{
    Q_DECLARE_TR_FUNCTIONS(SidebarMenuTexts)
};

} // namespace

const QString SidebarMenu::pinPrefix = QStringLiteral("pin:"); // untranslated: a row's key

std::optional<SidebarMenu> SidebarMenu::make(
    const SidebarEntry &line, const Network &network, const QList<RecentFind> &recents)
{
    SidebarMenu menu;
    const auto add = [&menu](const QString &text, Action action, bool enabled = true) {
        menu.entries.append(Entry { text, enabled, action });
    };
    // A default Entry has the action none, which is what makes it a separator.
    const auto separator = [&menu]() { menu.entries.append(Entry {}); };

    if (line.kind == SidebarEntry::Kind::header) {
        // A folding section offers its add action here too.
        if (!line.collapsible || line.buttonName.isEmpty())
            return std::nullopt;
        menu.section = line.section;
        add(line.buttonName, Action::addInSection);
        return menu;
    }
    if (!line.destination)
        return std::nullopt;
    const Destination place = *line.destination;
    menu.place = place;
    // The key alone tells a pin from an ordinary line to the same place: one starting with "pin:"
    // offers Unpin where the other offers Pin to Sidebar.
    menu.pinned = line.key.startsWith(pinPrefix);

    if (place.is(Destination::Kind::Circle)) {
        const QString name = place.text();
        add(SidebarMenuTexts::tr("Share Something with %1").arg(name), Action::shareWithCircle);
        add(SidebarMenuTexts::tr("Add People…"), Action::addPeopleToCircle);
        separator();
        // A circle whose name cannot be pinned still shows this entry, but disabled.
        add(menu.pinned ? SidebarMenuTexts::tr("Unpin") : SidebarMenuTexts::tr("Pin to Sidebar"),
            Action::togglePin, isPinnableCircleName(name));
        separator();
        add(SidebarMenuTexts::tr("Delete Circle"), Action::deleteCircle);
    } else if (place.is(Destination::Kind::Project)) {
        for (const Project &p : network.projects) {
            if (p.id == place.number())
                menu.project = p;
        }
        if (!menu.project)
            return menu;
        add(SidebarMenuTexts::tr("Edit…"), Action::editProject);
        separator();
        add(menu.pinned ? SidebarMenuTexts::tr("Unpin") : SidebarMenuTexts::tr("Pin to Sidebar"),
            Action::togglePin);
    } else if (place.is(Destination::Kind::Person)) {
        // The person comes with the line and is not looked up in the network. Only a pinned
        // person's line carries one, hence Unpin without a check.
        menu.person = line.person;
        if (!menu.person)
            return menu;
        add(SidebarMenuTexts::tr("Share Something with %1").arg(callName(*menu.person)),
            Action::shareWithPerson);
        separator();
        add(SidebarMenuTexts::tr("Unpin"), Action::togglePin);
    } else if (place.is(Destination::Kind::Find)) {
        // Only the first find with this key counts. It can offer both actions, one or none:
        // copying needs a link, and removing needs a saved id that is still in the network.
        for (const RecentFind &find : recents) {
            if (find.key != place.text())
                continue;
            if (!find.link.isEmpty()) {
                menu.link = find.link;
                add(SidebarMenuTexts::tr("Copy Link"), Action::copyLink);
            }
            if (find.savedId) {
                for (const SavedFind &saved : network.savedFinds) {
                    if (saved.id != find.savedId)
                        continue;
                    menu.saved = saved;
                    add(SidebarMenuTexts::tr("Remove from Saved"), Action::removeFromSaved);
                    break;
                }
            }
            break;
        }
    } else {
        return std::nullopt;
    }
    return menu;
}
