// Introductions: both sides are asked first, each answer is kept as a mark under that side's ask
// key, and only once both said yes does the introduction go to both at once.

#include "window/outreach.h"

#include "people/sendroute.h"
#include "platform/clock.h"
#include "store/callname.h"
#include "store/network.h"
#include "store/table.h"
#include "ui/undo.h"
#include "window/outreachsteps.h"
#include "window/windowlog.h"
#include "window/workspace.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct OutreachIntrosTexts
{
    // The struct exists only to carry tr(): its name is the translation context, so renaming it
    // cuts these texts off from translations made under the old name.
    Q_DECLARE_TR_FUNCTIONS(OutreachIntrosTexts)
};

} // namespace

using namespace OutreachSteps;

namespace {

// Sets each key's mark (or clears it when no state is given) in one write.
QFuture<void> setMarks(Store &store, const QList<std::pair<QString, std::optional<IdeaMark::State>>> &marks)
{
    // The list is copied into the job because the write is only promised by the future and may run
    // after the caller's own list is gone.
    return store.write<void>([marks](db::Connection &connection) {
        for (const auto &[key, state] : marks) {
            if (!state) {
                // No state means there was no mark before, so putting that back means removing the
                // row, not storing an empty one.
                Table<IdeaMark>::deleteOne(connection, key);
                continue;
            }
            // Upsert lets a later answer take the place of the ask under the same key: a side that
            // was asked and then says yes ends with one mark, agreed.
            IdeaMark mark;
            mark.key = key;
            mark.state = *state;
            mark.at = Clock::now();
            Table<IdeaMark>::upsert(connection, mark);
        }
    });
}

} // namespace

QString Outreach::askKey(const QString &introKey, qint64 personId)
{
    return IntroIdea::askKey(introKey, personId);
}

// Reads the store's current snapshot, not the database. An unstored person, no store, no snapshot
// and no mark all come out as not asked, so callers need no checks of their own.
Outreach::IntroAnswer Outreach::introAnswer(const QString &introKey, const Contact &person) const
{
    if (!person.id || !m_env.store)
        return IntroAnswer::notAsked();
    // Holding the shared pointer keeps this snapshot alive while the iterator found in it is read
    // below.
    const std::shared_ptr<const Network> network = m_env.store->network();
    if (!network)
        return IntroAnswer::notAsked();
    const auto mark = network->ideaMarks.constFind(askKey(introKey, *person.id));
    if (mark == network->ideaMarks.cend())
        return IntroAnswer::notAsked();
    switch (mark->state) {
    case IdeaMark::State::declined:
        return IntroAnswer::declined();
    case IdeaMark::State::agreed:
        return IntroAnswer::agreed();
    // Any mark other than a yes or a no counts as asked, and this is the one answer that carries a
    // time.
    default:
        return IntroAnswer::asked(mark->at);
    }
}

bool Outreach::bothAgreed(const IntroIdea &idea) const
{
    if (!idea.a || !idea.b)
        return false;
    // Equality compares the time as well as the kind. Both agreed values have an empty time, so
    // they match; one side agreed and the other still asked gives false.
    return introAnswer(idea.key, *idea.a) == IntroAnswer::agreed()
        && introAnswer(idea.key, *idea.b) == IntroAnswer::agreed();
}

