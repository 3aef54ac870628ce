#pragma once

#include "store/contact.h"

#include <QString>

#include <functional>
#include <optional>

struct Network;
class Workspace;

// What the main window's detail column shows for the workspace's place, draft and selection: the
// share page, the Sources page or the three panes, and in the three panes which list and which detail
// pane, with the symbol and title each pane's placeholder carries. Worked out without a display; the
// root view shows it.
struct PaneChoice
{
    enum class Body { sharePage, sourcesPage, threePane };
    enum class ListPane { keepWarmList, contactsList };
    enum class DetailPane { keepWarmDetail, contactEditor, selectionSummary, contactDetail, noSelection };

    // What a pane shows while its page is not up (and the title the window reads from it).
    struct Placeholder
    {
        QString symbol;
        QString title;
        QString description;
    };

    Body body = Body::sharePage;
    // The rest holds for the three panes only.
    ListPane listPane = ListPane::contactsList;
    DetailPane detailPane = DetailPane::noSelection;
    // The circle the people list is limited to, if any.
    std::optional<QString> listCircle;
    Placeholder list;
    Placeholder detail;
    // The one person selected, as `network` holds them.
    std::optional<Contact> person;

    // `network` may be null (no store): nobody is then found for the selection. `hiddenBySearch` tells
    // whether the people list's search hides a person: one selected person it hides is not shown in
    // the detail pane, which says nobody is selected until the search shows them again.
    static PaneChoice of(const Workspace &workspace, const Network *network,
        const std::function<bool(qint64)> &hiddenBySearch = {});
};
