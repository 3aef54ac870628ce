#pragma once

// What every button of the Keep Warm board does: reaching out (a check-in, a follow-up, a
// congratulation, "Already Caught Up"), the Yes and Not Yet of a waiting line, introductions with
// both sides' consent, setting ideas aside, the project asks and invitations, marking a project done
// or deleting it, and saving a find for later.
//
// An Outreach is a small value made by the calling view from its environment and the board it was
// showing; the board stays as it was while the action runs. A line handed to another app writes
// nothing: it waits as a hand-off, and its touch is logged only once the user or the Messages
// history confirms it went. A hand-off is recorded only when the link opened. Every write registers
// its undo step and shows its notice only once it has committed; a write that fails logs its reason
// and puts its sentence in the workspace's failure notice instead, and leaves nothing to undo.
// Main thread only.

#include "history/handoffs.h"
#include "ideas/followup.h"
#include "ideas/introidea.h"
#include "ideas/projectfit.h"
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/jobchangeidea.h"
#include "keepwarm/keepwarmitem.h"
#include "people/routeopener.h"
#include "people/sendroute.h"
#include "store/contact.h"
#include "store/feeditem.h"
#include "store/ideamark.h"
#include "store/project.h"
#include "store/store.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUndoStack>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class Clipboard;
class KeepWarmBoardSource;
class LinkedInReminder;
class UrlOpener;
class Workspace;

class Outreach
{
public:
    // What the actions reach: the data, the window's undo stack (none: nothing can be undone, the
    // rest happens all the same), the window's state, the waiting lines, the desktop's opener and
    // clipboard, the LinkedIn reminder, and a way to build the board afresh for a confirmation that
    // comes in later. Null opener, clipboard and reminder mean the application's shared ones.
    struct Environment
    {
        QPointer<Store> store;
        QPointer<QUndoStack> undoStack;
        QPointer<Workspace> workspace;
        QPointer<Handoffs> handoffs;
        UrlOpener *opener = nullptr;
        Clipboard *clipboard = nullptr;
        LinkedInReminder *reminder = nullptr;
        std::function<KeepWarmBoard()> currentBoard;
    };

    // Where one side of an introduction stands.
    struct IntroAnswer
    {
        enum class Kind { asked, notAsked, agreed, declined };
        Kind kind = Kind::notAsked;
        // When the ask was logged; only for asked.
        QDateTime at;

        static IntroAnswer asked(const QDateTime &at) { return { Kind::asked, at }; }
        static IntroAnswer notAsked() { return { Kind::notAsked, {} }; }
        static IntroAnswer agreed() { return { Kind::agreed, {} }; }
        static IntroAnswer declined() { return { Kind::declined, {} }; }

        friend bool operator==(const IntroAnswer &, const IntroAnswer &) = default;
    };

    Outreach(Environment environment, KeepWarmBoard board);

    // The running application's outreach: its store and window, the main undo stack, the shared
    // hand-offs, opener, clipboard and reminder, and the board as it is now, read from the
    // application's board source when one is given (built afresh otherwise).
    static Outreach forApplication(Store &store, Workspace &workspace, KeepWarmBoardSource *source = nullptr);

    const KeepWarmBoard &board() const { return m_board; }
    Workspace *workspace() const { return m_env.workspace; }

    // --- Reaching out ----------------------------------------------------------------------------
    // Each hands the line to the route's app and leaves a waiting hand-off, selected on the board;
    // false (nothing recorded, a notice says why) when the link did not open.
    bool checkIn(const Contact &contact, const SendRoute &route, const QString &text) const;
    bool followUp(const FollowUp &followUp, const SendRoute &route, const QString &text,
        const std::optional<KeepWarmItem> &item = std::nullopt) const;
    bool congratulate(const JobChangeIdea &idea, const SendRoute &route, const QString &text) const;
    // The opener line of a follow-up; shift moves the choice to another template.
    QString followUpOpener(const FollowUp &followUp, qint64 shift) const;
    // The congratulation line, with a recent find that fits the person when asked and there is one.
    QString congratulationDraft(const JobChangeIdea &idea, qint64 shift, bool withFind) const;
    // The line the page of a going-cold person, a follow-up or a new job shows: what the user
    // reworded it to or wrote over it (the workspace's KeepWarmLine), else the page's own first draft
    // (for a going-cold person with something they were doing, the question about it). The page,
    // the row's menu, the tray and the command bar all send and copy this line. None when the entry
    // is not on the board or keeps no line.
    std::optional<QString> shownLine(const KeepWarmItem &item) const;
    // A going-cold person's line through the route, as their page sends it: a follow-up when the
    // board has what they were doing, else a check-in.
    bool reachOutCold(const Contact &contact, const SendRoute &route, const QString &text) const;
    // Copy on a going-cold person or a follow-up: the line goes on the clipboard, "Copied." shows,
    // and the line waits (selected on the board) until the user says it went, then its touch is
    // logged, as a line handed to an app does. copyFor finds the entry on the board (a going-cold
    // person with something they were doing is asked about it); other entries only copy.
    void copyCheckIn(const Contact &contact, const QString &text) const;
    void copyFollowUp(const FollowUp &followUp, const QString &text,
        const std::optional<KeepWarmItem> &item = std::nullopt) const;
    void copyFor(const KeepWarmItem &item, const QString &text) const;
    // "Already Caught Up": logs a touch at once.
    void caughtUp(const Contact &contact) const;
    // A page's Copy: the line goes on the clipboard as plain text and the notice says "Copied.".
    // Nothing is logged and there is nothing to undo.
    void copyLine(const QString &text) const;

