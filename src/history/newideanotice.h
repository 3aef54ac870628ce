#pragma once

// The line in the touch composer that names the first idea a logged touch gave rise to, counts the
// others and, for an introduction or a project ask, offers to open it on the Keep Warm board.

#include "store/store.h"

#include <QList>
#include <QString>

#include <optional>

struct NewIdeaNotice
{
    // How long a list of new ideas stays on show after the save that made it.
    static constexpr int clearAfterMilliseconds = 8000;

    // "New idea: ", the first line, " (and N more)" when there are more, and a full stop.
    QString text;
    QString symbol = QStringLiteral("lightbulb");
    // Where "Show in Keep Warm" opens; without one the line stands alone.
    std::optional<Store::BoardTarget> target;

    static QString showTitle(); // "Show in Keep Warm"

    // The notice for the first of `fresh` and the count of the others; nothing for an empty list.
    // Without a window to open the board in, no button is offered.
    static std::optional<NewIdeaNotice> of(const QList<Store::IdeaLine> &fresh, bool canOpenBoard = true);

    friend bool operator==(const NewIdeaNotice &, const NewIdeaNotice &) = default;
};
