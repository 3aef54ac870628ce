#pragma once

// A line known to have gone out, and what follows: the person counts as sent in the find, the list
// moves on to the next person still to do, the celebration starts when everyone is covered, and a
// shared-link touch is logged as one undoable step ("Send to Ada"). A send captures its values when
// it goes out; a confirmation that arrives while the session still shows the same find takes the
// find as it reads then, so an edit made in between is what gets logged. Main thread only.

#include "share/sharecontext.h"
#include "store/contact.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class Handoffs;
class RankIndex;
class ShareSession;
class Store;

struct ShareSend
{
    Contact contact;
    // The hook the person's line used.
    std::optional<QString> hook;
    QString findKey;
    // "Shared: " and the first 120 characters of the find.
    QString note;
    // The find's first link; empty without one.
    QString link;

    // The send of the session's find as it reads now.
    static ShareSend of(
        const ShareSession &session, const Contact &contact, const std::optional<QString> &hook);
    static QString noteFor(const QString &content);

    // The same send taken again from the session when it still shows this find (same key, or a
    // find without a link that was reworded): the edited text is the one logged.
    ShareSend refreshed(const ShareSession *session) const;

    friend bool operator==(const ShareSend &, const ShareSend &) = default;
};

// How many of the first matches the selection moves on among.
inline constexpr int shareMovesAmong = 12;

// How far a recorded send looks down the ranked people: the celebration starts when the first
// `celebrateAmong` of them are all sent, the selection moves on among the first `movesAmong`, and a
// send the Messages history confirmed is announced when `announces` holds.
struct ShareReach
{
    qsizetype celebrateAmong = std::numeric_limits<qsizetype>::max();
    qsizetype movesAmong = shareMovesAmong;
    bool announces = true;
};

// The send went out (marked by the user, or a hand-off confirmed; `viaMessages` when the Messages
// history confirmed it, which never moves the selection): marks the person, may raise the
// celebration, moves the selection on, then logs the touch in a task of its own.
void recordShareSent(bool viaMessages, const ShareSend &send, ShareSession *session,
    const ShareContext &context, const ShareReach &reach = {});
// The log of a hand-off of this send, run when the hand-off is confirmed: records the send as the
// session's find reads then (see ShareSend::refreshed).
std::function<void(bool viaMessages)> shareHandoffLog(const ShareSend &send, QPointer<ShareSession> session,
    const ShareContext &context, const ShareReach &reach = {});
// Writes the shared-link touch and registers "Send to " and the first name.
void logSharedTouch(const ShareSend &send, QPointer<ShareSession> session, const ShareContext &context);
// The undo of a logged send: takes the mark back while the find is the same, and deletes the touch.
void undoShareSend(QPointer<ShareSession> session, const QString &findKey, qint64 person,
    const ShareContext &context, std::shared_ptr<qint64> touch);
// Its redo: marks the person again while the find is the same, and writes a new touch.
void redoShareSend(QPointer<ShareSession> session, const ShareSend &send, const ShareContext &context,
    std::shared_ptr<qint64> touch);