bool Outreach::askAboutIntro(const IntroIdea &idea, const Contact &person,
    const std::optional<SendRoute> &route, const QString &text) const
{
    // Checked before anything is sent or copied, so that no question goes out that could not then
    // be kept waiting for its confirmation.
    if (!person.id || !idea.a || !idea.b || !m_env.handoffs)
        return false;
    const qint64 id = *person.id;
    // A link that did not open ends it here, before the hand-off is made: nothing waits and the
    // old mark stands.
    if (route && !send(*route, text))
        return false;
    if (!route) {
        copy(text);
        if (m_env.workspace)
            m_env.workspace->setKeepWarmNotice(OutreachIntrosTexts::tr("Copied."));
    }
    // The side being asked about is the one that is not the person. With sides 4 and 9 and person
    // 9, the first test fails and the other is side 4.
    const Contact other = idea.a->id == person.id ? *idea.b : *idea.a;
    const QString key = askKey(idea.key, id);
    // Read now and carried into the undo step, which hands it to unlogTouches. By the time the ask
    // is logged and undone, the snapshot may hold the new mark instead.
    const std::optional<IdeaMark::State> oldState = markState(key);
    // The touch's note is stored in English: the automatic notes are told from the user's by it.
    const Store::Touch touch { id, route ? SendRoute::touchKind(route->channel) : Interaction::Kind::other,
        QStringLiteral("Asked about an intro to ") + other.fullName() }; // untranslated: stored
    // Made up front because the log below needs it to recognise its own waiting line in the
    // selection, and the hand-off is recorded under the same id.
    const QUuid handoffId = QUuid::createUuid();
    const KeepWarmItem introItem = KeepWarmItem::intro(idea.key);
    const QString first = callName(person);
    // The log runs when the line is confirmed, perhaps long after this Outreach is gone, so it
    // takes its own copy. The guarded pointers in it turn null if the store or window goes first,
    // which is why each is tested again.
    const Environment env = m_env;
    const auto log = [env, handoffId, introItem, touch, key, oldState, first](bool byHistory) {
        Workspace *workspace = env.workspace;
        // Only the user's own confirmation moves the selection, from the waiting line back to the
        // introduction where the answer is marked. When the Messages history confirms it, the user
        // may be busy elsewhere and the selection is left alone.
        if (!byHistory && workspace
            && workspace->keepWarmSelection() == std::optional(KeepWarmItem::waiting(handoffId)))
            workspace->setKeepWarmSelection(introItem);
        // The board shown at the ask may be out of date by now, so a fresh one is built for the
        // confirmation.
        const Outreach self(env, env.currentBoard());
        Store *store = env.store;
        if (!store)
            return;
        // The touch and the asked mark go to the store in one call, and the notice and the undo
        // step wait for its result.
        afterWrite(store->logTouches({ touch }, key, IdeaMark::State::asked), store,
            [self, byHistory, touch, key, oldState, first](
                QFuture<QList<qint64>> done, const std::exception_ptr &error) {
                if (error) {
                    self.failed(OutreachIntrosTexts::tr("Ask %1 About the Intro").arg(first), error);
                    return;
                }
                // The box holds the ids of the logged touches and is shared by undo and redo,
                // since each redo logs new touches whose ids the next undo must take back.
                const WrittenIds box = writtenIds(done.result());
                if (self.m_env.workspace)
                    self.m_env.workspace->setKeepWarmNotice(
                        (byHistory ? OutreachIntrosTexts::tr(
                             "Messages shows it went. Asked %1. Mark what they say "
                             "on the intro.")
                                   : OutreachIntrosTexts::tr("Asked %1. Mark what they say on the intro."))
                            .arg(first)
                        + undoes());
                const auto undo = [self, box, key, oldState] {
                    // The ids are taken once the write behind the box has them, so an undo that
                    // follows quickly on a redo still takes back the right touches.
                    if (Store *store = self.m_env.store)
                        whenResult(box->value, store, [self, key, oldState](const QList<qint64> &ids) {
                            if (Store *store = self.m_env.store)
                                afterWrite(store->unlogTouches(ids, key, oldState), store,
                                    [self](QFuture<void>, const std::exception_ptr &error) {
                                        if (error)
                                            // untranslated: logged
                                            self.failed(QStringLiteral("Taking back an ask"), error);
                                    });
                        });
                };
                const auto redo = [self, box, touch, key] {
                    if (Store *store = self.m_env.store) {
                        // The box gets the new write at once, before it finishes, so that the next
                        // undo waits for these ids and not the earlier ones.
                        box->value = store->logTouches({ touch }, key, IdeaMark::State::asked);
                        afterWrite(box->value, store,
                            [self](QFuture<QList<qint64>>, const std::exception_ptr &error) {
                                if (error)
                                    // untranslated: logged
                                    self.failed(QStringLiteral("Logging an ask again"), error);
                            });
                    }
                };
                push(self.m_env.undoStack, OutreachIntrosTexts::tr("Ask %1 About the Intro").arg(first),
                    OutreachIntrosTexts::tr("Log Asking %1").arg(first), redo, undo);
            });
    };
    // The place includes the person, so asks to the two sides of one introduction wait separately.
    const Handoffs::Place place = Handoffs::Place::introAsk(idea.key, id);
    const QString subject = OutreachIntrosTexts::tr("Would they like an intro to %1?").arg(callName(other));
    // Both branches pass the same log. With a route the hand-off is described by that route; a
    // copied line has none, so its status and detail are given as finished texts.
    if (route)
        m_env.handoffs->record(handoffId, place, { id }, first, subject, OutreachIntrosTexts::tr("Keep Warm"),
            QString(), Handoffs::Route::of(*route), Clock::now(), log);
    else
        // Copied to paste wherever the user talks to them: asked once the user says it went.
        m_env.handoffs->add(handoffId, place, { id }, first, subject, OutreachIntrosTexts::tr("Keep Warm"),
            QString(), OutreachIntrosTexts::tr("Copied"),
            OutreachIntrosTexts::tr("Copied, to paste where you talk to %1.").arg(first), false, Clock::now(),
            log);
    if (m_env.workspace)
        m_env.workspace->setKeepWarmSelection(KeepWarmItem::waiting(handoffId));
    // True means that the question is waiting, not that the ask has been logged.
    return true;
}

