/*
 * Records a line that went out in two stages: the session is marked at once, then the touch is
 * written to the store from a queued call. recordShareSent does the first stage and queues
 * logSharedTouch for the second, which registers undo and redo from the callback that brings the
 * new row's id. The find key captured in the send guards the session: when it shows another find,
 * its marks stay as they are, yet the touch is still logged or deleted. Undo and redo share one
 * id, so each works on the row written last.
 */
#include "share/sharesend.h"

#include "history/handoffs.h"
#include "ideas/textlines.h"
#include "platform/announcer.h"
#include "platform/clock.h"
#include "platform/graphemes.h"
#include "platform/whenfinished.h"
#include "share/sharelog.h"
#include "share/sharesession.h"
#include "store/callname.h"
#include "store/failuresentence.h"
#include "store/network.h"
#include "store/store.h"
#include "store/whencommitted.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct ShareSendTexts
{
    Q_DECLARE_TR_FUNCTIONS(ShareSendTexts)
};

// Someone without an id cannot be in the sent set and so counts as not sent.
bool isSentIn(const ShareSession &session, const Contact &contact)
{
    return contact.id && session.sent().contains(*contact.id);
}

// An empty list counts as all sent. recordShareSent compares the answer before and after a mark,
// so with nobody ranked nothing changes and no celebration starts.
bool allSent(const ShareSession &session, const QList<qint64> &ids)
{
    const QSet<qint64> sent = session.sent();
    for (qint64 id : ids) {
        if (id < 0 || !sent.contains(id))
            return false;
    }
    return true;
}

// The contact must have an id; both callers check that first. The time is read inside the write,
// so a redo gets its own time rather than that of the first send.
QFuture<qint64> writeTouch(Store &store, const ShareSend &send)
{
    const qint64 person = *send.contact.id;
    const QString note = send.note;
    const QString link = send.link;
    return store.write<qint64>([person, note, link](db::Connection &connection) {
        return Store::insertInteraction(
            connection, person, Clock::now(), Interaction::Kind::sharedLink, note, link, QString());
    });
}

} // namespace

QString ShareSend::noteFor(const QString &content)
{
    // The limit counts graphemes, so an emoji built from several code points is not cut in half.
    // The prefix comes on top of the 120.
    return QStringLiteral("Shared: ") + graphemePrefix(content, 120);
}

ShareSend ShareSend::of(
    const ShareSession &session, const Contact &contact, const std::optional<QString> &hook)
{
    return ShareSend { contact, hook, session.findKey(), noteFor(session.content()),
        firstLink(session.content()).value_or(QString()) };
}

// Without a link the key is the wording itself: "great soup" edited to "great onion soup" has a
// new key but is still taken again. With a link on either side and a different key, the session
// has moved to another find and the captured values stand.
ShareSend ShareSend::refreshed(const ShareSession *session) const
{
    if (!session || session->isBlank())
        return *this;
    const bool sameKey = session->findKey() == findKey;
    const bool rewordedWithoutLink = link.isEmpty() && !firstLink(session->content());
    if (!sameKey && !rewordedWithoutLink)
        return *this;
    // The contact and hook stay as captured; only the key, note and link are read anew.
    return of(*session, contact, hook);
}

