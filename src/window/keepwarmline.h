#pragma once

#include "keepwarm/keepwarmitem.h"

#include <QString>

struct KeepWarmBoard;

// The line a Keep Warm page shows for its entry: the phrasing reached by Reword, or what the user
// wrote over it. While the page is shown it is always here, so the entry's row menu copies and
// sends the line the page shows; once the page goes, only an edited line stays, and it comes back
// on the page the next time, until the idea it was written for changes, it is sent, or the entry
// leaves the board.
struct KeepWarmLine
{
    // The phrasing the page was at.
    qint64 shift = 0;
    // What the line is for (a check-in, asking about one thing they were doing, a find sent with
    // a congratulation): an edit comes back only for the same idea.
    QString idea;
    // The page's own draft at that phrasing, and the line as shown (the draft, or the user's edit).
    QString drafted;
    QString text;

    bool isEdited() const { return text != drafted; }

    // Whether the board still holds what the entry is about, waiting lines included: the person
    // among everyone going cold, the follow-up, the new job.
    static bool onBoard(const KeepWarmBoard &board, const KeepWarmItem &item);

    friend bool operator==(const KeepWarmLine &, const KeepWarmLine &) = default;
};
