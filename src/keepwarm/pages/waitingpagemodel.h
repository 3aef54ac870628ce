#pragma once

#include "history/handoffs.h"
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/keepwarmitem.h"
#include "store/contact.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// What the page of a line waiting on the user's word shows. The line is answered where it came
// from: the going-cold, follow-up, introduction or project page of its entry, which finds the line
// waiting at its own place. Only when the line came from elsewhere (a share, a person's page) or its
// entry has left the board does the plain waiting detail show: who it went to, the question, what
// was sent, from where and when.
struct WaitingPageModel
{
    Handoffs::Handoff handoff;
    // The entry whose page answers the line; nothing for the plain detail.
    std::optional<KeepWarmItem> source;

    // The plain detail. The one person the line went to, while they are stored.
    std::optional<Contact> person;
    // Their days past the target while they are going cold.
    std::optional<qint64> overdueBy;
    // The names of the people, as the head where there is no one person.
    QString header;
    QString subject;
    QString origin;
    // The line's age: "today", "yesterday", "3d ago".
    QString when;

    bool showsOpenProfile() const { return person.has_value(); }

    // The board's waiting line with this id; nothing once it was answered or dropped.
    static std::optional<WaitingPageModel> make(
        const KeepWarmBoard &board, const QUuid &handoffId, const QDateTime &now);
    // The entry of the board whose page answers a line waiting at `place`, searched in the board's
    // complete lists; nothing for a place without such a page or an entry no longer there.
    static std::optional<KeepWarmItem> sourceEntry(const Handoffs::Place &place, const KeepWarmBoard &board);
    // The board a source page is handed: the complete lists in place of those the sections show
    // (everyone going cold, every follow-up and introduction), so it finds an entry the sections
    // hold back.
    static KeepWarmBoard sourceBoard(const KeepWarmBoard &board);
};
