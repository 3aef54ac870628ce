#pragma once

// What one row of the match list and its header show, worked out from the row's state without
// widgets: the strength word, the met and touch lines, the reasons, the trailing area, the action
// bar, the row menu (the same items in the context menu and the ⋯ menu), and what a screen reader
// hears and may do. The delegate draws it and carries out the chosen action. Pure.

#include "share/sharematches.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct MatchesHeaderLook
{
    QString title;
    // The number and its word; none for a find just for one person.
    std::optional<QString> count;

    static MatchesHeaderLook of(int count, bool ranked, const std::optional<QString> &justFor);
};

struct MatchRowLook
{
    enum class Trailing { nothing, actions, sent, waiting };

    // What a button or menu item does.
    enum class Action { send, copy, reword, usualLine, markSent, notYet };

    struct Item
    {
        // Empty for a divider.
        QString title;
        QString symbol;
        Action action = Action::copy;
        // The route of a send, as its place in the row's routes.
        int route = -1;

        bool isDivider() const { return title.isEmpty(); }
        friend bool operator==(const Item &, const Item &) = default;
    };

    struct Strength
    {
        QString word;
        // The strongest band reads in the primary style, the others in the secondary one.
        bool primary = false;
        friend bool operator==(const Strength &, const Strength &) = default;
    };

    QString name;
    std::optional<Strength> strength;
    // The met line; empty leaves the pin out.
    QString metLine;
    QString touchLine;
    QString reasons;
    QString message;
    // Only for a personal line.
    QString messageTooltip;
    Trailing trailing = Trailing::nothing;
    QString waitingStatus;

    // The action bar.
    bool barShowsSent = false;
    std::optional<Item> sendButton;
    QString sendTooltip;
    // Ctrl+Return answers the send button (the selected row, no confirmation just came in).
    bool sendShortcut = false;
    bool copyShortcut = false;
    QString copyTooltip;
    std::optional<QString> rewordTooltip;

    QList<Item> menu;
    QString accessibleName;
    QList<Item> accessibleActions;
    std::optional<QString> notice;
    bool isWaiting = false;

    // "might fit" for scores 1 to 7, "good match" up to 13, "strong match" from 14; none for 0.
    static std::optional<Strength> strengthOf(qint64 score);
    static QString weakWord();
    static QString routeTitle(const SendRoute &route);

    // The row shortcuts as this desktop writes them.
    struct Keys
    {
        QString send = QStringLiteral("Ctrl+Return");
        QString copy = QStringLiteral("Ctrl+Shift+C");
    };

    // `historyJustConfirmed`: the Messages history just confirmed a hand-off, so Ctrl+Return stays
    // with that confirmation for a moment.
    static MatchRowLook of(
        const ShareMatches::Row &row, bool historyJustConfirmed, const QDateTime &now, const Keys &keys);
    static MatchRowLook of(const ShareMatches::Row &row, bool historyJustConfirmed, const QDateTime &now);
};
