/*
 * Carries a line to a person, by a send link or the clipboard, and logs the touch that follows.
 * The reaching-out methods build a HandOff; handOff sends it and leaves it waiting with a Log to
 * run on confirmation. That confirmation reaches handoffLog, which takes a fresh board and calls
 * logTouches to write the touch, settle the waiting lines it answers, move the selection, show a
 * notice and push an undo step. caughtUp skips the waiting and logs at once. The board is a
 * snapshot held by the object, while the environment points at live objects.
 */
#include "window/outreach.h"

#include "history/automatichistory.h"
#include "ideas/followupline.h"
#include "ideas/textlines.h"
#include "keepwarm/board/keepwarmboardsource.h"
#include "keepwarm/linkedinreminder.h"
#include "people/routeopener.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "store/callname.h"
#include "store/failuresentence.h"
#include "store/network.h"
#include "ui/undo.h"
#include "window/outreachsteps.h"
#include "window/windowlog.h"
#include "window/workspace.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct OutreachTexts
{
    Q_DECLARE_TR_FUNCTIONS(OutreachTexts)
};

} // namespace

using namespace OutreachSteps;

namespace {

// The person of a going-cold entry: in the board's going-cold section, or among everyone going cold.
std::optional<Contact> coldPerson(const KeepWarmBoard &board, qint64 id)
{
    if (const qsizetype at = board.cold.indexOfPerson(id); at >= 0)
        return board.cold.at(at).contact;
    if (const qsizetype at = board.allCold.indexOfPerson(id); at >= 0)
        return board.allCold.at(at).contact;
    return std::nullopt;
}

} // namespace

Outreach::Outreach(Environment environment, KeepWarmBoard board)
    : m_env(std::move(environment))
    , m_board(std::move(board))
{
    if (!m_env.currentBoard) {
        // Without a way to build the board afresh, a later confirmation acts on this one.
        m_env.currentBoard = [board = m_board] { return board; };
    }
}

Outreach Outreach::forApplication(Store &store, Workspace &workspace, KeepWarmBoardSource *source)
{
    Environment env;
    env.store = &store;
    env.undoStack = mainUndoStack();
    env.workspace = &workspace;
    env.handoffs = &Handoffs::shared();
    // This function is kept inside logs and undo steps, so it holds guarded pointers. With no
    // source, or one since deleted, the board is built from the store; with the store gone too, it
    // is empty.
    env.currentBoard = [store = QPointer<Store>(&store), source = QPointer<KeepWarmBoardSource>(source)] {
        if (source)
            return source->board();
        if (!store)
            return KeepWarmBoard {};
        return KeepWarmBoard::current(
            *store, AutomaticHistory::shared(), Handoffs::shared(), LinkedInReminder::shared());
    };
    // Built before the environment is moved into the constructor, since currentBoard could not be
    // called reliably on a moved-from environment.
    const KeepWarmBoard board = env.currentBoard();
    return Outreach(std::move(env), board);
}

// --- Shared pieces ---------------------------------------------------------------------------------

bool Outreach::open(const QUrl &url) const
{
    return openLink(url) == RouteOpener::Outcome::opened;
}

// Uses the environment's opener when one is set and the shared one otherwise. A failure logs the
// scheme alone, so the rest of the link, which can hold an address or the line itself, stays out
// of the log.
RouteOpener::Outcome Outreach::openLink(const QUrl &url) const
{
    UrlOpener &opener = m_env.opener ? *m_env.opener : UrlOpener::shared();
    const RouteOpener::Outcome outcome = RouteOpener(opener, *SchemeHandlers::shared()).open(url);
    if (outcome != RouteOpener::Outcome::opened)
        qCWarning(lcWindow) << "A send link did not open; its scheme is" << url.scheme();
    return outcome;
}

