#pragma once

// One row of a person's history: a touch the user (or a writer on their behalf) logged, with the
// words the row shows for it: its kind, who logged it, the reply to a shared link, its age, its
// note and its link. Worked out from the snapshot each time; no widgets.

#include "history/repliedmark.h"
#include "store/interaction.h"
#include "store/network.h"
#include "store/shareoutcome.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

struct HistoryEntry
{
    // A note longer than this many characters, or with more non-empty lines, is long: the row shows
    // its first lines and offers "Show More".
    static constexpr int shortNoteCharacters = 240;
    static constexpr int shortNoteLines = 4;

    Interaction entry;
    // The reply recorded for the touch, if any.
    std::optional<ShareOutcome> outcome;

    QString label;
    QString symbol;
    // "Logged by " and the writer, for a touch not logged by the user in the application ("Logged
    // from the command line" for one logged through the intents).
    QString loggedBy;
    std::optional<RepliedMark> replied;
    // "today", "3d ago"…, and the date and time in full for its tooltip.
    QString age;
    QString dateHelp;
    bool noteIsLong = false;
    // The stored link as its text, and the address it opens; nothing for a link that opens nothing.
    std::optional<QUrl> linkUrl;

    qint64 id() const { return entry.id.value_or(-1); }
    bool isSharedLink() const { return entry.kind == Interaction::Kind::sharedLink; }
    // Answered, whether the chat history showed it or the user said so.
    bool isReplied() const { return replied.has_value(); }

    // The replied toggle of a shared link: "Not a Reply" while replied, else "They Replied".
    QString replyToggleTitle() const;
    // The hover button and the menu item that open the editor.
    QString editTitle() const;
    QString menuEditTitle() const;
    static QString deleteTitle(); // "Delete"
    static QString menuDeleteTitle(); // "Delete Entry"
    static QString showMoreTitle(bool expanded); // "Show Less", "Show More"
    static QString editorPlaceholder(); // "What did you talk about?"

    static HistoryEntry make(const Interaction &entry, const Network &network, const QDateTime &now);
    // Whether a note shows whole: at most 240 characters and at most 4 non-empty lines.
    static bool isShortNote(const QString &note);

    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};