void recordShareSent(bool viaMessages, const ShareSend &send, ShareSession *session,
    const ShareContext &context, const ShareReach &reach)
{
    // Without a session, or with one on another find, the marks and the selection are left alone
    // and only the logging below happens.
    if (send.contact.id && session && context.store && session->findKey() == send.findKey) {
        const std::shared_ptr<const Network> network = context.store->network();
        // While the ranking waits for the engine's index there is no order to move along.
        // Records are made for the people the selection may move to only.
        const ShareRanking::Ranking ranking = !session->recipient() && context.waitsForIndex()
            ? ShareRanking::Ranking()
            : session->ranking(*network, context.index ? context.index() : nullptr, reach.movesAmong);
        const QList<MatchResult> &all = ranking.first;
        // With `celebrateAmong` at 3 and 40 people ranked, the first 3 count; the default limit
        // takes them all.
        const QList<qint64> counted
            = ranking.order.mid(0, std::min(ranking.order.size(), reach.celebrateAmong));
        // Asked before the mark so that the celebration starts only on the step from not covered
        // to covered. Marking someone again later does not start it anew.
        const bool before = allSent(*session, counted);
        session->markSent(*send.contact.id, send.hook);
        if (!before && allSent(*session, counted))
            session->setCelebrate(true);

        const std::optional<qint64> selected = session->selectedId();
        // If the user has meanwhile selected someone else, that choice is kept.
        if (!viaMessages && (!selected || *selected == *send.contact.id)) {
            const qsizetype count = std::min<qsizetype>(all.size(), reach.movesAmong);
            // The walk starts at the top, not after the person just sent, so people skipped
            // earlier come up again. With A and C sent and B still to do, B is selected even after
            // C. If nobody is left, the selection stays.
            for (qsizetype i = 0; i < count; ++i) {
                const Contact &next = all.at(i).contact;
                if (isSentIn(*session, next))
                    continue;
                if (context.handoffs && session->handoff(next.id, *context.handoffs))
                    continue;
                if (next.id)
                    session->setSelectedId(next.id);
                break;
            }
        }
    }
    if (send.contact.id && context.store) {
        // The touch is written in a task of its own, after the marks and the selection show.
        QPointer<ShareSession> held(session);
        // The store is the call's context object, so the call is dropped if the store goes first.
        // The session is held by a QPointer because it may be gone by then.
        QMetaObject::invokeMethod(
            context.store.data(), [send, held, context] { logSharedTouch(send, held, context); },
            Qt::QueuedConnection);
    }
    if (viaMessages && reach.announces)
        announce(ShareSendTexts::tr("Messages shows it went to %1. Logged.").arg(callName(send.contact)));
}

std::function<void(bool)> shareHandoffLog(const ShareSend &send, QPointer<ShareSession> session,
    const ShareContext &context, const ShareReach &reach)
{
    return [send, session, context, reach](bool viaMessages) {
        recordShareSent(viaMessages, send.refreshed(session.data()), session.data(), context, reach);
    };
}

void logSharedTouch(const ShareSend &send, QPointer<ShareSession> session, const ShareContext &context)
{
    if (!context.store || !send.contact.id)
        return;
    whenCommitted(writeTouch(*context.store, send), context.store, &lcShare,
        QStringLiteral("Logging a send"), // untranslated: logged
        context.failed, [send, session, context](qint64 id) {
            if (!context.registerUndo)
                return;
            // Shared by both closures: if the touch is row 7, undo deletes 7, redo writes row 9
            // and stores 9 here, and the next undo deletes 9.
            auto touch = std::make_shared<qint64>(id);
            const qint64 person = *send.contact.id;
            context.registerUndo(
                ShareSendTexts::tr("Send to %1").arg(callName(send.contact)),
                [session, send, context, touch] { redoShareSend(session, send, context, touch); },
                [session, send, context, touch, person] {
                    undoShareSend(session, send.findKey, person, context, touch);
                },
                ShareSendTexts::tr("Mark %1 as Sent").arg(callName(send.contact)));
        });
}

void undoShareSend(QPointer<ShareSession> session, const QString &findKey, qint64 person,
    const ShareContext &context, std::shared_ptr<qint64> touch)
{
    if (session && session->findKey() == findKey)
        session->unmarkSent(person);
    if (!context.store)
        return;
    // The touch goes even when the session is gone or shows another find; only the mark depends on
    // the key.
    whenFailed(context.store->deleteInteraction(*touch), context.store, &lcShare,
        QStringLiteral("Taking back a logged send"), context.failed); // untranslated: logged
}

void redoShareSend(QPointer<ShareSession> session, const ShareSend &send, const ShareContext &context,
    std::shared_ptr<qint64> touch)
{
    if (session && session->findKey() == send.findKey && send.contact.id)
        session->markSent(*send.contact.id, send.hook);
    if (!context.store || !send.contact.id)
        return;
    // The new row has a new id, which must reach `touch`, or the next undo would delete the wrong
    // row.
    whenCommitted(writeTouch(*context.store, send), context.store, &lcShare,
        QStringLiteral("Logging a send again"), // untranslated: logged
        context.failed, [touch](qint64 id) { *touch = id; });
}