// Returns whether the link opened. On false, handOff stops before it records anything, though a
// line copied just before stays on the clipboard.
bool Outreach::send(const SendRoute &route, const QString &text) const
{
    // The line goes on the clipboard before its link opens, and only for a link that may open.
    if (route.copyFirst && RouteOpener::opensHere(route.url))
        copy(text);
    const RouteOpener::Outcome outcome = openLink(route.url);
    if (outcome == RouteOpener::Outcome::opened)
        return true;
    // Nothing took the line: no hand-off waits for an answer that cannot come.
    if (m_env.workspace)
        m_env.workspace->setKeepWarmNotice(RouteOpener::noHandlerNote(route.channel));
    return false;
}

// Shows a notice after a logged touch. With movedOn the selection has already gone to another
// item, so the text goes through showDoneNotice instead of the ordinary Keep Warm notice.
void Outreach::said(const QString &text, bool movedOn) const
{
    if (!m_env.workspace)
        return;
    if (movedOn)
        m_env.workspace->showDoneNotice(text);
    else
        m_env.workspace->setKeepWarmNotice(text);
}

void Outreach::copy(const QString &text) const
{
    Clipboard &clipboard = m_env.clipboard ? *m_env.clipboard : Clipboard::shared();
    clipboard.setText(text);
}

// Joins the call names of the people touched, in the order of the touches. People the board does
// not know are left out, and no names at all gives an empty string. Two give "Ana and Ben", and a
// third is joined on in the same way: "Ana and Ben and Cleo".
QString Outreach::names(const QList<Store::Touch> &touches) const
{
    QStringList first;
    for (const Store::Touch &touch : touches) {
        if (const std::optional<Contact> person = m_board.person(touch.contactId))
            first.append(callName(*person));
    }
    QString joined = first.value(0);
    for (qsizetype i = 1; i < first.size(); ++i)
        joined = OutreachTexts::tr("%1 and %2").arg(joined, first.at(i));
    return joined;
}

// The log gets both the step that failed and the sentence; the user reads the sentence alone. That
// is why some callers pass an untranslated step name.
void Outreach::failed(const QString &what, const std::exception_ptr &error) const
{
    const QString sentence = failureSentence(error);
    qCWarning(lcWindow).noquote() << what << "failed:" << sentence;
    if (m_env.workspace)
        m_env.workspace->setFailureNotice(sentence);
}

// The state of the mark stored under this key, read before a touch changes it so that undo can put
// it back. No store, no network and no such mark all give nullopt.
std::optional<IdeaMark::State> Outreach::markState(const QString &key) const
{
    if (!m_env.store)
        return std::nullopt;
    const std::shared_ptr<const Network> network = m_env.store->network();
    if (!network)
        return std::nullopt;
    const auto found = network->ideaMarks.constFind(key);
    if (found == network->ideaMarks.cend())
        return std::nullopt;
    return found->state;
}

// --- Handing a line off ----------------------------------------------------------------------------

bool Outreach::handOff(const HandOff &request) const
{
    // Without hand-offs nothing could wait for an answer, so this refuses before any link opens. A
    // true result means the line is now waiting, not that a touch was logged.
    if (!m_env.handoffs)
        return false;
    if (request.route && !send(*request.route, request.text))
        return false;
    // The log is shared because the confirmation callback runs later, when this Outreach may be
    // gone. Its new id is also the id of the hand-off, so KeepWarmItem::waiting(log->id) names the
    // waiting row in the code below and in handoffLog.
    auto log = std::make_shared<Log>(Log { m_env, QUuid::createUuid(), request.item, request.touches,
        request.markKey, request.actionName, request.moveSelection });
    const Handoffs::Place place = request.place.value_or(Handoffs::Place::keepWarm(request.item));
    QList<qint64> people;
    for (const Store::Touch &touch : request.touches)
        people.append(touch.contactId);
    const auto confirmed = [log](bool byHistory) { handoffLog(log, byHistory); };
    // A line sent by a link is recorded with its route. A copied line has none, so it is added
    // with the status and detail that copyAndWait filled in.
    if (request.route) {
        m_env.handoffs->record(log->id, place, people, names(request.touches), request.subject,
            request.origin, QString(), Handoffs::Route::of(*request.route), Clock::now(), confirmed);
    } else {
        m_env.handoffs->add(log->id, place, people, names(request.touches), request.subject, request.origin,
            QString(), request.status, request.detail, false, Clock::now(), confirmed);
    }
    if (request.selectWaiting && m_env.workspace)
        m_env.workspace->setKeepWarmSelection(KeepWarmItem::waiting(log->id));
    return true;
}

