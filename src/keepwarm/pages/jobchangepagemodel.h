#pragma once

// What the new-job page shows for one job change on the board: what the person did before and
// when the change was noticed, the congratulation drafted from the templates (with a recent find
// that fits them, when there is one and it is wanted), the ways to send it, and whether a line sent
// earlier still waits for the user's yes.

#include "history/handoffs.h"
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/jobchangeidea.h"
#include "keepwarm/keepwarmitem.h"
#include "people/sendroute.h"
#include "share/recentfinds.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct JobChangePageModel
{
    // What the page keeps while its entry stays selected.
    struct State
    {
        // Reword adds one.
        qint64 shift = 0;
        // Whether the find goes with the line.
        bool withFind = true;
    };

    JobChangeIdea idea;
    // "job:" and the change's id.
    QString key;
    KeepWarmItem item = KeepWarmItem::linkedIn();
    Handoffs::Place place = Handoffs::Place::contact(0);

    // "Before": the old role and company, "—" when neither is known.
    QString before;
    // "Noticed": how long ago the change was seen ("today", "3d ago").
    QString noticed;

    // The recent find kept for the person; no "Send something with it" section without one.
    std::optional<RecentFind> find;
    // "A recent find that fits Ana" ("them" without a first name).
    QString findNote;
    bool withFind = true;

    QString message;
    QList<SendRoute> routes;
    // The line sent from this page that still waits for the user's yes.
    std::optional<Handoffs::Handoff> pending;
    // "Open in Messages Again" while a line waits; nothing otherwise (the channel's own title).
    std::optional<QString> primaryLabel;
    // Whether the send leads (Ctrl+Return): not while a line waits, nor while the history has just
    // confirmed one.
    bool sendLeads = false;

    // The subject of the e-mail route, English as the drafted line is.
    static QString subject() { return QStringLiteral("Congrats!"); } // untranslated: drafted

    // The page of the job change under `key` on the board, or nothing when it has left the board.
    static std::optional<JobChangePageModel> make(const KeepWarmBoard &board, const QString &key,
        const State &state, const QDateTime &now, bool historyJustConfirmed,
        const std::optional<QString> &region);
};

// The congratulation for `idea` on `board`: the template chosen by the idea's position on the board
// plus the shift, and, when asked, the link of the recent find kept for the person.
QString congratulationLine(
    const KeepWarmBoard &board, const JobChangeIdea &idea, qint64 shift, bool withFind);
