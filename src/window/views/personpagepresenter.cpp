/*
 * Fills the page of one person and carries out what the page asks. show() gathers ideas, settings,
 * a waiting hand-off and the current network into one set of inputs and builds the page from them,
 * while the page's signals go straight to PersonActions. When ideas, hand-offs or the contact
 * notice change, the presenter does not redraw but emits changed(), and its owner is expected to
 * call show() again. Such repeated calls are normal, so the history pane is made once and a prompt
 * stays while the same hand-off waits.
 */
#include "window/views/personpagepresenter.h"

#include "history/automatichistory.h"
#include "history/views/handoffprompt.h"
#include "history/views/historypane.h"
#include "people/views/personpageview.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/lastmade.h"
#include "share/recentfinds.h"
#include "store/network.h"
#include "ui/shortcuttext.h"
#include "window/personactions.h"
#include "window/workspace.h"

#include <QFileInfo>
#include <QKeySequence>

PersonPagePresenter::PersonPagePresenter(
    Workspace *workspace, Store *store, PersonPageView *page, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_page(page)
    , m_actions(new PersonActions(workspace, store, &Handoffs::shared(), this))
{
    PersonActions *actions = m_actions;
    connect(page, &PersonPageView::shareRequested, actions, &PersonActions::share);
    connect(page, &PersonPageView::helloRequested, actions, &PersonActions::sayHello);
    connect(page, &PersonPageView::editRequested, actions, &PersonActions::edit);
    connect(page, &PersonPageView::pinRequested, actions, &PersonActions::setPinned);
    connect(page, &PersonPageView::copyRequested, actions, &PersonActions::copy);
    connect(page, &PersonPageView::deleteRequested, actions, &PersonActions::askToDelete);
    connect(page, &PersonPageView::ideaRequested, actions, &PersonActions::openIdea);
    connect(page, &PersonPageView::circleOpened, actions, &PersonActions::openCircle);
    connect(page, &PersonPageView::circleAdded, actions, &PersonActions::addCircle);
    connect(page, &PersonPageView::circleRemoved, actions, &PersonActions::removeCircle);
    connect(page, &PersonPageView::linkAdded, actions, &PersonActions::addLink);
    connect(page, &PersonPageView::linkRemoved, actions, &PersonActions::removeLink);
    connect(page, &PersonPageView::landedTagAdded, actions, &PersonActions::addLandedTag);
    connect(page, &PersonPageView::landedTagDismissed, actions, &PersonActions::dismissLandedTag);
    setUpHistoryPane();
    // An action may report after the page has moved on to someone else, so a notice shows only if
    // its id is that of the person on the page.
    connect(actions, &PersonActions::pageNotice, page, [page](qint64 id, const QString &text, bool warning) {
        if (page->contactId() == id)
            page->showNotice(text, warning);
    });
    if (store)
        connect(store, &Store::ideasChanged, this, &PersonPagePresenter::changed);
    connect(&Handoffs::shared(), &Handoffs::allChanged, this, &PersonPagePresenter::changed);
    connect(workspace, &Workspace::contactNoticeChanged, this, &PersonPagePresenter::changed);
}

void PersonPagePresenter::setUpHistoryPane()
{
    // The History section of the person page: the touch composer and the person's logged touches.
    m_historyPane = new HistoryPane(m_store, &Handoffs::shared());
    m_page->setHistoryPane(m_historyPane);
    QPointer<PersonActions> actions = m_actions;
    connect(m_historyPane, &HistoryPane::linkOpened, this, [actions](const QUrl &url) {
        if (actions)
            actions->openLink(url);
    });
    QPointer<Workspace> workspace = m_workspace;
    connect(m_historyPane, &HistoryPane::showInKeepWarmRequested, this,
        [workspace](const Store::BoardTarget &target) {
            if (!workspace)
                return;
            workspace->setDestination(Destination::keepWarm());
            // A target that is not an intro is taken for a project, so a further kind would need
            // its own case here.
            workspace->setKeepWarmSelection(target.kind == Store::BoardTarget::Kind::intro
                    ? KeepWarmItem::intro(target.introKey)
                    : KeepWarmItem::project(target.projectId));
        });
    // A request can also arrive before its person is on the page, which is why show() tries again
    // after setting the contact.
    connect(m_workspace, &Workspace::logRequestChanged, this, &PersonPagePresenter::takeLogRequest);
}

void PersonPagePresenter::takeLogRequest()
{
    // Only the composer on screen takes a request, and only one naming its person.
    if (!m_historyPane || !m_workspace || m_page->isHidden())
        return;
    const std::optional<LogRequest> request = m_workspace->logRequest();
    if (!request)
        return;
    // The request is cleared only when the pane accepts it. If one for person 7 arrives while
    // person 3 is shown, it stays on the workspace until show() brings up 7 and offers it again.
    // Clearing may signal once more, and that pass ends at the empty request above.
    if (m_historyPane->takeRequest(LogComposer::Request { request->contactId, request->kind }))
        m_workspace->setLogRequest(std::nullopt);
}

void PersonPagePresenter::show(const std::optional<Contact> &person)
{
    if (!person) {
        m_page->hide();
        return;
    }
    // The page has to be shown before the end of this method, because takeLogRequest() turns away
    // while it is hidden.
    m_page->show();
    PersonPage::Inputs inputs;
    inputs.ideas = m_store ? m_store->ideas() : nullptr;
    inputs.ideasComing = m_store && m_store->isWorkingOutFirstIdeas();
    inputs.now = Clock::now();
    inputs.displayTitle = &RecentFind::displayTitle;
    inputs.messagesHistory = Defaults::standard().boolValue(QStringLiteral("history.messages"));
    inputs.messagesHistoryExists = QFileInfo::exists(AutomaticHistory::shared().messagesDatabase());
    inputs.editKeys = shortcutText(QKeySequence(Qt::CTRL | Qt::Key_L));
    QPointer<PersonActions> actions = m_actions;
    // Without the actions object each link counts as one that opens.
    inputs.opens = [actions](const QUrl &url) { return !actions || actions->opens(url); };
    // The notice belongs to one person, so its ideas are marked as new only on that person's page,
    // and only if it has some. This also keeps the empty list away from expireNewIdeas(), which
    // reads the first entry unchecked.
    if (const auto notice = m_workspace ? m_workspace->contactNotice() : std::nullopt;
        notice && person->id && notice->id == *person->id && !notice->connections.isEmpty()) {
        for (const Store::IdeaLine &line : notice->connections)
            inputs.newIdeas.append({ line.key, line.line });
        expireNewIdeas(notice->connections);
    }
    std::optional<Handoffs::Handoff> pending;
    // A person without an id is not stored yet and cannot have a hand-off waiting.
    if (person->id)
        pending = Handoffs::shared().pendingAt(Handoffs::Place::contact(*person->id));
    inputs.handoffPending = pending.has_value();
    // Holding the pointer keeps this one snapshot alive to the end of the method, so the circles
    // and the page are made from the same data.
    const std::shared_ptr<const Network> network = m_store ? m_store->network() : nullptr;
    if (network) {
        // The same for every page of one snapshot, and a walk of everyone to make.
        static LastMade<Network, QStringList> circles;
        inputs.knownCircles
            = circles.get(network, true, [&] { return PersonPage::knownCirclesOf(*network); });
    }
    m_page->setPage(PersonPage::make(*person, network ? *network : Network(), inputs));
    if (m_historyPane) {
        // The contact comes first, since the composer accepts only a request that names its own
        // person.
        m_historyPane->setContact(*person);
        takeLogRequest();
    }
    showHandoffPrompt(pending);
}

void PersonPagePresenter::showHandoffPrompt(const std::optional<Handoffs::Handoff> &pending)
{
    if (!pending) {
        m_page->setHandoffPrompt(nullptr);
        return;
    }
    // While the same hand-off waits, its prompt is updated in place. A new one on each show()
    // would start the wait before "Yes" over again.
    if (auto *shown = qobject_cast<HandoffPrompt *>(m_page->handoffPrompt());
        shown && shown->handoff().id == pending->id) {
        shown->setHandoff(*pending);
        return;
    }
    // The page's main question: it leads, with its second line, and binds no key of its own.
    auto *prompt = new HandoffPrompt(*pending, true, false, false);
    QPointer<PersonActions> actions = m_actions;
    // The answer goes to the hand-off this prompt was made for, by its id, even if another one is
    // waiting by the time it is pressed.
    const QUuid id = pending->id;
    connect(prompt, &HandoffPrompt::yesPressed, this, [actions, id] {
        if (actions)
            actions->answerPrompt(id, true);
    });
    connect(prompt, &HandoffPrompt::notYetPressed, this, [actions, id] {
        if (actions)
            actions->answerPrompt(id, false);
    });
    m_page->setHandoffPrompt(prompt);
}

void PersonPagePresenter::expireNewIdeas(const QList<Store::IdeaLine> &connections)
{
    // Eight seconds from when the first idea appeared; a new first idea starts again. Only the
    // notice as it was then is cleared.
    if (connections.first().key == m_newIdeasKey)
        return;
    // show() comes through here on each redraw; remembering the key keeps those calls from
    // starting another timer for the same idea.
    m_newIdeasKey = connections.first().key;
    QPointer<Workspace> workspace = m_workspace;
    QPointer<PersonPagePresenter> self(this);
    // Both tests guard against a newer notice. If one with first idea A appears at 0 seconds and
    // one with B at 5, the timer at 8 finds B's key and other connections and leaves them alone;
    // B's own timer clears it at 13. Forgetting the key lets the same idea be timed afresh if it
    // comes up later.
    m_workspace->neighbours().later(std::chrono::seconds(8), this, [workspace, self, connections] {
        if (self && !connections.isEmpty() && self->m_newIdeasKey == connections.first().key)
            self->m_newIdeasKey.clear();
        // Clearing the notice leads through contactNoticeChanged to changed(), so the page is
        // shown again without the new ideas.
        if (workspace && workspace->contactNotice() && workspace->contactNotice()->connections == connections)
            workspace->setContactNotice(std::nullopt);
    });
}

#include "moc_personpagepresenter.cpp"
