#include "window/touchactions.h"

#include "history/handoffs.h"
#include "ideas/textlines.h"
#include "people/routeopener.h"
#include "store/callname.h"
#include "store/store.h"
#include "store/whencommitted.h"
#include "ui/shortcuttext.h"
#include "ui/undo.h"
#include "window/windowlog.h"
#include "window/workspace.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLocale>
#include <QPointer>

namespace {

// The texts a person reads, translated under this name.
struct TouchActionsTexts
{
    Q_DECLARE_TR_FUNCTIONS(TouchActionsTexts)
};

} // namespace

namespace TouchActions {

namespace {

// Logs the record's touch; once it is stored, the notice and the undo step follow, in that order.
void logRecord(const Contact &contact, const Record &record, Store *store, Workspace *workspace)
{
    if (!store || !contact.id)
        return;
    const Store::Touch touch { *contact.id, record.kind, record.note };
    QPointer<Store> weakStore = store;
    QPointer<Workspace> weakWorkspace = workspace;
    const QString what = record.undoName;
    // When nothing was stored there is no notice and nothing to undo, and the window says why.
    const auto failed = [weakWorkspace](const QString &sentence) {
        if (weakWorkspace)
            weakWorkspace->setFailureNotice(sentence);
    };
    whenCommitted(store->logTouches({ touch }), store, &lcWindow, what, failed,
        [weakStore, weakWorkspace, contact, record](const QList<qint64> &ids) {
            if (!weakWorkspace)
                return;
            weakWorkspace->setKeepWarmNotice(
                loggedNotice(contact, shortcutText(QKeySequence(QKeySequence::Undo))));
            registerUndo(record.undoName, *weakWorkspace, [weakStore, weakWorkspace, ids] {
                if (weakStore && weakWorkspace)
                    weakWorkspace->reportFailure(weakStore->unlogTouches(ids),
                        QStringLiteral("Taking back a touch")); // untranslated: logged
            });
        });
}

} // namespace

QString checkInSubject()
{
    // The subject of the drafted line, English as the line is.
    return QStringLiteral("Checking in"); // untranslated: drafted
}

std::pair<QList<SendRoute>, QString> checkInRoutes(
    const Contact &contact, qint64 templateIndex, const std::optional<QString> &region)
{
    const QString line = reconnectLine(contact, templateIndex);
    return { SendRoute::routes(contact, line, checkInSubject(), region), line };
}

std::optional<std::pair<SendRoute, QString>> checkInRoute(
    const Contact &contact, qint64 templateIndex, const std::optional<QString> &region)
{
    // Like every other hand-off, the one route given is one that some application here opens.
    const auto [routes, line] = checkInRoutes(contact, templateIndex, region);
    const QList<SendRoute> offered = RouteOpener::offeredHere(routes);
    if (offered.isEmpty())
        return std::nullopt;
    return std::make_pair(offered.first(), line);
}

Record reachOutRecord(const Contact &contact, SendRoute::Channel channel)
{
    // The touch's note is stored in English: the automatic notes are told from the user's by it.
    return Record { TouchActionsTexts::tr("Reach Out to %1").arg(callName(contact)),
        SendRoute::touchKind(channel),
        QStringLiteral("Reached out from keep-in-touch") }; // untranslated: stored
}

Record caughtUpRecord(const Contact &contact)
{
    return Record { TouchActionsTexts::tr("Caught Up with %1").arg(callName(contact)),
        Interaction::Kind::other, QStringLiteral("Already caught up") }; // untranslated: stored
}

QString loggedNotice(const Contact &contact, const QString &undoKeys)
{
    return TouchActionsTexts::tr("Logged a touch for %1. %2 undoes.").arg(callName(contact), undoKeys);
}

void reachOut(const Contact &contact, const SendRoute &route, Store *store, Workspace *workspace,
    Handoffs *handoffs, const std::optional<QUuid> &handoff)
{
    if (!contact.id)
        return;
    // The line that went is the one this touch stands for; lines to the person from other places
    // still wait for their own answer. Confirming a hand-off has already taken it off the list.
    if (handoffs && handoff) {
        const QUuid id = *handoff;
        handoffs->remove([id](const Handoffs::Handoff &h) { return h.id == id; }, true);
    }
    logRecord(contact, reachOutRecord(contact, route.channel), store, workspace);
}

void markCaughtUp(const Contact &contact, Store *store, Workspace *workspace, Handoffs *handoffs)
{
    if (!contact.id)
        return;
    // A touch by other means answers every line that waits for this person alone.
    if (handoffs)
        handoffs->settle({ *contact.id }, false);
    logRecord(contact, caughtUpRecord(contact), store, workspace);
}

} // namespace TouchActions
