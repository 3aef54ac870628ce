#pragma once

#include "store/contact.h"
#include "store/project.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct Ideas;
struct Network;

// What the people list's context menu holds for the people it was opened on. Free of widgets: the
// view turns it into menu items and the list's signals.
struct PeopleMenu
{
    enum class Kind { none, one, several };
    Kind kind = Kind::none;
    // The person of the one-person menu, or the people of the several-people menu.
    QList<Contact> people;
    QSet<qint64> ids;

    QString circleMenuTitle; // "Add to Circle", or "Add 3 People to Circle"
    QStringList circles; // offered circle names; a divider and "New Circle…" follow when not empty
    bool offersStay = false; // the several-people "Stay in Touch" submenu
    QString projectMenuTitle;
    QList<Project> projects; // no submenu when empty
    std::optional<QString> removeTitle; // "Remove from …" / "Remove 3 People from …"
    std::optional<QString> pinTitle; // "Pin to Sidebar" or "Unpin"
    bool pinned = false;
    QString deleteTitle; // "Delete…" or "Delete 3 People…"

    // `ids` are the rows the menu applies to; `isPinned` tells whether a person is pinned.
    static PeopleMenu compute(const Network &network, const Ideas *ideas, const QSet<qint64> &ids,
        const std::optional<QString> &circle, bool personPinned);
};