// Runs when a hand-off is confirmed, by the user or by the message history. It works from the Log
// alone and takes a new board, because the board at sending time may be out of date by now and the
// next selection is worked out from it.
void Outreach::handoffLog(const std::shared_ptr<const Log> &log, bool confirmedByHistory)
{
    Workspace *workspace = log->env.workspace;
    // After the user's own yes, a selection still on the waiting row goes back to the item the
    // line came from. logTouches then sees that item as selected and can move on from it. A
    // confirmation by history leaves the selection where the user has it.
    if (!confirmedByHistory && workspace
        && workspace->keepWarmSelection() == std::optional(KeepWarmItem::waiting(log->id)))
        workspace->setKeepWarmSelection(log->item);
    const Outreach fresh(log->env, log->env.currentBoard());
    fresh.logTouches(log->touches, log->markKey, log->item, log->actionName,
        log->moveSelection && !confirmedByHistory, confirmedByHistory);
}

// --- Logging touches -------------------------------------------------------------------------------

void Outreach::logTouches(const QList<Store::Touch> &touches, const std::optional<QString> &markKey,
    const KeepWarmItem &item, const QString &actionName, bool moveSelection, bool confirmedByHistory) const
{
    // Writes the touches and, with a mark key, sets that mark to done in the same store call. The
    // rest happens in the callback once the write ends: waiting lines, selection, notice and undo
    // step, in that order.
    Store *store = m_env.store;
    if (!store)
        return;
    // Everything the step needs is taken now, so two quick actions each act on what was true
    // when their button was pressed.
    const std::optional<KeepWarmItem> next = m_board.nextSelection(item);
    // The selection moves later only if it was on this item at the start, so logging a touch for
    // one row does not pull the user away from another.
    const bool wasSelected
        = m_env.workspace && m_env.workspace->keepWarmSelection() == std::optional<KeepWarmItem>(item);
    // True when this cold entry is the only person still going cold. With one person in allCold
    // the touch empties the list, and the callback clears the selection and sets the two warm
    // flags; with two it goes to the next item.
    const bool lastCold = item.kind() == KeepWarmItem::Kind::cold && m_board.allCold.size() == 1;
    const QString who = names(touches);
    const std::optional<IdeaMark::State> oldState = markKey ? markState(*markKey) : std::nullopt;
    const std::optional<IdeaMark::State> doneState
        = markKey ? std::optional(IdeaMark::State::done) : std::nullopt;
    // The callbacks hold a copy, since the write can finish after this object is destroyed. The
    // local Outreach in handoffLog, for one, ends as soon as logTouches returns.
    const Outreach self = *this;
    afterWrite(store->logTouches(touches, markKey, doneState), store,
        [=](QFuture<QList<qint64>> done, const std::exception_ptr &error) {
            if (error) {
                // Nothing was logged: no selection change, no notice, nothing to undo.
                self.failed(actionName, error);
                return;
            }
            // Holds the ids of the written touches in a box shared by undo and redo. Redo writes
            // new touches with new ids and replaces the box's value, so the next undo takes back
            // those and not the first ones.
            const WrittenIds box = writtenIds(done.result());
            Environment env = self.m_env;
            // The touch answers the lines that wait at its own place for these people only; other
            // lines to them (a hello from their page, an ask for a project) still wait.
            if (env.handoffs) {
                QSet<qint64> people;
                for (const Store::Touch &touch : touches)
                    people.insert(touch.contactId);
                const Handoffs::Place own = Handoffs::Place::keepWarm(item);
                // A touch that carries a mark key can also have a line waiting at the place made
                // from that key, so both places are searched.
                const std::optional<Handoffs::Place> fit
                    = markKey ? std::optional(Handoffs::Place::fit(*markKey)) : std::nullopt;
                env.handoffs->remove(
                    [&](const Handoffs::Handoff &h) {
                        // A hand-off without people is skipped first, because all_of is true for
                        // an empty list and would match it. With touches for people 4 and 7, a
                        // line waiting here for 4 alone is removed, while one for 4 and 9 stays,
                        // as 9 has not been touched.
                        if (h.contactIds.isEmpty() || !(h.place == own || (fit && h.place == *fit)))
                            return false;
                        return std::all_of(h.contactIds.cbegin(), h.contactIds.cend(),
                            [&people](qint64 id) { return people.contains(id); });
                    },
                    false);
            }
            Workspace *workspace = env.workspace;
            if (workspace) {
                bool movedOn = false;
                if (moveSelection && wasSelected) {
                    if (lastCold) {
                        workspace->setKeepWarmSelection(std::nullopt);
                        workspace->setWarmCleared(true);
                        workspace->setWarmPulse(true);
                    } else {
                        workspace->setKeepWarmSelection(next);
                        // With no next item the selection is simply cleared, and the notice is
                        // then the ordinary one.
                        movedOn = next.has_value();
                    }
                }
                const QString said = confirmedByHistory
                    ? OutreachTexts::tr("Messages shows it went to %1. Logged a touch.").arg(who) + undoes()
                    : OutreachTexts::tr("Logged a touch for %1.").arg(who) + undoes();
                self.said(said, movedOn);
            }
            const auto undo = [self, box, markKey, oldState, item, moveSelection, wasSelected] {
                Store *store = self.m_env.store;
                if (!store)
                    return;
                // After a redo the box may hold a write that is still running, so undo waits for
                // its ids before it takes the touches back.
                whenResult(box->value, store,
                    [self, markKey, oldState, item, moveSelection, wasSelected](const QList<qint64> &ids) {
                        Store *store = self.m_env.store;
                        if (!store)
                            return;
                        // Passes the state the mark had before the touch, not a fixed one, so a
                        // mark that was already set returns to what it was.
                        afterWrite(store->unlogTouches(ids, markKey, oldState), store,
                            [self, item, moveSelection, wasSelected](
                                QFuture<void>, const std::exception_ptr &error) {
                                if (error)
                                    self.failed(
                                        QStringLiteral("Taking back a touch"), error); // untranslated: logged
                                Workspace *workspace = self.m_env.workspace;
                                if (!workspace)
                                    return;
                                workspace->setWarmCleared(false);
                                if (moveSelection && wasSelected)
                                    workspace->setKeepWarmSelection(item);
                            });
                    });
            };
            const auto redo = [self, box, touches, markKey, doneState, who] {
                Store *store = self.m_env.store;
                if (!store)
                    return;
                // The box is replaced before the write is followed, so an undo made right after
                // this redo already waits for the new ids.
                box->value = store->logTouches(touches, markKey, doneState);
                afterWrite(
                    box->value, store, [self, who](QFuture<QList<qint64>>, const std::exception_ptr &error) {
                        if (error) {
                            self.failed(
                                QStringLiteral("Logging a touch again"), error); // untranslated: logged
                            return;
                        }
                        if (self.m_env.workspace)
                            self.m_env.workspace->setKeepWarmNotice(
                                OutreachTexts::tr("Logged a touch for %1.").arg(who) + undoes());
                    });
            };
            // Pushed from inside the callback, so a step appears on the undo stack only for a
            // touch that was really written. The first write is already done by then; redo is for
            // repeating it after an undo.
            push(env.undoStack, actionName, OutreachTexts::tr("Log a Touch with %1").arg(who), redo, undo);
        });
}

