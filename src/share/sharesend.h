#pragma once

// A line known to have gone out, and what follows: the person counts as sent in the find, the list
// moves on to the next person still to do, the celebration starts when everyone is covered, and a
// shared-link touch is logged as one undoable step ("Send to Ada"). A send captures its values when
// it goes out; a confirmation that arrives while the session still shows the same find takes the
// find as it reads then, so an edit made in between is what gets logged. Main thread only.

#include "store/contact.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>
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

// What logging a send needs beside the session: the store, the shared hand-offs, where the undo
// step goes and who hears of a failure.
struct ShareSendContext
{
    // Registers a two-way step: redo makes the change again, undo takes it back; the step reads
    // under the second name while it waits to be redone.
    using RegisterUndo = std::function<void(const QString &name, std::function<void()> redo,
        std::function<void()> undo, const QString &secondName)>;

    QPointer<Store> store;
    Handoffs *handoffs = nullptr;
    // None: the touch is logged and cannot be undone.
    RegisterUndo registerUndo;
    // The sentence of a failed write (the write is logged as well).
    std::function<void(const QString &sentence)> failed;
    // The ranking index to rank with, when one is at hand.
    std::function<const RankIndex *()> index;
};

// How many of the first matches the selection moves on among.
inline constexpr int shareMovesAmong = 12;

// The send went out (marked by the user, or a hand-off confirmed; `viaMessages` when the Messages
// history confirmed it): marks the person, may raise the celebration, moves the selection on, then
// logs the touch in a task of its own.
void recordShareSent(
    bool viaMessages, const ShareSend &send, ShareSession *session, const ShareSendContext &context);
// Writes the shared-link touch and registers "Send to " and the first name.
void logSharedTouch(const ShareSend &send, QPointer<ShareSession> session, const ShareSendContext &context);
// The undo of a logged send: takes the mark back while the find is the same, and deletes the touch.
void undoShareSend(QPointer<ShareSession> session, const QString &findKey, qint64 person,
    const ShareSendContext &context, std::shared_ptr<qint64> touch);
// Its redo: marks the person again while the find is the same, and writes a new touch.
void redoShareSend(QPointer<ShareSession> session, const ShareSend &send, const ShareSendContext &context,
    std::shared_ptr<qint64> touch);
