#include "share/sharepagelook.h"

#include "share/savedfinds.h"
#include "store/callname.h"
#include "store/network.h"

#include <QPointer>

#include <algorithm>

SharePageLook SharePageLook::of(
    const ShareSession &session, const Network &network, const QString &saveKeys, const QString &undoKeys)
{
    SharePageLook look;
    const bool blank = session.isBlank();
    look.roomy = blank;
    look.recipient = network.contact(session.recipient());
    const ShareSession::Kind kind = session.kind();
    const bool notes = kind == ShareSession::Kind::notes;

    if (blank) {
        if (look.recipient) {
            look.header = Header::recipient;
            look.headerTitle = QStringLiteral("Find something ") + callName(*look.recipient)
                + QStringLiteral(" would like");
            look.headerDetail = look.recipient->workLine();
        } else {
            look.header = Header::general;
            look.headerTitle
                = notes ? QStringLiteral("Who did you talk to?") : QStringLiteral("Found something good?");
        }
    }

    if (blank && !session.recipient() && !notes)
        look.below = Below::exampleAndIdeas;
    else if (blank && look.recipient)
        look.below = Below::recipientPrompt;
    else if (notes)
        look.below = Below::nothing;
    else
        look.below = Below::matches;

    if (blank && !session.recipient())
        look.title = QStringLiteral("Share");
    else if (notes)
        look.title = QStringLiteral("Add Notes");
    else if (blank && look.recipient)
        look.title = QStringLiteral("For ") + callName(*look.recipient);
    else
        look.title = session.findTitle().isEmpty() ? QStringLiteral("Share") : session.findTitle();
    look.titleInToolbar = !blank;

    look.showsSave = !blank;
    look.showsNewFind = session.isStarted();
    look.saved = SavedFinds::matching(session, network).has_value();
    if (look.saved) {
        look.saveTitle = QStringLiteral("Saved");
        look.saveSymbol = QStringLiteral("bookmark.fill");
        look.saveHelp = QStringLiteral("Saved in Recent Finds. Click to take it out (") + undoKeys
            + QStringLiteral(" puts it back).");
    } else {
        look.saveTitle = QStringLiteral("Save for Later");
        look.saveSymbol = QStringLiteral("bookmark");
        look.saveHelp = QStringLiteral("Save for Later (") + saveKeys
            + QStringLiteral("): keep it in Recent Finds to send when you have a minute");
    }
    return look;
}

double SharePageLook::topMargin(bool roomy, double paneHeight)
{
    return roomy ? std::max(28.0, paneHeight * 0.2) : 18.0;
}

QString SharePageLook::newFindHelp(const QString &newFindKeys, const QString &undoKeys)
{
    return QStringLiteral("New Find (") + newFindKeys
        + QStringLiteral("). Finds you’ve shared stay in Recent Finds; ") + undoKeys
        + QStringLiteral(" brings this one back.");
}

QString SharePageLook::exampleFind()
{
    return QStringLiteral("Great read on how AI is changing design tools for founders "
                          "https://www.figma.com/blog/figma-ai/");
}

void SharePageLook::paste(ShareSession &session, const QString &text, const RegisterUndo &registerUndo)
{
    if (text.isEmpty())
        return;
    const bool started = session.isStarted();
    const ShareSession::Snapshot before = session.snapshot();
    session.setContent(text);
    if (!started || !registerUndo)
        return;
    const ShareSession::Snapshot after = session.snapshot();
    const QPointer<ShareSession> target(&session);
    registerUndo(
        QStringLiteral("Replace Find"), [target, after]() { restoreShareSnapshot(target, after); },
        [target, before]() { restoreShareSnapshot(target, before); });
}

bool SharePageLook::arrow(ShareSession &session, int step)
{
    if (session.isBlank())
        return false;
    session.setNudge(ShareSession::Nudge { step, session.nudge().count + 1 });
    return true;
}