// Stores one side's answer over that side's ask mark. A yes leaves the introduction where it is,
// as the other side may still have to answer; a no also dismisses it and moves the selection on.
void Outreach::recordIntroAnswer(const IntroIdea &idea, const Contact &person, bool yes) const
{
    Store *store = m_env.store;
    if (!person.id || !store)
        return;
    const QString key = askKey(idea.key, *person.id);
    // Both old marks and the next entry are read before the write, while the introduction still
    // stands as the user saw it.
    const std::optional<IdeaMark::State> oldAnswer = markState(key);
    const std::optional<IdeaMark::State> oldIntro = markState(idea.key);
    const KeepWarmItem item = KeepWarmItem::intro(idea.key);
    const std::optional<KeepWarmItem> next = m_board.nextSelection(item);
    const bool wasSelected
        = m_env.workspace && m_env.workspace->keepWarmSelection() == std::optional<KeepWarmItem>(item);
    const QString first = callName(person);
    const QString actionName
        = (yes ? OutreachIntrosTexts::tr("%1 Said Yes") : OutreachIntrosTexts::tr("%1 Said No")).arg(first);
    // A no sets the introduction aside in the same write as the answer.
    QList<std::pair<QString, std::optional<IdeaMark::State>>> answer { { key,
        yes ? IdeaMark::State::agreed : IdeaMark::State::declined } };
    // Mirrors the answer entry by entry. If the side was asked, the introduction had no mark and
    // the answer is no, the write stores declined and dismissed; undo stores asked again and
    // deletes the introduction's mark.
    QList<std::pair<QString, std::optional<IdeaMark::State>>> before { { key, oldAnswer } };
    if (!yes) {
        answer.append({ idea.key, IdeaMark::State::dismissed });
        before.append({ idea.key, oldIntro });
    }
    const Outreach self = *this;
    afterWrite(setMarks(*store, answer), store, [=](QFuture<void>, const std::exception_ptr &error) {
        if (error) {
            // Nothing was recorded: the page still shows where the side stood, and nothing is undone.
            self.failed(actionName, error);
            return;
        }
        Workspace *workspace = self.m_env.workspace;
        if (workspace) {
            if (yes) {
                workspace->setKeepWarmNotice(OutreachIntrosTexts::tr("%1 said yes.").arg(first) + undoes());
            } else {
                if (wasSelected)
                    workspace->setKeepWarmSelection(next);
                // The notice goes to the window's foot only when the selection really moved to
                // another entry; with no next entry it stays over the page.
                self.said(
                    OutreachIntrosTexts::tr("%1 passed, so the intro’s set aside.").arg(first) + undoes(),
                    wasSelected && next);
            }
        }
        // Serves undo and redo alike: they differ only in the marks to store, the entry to select
        // and the words logged on failure.
        const auto apply
            = [self, yes, wasSelected](const QList<std::pair<QString, std::optional<IdeaMark::State>>> &marks,
                  const std::optional<KeepWarmItem> &select, const QString &what) {
                  Store *store = self.m_env.store;
                  if (!store)
                      return;
                  afterWrite(setMarks(*store, marks), store,
                      [self, yes, wasSelected, select, what](QFuture<void>, const std::exception_ptr &error) {
                          if (error)
                              self.failed(what, error);
                          if (!yes && wasSelected && self.m_env.workspace)
                              self.m_env.workspace->setKeepWarmSelection(select);
                      });
              };
        push(
            self.m_env.undoStack, actionName, actionName,
            // untranslated: logged
            [apply, answer, next] { apply(answer, next, QStringLiteral("Recording an answer again")); },
            // untranslated: logged
            [apply, before, item] { apply(before, item, QStringLiteral("Taking back an answer")); });
    });
}

