#pragma once

#include "store/contact.h"
#include "window/destination.h"

#include <QColor>
#include <QString>

#include <optional>

// What one line of the sidebar shows: a place, pin, circle, project or find (a row), a section's
// header, the gap before a section, or one of the Recent Finds controls. Lines are kept by `key`, so a
// new snapshot updates a line in place and its hover, selection and place in the list survive.
struct SidebarEntry
{
    enum class Kind { row, header, gap, findSearch, noFindMatch, showAllFinds };
    // The section a header opens and closes, or whose add button it carries.
    enum class Section { none, circles, projects, finds };

    Kind kind = Kind::row;
    QString key;
    std::optional<Destination> destination; // the selection value; none for lines that are not places
    QString title;
    bool mediumTitle = false;
    QString symbol;
    QColor symbolColor; // invalid: the secondary text colour
    bool smallSymbol = false; // the event symbol is drawn at the small scale
    std::optional<Contact> person; // a pinned person: avatar instead of a symbol
    std::optional<qint64> count;
    QString countHelp; // the count's tooltip and accessible text; the digits when empty
    QString tooltip; // over the whole row
    QString markHelp; // the going-cold snowflake's tooltip; no mark when empty
    bool bookmark = false; // a find saved for later and nothing else
    bool waitingDot = false; // a find with hand-offs waiting on the user's Send
    bool acceptsPeople = false;

    // A header: its section, whether that section folds (and is open), and its trailing button.
    Section section = Section::none;
    bool collapsible = false;
    bool open = true;
    QString buttonSymbol;
    QString buttonTooltip;
    QString buttonName;

    // The count as it reads on screen, and to assistive technologies.
    QString countText() const { return count ? QString::number(*count) : QString(); }
    QString countAccessibleText() const { return countHelp.isEmpty() ? countText() : countHelp; }

    friend bool operator==(const SidebarEntry &, const SidebarEntry &) = default;
};
