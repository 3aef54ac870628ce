/*
 * Builds the texts and flags for asking whether a handed-off line was sent, and works out how long
 * "Yes" must wait. prompt() and row() fill a plain value from a hand-off, and fields they leave
 * alone keep their defaults. Nothing is stored or logged here.
 */
#include "history/handoffquestion.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct HandoffQuestionTexts
{
    Q_DECLARE_TR_FUNCTIONS(HandoffQuestionTexts)
};

QString titleFor(const QString &names)
{
    return HandoffQuestionTexts::tr("Sent to %1?").arg(names);
}

QString plainYesHelp(const HandoffQuestion::Keys &keys)
{
    return HandoffQuestionTexts::tr("It went: log it. %1 takes it back.").arg(keys.undo);
}

QString yesHelpNaming(const QString &key, const HandoffQuestion::Keys &keys)
{
    return HandoffQuestionTexts::tr("It went: log it (%1). %2 takes it back.").arg(key, keys.undo);
}

} // namespace

HandoffQuestion HandoffQuestion::prompt(
    const Handoffs::Handoff &handoff, bool leads, bool compact, bool shortcut, const Keys &keys)
{
    HandoffQuestion q;
    q.title = titleFor(handoff.names);
    // The hand-off's detail is a full sentence of its own, so it stands before the fixed one.
    if (!compact)
        q.detailLine
            = HandoffQuestionTexts::tr("%1 Nothing’s logged until you say it went.").arg(handoff.detail);
    q.yesLabel = HandoffQuestionTexts::tr("Yes, sent to %1").arg(handoff.names);
    // The tip names a key only when the prompt leads. Its own shortcut comes first, even in a
    // compact prompt; otherwise no key but undo is mentioned.
    if (leads && shortcut)
        q.yesHelp = yesHelpNaming(keys.yes, keys);
    else if (leads && compact)
        // The page that embeds a compact prompt handles the plain key itself.
        q.yesHelp = yesHelpNaming(keys.confirm, keys);
    else
        q.yesHelp = plainYesHelp(keys);
    q.notYetLabel = HandoffQuestionTexts::tr("Not sent to %1 yet").arg(handoff.names);
    q.notYetHelp = HandoffQuestionTexts::tr("Nothing is logged. Send it whenever you’re ready.");
    if (leads)
        q.announcement = HandoffQuestionTexts::tr("Sent to %1? Yes or Not Yet.").arg(handoff.names);
    q.prominent = leads;
    q.bindsShortcut = leads && shortcut;
    return q;
}

// A row never leads, so its announcement stays empty and both flags stay false.
HandoffQuestion HandoffQuestion::row(const Handoffs::Handoff &handoff, const Keys &keys)
{
    HandoffQuestion q;
    q.title = titleFor(handoff.names);
    q.subject = handoff.subject;
    q.yesLabel = HandoffQuestionTexts::tr("Yes, sent to %1").arg(handoff.names);
    q.yesHelp = plainYesHelp(keys);
    q.notYetLabel = HandoffQuestionTexts::tr("Not sent to %1 yet").arg(handoff.names);
    q.notYetHelp = HandoffQuestionTexts::tr("Nothing is logged");
    return q;
}

QString HandoffQuestion::waitHint(bool ready)
{
    return ready ? QString() : HandoffQuestionTexts::tr("Ready in a moment, once the app has come forward");
}

qint64 HandoffQuestion::msecsUntilReady(const QDateTime &at, const QDateTime &now)
{
    // Without two valid times there is nothing to measure, so "Yes" is not held back.
    if (!at.isValid() || !now.isValid())
        return 0;
    // Pressed 300 ms after the hand-off, 700 ms remain; after two seconds the difference is -1000
    // and becomes 0.
    return std::max<qint64>(0, now.msecsTo(at.addMSecs(waitMilliseconds)));
}
