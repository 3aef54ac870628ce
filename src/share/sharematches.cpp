#include "share/sharematches.h"

#include "ideas/draftbook.h"
#include "ideas/textlines.h"
#include "ideas/touchfacts.h"
#include "people/routeopener.h"
#include "people/sendroute.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "share/sharelog.h"
#include "share/sharesend.h"
#include "share/sharesession.h"
#include "store/callname.h"
#include "store/network.h"
#include "store/store.h"

#include <QLocale>
#include <QTimer>
#include <QUuid>

ShareMatches::ShareMatches(ShareSession *session, ShareContext context, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_context(std::move(context))
    , m_region(SendRoute::localeRegion())
{
    if (!m_context.handoffs)
        m_context.handoffs = &Handoffs::shared();
    const auto failed = m_context.failed;
    m_context.failed = [this, failed, guard = QPointer<ShareMatches>(this)](const QString &sentence) {
        if (failed)
            failed(sentence);
        if (guard)
            Q_EMIT writeFailed(sentence);
    };
    m_later = [](std::chrono::milliseconds delay, QObject *context, std::function<void()> action) {
        QTimer::singleShot(delay, context, std::move(action));
    };
    m_focusMatches = session->focusMatches();
    m_nudgeCount = session->nudge().count;
    m_matchKey = session->matchKey();
    connect(session, &ShareSession::changed, this, &ShareMatches::sessionChanged);
    restartDrafting();
}

QString ShareMatches::emptyTitle()
{
    return QStringLiteral("Nobody fits this yet");
}

QString ShareMatches::emptyDescription()
{
    return QStringLiteral(
        "Try different words, pick a tag, or send to a circle. Tags and notes on your people "
        "are what Velka matches against.");
}

QString ShareMatches::coveredTitle()
{
    return QStringLiteral("Everyone’s covered.");
}

QString ShareMatches::coveredDetail(int count)
{
    return QString::number(count) + QStringLiteral(" thoughtful ")
        + (count == 1 ? QStringLiteral("touch") : QStringLiteral("touches"))
        + QStringLiteral(" sent — your network just got warmer.");
}

ShareMatches::State ShareMatches::state() const
{
    State state;
    if (!m_session || !m_context.store)
        return state;
    const std::shared_ptr<const Network> network = m_context.store->network();
    const RankIndex *index = m_context.index ? m_context.index() : nullptr;
    state.all = m_session->matches(*network, index);
    const QList<MatchResult> shown
        = (m_showAll || state.all.size() <= rowCap) ? state.all : state.all.mid(0, rowCap);
    state.phrasings = ShareSession::phrasings(*network);
    state.builtInPhrasings = state.phrasings == ShareSession::builtInPhrasings();
    if (state.builtInPhrasings) {
        const DraftBook::Find find = draftFind(*m_session);
        for (const MatchResult &match : shown) {
            if (!match.contact.id)
                continue;
            const std::optional<QString> fresh
                = m_drafts ? m_drafts->draft(match.contact, find, *network) : std::nullopt;
            if (const std::optional<QString> hook = m_session->hook(*match.contact.id, fresh))
                state.hooks.insert(*match.contact.id, *hook);
        }
    }
    const std::optional<qint64> selected = m_session->selectedId();
    for (const MatchResult &match : shown) {
        if (selected && match.contact.id == selected)
            state.selection = selected;
    }
    if (!state.selection && !shown.isEmpty())
        state.selection = shown.first().contact.id;

    const QHash<qint64, QDateTime> lastTouches = TouchFacts::lastTouches(*network);
    const QSet<qint64> sent = m_session->sent();
    for (int i = 0; i < shown.size(); ++i) {
        const MatchResult &match = shown.at(i);
        Row row;
        row.match = match;
        const std::optional<qint64> id = match.contact.id;
        if (id && state.hooks.contains(*id))
            row.hook = state.hooks.value(*id);
        row.message = m_session->line(match.contact, i, state.phrasings, row.hook);
        row.routes
            = RouteOpener::offeredHere(SendRoute::routes(match.contact, row.message, subject(), m_region));
        if (id && lastTouches.contains(*id))
            row.lastTouch = lastTouches.value(*id);
        row.isSelected = id.has_value() && id == state.selection;
        row.isHovered = id.has_value() && id == m_hovered;
        row.isSent = id && sent.contains(*id);
        row.waiting = m_session->handoff(id, *m_context.handoffs);
        row.canReword = state.phrasings.size() >= 2;
        if (id && m_notice && m_notice->id == *id)
            row.notice = m_notice->text;
        row.isPersonal = row.hook.has_value();
        state.rows.append(row);
    }

    state.waitingElsewhere = m_session->handoffs(false, *m_context.handoffs).mid(0, waitingShown);
    state.count = int(state.rows.size());
    for (const Row &row : std::as_const(state.rows))
        state.ranked = state.ranked || row.match.score > 0;
    if (m_session->recipient() && !state.rows.isEmpty())
        state.justFor = callName(state.rows.first().match.contact);
    if (state.all.size() > rowCap) {
        state.showSwitch = m_showAll ? QStringLiteral("Show Fewer")
                                     : QStringLiteral("Show %1 More").arg(state.all.size() - rowCap);
    }
    state.everyoneCovered = !state.all.isEmpty();
    for (const MatchResult &match : std::as_const(state.all)) {
        if (!match.contact.id || !sent.contains(*match.contact.id))
            state.everyoneCovered = false;
    }
    if (state.everyoneCovered) {
        state.coveredTitle = coveredTitle();
        state.coveredDetail = coveredDetail(int(state.all.size()));
    }
    return state;
}

void ShareMatches::setDraftBook(DraftBook *book)
{
    m_drafts = book;
    restartDrafting();
}

void ShareMatches::setShowAll(bool on)
{
    if (m_showAll == on)
        return;
    m_showAll = on;
    Q_EMIT changed();
}

void ShareMatches::setListFocused(bool focused)
{
    if (m_listFocused == focused)
        return;
    m_listFocused = focused;
    Q_EMIT changed();
}

void ShareMatches::send(const MatchResult &match, const SendRoute &route, const QString &message,
    const std::optional<QString> &hook)
{
    if (!m_session || !match.contact.id)
        return;
    const qint64 person = *match.contact.id;
    UrlOpener &opener = m_opener ? *m_opener : UrlOpener::shared();
    const RouteOpener::Outcome outcome
        = RouteOpener(opener, *SchemeHandlers::shared())
              .send(route, message, m_clipboard ? *m_clipboard : Clipboard::shared());
    if (outcome != RouteOpener::Outcome::opened) {
        // Nothing opened, so nothing can have been sent: no hand-off waits for it.
        qCWarning(lcShare) << "A share link did not open; its scheme is" << route.url.scheme();
        showNotice(RouteOpener::noHandlerNote(route.channel), person);
        return;
    }
    m_session->holdHook(person, hook);
    m_session->setSelectedId(person);
    m_session->lockFind();
    const ShareSend captured = ShareSend::of(*m_session, match.contact, hook);
    m_context.handoffs->record(QUuid::createUuid(),
        Handoffs::Place::share(m_session->identity(), captured.findKey, person), { person },
        callName(match.contact), m_session->findTitle(), QStringLiteral("Share"), m_session->content(),
        Handoffs::Route::of(route), Clock::now(), shareHandoffLog(captured, m_session, m_context));
    if (const std::optional<QString> note = route.copiedNote())
        showNotice(*note, person);
}

void ShareMatches::copyLine(qint64 person, const QString &message, const std::optional<QString> &hook)
{
    if (!m_session)
        return;
    m_session->holdHook(person, hook);
    (m_clipboard ? *m_clipboard : Clipboard::shared()).setText(message);
    showNotice(copiedNotice(), person);
}

void ShareMatches::rewordLine(qint64 person, const std::optional<QString> &hook)
{
    if (!m_session)
        return;
    m_session->holdHook(person, hook);
    const State now = state();
    QList<MatchResult> rows;
    for (const Row &row : now.rows)
        rows.append(row.match);
    QSet<qint64> hooked;
    for (auto it = now.hooks.cbegin(); it != now.hooks.cend(); ++it)
        hooked.insert(it.key());
    m_session->reword(person, rows, now.phrasings, hooked);
}

void ShareMatches::useUsualLine(qint64 person)
{
    if (m_session)
        m_session->dropHook(person);
}

void ShareMatches::markAsSent(const MatchResult &match, const std::optional<QString> &hook)
{
    if (!m_session || !match.contact.id)
        return;
    const qint64 person = *match.contact.id;
    if (const auto waiting = m_session->handoff(person, *m_context.handoffs))
        m_context.handoffs->confirm(waiting->id, false);
    else
        recordShareSent(false, ShareSend::of(*m_session, match.contact, hook), m_session, m_context);
    showNotice(loggedNotice(), person);
}

void ShareMatches::notSentYet(qint64 person)
{
    if (m_session) {
        if (const auto waiting = m_session->handoff(person, *m_context.handoffs)) {
            const QUuid id = waiting->id;
            m_context.handoffs->remove(
                [id](const Handoffs::Handoff &entry) { return entry.id == id; }, false);
        }
    }
    if (m_notice) {
        m_notice.reset();
        Q_EMIT changed();
    }
}

void ShareMatches::select(qint64 person, const std::optional<QString> &hook)
{
    if (!m_session)
        return;
    m_session->holdHook(person, hook);
    m_session->setSelectedId(person);
    setListFocused(true);
}

void ShareMatches::hover(qint64 person, const std::optional<QString> &hook, bool entered)
{
    if (!m_session)
        return;
    if (entered) {
        m_session->holdHook(person, hook);
        if (m_hovered != person) {
            m_hovered = person;
            Q_EMIT changed();
        }
        return;
    }
    // Leaving a row the pointer has already left for another changes nothing.
    if (m_hovered == person) {
        m_hovered.reset();
        Q_EMIT changed();
    }
}

void ShareMatches::moveSelection(int step)
{
    if (!m_session)
        return;
    const State now = state();
    if (now.rows.isEmpty())
        return;
    int at = 0;
    for (int i = 0; i < now.rows.size(); ++i) {
        if (now.rows.at(i).id() == now.selection && now.selection)
            at = i;
    }
    const int target = std::clamp(at + step, 0, int(now.rows.size()) - 1);
    const Row &row = now.rows.at(target);
    if (const std::optional<qint64> id = row.id())
        m_session->holdHook(*id, row.hook);
    m_session->setSelectedId(row.id());
}

void ShareMatches::showNotice(const QString &text, qint64 person)
{
    const Notice shown { person, text };
    if (m_notice != shown) {
        m_notice = shown;
        Q_EMIT changed();
    }
    m_later(noticeLifetime, this, [this, shown] {
        if (m_notice == shown) {
            m_notice.reset();
            Q_EMIT changed();
        }
    });
}

void ShareMatches::sessionChanged()
{
    if (!m_session)
        return;
    if (m_session->focusMatches() != m_focusMatches) {
        m_focusMatches = m_session->focusMatches();
        if (!state().rows.isEmpty())
            setListFocused(true);
    }
    if (m_session->nudge().count != m_nudgeCount) {
        m_nudgeCount = m_session->nudge().count;
        moveSelection(m_session->nudge().step);
    }
    const QString key = m_session->matchKey();
    if (key != m_matchKey) {
        m_matchKey = key;
        setShowAll(false);
        restartDrafting();
    }
}

void ShareMatches::restartDrafting()
{
    const quint64 run = ++m_drafting;
    if (!m_drafts || !m_session || !m_context.store)
        return;
    if (ShareSession::phrasings(*m_context.store->network()) != ShareSession::builtInPhrasings())
        return;
    if (state().rows.isEmpty())
        return;
    m_later(draftingDelay, this, [this, run] {
        // A newer find (or none) since: this run was cancelled.
        if (run != m_drafting || !m_session || !m_drafts || !m_context.store)
            return;
        const std::shared_ptr<const Network> network = m_context.store->network();
        const State now = state();
        QList<Contact> people;
        for (const Row &row : now.rows.mid(0, rowCap))
            people.append(row.match.contact);
        m_drafts->prepare(people, draftFind(*m_session), *network);
    });
}

DraftBook::Find ShareMatches::draftFind(const ShareSession &session)
{
    DraftBook::Find find;
    find.content = session.content();
    if (const auto title = session.linkTitle())
        find.linkTitle = DraftBook::Find::LinkTitle { title->url, title->title, title->summary };
    find.isBlank = session.isBlank();
    return find;
}
