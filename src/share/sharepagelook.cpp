/*
 * Works out the words and sections of the share page from the session and a network snapshot, and
 * holds two actions on the session: pasting a find and moving the selection. of() changes nothing;
 * its choices hang on whether the session is blank, is for one person, or is of the notes kind.
 * The order of its tests decides when several of these hold.
 */
#include "share/sharepagelook.h"

#include "share/savedfinds.h"
#include "store/callname.h"
#include "store/network.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct SharePageLookTexts
{
    Q_DECLARE_TR_FUNCTIONS(SharePageLookTexts)
};

} // namespace

SharePageLook SharePageLook::of(
    const ShareSession &session, const Network &network, const QString &saveKeys, const QString &undoKeys)
{
    SharePageLook look;
    const bool blank = session.isBlank();
    look.roomy = blank;
    // Can be empty although the session names a recipient, when the network has no such contact.
    // That is why the tests below ask sometimes for the session's recipient and sometimes for the
    // record found.
    look.recipient = network.contact(session.recipient());
    const ShareSession::Kind kind = session.kind();
    const bool notes = kind == ShareSession::Kind::notes;

    if (blank) {
        if (look.recipient) {
            look.header = Header::recipient;
            look.headerTitle
                = SharePageLookTexts::tr("Find something %1 would like").arg(callName(*look.recipient));
            look.headerDetail = look.recipient->workLine();
        } else {
            look.header = Header::general;
            look.headerTitle = notes ? SharePageLookTexts::tr("Who did you talk to?")
                                     : SharePageLookTexts::tr("Found something good?");
        }
    }

    // The first match wins: a blank notes session shows the recipient's prompt when it has a
    // recipient and nothing when it has none, while a session with content shows matches unless it
    // is notes.
    if (blank && !session.recipient() && !notes)
        look.below = Below::exampleAndIdeas;
    else if (blank && look.recipient)
        look.below = Below::recipientPrompt;
    else if (notes)
        look.below = Below::nothing;
    else
        look.below = Below::matches;

    // Being blank without a recipient comes before the notes test here, so blank notes are titled
    // "Share" and become "Add Notes" once there is content or a recipient.
    if (blank && !session.recipient())
        look.title = SharePageLookTexts::tr("Share");
    else if (notes)
        look.title = SharePageLookTexts::tr("Add Notes");
    else if (blank && look.recipient)
        look.title = SharePageLookTexts::tr("For %1").arg(callName(*look.recipient));
    else
        look.title = session.findTitle().isEmpty() ? SharePageLookTexts::tr("Share") : session.findTitle();
    look.titleInToolbar = !blank;

    look.showsSave = !blank;
    look.showsNewFind = session.isStarted();
    look.saved = SavedFinds::matching(session, network).has_value();
    if (look.saved) {
        look.saveTitle = SharePageLookTexts::tr("Saved");
        look.saveSymbol = QStringLiteral("bookmark.fill");
        look.saveHelp
            = SharePageLookTexts::tr("Saved in Recent Finds. Click to take it out (%1 puts it back).")
                  .arg(undoKeys);
    } else {
        look.saveTitle = SharePageLookTexts::tr("Save for Later");
        look.saveSymbol = QStringLiteral("bookmark");
        look.saveHelp = SharePageLookTexts::tr(
            "Save for Later (%1): keep it in Recent Finds to send when you have a minute")
                            .arg(saveKeys);
    }
    return look;
}

double SharePageLook::topMargin(bool roomy, double paneHeight)
{
    // A fifth of the pane but at least 28: a height of 600 gives 120, and below 140 the minimum
    // takes over.
    return roomy ? std::max(28.0, paneHeight * 0.2) : 18.0;
}

QString SharePageLook::newFindHelp(const QString &newFindKeys, const QString &undoKeys)
{
    return SharePageLookTexts::tr(
        "New Find (%1). Finds you’ve shared stay in Recent Finds; %2 brings this one back.")
        .arg(newFindKeys, undoKeys);
}

QString SharePageLook::exampleTitle()
{
    return SharePageLookTexts::tr("Try an Example");
}

QString SharePageLook::exampleHelp()
{
    return SharePageLookTexts::tr(
        "A real article about AI and design tools, to see who Velka would send it to");
}

QString SharePageLook::exampleFind()
{
    // untranslated: the example is matched against the words of the people it finds
    return QStringLiteral("Great read on how AI is changing design tools for founders "
                          "https://www.figma.com/blog/figma-ai/");
}

void SharePageLook::paste(ShareSession &session, const QString &text, const RegisterUndo &registerUndo)
{
    if (text.isEmpty())
        return;
    // Read before the content is set, since it tells whether the paste replaces a find already
    // begun. Only then is an undo step registered; a paste into a session not yet started just
    // fills it.
    const bool started = session.isStarted();
    const ShareSession::Snapshot before = session.snapshot();
    session.setContent(text);
    if (!started || !registerUndo)
        return;
    // Taken after the change, so redo restores this exact state instead of pasting again.
    const ShareSession::Snapshot after = session.snapshot();
    // The undo step can outlive the session; the pointer then reads as null instead of dangling.
    const QPointer<ShareSession> target(&session);
    registerUndo(
        SharePageLookTexts::tr("Replace Find"), [target, after]() { restoreShareSnapshot(target, after); },
        [target, before]() { restoreShareSnapshot(target, before); });
}

bool SharePageLook::arrow(ShareSession &session, int step)
{
    if (session.isBlank())
        return false;
    // The count goes up with each press, so ShareMatches sees a new move even when the step is the
    // same as before. The false above tells the caller that a blank page did not use the key.
    session.setNudge(ShareSession::Nudge { step, session.nudge().count + 1 });
    return true;
}
