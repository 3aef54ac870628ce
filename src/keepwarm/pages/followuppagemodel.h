#pragma once

// What the follow-up page shows for something a person was in the middle of when the user last
// heard of them: the phrase, how long ago and where it was noted, a drafted question about it in
// one of four phrasings with its ways to send, setting the idea aside, and the line already handed
// off that waits for a yes.

#include "history/handoffs.h"
#include "ideas/followup.h"
#include "keepwarm/keepwarmitem.h"
#include "people/sendroute.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct KeepWarmBoard;

struct FollowUpPageModel
{
    // What the page brings besides the board: its phrasing shift, whether the Messages history has
    // just confirmed a line (no send leads then), the user's region for phone links, and the time.
    struct Input
    {
        qint64 shift = 0;
        bool historyJustConfirmed = false;
        std::optional<QString> region;
        QDateTime now;
    };

    // Which control answers the window's Ctrl+Return.
    enum class Lead { send, yes, none };

    FollowUp followUp;
    KeepWarmItem item = KeepWarmItem::followUp(QString());
    Handoffs::Place place = Handoffs::Place::contact(-1);
    std::optional<Handoffs::Handoff> pending;

    // "Last heard": the phrase as the start of a line, its age, and where it came from.
    QString note;
    QString when;
    QString from;

    QString message;
    QList<SendRoute> routes;
    std::optional<QString> primaryLabel;
    // The send bar's primary button leads only while nothing waits and nothing was just confirmed;
    // while a line waits, the prompt's "Yes" leads.
    Lead lead = Lead::none;

    const Contact &contact() const { return followUp.contact; }

    static QString lastHeardTitle(); // "Last heard"
    static QString messageTitle(); // "Message"
    // The subject of the drafted line, English as the line is.
    static inline const QString subject = QStringLiteral("Checking in"); // untranslated: drafted
    static QString notNowTitle(); // "Not Now"
    static QString notNowAction(); // "Dismiss Follow-Up"

    // The help of "Not Now", which names the undo shortcut.
    static QString notNowHelp();

    // The page of the follow-up with this key in the board's follow-up section; nothing when it has
    // left it.
    static std::optional<FollowUpPageModel> find(
        const KeepWarmBoard &board, const QString &key, const Input &input);
    // The page of a follow-up a waiting line came from, looked up among all the ideas' follow-ups.
    static std::optional<FollowUpPageModel> findAnyFollowUp(
        const KeepWarmBoard &board, const QString &key, const Input &input);
    static FollowUpPageModel make(const KeepWarmBoard &board, const FollowUp &followUp, const Input &input);
};