// --- Yes and Not Yet -------------------------------------------------------------------------------

void Outreach::confirmWaiting(const Handoffs::Place &place) const
{
    // The user's yes to a waiting line. It chooses where the selection goes, then confirms the
    // hand-off, which leads to handoffLog. With nothing pending at this place it does nothing.
    if (!m_env.handoffs)
        return;
    const std::optional<Handoffs::Handoff> handoff = m_env.handoffs->pendingAt(place);
    if (!handoff)
        return;
    const KeepWarmItem waiting = KeepWarmItem::waiting(handoff->id);
    // The selection moves on before the log runs, so the log finds it elsewhere and leaves it. An
    // ask about an introduction goes back to the introduction, for the answer or the other side; the
    // introduction itself goes back to it too, and its log moves on from there, to the row beside
    // it, where the user was, not to whatever follows the waiting line at the top of the board.
    std::optional<KeepWarmItem> target;
    const std::optional<KeepWarmItem> origin = keepWarmItem(handoff->place, m_board);
    if (handoff->place.kind() == Handoffs::Place::Kind::introAsk
        || (origin && origin->kind() == KeepWarmItem::Kind::intro))
        target = origin;
    // For other hand-offs, or an ask whose origin has left the board, the selection goes to what
    // follows the waiting row. If nothing does, the target stays empty and the selection is
    // cleared.
    if (!target)
        target = m_board.nextSelection(waiting);
    if (m_env.workspace && m_env.workspace->keepWarmSelection() == std::optional(waiting))
        m_env.workspace->setKeepWarmSelection(target);
    // False says that the user confirmed this and not the message history, which decides both the
    // wording of the notice and whether logTouches may move the selection.
    m_env.handoffs->confirm(handoff->id, false);
}

