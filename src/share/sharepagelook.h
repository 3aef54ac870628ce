#pragma once

// What the share page shows for a share session and a snapshot, without widgets: the roomy blank
// layout or the compact one, its header, the one piece under the composer, the title, and the
// toolbar's Save for Later and New Find. The page's own actions on the session (paste into the
// find, the arrow keys, the example find) are the static functions below. Pure, apart from those.

#include "share/sharesession.h"
#include "store/contact.h"

#include <QString>

#include <functional>
#include <optional>

struct Network;

struct SharePageLook
{
    enum class Header { none, general, recipient };
    enum class Below { exampleAndIdeas, recipientPrompt, matches, nothing };

    bool roomy = false;
    Header header = Header::none;
    QString headerTitle;
    // The recipient header's second line (role and company); may be empty.
    QString headerDetail;
    std::optional<Contact> recipient;
    Below below = Below::matches;
    QString title;
    // The title stands in the window's toolbar only while the find is not blank.
    bool titleInToolbar = true;

    bool showsSave = false;
    bool saved = false;
    QString saveTitle;
    QString saveSymbol;
    QString saveHelp;
    bool showsNewFind = false;

    // `saveKeys` and `undoKeys`: the shortcuts as this desktop writes them.
    static SharePageLook of(const ShareSession &session, const Network &network,
        const QString &saveKeys = QStringLiteral("Ctrl+S"),
        const QString &undoKeys = QStringLiteral("Ctrl+Z"));

    // The roomy layout starts a fifth of the pane down, never less than 28 points.
    static double topMargin(bool roomy, double paneHeight);
    static QString newFindHelp(const QString &newFindKeys, const QString &undoKeys);
    static QString exampleTitle();
    static QString exampleHelp();
    static QString exampleFind();

    // Puts a pasted text into the find. Over a started find the paste is one undo step, "Replace
    // Find", registered through `registerUndo` (undo restores the first snapshot, redo the second).
    using RegisterUndo
        = std::function<void(const QString &name, std::function<void()> redo, std::function<void()> undo)>;
    static void paste(ShareSession &session, const QString &text, const RegisterUndo &registerUndo);
    // An arrow key of the page's scroll area: nudges the match list unless the find is blank.
    // Returns whether the key was taken.
    static bool arrow(ShareSession &session, int step);
    static void tryExample(ShareSession &session) { session.setContent(exampleFind()); }
};
