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

using namespace OutreachSteps;

namespace {

// Sets each key's mark (or clears it when no state is given) in one write.
QFuture<void> setMarks(Store &store, const QList<std::pair<QString, std::optional<IdeaMark::State>>> &marks)
{
    return store.write<void>([marks](db::Connection &connection) {
        for (const auto &[key, state] : marks) {
            if (!state) {
                Table<IdeaMark>::deleteOne(connection, key);
                continue;
            }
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

Outreach::IntroAnswer Outreach::introAnswer(const QString &introKey, const Contact &person) const
{
    if (!person.id || !m_env.store)
        return IntroAnswer::notAsked();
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
    default:
        return IntroAnswer::asked(mark->at);
    }
}

bool Outreach::bothAgreed(const IntroIdea &idea) const
{
    if (!idea.a || !idea.b)
        return false;
    return introAnswer(idea.key, *idea.a) == IntroAnswer::agreed()
        && introAnswer(idea.key, *idea.b) == IntroAnswer::agreed();
}

bool Outreach::askAboutIntro(const IntroIdea &idea, const Contact &person,
    const std::optional<SendRoute> &route, const QString &text) const
{
    if (!person.id || !idea.a || !idea.b || !m_env.handoffs)
        return false;
    const qint64 id = *person.id;
    if (route && !send(*route, text))
        return false;
    if (!route) {
        copy(text);
        if (m_env.workspace)
            m_env.workspace->setKeepWarmNotice(QStringLiteral("Copied."));
    }
    const Contact other = idea.a->id == person.id ? *idea.b : *idea.a;
    const QString key = askKey(idea.key, id);
    const std::optional<IdeaMark::State> oldState = markState(key);
    const Store::Touch touch { id, route ? SendRoute::touchKind(route->channel) : Interaction::Kind::other,
        QStringLiteral("Asked about an intro to ") + other.fullName() };
    const QUuid handoffId = QUuid::createUuid();
    const KeepWarmItem introItem = KeepWarmItem::intro(idea.key);
    const QString first = callName(person);
    const Environment env = m_env;
    const auto log = [env, handoffId, introItem, touch, key, oldState, first](bool byHistory) {
        Workspace *workspace = env.workspace;
        if (!byHistory && workspace
            && workspace->keepWarmSelection() == std::optional(KeepWarmItem::waiting(handoffId)))
            workspace->setKeepWarmSelection(introItem);
        const Outreach self(env, env.currentBoard());
        Store *store = env.store;
        if (!store)
            return;
        afterWrite(store->logTouches({ touch }, key, IdeaMark::State::asked), store,
            [self, byHistory, touch, key, oldState, first](
                QFuture<QList<qint64>> done, const std::exception_ptr &error) {
                if (error) {
                    self.failed(QStringLiteral("Ask ") + first + QStringLiteral(" About the Intro"), error);
                    return;
                }
                const WrittenIds box = writtenIds(done.result());
                if (self.m_env.workspace)
                    self.m_env.workspace->setKeepWarmNotice(
                        (byHistory ? QStringLiteral("Messages shows it went. ") : QString())
                        + QStringLiteral("Asked ") + first
                        + QStringLiteral(". Mark what they say on the intro.") + undoes());
                const auto undo = [self, box, key, oldState] {
                    if (Store *store = self.m_env.store)
                        whenResult(box->value, store, [self, key, oldState](const QList<qint64> &ids) {
                            if (Store *store = self.m_env.store)
                                afterWrite(store->unlogTouches(ids, key, oldState), store,
                                    [self](QFuture<void>, const std::exception_ptr &error) {
                                        if (error)
                                            self.failed(QStringLiteral("Taking back an ask"), error);
                                    });
                        });
                };
                const auto redo = [self, box, touch, key] {
                    if (Store *store = self.m_env.store) {
                        box->value = store->logTouches({ touch }, key, IdeaMark::State::asked);
                        afterWrite(box->value, store,
                            [self](QFuture<QList<qint64>>, const std::exception_ptr &error) {
                                if (error)
                                    self.failed(QStringLiteral("Logging an ask again"), error);
                            });
                    }
                };
                push(self.m_env.undoStack,
                    QStringLiteral("Ask ") + first + QStringLiteral(" About the Intro"),
                    QStringLiteral("Log Asking ") + first, redo, undo);
            });
    };
    const Handoffs::Place place = Handoffs::Place::introAsk(idea.key, id);
    const QString subject = QStringLiteral("Would they like an intro to ") + callName(other) + u'?';
    if (route)
        m_env.handoffs->record(handoffId, place, { id }, first, subject, QStringLiteral("Keep Warm"),
            QString(), Handoffs::Route::of(*route), Clock::now(), log);
    else
        // Copied to paste wherever the user talks to them: asked once the user says it went.
        m_env.handoffs->add(handoffId, place, { id }, first, subject, QStringLiteral("Keep Warm"), QString(),
            QStringLiteral("Copied"), QStringLiteral("Copied, to paste where you talk to ") + first + u'.',
            false, Clock::now(), log);
    if (m_env.workspace)
        m_env.workspace->setKeepWarmSelection(KeepWarmItem::waiting(handoffId));
    return true;
}

void Outreach::recordIntroAnswer(const IntroIdea &idea, const Contact &person, bool yes) const
{
    Store *store = m_env.store;
    if (!person.id || !store)
        return;
    const QString key = askKey(idea.key, *person.id);
    const std::optional<IdeaMark::State> oldAnswer = markState(key);
    const std::optional<IdeaMark::State> oldIntro = markState(idea.key);
    const KeepWarmItem item = KeepWarmItem::intro(idea.key);
    const std::optional<KeepWarmItem> next = m_board.nextSelection(item);
    const bool wasSelected
        = m_env.workspace && m_env.workspace->keepWarmSelection() == std::optional<KeepWarmItem>(item);
    const QString first = callName(person);
    const QString actionName = first + (yes ? QStringLiteral(" Said Yes") : QStringLiteral(" Said No"));
    // A no sets the introduction aside in the same write as the answer.
    QList<std::pair<QString, std::optional<IdeaMark::State>>> answer { { key,
        yes ? IdeaMark::State::agreed : IdeaMark::State::declined } };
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
                workspace->setKeepWarmNotice(first + QStringLiteral(" said yes.") + undoes());
            } else {
                if (wasSelected)
                    workspace->setKeepWarmSelection(next);
                self.said(first + QStringLiteral(" passed, so the intro’s set aside.") + undoes(),
                    wasSelected && next);
            }
        }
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
            [apply, answer, next] { apply(answer, next, QStringLiteral("Recording an answer again")); },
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
    const IntroIdea::Message message = idea.introMessage();
    const QString text = QStringLiteral("mailto:") + SendRoute::escapedAddress(*a) + u','
        + SendRoute::escapedAddress(*b) + QStringLiteral("?subject=") + SendRoute::escaped(message.subject)
        + QStringLiteral("&body=") + SendRoute::escaped(message.body);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void Outreach::introduce(const IntroIdea &idea) const
{
    if (!idea.a || !idea.b)
        return;
    const Contact &a = *idea.a;
    const Contact &b = *idea.b;
    const QString program = SendRoute::appName(SendRoute::Channel::email);
    QString status = QStringLiteral("In ") + program;
    QString detail = QStringLiteral("Written in ") + program + QStringLiteral(", to both of them.");
    const std::optional<QUrl> url = introEmailURL(idea);
    if (!url || !open(*url)) {
        // Without two good addresses, or with no mail program to take the e-mail, the introduction
        // goes through the clipboard, to paste in a chat with both.
        const IntroIdea::Message message = idea.introMessage();
        copy(message.subject + QStringLiteral("\n\n") + message.body);
        status = QStringLiteral("Copied");
        detail = QStringLiteral("Copied, to paste in a group chat with both of them.");
    }
    HandOff request { std::nullopt, QString(),
        { Store::Touch {
              a.id.value_or(-1), Interaction::Kind::intro, QStringLiteral("Introduced to ") + b.fullName() },
            Store::Touch { b.id.value_or(-1), Interaction::Kind::intro,
                QStringLiteral("Introduced to ") + a.fullName() } },
        KeepWarmItem::intro(idea.key), std::nullopt, QStringLiteral("The introduction"),
        QStringLiteral("Keep Warm"),
        QStringLiteral("Introduce ") + callName(a) + QStringLiteral(" and ") + callName(b), idea.key, true,
        true, status, detail };
    handOff(request);
}