// The user's no to a waiting line: the hand-off is dropped and no touch is logged. Unlike
// confirmWaiting, it prefers the row the line came from for every kind of place, since that row
// still needs doing.
void Outreach::notYet(const Handoffs::Place &place) const
{
    if (!m_env.handoffs)
        return;
    const std::optional<Handoffs::Handoff> handoff = m_env.handoffs->pendingAt(place);
    if (!handoff)
        return;
    const KeepWarmItem waiting = KeepWarmItem::waiting(handoff->id);
    std::optional<KeepWarmItem> target = keepWarmItem(handoff->place, m_board);
    // The item may have left the board since the line was sent; the selection then goes to
    // whatever follows the waiting row.
    if (!target)
        target = m_board.nextSelection(waiting);
    const QUuid id = handoff->id;
    m_env.handoffs->remove([id](const Handoffs::Handoff &h) { return h.id == id; }, false);
    if (m_env.workspace && m_env.workspace->keepWarmSelection() == std::optional(waiting))
        m_env.workspace->setKeepWarmSelection(target);
}

// --- Reaching out ----------------------------------------------------------------------------------

bool Outreach::checkIn(const Contact &contact, const SendRoute &route, const QString &text) const
{
    // The touch's kind comes from the channel the line is sent by. The copying variant,
    // copyCheckIn, has no channel and stores the kind other.
    const qint64 id = contact.id.value_or(-1);
    // The touch's note is stored in English: the automatic notes are told from the user's by it.
    HandOff request { route, text,
        { Store::Touch { id, SendRoute::touchKind(route.channel),
            QStringLiteral("Reached out from keep-in-touch") } }, // untranslated: stored
        KeepWarmItem::cold(id), std::nullopt, OutreachTexts::tr("A check-in"), OutreachTexts::tr("Keep Warm"),
        OutreachTexts::tr("Reach Out to %1").arg(callName(contact)) };
    return handOff(request);
}

// Sends a question about something the person had going on. The item is the row the user acted
// from: reachOutCold passes the cold row, and without one the follow-up's own row is used, so the
// selection later moves on from the right place.
bool Outreach::followUp(const FollowUp &followUp, const SendRoute &route, const QString &text,
    const std::optional<KeepWarmItem> &item) const
{
    HandOff request { route, text,
        { Store::Touch { followUp.contact.id.value_or(-1), SendRoute::touchKind(route.channel),
            QStringLiteral("Followed up: ") + followUp.aboutThem() } }, // untranslated: stored
        item.value_or(KeepWarmItem::followUp(followUp.key)), std::nullopt,
        OutreachTexts::tr("Asking how %1 is going").arg(followUp.aboutThem()), OutreachTexts::tr("Keep Warm"),
        OutreachTexts::tr("Follow Up with %1").arg(callName(followUp.contact)), followUp.key };
    return handOff(request);
}

