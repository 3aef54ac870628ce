#include "history/handoffquestion.h"

namespace {

QString titleFor(const QString &names)
{
    return QStringLiteral("Sent to ") + names + u'?';
}

QString plainYesHelp(const HandoffQuestion::Keys &keys)
{
    return QStringLiteral("It went: log it. ") + keys.undo + QStringLiteral(" takes it back.");
}

QString yesHelpNaming(const QString &key, const HandoffQuestion::Keys &keys)
{
    return QStringLiteral("It went: log it (") + key + QStringLiteral("). ") + keys.undo
        + QStringLiteral(" takes it back.");
}

} // namespace

HandoffQuestion HandoffQuestion::prompt(
    const Handoffs::Handoff &handoff, bool leads, bool compact, bool shortcut, const Keys &keys)
{
    HandoffQuestion q;
    q.title = titleFor(handoff.names);
    if (!compact)
        q.detailLine = handoff.detail + QStringLiteral(" Nothing’s logged until you say it went.");
    q.yesLabel = QStringLiteral("Yes, sent to ") + handoff.names;
    if (leads && shortcut)
        q.yesHelp = yesHelpNaming(keys.yes, keys);
    else if (leads && compact)
        // The page that embeds a compact prompt handles the plain key itself.
        q.yesHelp = yesHelpNaming(keys.confirm, keys);
    else
        q.yesHelp = plainYesHelp(keys);
    q.notYetLabel = QStringLiteral("Not sent to ") + handoff.names + QStringLiteral(" yet");
    q.notYetHelp = QStringLiteral("Nothing is logged. Send it whenever you’re ready.");
    if (leads)
        q.announcement = titleFor(handoff.names) + QStringLiteral(" Yes or Not Yet.");
    q.prominent = leads;
    q.bindsShortcut = leads && shortcut;
    return q;
}

HandoffQuestion HandoffQuestion::row(const Handoffs::Handoff &handoff, const Keys &keys)
{
    HandoffQuestion q;
    q.title = titleFor(handoff.names);
    q.subject = handoff.subject;
    q.yesLabel = QStringLiteral("Yes, sent to ") + handoff.names;
    q.yesHelp = plainYesHelp(keys);
    q.notYetLabel = QStringLiteral("Not sent to ") + handoff.names + QStringLiteral(" yet");
    q.notYetHelp = QStringLiteral("Nothing is logged");
    return q;
}

QString HandoffQuestion::waitHint(bool ready)
{
    return ready ? QString() : QStringLiteral("Ready in a moment, once the app has come forward");
}

qint64 HandoffQuestion::msecsUntilReady(const QDateTime &at, const QDateTime &now)
{
    if (!at.isValid() || !now.isValid())
        return 0;
    return std::max<qint64>(0, now.msecsTo(at.addMSecs(waitMilliseconds)));
}
