/*
 * Carries out what the user does on the rows of people (send, copy, log, select, hover) and builds
 * the rows to show. A send opens its route first; only if that works does it lock the find and
 * record a hand-off, which markAsSent later confirms or notSentYet removes. Held hooks, the
 * selection and the sent people live in the session, while the notice, the hovered person and the
 * drafting run live here. Delayed work goes through m_later, and its callbacks check the state
 * again because it may have moved on while they waited.
 */
#include "share/sharerows.h"

#include "ideas/touchfacts.h"
#include "people/routeopener.h"
#include "people/schemehandlers.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "share/sharelog.h"
#include "share/sharephrasings.h"
#include "store/callname.h"
#include "store/network.h"
#include "store/store.h"

#include <QTimer>
#include <QUuid>

#include <algorithm>

ShareRows::ShareRows(ShareSession *session, ShareContext context, Manner manner, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_context(std::move(context))
    , m_manner(std::move(manner))
    , m_region(SendRoute::localeRegion())
{
    // Delayed work is tied to `context`, so Qt drops an action whose object is destroyed before
    // the time is up.
    m_later = [](std::chrono::milliseconds delay, QObject *context, std::function<void()> action) {
        QTimer::singleShot(delay, context, std::move(action));
    };
    if (session) {
        // Taken before connecting, so a first change that leaves the match key alone is not
        // mistaken for a new find.
        m_matchKey = session->matchKey();
        connect(session, &ShareSession::changed, this, &ShareRows::sessionChanged);
    }
}

std::optional<QString> ShareRows::noticeText() const
{
    return m_notice ? std::optional<QString>(m_notice->text) : std::nullopt;
}

DraftBook::Find ShareRows::draftFind(const ShareSession &session)
{
    DraftBook::Find find;
    find.content = session.content();
    if (const auto title = session.linkTitle())
        find.linkTitle = DraftBook::Find::LinkTitle { title->url, title->title, title->summary };
    find.isBlank = session.isBlank();
    return find;
}

void ShareRows::setDraftBook(DraftBook *book)
{
    m_drafts = book;
    // The unique connection keeps a book that is set twice from signalling twice.
    if (book)
        connect(book, &DraftBook::foundChanged, this, &ShareRows::changed, Qt::UniqueConnection);
    // Also run for a null book: it raises the run number, which cancels a run still waiting.
    restartDrafting();
}

Clipboard &ShareRows::clipboard() const
{
    return m_clipboard ? *m_clipboard : Clipboard::shared();
}

void ShareRows::runLater(std::chrono::milliseconds delay, std::function<void()> action)
{
    m_later(delay, this, std::move(action));
}

std::optional<QString> ShareRows::sentNotice(const SendRoute &route, const Contact &) const
{
    return route.copiedNote();
}

QString ShareRows::loggedNotice(const Contact &) const
{
    return tr("Logged. %1 undoes.").arg(m_undoKeys);
}

QString ShareRows::copiedNotice()
{
    return tr("Copied.");
}

void ShareRows::send(const MatchResult &match, const std::optional<SendRoute> &route, const QString &line,
    const std::optional<QString> &hook)
{
    if (!m_session)
        return;
    // Without a route or an id there is nothing to open or to wait for. The line is copied
    // instead, and the find is neither locked nor handed off.
    if (!route || !match.contact.id) {
        clipboard().setText(line);
        showNotice(copiedNotice(), match.contact.id);
        return;
    }
    const qint64 person = *match.contact.id;
    sending(*route);
    UrlOpener &opener = m_opener ? *m_opener : UrlOpener::shared();
    const RouteOpener::Outcome outcome
        = RouteOpener(opener, *SchemeHandlers::shared()).send(*route, line, clipboard());
    if (outcome != RouteOpener::Outcome::opened) {
        // Nothing opened, so nothing can have been sent: no hand-off waits for it.
        qCWarning(lcShare) << "A send link did not open; its scheme is" << route->url.scheme();
        showNotice(RouteOpener::noHandlerNote(route->channel), person);
        return;
    }
    // The find is locked before the send is captured, and the hand-off's place uses the captured
    // find key, so both describe the find as it stood locked. The hook is held so the row keeps
    // the words that went out.
    m_session->holdHook(person, hook);
    m_session->setSelectedId(person);
    m_session->lockFind();
    const ShareSend captured = ShareSend::of(*m_session, match.contact, hook);
    m_context.handoffs->record(QUuid::createUuid(),
        Handoffs::Place::share(m_session->identity(), captured.findKey, person), { person },
        callName(match.contact), m_session->findTitle(), m_manner.source, m_session->content(),
        Handoffs::Route::of(*route), Clock::now(),
        shareHandoffLog(captured, m_session, m_context, m_manner.reach));
    if (const std::optional<QString> note = sentNotice(*route, match.contact))
        showNotice(*note, person);
}

void ShareRows::copyLine(qint64 person, const QString &line, const std::optional<QString> &hook)
{
    if (m_session)
        m_session->holdHook(person, hook);
    clipboard().setText(line);
    showNotice(copiedNotice(), person);
}

void ShareRows::markAsSent(const MatchResult &match, const std::optional<QString> &hook)
{
    if (!m_session || !match.contact.id)
        return;
    const qint64 person = *match.contact.id;
    // A waiting hand-off is confirmed rather than recorded anew, so one send is not entered by
    // both ways. Only a person with no hand-off goes through recordShareSent.
    if (const auto waiting = m_session->handoff(person, *m_context.handoffs))
        m_context.handoffs->confirm(waiting->id, false);
    else
        recordShareSent(
            false, ShareSend::of(*m_session, match.contact, hook), m_session, m_context, m_manner.reach);
    showNotice(loggedNotice(match.contact), person);
}

void ShareRows::notSentYet(qint64 person)
{
    if (m_session) {
        if (const auto waiting = m_session->handoff(person, *m_context.handoffs)) {
            const QUuid id = waiting->id;
            // Matches by id, so hand-offs waiting for other people stay.
            m_context.handoffs->remove(
                [id](const Handoffs::Handoff &entry) { return entry.id == id; }, false);
        }
    }
    // Clears whatever notice is up, even one that belongs to another row.
    if (m_notice) {
        m_notice.reset();
        Q_EMIT changed();
    }
}

void ShareRows::useUsualLine(qint64 person)
{
    if (m_session)
        m_session->dropHook(person);
}

void ShareRows::select(qint64 person, const std::optional<QString> &hook)
{
    if (!m_session)
        return;
    m_session->holdHook(person, hook);
    m_session->setSelectedId(person);
}

void ShareRows::hover(qint64 person, const std::optional<QString> &hook, bool entered)
{
    if (!m_session)
        return;
    if (entered) {
        m_session->holdHook(person, hook);
        // Entering the same row again emits nothing, so the view is not rebuilt for it.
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

void ShareRows::moveSelection(int step)
{
    if (!m_session || !m_context.store)
        return;
    const QList<MatchResult> shown = shownPeople();
    if (shown.isEmpty())
        return;
    // A position below zero counts as the first row, so a step of 1 then lands on the second. The
    // ends hold: on the last of five rows, a step of 1 stays at 4.
    const int at = std::max(currentPosition(shown), 0);
    const int target = std::clamp(at + step, 0, int(shown.size()) - 1);
    const Contact &next = shown.at(target).contact;
    if (next.id) {
        // The hook the row's line uses now stays with it, as a click would keep it.
        const std::shared_ptr<const Network> network = m_context.store->network();
        const bool builtIn = SharePhrasings::inUse(*network) == SharePhrasings::builtIn();
        m_session->holdHook(*next.id, freshHook(next, *network, builtIn));
    }
    m_session->setSelectedId(next.id);
}

void ShareRows::showNotice(const QString &text, std::optional<qint64> person)
{
    // When notices do not stand at rows, the person is dropped, and rowsFor then puts the text on
    // no row.
    const Notice shown { m_manner.noticesAtRows ? person : std::nullopt, text };
    if (m_notice != shown) {
        m_notice = shown;
        Q_EMIT changed();
    }
    // The timer clears only the notice it was started for. If row 4 says "Copied." and row 9 says
    // it next, the first timer finds a different notice and leaves it up.
    m_later(noticeLifetime, this, [this, shown] {
        if (m_notice == shown) {
            m_notice.reset();
            Q_EMIT changed();
        }
    });
}

void ShareRows::sessionChanged()
{
    if (!m_session)
        return;
    const QString key = m_session->matchKey();
    // The session also signals changes that leave the match key as it was, and those must not
    // restart drafting. The new key is stored before findChanged(), so a change set off from there
    // is compared with the new find.
    if (key != m_matchKey) {
        m_matchKey = key;
        findChanged();
        restartDrafting();
    }
}

std::optional<QString> ShareRows::freshHook(
    const Contact &contact, const Network &network, bool builtIn) const
{
    // Drafted hooks go only with the built-in phrasings; with the user's own, line() would not use
    // them.
    if (!m_drafts || !builtIn || !m_session)
        return std::nullopt;
    return m_drafts->draft(contact, draftFind(*m_session), network);
}

QHash<qint64, QString> ShareRows::hooksFor(const QList<MatchResult> &shown, const Network &network) const
{
    QHash<qint64, QString> hooks;
    if (!m_session || SharePhrasings::inUse(network) != SharePhrasings::builtIn())
        return hooks;
    for (const MatchResult &match : shown) {
        if (!match.contact.id)
            continue;
        // The session is asked with the fresh draft as its second choice, so rows and sends agree
        // on the hook.
        if (const std::optional<QString> hook
            = m_session->hook(*match.contact.id, freshHook(match.contact, network, true)))
            hooks.insert(*match.contact.id, *hook);
    }
    return hooks;
}

QList<ShareRows::Row> ShareRows::rowsFor(const QList<MatchResult> &shown, const QStringList &phrasings,
    const QHash<qint64, QString> &hooks, std::optional<qint64> selection) const
{
    QList<Row> rows;
    if (!m_session)
        return rows;
    const QSet<qint64> sent = m_session->sent();
    // The index is passed to line() as the row's position, so `shown` must be in the same order as
    // the list given to reword(), or a row would show another phrasing than the one chosen there.
    for (int i = 0; i < shown.size(); ++i) {
        const MatchResult &match = shown.at(i);
        Row row;
        row.match = match;
        const std::optional<qint64> id = match.contact.id;
        if (id && hooks.contains(*id))
            row.hook = hooks.value(*id);
        row.message = SharePhrasings::line(*m_session, match.contact, i, phrasings, row.hook);
        // Needs the finished message, since the routes are built from it.
        row.routes
            = RouteOpener::offeredHere(SendRoute::routes(match.contact, row.message, subject(), m_region));
        // Two empty optionals compare equal, so without the has_value() test every person without
        // an id would look selected while nobody is. The hover test below has the same need.
        row.isSelected = id.has_value() && id == selection;
        row.isHovered = id.has_value() && id == m_hovered;
        row.isSent = id && sent.contains(*id);
        row.waiting = m_session->handoff(id, *m_context.handoffs);
        row.canReword = phrasings.size() >= 2;
        if (id && m_notice && m_notice->person == *id)
            row.notice = m_notice->text;
        row.isPersonal = row.hook.has_value();
        rows.append(row);
    }
    return rows;
}

void ShareRows::restartDrafting()
{
    // Raised before the checks, so even a call that starts nothing cancels the waiting run: if run
    // 3 waits and a new find makes it 4, run 3 returns without drafting.
    const quint64 run = ++m_drafting;
    if (!m_drafts || !m_session || !m_context.store)
        return;
    if (SharePhrasings::inUse(*m_context.store->network()) != SharePhrasings::builtIn())
        return;
    if (shownPeople().isEmpty())
        return;
    m_later(draftingDelay, this, [this, run] {
        // A newer find (or none) since: this run was cancelled.
        if (run != m_drafting || !m_session || !m_drafts || !m_context.store)
            return;
        // The people are read when the delay ends, not when it began, and only the first
        // shareMovesAmong of them are drafted for.
        QList<Contact> people;
        for (const MatchResult &match : shownPeople().mid(0, shareMovesAmong))
            people.append(match.contact);
        m_drafts->prepare(people, draftFind(*m_session), *m_context.store->network());
    });
}

#include "moc_sharerows.cpp"
