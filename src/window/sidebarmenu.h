#pragma once

#include "share/recentfinds.h"
#include "store/contact.h"
#include "store/network.h"
#include "store/project.h"
#include "store/savedfind.h"
#include "window/destination.h"
#include "window/sidebarentry.h"

#include <QList>
#include <QString>

#include <optional>

// What the sidebar's context menu offers for one of its lines: the entries in order and what they act
// on. The sidebar only turns the entries into a QMenu and runs the chosen action.
struct SidebarMenu
{
    enum class Action {
        none, // a separator
        addInSection, // a folding section's add button
        shareWithCircle,
        addPeopleToCircle,
        togglePin,
        deleteCircle,
        editProject,
        shareWithPerson,
        copyLink,
        removeFromSaved,
    };

    struct Entry
    {
        QString text; // empty for a separator
        bool enabled = true;
        Action action = Action::none;

        bool isSeparator() const { return action == Action::none; }
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    QList<Entry> entries;

    // What the actions act on.
    SidebarEntry::Section section = SidebarEntry::Section::none;
    std::optional<Destination> place;
    bool pinned = false; // the line is a pin
    std::optional<Project> project;
    std::optional<Contact> person;
    QString link;
    std::optional<SavedFind> saved;

    // The menu of the line `line` (whose key is `key`), or none for a line that has no menu. A place
    // that is gone from the network (a project, a pinned person) has a menu without entries.
    static std::optional<SidebarMenu> make(
        const SidebarEntry &line, const Network &network, const QList<RecentFind> &recents);

    // The key prefix of pinned lines.
    static const QString pinPrefix;
};
