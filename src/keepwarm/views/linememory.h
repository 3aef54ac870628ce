#pragma once

#include "keepwarm/keepwarmitem.h"

#include <QPointer>
#include <QString>

class MessageDraft;
class Workspace;

// Keeps the line a Keep Warm page shows in the window's workspace (KeepWarmLine): the row's menu
// then copies and sends the line the page shows, and a line the user edited comes back when the
// page is made again for the same entry, as long as it was written for the same idea. When the page
// goes, only an edited line stays.
class LineMemory
{
public:
    LineMemory(KeepWarmItem item, QPointer<Workspace> workspace);
    ~LineMemory();
    LineMemory(const LineMemory &) = delete;
    LineMemory &operator=(const LineMemory &) = delete;

    // The phrasing a kept edit was written at, for the page to start at; 0 without one.
    qint64 shift() const;
    // After the page drew its own draft (at `shift`, for `idea`) or the user changed it: the first
    // time, an edit kept for the same idea comes back into `draft`; then the line as shown is kept.
    void drew(MessageDraft &draft, qint64 shift, const QString &idea);
    // The line went: nothing of it is kept.
    void forget();

private:
    KeepWarmItem m_item;
    QPointer<Workspace> m_workspace;
    bool m_restored = false;
};
