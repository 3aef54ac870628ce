#pragma once

// What one row of a project's people shows: who the person is, how strong the fit is and why, the
// drafted line, and which send controls, shortcuts and menu entries are offered at the moment. The
// row does nothing itself; its controls call the page's actions.

#include "history/handoffs.h"
#include "ideas/projectfit.h"
#include "people/sendroute.h"

#include <QList>
#include <QString>

#include <optional>

struct FitRowModel
{
    // How this desktop writes the shortcuts, for the help texts that name them.
    struct KeyTexts
    {
        QString send = QStringLiteral("Ctrl+Return");
        QString copy = QStringLiteral("Ctrl+Shift+C");
        QString undo = QStringLiteral("Ctrl+Z");
    };

    struct Input
    {
        ProjectFit fit;
        QString message;
        // The first is the primary route.
        QList<SendRoute> routes;
        bool isSelected = false;
        // The selection is drawn strongly (the lists have the keyboard focus).
        bool isEmphasized = false;
        bool isHovered = false;
        // The line sent to this person from this row, while it waits for the user's word.
        std::optional<Handoffs::Handoff> waiting;
        // A line was just confirmed from the Messages history: nothing leads for a moment.
        bool historyJustConfirmed = false;
        // The title of the set-aside entry: "Not a Fit" or "Not for This".
        QString setAside;
        KeyTexts keys;
    };

    // What stands at the end of the name line.
    enum class Trailing { nothing, sendControls, waitingStatus };
    enum class Fill { none, hover, selection, focusedSelection };

    struct MenuEntry
    {
        enum class Kind { markSent, notSentYet, divider, route, copy, reword, setAside, open };
        Kind kind = Kind::divider;
        QString label;
        // A symbol name, or empty.
        QString symbol;
        // The index into the routes, for a route entry.
        int route = -1;

        friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
    };

    QString name;
    // "Sample": a sample person on a project of the user's own.
    bool showsSample = false;
    // "strong match", "good match", "worth a shot"; none for someone the user added with a low score.
    std::optional<QString> strengthWord;
    // The strength as the accessible label says it ("you added them" for such a person).
    QString strengthPhrase;
    Trailing trailing = Trailing::nothing;
    // The waiting line's status ("Opened in Messages"…), shown at the end while not selected or hovered.
    QString waitingStatus;
    // The reasons joined with "; " (the line shows its dot even when this is empty).
    QString reasons;
    QString message;

    // The primary send button: the first route, while nothing waits.
    bool showsPrimarySend = false;
    QString primaryLabel;
    QString primarySymbol;
    QString primaryHelp;
    // Ctrl+Return presses it: the row is selected and nothing was just confirmed from the history.
    bool primaryLeads = false;
    // Ctrl+Shift+C copies the line: the row is selected.
    bool copyHasKeys = false;
    QString copyHelp;
    QString copyAccessibleName;
    QString rewordHelp;

    // The "More" menu and the context menu: the same entries.
    QList<MenuEntry> menu;

    // The hand-off prompt under the line, while a line waits; it leads when the row is selected and
    // nothing was just confirmed from the history.
    bool showsPrompt = false;
    bool promptLeads = false;

    Fill fill = Fill::none;

    QString accessibleName;
    // The named accessibility actions, in order.
    QStringList accessibleActions;

    static FitRowModel make(const Input &input);

    // The label of a route's entry in the row's menus: the route's text, with " Again" for the
    // first route while a line waits.
    static QString sendMenuLabel(const SendRoute &route, const QList<SendRoute> &routes, bool waiting);
};
