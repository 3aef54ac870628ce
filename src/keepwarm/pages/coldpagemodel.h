#pragma once

// What the going-cold page shows for one person past their stay-in-touch target: why now (the last
// touch and where it was seen, the target, how they met, what they were last doing, the last note, a
// project they could help with), the offer to share a find with them alone (the page's leading
// action while nothing waits), a drafted check-in (or a question about what they were doing) with
// its ways to send, and the line already handed off that waits for a yes.

#include "history/handoffs.h"
#include "ideas/followup.h"
#include "ideas/projectfit.h"
#include "keepwarm/keepwarmitem.h"
#include "keepwarm/touchstatus.h"
#include "people/sendroute.h"
#include "store/interaction.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct KeepWarmBoard;

struct ColdPageModel
{
    // What the page brings besides the board: its phrasing shift, whether the Messages history has
    // just confirmed a line (nothing leads then), the user's region for phone links, and the time.
    struct Input
    {
        qint64 shift = 0;
        bool historyJustConfirmed = false;
        std::optional<QString> region;
        QDateTime now;
    };

    // One line of "Why now": a labelled fact, or (the last note) a free-text line without a label.
    struct Fact
    {
        enum class Kind { row, note };
        Kind kind = Kind::row;
        QString label;
        QString value;
        // The row's tooltip; only the last touch has one.
        QString help;
        // The value's digits are set in tabular figures.
        bool monoNums = false;

        friend bool operator==(const Fact &, const Fact &) = default;
    };

    // Which control answers the window's Ctrl+Return.
    enum class Lead { share, yes, none };

    TouchStatus status;
    std::optional<Interaction> lastNote;
    std::optional<ProjectFit> fit;
    std::optional<FollowUp> followUp;
    KeepWarmItem item = KeepWarmItem::cold(-1);
    Handoffs::Place place = Handoffs::Place::contact(-1);
    // The line from this page that waits for the user's "Yes" or "Not Yet".
    std::optional<Handoffs::Handoff> pending;

    QList<Fact> whyNow;
    QString shareTitle;
    QString shareHelp;
    QString shareCaption;
    Lead lead = Lead::none;

    // "Or just check in", or "Or ask how it’s going" with a follow-up.
    QString messageTitle;
    QString message;
    QList<SendRoute> routes;
    // The primary send button's title when a line already went out through it ("Email Again").
    std::optional<QString> primaryLabel;

    const Contact &contact() const { return status.contact; }
    qint64 id() const { return status.contact.id.value_or(-1); }

    static QString whyNowTitle(); // "Why now"
    // The subject of the drafted line, English as the line is.
    static inline const QString subject = QStringLiteral("Checking in"); // untranslated: drafted
    static QString caughtUpTitle(); // "Already Caught Up"
    static QString caughtUpHelp(); // "You’ve talked lately. Log a touch without sending anything."

    // The page of the person shown in the board's going-cold section; nothing when they are not in
    // it (any more).
    static std::optional<ColdPageModel> find(
        const KeepWarmBoard &board, qint64 contactId, const Input &input);
    // The page of a person going cold whom a waiting line came from, looked up among everyone going
    // cold, those another section shows included.
    static std::optional<ColdPageModel> findAnyCold(
        const KeepWarmBoard &board, qint64 contactId, const Input &input);
    // The page of this status, with the person's last note, project fit and follow-up from the board.
    static ColdPageModel make(const KeepWarmBoard &board, const TouchStatus &status, const Input &input);
};
