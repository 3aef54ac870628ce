#pragma once

// The words of the question whether a handed-off line went: the prompt a page shows for its main
// hand-off, and the one-line row for the others. No widgets, so the texts and the one-second wait
// are tested without a display. Main thread or any thread.

#include "history/handoffs.h"

#include <QDateTime>
#include <QString>

struct HandoffQuestion
{
    // The keys the texts name, as this desktop writes them.
    struct Keys
    {
        // The prompt's own shortcut for "Yes".
        QString yes = QStringLiteral("Ctrl+Return");
        // The plain confirming key, named by a compact prompt that binds none itself.
        QString confirm = QStringLiteral("Return"); // untranslated: a key's name; callers pass the desktop's
        QString undo = QStringLiteral("Ctrl+Z");
    };

    // "Sent to ", the names, "?".
    QString title;
    // The line under the title; empty for a compact prompt and for a row.
    QString detailLine;
    // The subject, for a row.
    QString subject;
    QString yesLabel;
    QString yesHelp;
    QString notYetLabel;
    QString notYetHelp;
    // Spoken when the application becomes active while the prompt leads; empty otherwise.
    QString announcement;
    // "Yes" drawn as the page's main action.
    bool prominent = false;
    // Ctrl+Return presses "Yes".
    bool bindsShortcut = false;

    // The prompt for the page's hand-off. `leads`: it is the page's main question; `compact`: no
    // second line; `shortcut`: a leading prompt binds the keys for "Yes".
    static HandoffQuestion prompt(
        const Handoffs::Handoff &handoff, bool leads, bool compact, bool shortcut, const Keys &keys);
    // The one-line row for a hand-off that is not the page's main question.
    static HandoffQuestion row(const Handoffs::Handoff &handoff, const Keys &keys);

    // The hint of "Yes" while it waits, or nothing once it is ready.
    static QString waitHint(bool ready);
    // How long "Yes" still waits: until one second after the hand-off was recorded (a hand-off
    // dated ahead of the clock waits until one second after that date); 0 once it may be pressed.
    static qint64 msecsUntilReady(const QDateTime &at, const QDateTime &now);

    // "Yes" may be pressed a second after the line was handed over, so a click meant for the other
    // app, just come forward, cannot log it.
    static constexpr qint64 waitMilliseconds = 1000;

    friend bool operator==(const HandoffQuestion &, const HandoffQuestion &) = default;
};
