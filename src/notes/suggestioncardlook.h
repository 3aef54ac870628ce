#pragma once

#include "notes/reviewdraft.h"
#include "store/contact.h"
#include "store/network.h"
#include "store/suggestion.h"

#include <QList>
#include <QString>

#include <optional>

// What the card of one suggestion on the review page shows for its draft: whom it is about, the
// label over the note, the suggested changes to take or leave, the excerpt the note came from, and
// the person menu of namesakes. Everything follows from the suggestion, the draft and the snapshot;
// the card keeps no state of its own.
struct SuggestionCardLook
{
    // One checkbox of the suggested changes.
    struct Toggle
    {
        enum class Kind { role, company, tag };
        Kind kind = Kind::tag;
        QString label;
        bool checked = false;
        // The tag of a tag toggle.
        QString tag;
        friend bool operator==(const Toggle &, const Toggle &) = default;
    };

    // One entry of the person menu.
    struct MenuItem
    {
        enum class Kind { namesake, someoneNew, leaveOut };
        Kind kind = Kind::leaveOut;
        QString title;
        // A namesake's id.
        qint64 id = -1;
        friend bool operator==(const MenuItem &, const MenuItem &) = default;
    };

    // The person shown: the one the draft or the suggestion names, or someone never stored, made of
    // the suggestion's names.
    Contact person;
    // The shown person is nobody stored: "New to Velka".
    bool isNew = false;
    // The stored person's work line; empty otherwise.
    QString workLine;
    bool included = true;
    // "Leave Ana out" / "Include Ana".
    QString checkHelp;
    // "Not Ana?"
    QString menuTitle;
    // "How you met", or the kind and the day: "Met up · 3 May 2026".
    QString label;
    QList<Toggle> toggles;
    // "From your notes: “…”" while the excerpt differs from the note; empty otherwise.
    QString excerpt;
    QList<MenuItem> menu;

    static SuggestionCardLook make(const Suggestion &suggestion, const ReviewDraft &draft,
        const Network &network, bool fromApp, const QLocale &locale = QLocale());

    // The id of the person the card shows: the draft's choice, else the suggestion's own.
    static std::optional<qint64> shownId(const Suggestion &suggestion, const ReviewDraft &draft);
    // The draft after choosing a menu item.
    static ReviewDraft choose(const ReviewDraft &draft, const MenuItem &item);
    // The draft after switching a toggle.
    static ReviewDraft toggle(const ReviewDraft &draft, const Toggle &toggle, bool on);
};