QString Outreach::followUpOpener(const FollowUp &followUp, qint64 shift) const
{
    const qint64 position = std::max<qint64>(0, m_board.followUps.indexOf(followUp));
    return followUpLine(followUp, shift + position);
}

// Logs the touch at once, with no line sent and nothing left waiting. It has no mark key, so no
// idea mark changes, and the selection moves on if it was on this person's cold row.
void Outreach::caughtUp(const Contact &contact) const
{
    const qint64 id = contact.id.value_or(-1);
    logTouches({ Store::Touch { id, Interaction::Kind::other,
                   QStringLiteral("Already caught up") } }, // untranslated: stored
        std::nullopt, KeepWarmItem::cold(id), OutreachTexts::tr("Caught Up with %1").arg(callName(contact)),
        true, false);
}

void Outreach::copyLine(const QString &text) const
{
    copy(text);
    if (m_env.workspace)
        m_env.workspace->setKeepWarmNotice(OutreachTexts::tr("Copied."));
}

// The text to use for an item: the line the workspace holds for it, or else the draft its row
// starts from, with a shift of 0. Kinds without a draft here, and entries that have left the
// board, give nullopt.
std::optional<QString> Outreach::shownLine(const KeepWarmItem &item) const
{
    if (Workspace *workspace = m_env.workspace) {
        if (const std::optional<KeepWarmLine> line = workspace->keepWarmLine(item))
            return line->text;
    }
    switch (item.kind()) {
    case KeepWarmItem::Kind::cold: {
        const qint64 id = item.number();
        const std::optional<Contact> person = coldPerson(m_board, id);
        if (!person)
            return std::nullopt;
        // A cold person with a follow-up is asked about that instead of getting the general
        // reconnect line. reachOutCold and copyFor make the same choice, so the note stored with
        // the touch fits the line that was shown; change the three together.
        if (const auto followUp = m_board.coldFollowUp.constFind(id); followUp != m_board.coldFollowUp.cend())
            return followUpOpener(*followUp, 0);
        // The line rotates with the person's place among those going cold.
        return reconnectLine(*person, std::max<qsizetype>(0, m_board.cold.indexOfPerson(id)));
    }
    case KeepWarmItem::Kind::followUp:
        for (const FollowUp &followUp : m_board.followUps) {
            if (followUp.key == item.text())
                return followUpOpener(followUp, 0);
        }
        return std::nullopt;
    case KeepWarmItem::Kind::jobChange:
        for (const JobChangeIdea &idea : m_board.jobChanges) {
            if (idea.id() == item.text())
                return congratulationDraft(idea, 0, true);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Sends to a person going cold, as a follow-up when the board has one for them and as a plain
// check-in otherwise. The cold item is passed along so that the row acted on stays the cold one.
bool Outreach::reachOutCold(const Contact &contact, const SendRoute &route, const QString &text) const
{
    const qint64 id = contact.id.value_or(-1);
    if (const auto followUp = m_board.coldFollowUp.constFind(id); followUp != m_board.coldFollowUp.cend())
        return this->followUp(*followUp, route, text, KeepWarmItem::cold(id));
    return checkIn(contact, route, text);
}

void Outreach::copyCheckIn(const Contact &contact, const QString &text) const
{
    const qint64 id = contact.id.value_or(-1);
    // No route is given, so handOff opens no link and files the line as copied.
    copyAndWait(
        HandOff { std::nullopt, text,
            { Store::Touch { id, Interaction::Kind::other,
                QStringLiteral("Reached out from keep-in-touch") } }, // untranslated: stored
            KeepWarmItem::cold(id), std::nullopt, OutreachTexts::tr("A check-in"),
            OutreachTexts::tr("Keep Warm"), OutreachTexts::tr("Reach Out to %1").arg(callName(contact)) },
        contact);
}

// The copying counterpart of followUp, with the same note, item and key. Its touch has the kind
// other, because a pasted line does not tell which channel carried it.
void Outreach::copyFollowUp(
    const FollowUp &followUp, const QString &text, const std::optional<KeepWarmItem> &item) const
{
    copyAndWait(HandOff { std::nullopt, text,
                    { Store::Touch { followUp.contact.id.value_or(-1), Interaction::Kind::other,
                        QStringLiteral("Followed up: ") + followUp.aboutThem() } }, // untranslated: stored
                    item.value_or(KeepWarmItem::followUp(followUp.key)), std::nullopt,
                    OutreachTexts::tr("Asking how %1 is going").arg(followUp.aboutThem()),
                    OutreachTexts::tr("Keep Warm"),
                    OutreachTexts::tr("Follow Up with %1").arg(callName(followUp.contact)), followUp.key },
        followUp.contact);
}

// Copies the line and then leaves it waiting for the user's answer. The request is taken by value
// because its status and detail are filled in here.
void Outreach::copyAndWait(HandOff request, const Contact &person) const
{
    copyLine(request.text);
    // Without an id there is nobody to log a touch for, so the line is copied and nothing waits.
    // This also keeps the callers' placeholder id of -1 from reaching the hand-offs.
    if (!person.id)
        return;
    // Pasted by hand wherever the user talks to them: the touch is logged once they say it went.
    request.status = OutreachTexts::tr("Copied");
    request.detail = OutreachTexts::tr("Copied, to paste where you talk to %1.").arg(callName(person));
    handOff(request);
}

// Copies the line of a row in the way that suits its kind. Cold and follow-up rows leave a
// hand-off waiting; other kinds, and rows whose person or follow-up is no longer on the board,
// fall through to a plain copy with nothing to confirm.
void Outreach::copyFor(const KeepWarmItem &item, const QString &text) const
{
    if (item.kind() == KeepWarmItem::Kind::cold) {
        const qint64 id = item.number();
        if (const std::optional<Contact> person = coldPerson(m_board, id)) {
            if (const auto followUp = m_board.coldFollowUp.constFind(id);
                followUp != m_board.coldFollowUp.cend())
                copyFollowUp(*followUp, text, item);
            else
                copyCheckIn(*person, text);
            return;
        }
    } else if (item.kind() == KeepWarmItem::Kind::followUp) {
        for (const FollowUp &followUp : m_board.followUps) {
            if (followUp.key == item.text()) {
                copyFollowUp(followUp, text, item);
                return;
            }
        }
    }
    copyLine(text);
}

bool Outreach::congratulate(const JobChangeIdea &idea, const SendRoute &route, const QString &text) const
{
    const QString phrase = idea.congratulationPhrase();
    const QString key = idea.id();
    // A new company made up of spaces counts as none, so the subject speaks of the new title
    // instead of a move to a blank name.
    const bool toCompany = movedCompany(idea.change) && !idea.change.newCompany.trimmed().isEmpty();
    HandOff request { route, text,
        { Store::Touch { idea.contact.id.value_or(-1), SendRoute::touchKind(route.channel),
            QStringLiteral("Congratulated on ") + phrase } }, // untranslated: stored
        KeepWarmItem::jobChange(key), std::nullopt,
        toCompany ? OutreachTexts::tr("Congratulations on the move to %1").arg(idea.change.newCompany)
                  : OutreachTexts::tr("Congratulations on the new title"),
        OutreachTexts::tr("Keep Warm"), OutreachTexts::tr("Congratulate %1").arg(callName(idea.contact)),
        key };
    return handOff(request);
}

// The draft for a job change, numbered like followUpOpener: its place on the board plus the shift,
// with 0 for an idea the board does not hold. At position 1 with a shift of 2 the draft is number
// 3.
QString Outreach::congratulationDraft(const JobChangeIdea &idea, qint64 shift, bool withFind) const
{
    const qint64 position = std::max<qint64>(0, m_board.jobChanges.indexOf(idea));
    std::optional<QString> link;
    // With withFind set, the link of the find kept under this contact's id goes into the draft.
    // Without such a find the link stays empty and the draft is made without it.
    if (withFind) {
        const auto found = m_board.jobFinds.constFind(idea.contact.id.value_or(-1));
        if (found != m_board.jobFinds.cend())
            link = found->link;
    }
    return idea.draft(position + shift, link);
}
