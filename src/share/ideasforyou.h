#pragma once

// The "Ideas for you" panel of a blank share page, without its widgets: in at most five rows what
// Keep Warm has at this moment — the next meeting brief, up to two people going cold, one
// follow-up and one introduction. A going-cold row starts a find just for that person; the others
// open their entry on Keep Warm. It reads only the heads of the board's lists, which the caller
// hands in (the board itself is assembled elsewhere). Pure.

#include "history/meetingbrief.h"
#include "ideas/followup.h"
#include "ideas/introidea.h"
#include "keepwarm/keepwarmitem.h"
#include "keepwarm/touchstatus.h"
#include "store/contact.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

class IdeasForYou
{
public:
    // What the panel reads of the Keep Warm board, in the board's order.
    struct Board
    {
        QList<MeetingBrief> briefs;
        QList<TouchStatus> cold;
        QList<FollowUp> followUps;
        QList<IntroIdea> intros;
    };

    struct Idea
    {
        // Whole days past the person's stay-in-touch target, shown as a pill.
        struct Overdue
        {
            qint64 days = 0;
            friend bool operator==(const Overdue &, const Overdue &) = default;
        };
        // What a click does: open Keep Warm at an entry, or start a find just for a person.
        using Action = std::variant<KeepWarmItem, Contact>;

        QString id;
        QString symbol;
        bool cold = false;
        QString title;
        std::optional<std::variant<Overdue, QString>> meta;
        QString help;
        Action action;

        friend bool operator==(const Idea &, const Idea &) = default;
    };

    static constexpr int maximum = 5;

    static QList<Idea> ideas(const Board &board, const QDateTime &now);

    static QString heading();
    static QString keepWarmLink();
    static QString keepWarmHelp();
    // "worth a shot" below 8, "good match" to 13, "strong match" from 14.
    static QString strengthWord(int score);
};