std::optional<QUrl> Outreach::introEmailURL(const IntroIdea &idea)
{
    if (!idea.a || !idea.b)
        return std::nullopt;
    const std::optional<QString> a = SendRoute::validEmail(idea.a->email);
    const std::optional<QString> b = SendRoute::validEmail(idea.b->email);
    if (!a || !b)
        return std::nullopt;
    // The addresses are escaped one by one so that the comma between them remains a separator.
    // Subject and body are escaped too, or an ampersand in either would end its field early.
    const IntroIdea::Message message = idea.introMessage();
    // untranslated: a link
    const QString text = QStringLiteral("mailto:") + SendRoute::escapedAddress(*a) + u','
        + SendRoute::escapedAddress(*b) + QStringLiteral("?subject=") + SendRoute::escaped(message.subject)
        + QStringLiteral("&body=") + SendRoute::escaped(message.body);
    // Strict mode refuses a malformed link instead of repairing it, and the caller then falls back
    // to the clipboard.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Does not read the sides' answers; bothAgreed is there for the caller to ask beforehand.
void Outreach::introduce(const IntroIdea &idea) const
{
    if (!idea.a || !idea.b)
        return;
    const Contact &a = *idea.a;
    const Contact &b = *idea.b;
    const QString program = SendRoute::appName(SendRoute::Channel::email);
    // Worded for the mail program first; both texts are replaced below if the clipboard is used
    // instead.
    QString status = OutreachIntrosTexts::tr("In %1").arg(program);
    QString detail = OutreachIntrosTexts::tr("Written in %1, to both of them.").arg(program);
    const std::optional<QUrl> url = introEmailURL(idea);
    // The link is opened only if one could be built, so a bad address and a missing mail program
    // end in the same fallback.
    if (!url || !open(*url)) {
        // Without two good addresses, or with no mail program to take the e-mail, the introduction
        // goes through the clipboard, to paste in a chat with both.
        const IntroIdea::Message message = idea.introMessage();
        copy(message.subject + QStringLiteral("\n\n") + message.body);
        status = OutreachIntrosTexts::tr("Copied");
        detail = OutreachIntrosTexts::tr("Copied, to paste in a group chat with both of them.");
    }
    // The touches' notes are stored in English: the automatic notes are told from the user's by it.
    const QString aNote = QStringLiteral("Introduced to ") + b.fullName(); // untranslated: stored
    const QString bNote = QStringLiteral("Introduced to ") + a.fullName(); // untranslated: stored
    // There is no route because the text has already gone out by mail or clipboard. Each person
    // gets a touch naming the other, and the mark key is the introduction's own, so one
    // confirmation covers both people and the idea.
    HandOff request { std::nullopt, QString(),
        { Store::Touch { a.id.value_or(-1), Interaction::Kind::intro, aNote },
            Store::Touch { b.id.value_or(-1), Interaction::Kind::intro, bNote } },
        KeepWarmItem::intro(idea.key), std::nullopt, OutreachIntrosTexts::tr("The introduction"),
        OutreachIntrosTexts::tr("Keep Warm"),
        OutreachIntrosTexts::tr("Introduce %1 and %2").arg(callName(a), callName(b)), idea.key, true, true,
        status, detail };
    handOff(request);
}