    // Yes, it went / Not Yet, for the line waiting at the place. Nothing waits there: nothing happens.
    void confirmWaiting(const Handoffs::Place &place) const;
    void notYet(const Handoffs::Place &place) const;

    // Logs the touches now (and marks the idea under markKey done with them), with undo. Once stored,
    // the lines waiting at the item's place (or at the fit of markKey) for these people only are
    // settled as not sent; the selection moves on when asked and the item was selected.
    void logTouches(const QList<Store::Touch> &touches, const std::optional<QString> &markKey,
        const KeepWarmItem &item, const QString &actionName, bool moveSelection,
        bool confirmedByHistory) const;

    // The state of the user's mark under the key in the current snapshot, or nothing.
    std::optional<IdeaMark::State> markState(const QString &key) const;

    // --- Introductions ---------------------------------------------------------------------------
    // "introAsk:" + the intro's key + ":" + the person's id.
    static QString askKey(const QString &introKey, qint64 personId);
    IntroAnswer introAnswer(const QString &introKey, const Contact &person) const;
    bool bothAgreed(const IntroIdea &idea) const;
    // Asks one side through the route, or, without one, copies the question to be pasted by hand;
    // either way the ask waits for the user to say it went (then the answers are offered).
    bool askAboutIntro(const IntroIdea &idea, const Contact &person, const std::optional<SendRoute> &route,
        const QString &text) const;
    void recordIntroAnswer(const IntroIdea &idea, const Contact &person, bool yes) const;
    // The e-mail to both, or nothing when either address fails the address test.
    static std::optional<QUrl> introEmailURL(const IntroIdea &idea);
    // Writes the introduction to both (in Mail, else on the clipboard) and leaves it waiting.
    void introduce(const IntroIdea &idea) const;

    // --- Setting ideas aside ---------------------------------------------------------------------
    void dismiss(
        const QString &key, const KeepWarmItem &item, const QString &actionName, bool moveSelection) const;
    // "Ask again in a month" on the LinkedIn row; nothing is written and there is no undo.
    void snoozeLinkedIn() const;

    // --- Projects and finds ----------------------------------------------------------------------
    bool askForHelp(const ProjectFit &fit, const SendRoute &route, const QString &text) const;
    bool invite(const ProjectFit &fit, const SendRoute &route, const QString &text) const;
    void markProjectDone(const Project &project) const;
    void deleteProject(std::optional<qint64> projectId) const;
    // Saves the found feed item among the recent finds (refreshing one saved before under its key).
    // `unsaved` runs after a failed write has been shown, for a button that said "Saved" too soon.
    void saveForLater(const FeedItem &item, std::function<void()> unsaved = {}) const;

    // The project's name with its first character upper-cased, as action names and notices show it.
    static QString displayName(const QString &projectName);

private:
    // What a line handed off from the board carries until it is confirmed.
    struct Log
    {
        Environment env;
        QUuid id;
        KeepWarmItem item;
        QList<Store::Touch> touches;
        std::optional<QString> markKey;
        QString actionName;
        bool moveSelection = true;
    };

    // One line to hand off, and what to log once it went.
    struct HandOff
    {
        // None for the introduction, which opens or copies its own text first.
        std::optional<SendRoute> route;
        QString text;
        QList<Store::Touch> touches;
        KeepWarmItem item;
        std::optional<Handoffs::Place> place;
        QString subject;
        QString origin;
        QString actionName;
        std::optional<QString> markKey;
        bool moveSelection = true;
        bool selectWaiting = true;
        // Without a route: how the line went.
        QString status;
        QString detail;
    };

    bool handOff(const HandOff &request) const;
    // Copies the line and leaves it waiting as copied, to be pasted where the user talks to them.
    void copyAndWait(HandOff request, const Contact &person) const;
    static void handoffLog(const std::shared_ptr<const Log> &log, bool confirmedByHistory);
    // Copies the line first for a copy-first route, then opens the route's link; false, with a
    // notice saying why, when nothing opened it.
    bool send(const SendRoute &route, const QString &text) const;
    bool open(const QUrl &url) const;
    RouteOpener::Outcome openLink(const QUrl &url) const;
    void copy(const QString &text) const;
    QString names(const QList<Store::Touch> &touches) const;
    // Logs a failed write and shows its sentence.
    void failed(const QString &what, const std::exception_ptr &error) const;
    // Says what was just done: over the Keep Warm page, or, when the selection moved on to another
    // entry, at the window's foot, so it never reads as about the page now shown.
    void said(const QString &text, bool movedOn) const;
    // Sets or clears one mark; a failure shows its sentence.
    void markIdea(const QString &key, std::optional<IdeaMark::State> state, const QString &what) const;
    bool sendFit(const ProjectFit &fit, const SendRoute &route, const QString &text, bool invitation) const;

    Environment m_env;
    KeepWarmBoard m_board;
};
