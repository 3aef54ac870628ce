#include "capture/quick/capturepanel.h"

#include "capture/capturelog.h"
#include "ideas/draftbook.h"
#include "ideas/textlines.h"
#include "people/routeopener.h"
#include "people/sendroute.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "share/ideasforyou.h"
#include "share/linkpreviewloader.h"
#include "share/savedfinds.h"
#include "share/sharesend.h"
#include "share/sharesession.h"
#include "store/callname.h"
#include "store/network.h"
#include "store/store.h"

#include <QLocale>
#include <QTimer>
#include <QUuid>

namespace {

bool isSentIn(const ShareSession &session, const Contact &contact)
{
    return contact.id && session.sent().contains(*contact.id);
}

QList<MatchResult> firstShown(QList<MatchResult> all)
{
    if (all.size() > CapturePanel::shownCap)
        all = all.mid(0, CapturePanel::shownCap);
    return all;
}

// The person the panel acts on: the selection when shown, else the first not yet sent, else the
// first.
std::optional<qint64> currentOf(const ShareSession &session, const QList<MatchResult> &shown)
{
    if (shown.isEmpty())
        return std::nullopt;
    const std::optional<qint64> selected = session.selectedId();
    for (const MatchResult &match : shown) {
        if (selected && match.contact.id == selected)
            return selected;
    }
    for (const MatchResult &match : shown) {
        if (!isSentIn(session, match.contact))
            return match.contact.id.value_or(-1);
    }
    return shown.first().contact.id.value_or(-1);
}

} // namespace

CapturePanel::CapturePanel(QuickCapture *capture, ShareContext context, QObject *parent)
    : QObject(parent)
    , m_capture(capture)
    , m_context(std::move(context))
    , m_region(SendRoute::localeRegion())
{
    if (!m_context.handoffs)
        m_context.handoffs = &capture->handoffs();
    if (!m_context.store)
        m_context.store = capture->store();
    m_later = [](std::chrono::milliseconds delay, QObject *context, std::function<void()> action) {
        QTimer::singleShot(delay, context, std::move(action));
    };
    m_loader = new LinkPreviewLoader(capture->session(), this);
    connect(m_loader, &LinkPreviewLoader::changed, this, &CapturePanel::changed);
    m_shown = capture->shown();
    m_matchKey = capture->session()->matchKey();
    connect(capture->session(), &ShareSession::changed, this, [this] {
        const QString key = session()->matchKey();
        if (key != m_matchKey) {
            m_matchKey = key;
            restartDrafting();
        }
        fetchPreview();
        Q_EMIT changed();
    });
    connect(capture, &QuickCapture::changed, this, [this] {
        if (m_capture->shown() != m_shown) {
            m_shown = m_capture->shown();
            Q_EMIT focusField();
        }
        Q_EMIT changed();
    });
    connect(m_context.handoffs, &Handoffs::allChanged, this, &CapturePanel::changed);
    if (m_context.store)
        connect(m_context.store.data(), &Store::networkChanged, this, &CapturePanel::changed);
    restartDrafting();
    fetchPreview();
}

ShareSession *CapturePanel::session() const
{
    return m_capture ? m_capture->session() : nullptr;
}

void CapturePanel::setDraftBook(DraftBook *book)
{
    m_drafts = book;
    if (m_drafts)
        connect(m_drafts, &DraftBook::foundChanged, this, &CapturePanel::changed, Qt::UniqueConnection);
    restartDrafting();
}

QString CapturePanel::blankText()
{
    return QStringLiteral("Paste a link or say what it’s about — the people who’d like it show up here.");
}

QString CapturePanel::nobodyText()
{
    return QStringLiteral("Nobody fits this yet. Try different words, or open it in Velka to pick a circle.");
}

QString CapturePanel::sendHint()
{
    return QStringLiteral("↩ Send  ·  ↑↓ Choose  ·  Esc Close");
}

QString CapturePanel::yesHint()
{
    return QStringLiteral("↩ Yes  ·  ↑↓ Choose  ·  Esc Close");
}

QString CapturePanel::loggedNotice(const QString &firstName) const
{
    return QStringLiteral("Logged for ") + firstName + QStringLiteral(". ") + m_undoKeys
        + QStringLiteral(" undoes.");
}

QString CapturePanel::writtenNotice(SendRoute::Channel channel, const QString &firstName)
{
    return QStringLiteral("Written in ") + SendRoute::appName(channel) + QStringLiteral(" for ") + firstName
        + QStringLiteral(". Press Send there, then ↩ here.");
}

QString CapturePanel::reasonsText(const ShareMatches::Row &row)
{
    QStringList parts = row.match.reasons;
    if (row.isPersonal)
        parts.append(QStringLiteral("line from your notes"));
    return parts.join(QStringLiteral("; "));
}

std::optional<QString> CapturePanel::strengthWord(int score)
{
    if (score <= 0)
        return std::nullopt;
    return IdeasForYou::strengthWord(score);
}

QString CapturePanel::accessibleLabel(const ShareMatches::Row &row)
{
    QString label = row.match.contact.fullName() + QStringLiteral(", ")
        + strengthWord(row.match.score).value_or(QStringLiteral("in circle"));
    if (row.isSent)
        label += QStringLiteral(", sent");
    else if (row.waiting)
        label += QStringLiteral(", waiting: ") + row.waiting->status;
    return label;
}

QString CapturePanel::channelTitle(SendRoute::Channel channel)
{
    return SendRoute::label(channel);
}

QList<MatchResult> CapturePanel::shownPeople() const
{
    ShareSession *find = session();
    if (!find || !m_context.store)
        return {};
    const std::shared_ptr<const Network> network = m_context.store->network();
    return firstShown(find->matches(*network, m_context.index ? m_context.index() : nullptr));
}

QList<SendRoute> CapturePanel::routesFor(const Contact &contact, const QString &line) const
{
    return RouteOpener::offeredHere(SendRoute::routes(contact, line, subject(), m_region));
}

std::pair<QString, std::optional<QString>> CapturePanel::lineFor(
    const MatchResult &match, int position, const QStringList &phrasings) const
{
    ShareSession *find = session();
    if (!find || !m_context.store)
        return {};
    std::optional<QString> hook;
    if (match.contact.id) {
        std::optional<QString> fresh;
        if (m_drafts && phrasings == ShareSession::builtInPhrasings())
            fresh
                = m_drafts->draft(match.contact, ShareMatches::draftFind(*find), *m_context.store->network());
        hook = find->hook(*match.contact.id, fresh);
    }
    return { find->line(match.contact, position, phrasings, hook), hook };
}

CapturePanel::State CapturePanel::state() const
{
    State state;
    ShareSession *find = session();
    if (!find || !m_capture)
        return state;
    state.placeholder = m_capture->reading()
        ? QStringLiteral("Reading ") + *m_capture->reading() + QStringLiteral("…")
        : emptyPlaceholder();
    if (m_capture->source())
        state.sourceLabel = QStringLiteral("from ") + *m_capture->source();
    state.hint = m_capture->hint();
    if (const std::optional<QString> link = firstLink(find->content()); link && !link->isEmpty())
        state.previewLink = *link;
    if (state.previewLink && find->linkTitle() && find->linkTitle()->url == *state.previewLink)
        state.linkTitle = find->linkTitle();
    if (state.previewLink) {
        Preview preview;
        preview.link = *state.previewLink;
        preview.site = LinkPreviewLoader::hostLabel(preview.link);
        // Until the link rests and the loader takes it up, it is loading.
        if (m_loader->url() == preview.link) {
            switch (m_loader->phase()) {
            case LinkPreviewLoader::Phase::loading:
                break;
            case LinkPreviewLoader::Phase::loaded:
                preview.status = Preview::Status::loaded;
                preview.title = m_loader->preview().title;
                preview.summary = m_loader->preview().summary;
                preview.site = m_loader->preview().source;
                break;
            case LinkPreviewLoader::Phase::unavailable:
                preview.status = Preview::Status::failed;
                preview.sentence = m_loader->sentence();
                break;
            }
        }
        // A title that came with the link stands until the page's own arrives.
        if (preview.status != Preview::Status::loaded && state.linkTitle && !state.linkTitle->title.isEmpty())
            preview.title = state.linkTitle->title;
        if (preview.status == Preview::Status::loading)
            preview.sentence = LinkPreviewLoader::loadingText();
        state.preview = preview;
    }
    state.waitingElsewhere = find->handoffs(false, *m_context.handoffs).mid(0, waitingShown);
    state.notice = m_notice;

    if (m_context.store) {
        const std::shared_ptr<const Network> network = m_context.store->network();
        const QList<MatchResult> shown = shownPeople();
        state.phrasings = ShareSession::phrasings(*network);
        state.builtInPhrasings = state.phrasings == ShareSession::builtInPhrasings();
        state.current = currentOf(*find, shown);
        const QSet<qint64> sent = find->sent();
        for (int i = 0; i < shown.size(); ++i) {
            ShareMatches::Row row;
            row.match = shown.at(i);
            const qint64 id = row.match.contact.id.value_or(-1);
            const auto [line, hook] = lineFor(row.match, i, state.phrasings);
            row.message = line;
            row.hook = hook;
            row.isPersonal = hook.has_value();
            row.routes = routesFor(row.match.contact, line);
            row.isSelected = state.current == id;
            row.isHovered = m_hovered == id;
            row.isSent = sent.contains(id);
            row.waiting = find->handoff(row.match.contact.id, *m_context.handoffs);
            state.rows.append(row);
        }
    }
    state.everyoneCovered = !state.rows.isEmpty();
    for (const ShareMatches::Row &row : std::as_const(state.rows))
        state.everyoneCovered = state.everyoneCovered && row.isSent;
    if (state.everyoneCovered) {
        state.coveredTitle = ShareMatches::coveredTitle();
        state.coveredDetail = ShareMatches::coveredDetail(int(state.rows.size()));
    }
    if (state.rows.isEmpty())
        state.emptyText = find->isBlank() ? blankText() : nobodyText();

    if (state.rows.isEmpty())
        state.keyHint = closeHint();
    else
        state.keyHint = find->handoff(state.current, *m_context.handoffs) ? yesHint() : sendHint();
    state.canCopy = !state.rows.isEmpty();
    state.showsNewFind = find->isStarted();
    state.showsSaveForLater = !find->isBlank();
    return state;
}

void CapturePanel::select(qint64 person, const std::optional<QString> &hook)
{
    if (ShareSession *find = session()) {
        find->holdHook(person, hook);
        find->setSelectedId(person);
    }
}

void CapturePanel::hover(qint64 person, const std::optional<QString> &hook, bool entered)
{
    ShareSession *find = session();
    if (!find)
        return;
    if (entered) {
        find->holdHook(person, hook);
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

void CapturePanel::moveSelection(int step)
{
    ShareSession *find = session();
    if (!find || !m_context.store)
        return;
    const QList<MatchResult> shown = shownPeople();
    if (shown.isEmpty())
        return;
    const int at = std::max(currentPosition(*find, shown), 0);
    const int target = std::clamp(at + step, 0, int(shown.size()) - 1);
    const MatchResult &next = shown.at(target);
    if (next.contact.id) {
        const QStringList phrasings = ShareSession::phrasings(*m_context.store->network());
        std::optional<QString> fresh;
        if (m_drafts && phrasings == ShareSession::builtInPhrasings())
            fresh
                = m_drafts->draft(next.contact, ShareMatches::draftFind(*find), *m_context.store->network());
        find->holdHook(*next.contact.id, find->hook(*next.contact.id, fresh));
    }
    find->setSelectedId(next.contact.id);
}

void CapturePanel::send(const MatchResult &match, const std::optional<SendRoute> &route, const QString &line,
    const std::optional<QString> &hook)
{
    ShareSession *find = session();
    if (!find)
        return;
    Clipboard &clipboard = m_clipboard ? *m_clipboard : Clipboard::shared();
    if (!route || !match.contact.id) {
        clipboard.setText(line);
        showNotice(copiedNotice());
        return;
    }
    const qint64 person = *match.contact.id;
    if (m_capture)
        m_capture->noteSendTarget(route->url);
    UrlOpener &opener = m_opener ? *m_opener : UrlOpener::shared();
    const RouteOpener::Outcome outcome
        = RouteOpener(opener, *SchemeHandlers::shared()).send(*route, line, clipboard);
    if (outcome != RouteOpener::Outcome::opened) {
        // Nothing opened, so nothing can have been sent: no hand-off waits for it.
        qCWarning(lcCapture) << "A send link did not open; its scheme is" << route->url.scheme();
        showNotice(RouteOpener::noHandlerNote(route->channel));
        return;
    }
    find->holdHook(person, hook);
    find->setSelectedId(person);
    find->lockFind();
    const ShareSend captured = ShareSend::of(*find, match.contact, hook);
    QPointer<ShareSession> held(find);
    const ShareContext context = m_context;
    m_context.handoffs->record(QUuid::createUuid(),
        Handoffs::Place::share(find->identity(), captured.findKey, person), { person },
        callName(match.contact), find->findTitle(), QStringLiteral("Quick Capture"), find->content(),
        Handoffs::Route::of(*route), Clock::now(), [captured, held, context](bool viaMessages) {
            recordCaptureSend(!viaMessages, captured.refreshed(held.data()), held.data(), context);
        });
    if (const std::optional<QString> note = route->copiedNote())
        showNotice(*note);
    else
        showNotice(writtenNotice(route->channel, callName(match.contact)));
}

void CapturePanel::copyLine(qint64 person, const QString &line, const std::optional<QString> &hook)
{
    if (ShareSession *find = session())
        find->holdHook(person, hook);
    (m_clipboard ? *m_clipboard : Clipboard::shared()).setText(line);
    showNotice(copiedNotice());
}

void CapturePanel::markSent(const MatchResult &match, const std::optional<QString> &hook)
{
    ShareSession *find = session();
    if (!find || !match.contact.id)
        return;
    if (const auto waiting = find->handoff(match.contact.id, *m_context.handoffs))
        m_context.handoffs->confirm(waiting->id, false);
    else
        recordCaptureSend(true, ShareSend::of(*find, match.contact, hook), find, m_context);
    showNotice(loggedNotice(callName(match.contact)));
}

void CapturePanel::notYet(qint64 person)
{
    if (ShareSession *find = session()) {
        if (const auto waiting = find->handoff(person, *m_context.handoffs)) {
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

void CapturePanel::useUsualLine(qint64 person)
{
    if (ShareSession *find = session())
        find->dropHook(person);
}

void CapturePanel::sendCurrent()
{
    ShareSession *find = session();
    if (!find || !m_context.store)
        return;
    const QList<MatchResult> shown = shownPeople();
    const int at = currentPosition(*find, shown);
    if (at < 0)
        return;
    const MatchResult &match = shown.at(at);
    const auto [line, hook] = lineFor(match, at, ShareSession::phrasings(*m_context.store->network()));
    if (const auto waiting = find->handoff(match.contact.id, *m_context.handoffs)) {
        if (waiting->at.msecsTo(Clock::now()) >= confirmAfterMilliseconds)
            markSent(match, hook);
        return;
    }
    const QList<SendRoute> routes = routesFor(match.contact, line);
    send(match, routes.isEmpty() ? std::nullopt : std::optional<SendRoute>(routes.first()), line, hook);
}

void CapturePanel::copyCurrent()
{
    ShareSession *find = session();
    if (!find || !m_context.store)
        return;
    const QList<MatchResult> shown = shownPeople();
    const int at = currentPosition(*find, shown);
    if (at < 0)
        return;
    const MatchResult &match = shown.at(at);
    const auto [line, hook] = lineFor(match, at, ShareSession::phrasings(*m_context.store->network()));
    find->holdHook(*match.contact.id, hook);
    (m_clipboard ? *m_clipboard : Clipboard::shared()).setText(line);
    showNotice(copiedNotice());
}

int CapturePanel::currentPosition(const ShareSession &find, const QList<MatchResult> &shown)
{
    const std::optional<qint64> current = currentOf(find, shown);
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i).contact.id && shown.at(i).contact.id == current)
            return i;
    }
    return -1;
}

void CapturePanel::newFind()
{
    ShareSession *find = session();
    if (!find)
        return;
    const ShareSession::Snapshot earlier = find->snapshot();
    const bool started = find->isStarted();
    find->clear();
    if (started && m_context.registerUndo) {
        const ShareSession::Snapshot later = find->snapshot();
        QPointer<ShareSession> held(find);
        m_context.registerUndo(
            QStringLiteral("New Find"), [held, later] { restoreShareSnapshot(held, later); },
            [held, earlier] { restoreShareSnapshot(held, earlier); }, QString());
    }
    Q_EMIT focusField();
}

void CapturePanel::saveForLater()
{
    ShareSession *find = session();
    if (!find || !m_context.store)
        return;
    if (!find->matchingSavedFind(*m_context.store->network()))
        SavedFinds::saveForLater(*find, m_context);
    showNotice(savedNotice());
}

void CapturePanel::openInMainWindow()
{
    if (m_capture)
        m_capture->openInMainWindow();
}

void CapturePanel::hide()
{
    if (m_capture)
        m_capture->hide();
}

void CapturePanel::showNotice(const QString &text)
{
    if (m_notice != text) {
        m_notice = text;
        Q_EMIT changed();
    }
    m_later(noticeLifetime, this, [this, text] {
        if (m_notice == text) {
            m_notice.reset();
            Q_EMIT changed();
        }
    });
}

void CapturePanel::setFetch(PageFetch *fetch)
{
    m_loader->setFetch(fetch);
}

void CapturePanel::fetchPreview()
{
    ShareSession *find = session();
    if (!find)
        return;
    const std::optional<QString> link = firstLink(find->content());
    if (!link || link->isEmpty() || m_loader->url() == *link)
        return;
    // Typing a link letter by letter asks for nothing until it rests. The loader tells the find
    // what the page is called, so the ranking and the lines read the page's own title, as on the
    // share page.
    const QString key = *link;
    m_later(previewDelay, this, [this, key] {
        ShareSession *find = session();
        if (find && firstLink(find->content()) == key)
            m_loader->setUrl(key);
    });
}

void CapturePanel::restartDrafting()
{
    const quint64 run = ++m_drafting;
    if (!m_drafts || !session() || !m_context.store)
        return;
    if (ShareSession::phrasings(*m_context.store->network()) != ShareSession::builtInPhrasings())
        return;
    if (shownPeople().isEmpty())
        return;
    m_later(draftingDelay, this, [this, run] {
        // A newer find since: this run was cancelled.
        if (run != m_drafting || !session() || !m_drafts || !m_context.store)
            return;
        QList<Contact> people;
        for (const MatchResult &match : shownPeople())
            people.append(match.contact);
        m_drafts->prepare(people, ShareMatches::draftFind(*session()), *m_context.store->network());
    });
}

void recordCaptureSend(
    bool advance, const ShareSend &send, ShareSession *session, const ShareContext &context)
{
    if (!send.contact.id)
        return;
    const qint64 person = *send.contact.id;
    if (session && context.store && session->findKey() == send.findKey) {
        const std::shared_ptr<const Network> network = context.store->network();
        const QList<MatchResult> shown
            = firstShown(session->matches(*network, context.index ? context.index() : nullptr));
        if (shown.isEmpty()) {
            session->markSent(person, send.hook);
        } else {
            bool before = true;
            for (const MatchResult &match : shown)
                before = before && isSentIn(*session, match.contact);
            session->markSent(person, send.hook);
            bool after = true;
            for (const MatchResult &match : shown)
                after = after && isSentIn(*session, match.contact);
            if (!before && after && !session->celebrate())
                session->setCelebrate(true);
        }
        const std::optional<qint64> selected = session->selectedId();
        if (advance && (!selected || *selected == person)) {
            for (const MatchResult &next : shown) {
                if (isSentIn(*session, next.contact))
                    continue;
                if (context.handoffs && session->handoff(next.contact.id, *context.handoffs))
                    continue;
                // A candidate without an id leaves this person selected.
                if (next.contact.id)
                    session->setSelectedId(next.contact.id);
                break;
            }
        }
    }
    if (context.store) {
        // The touch is written in a task of its own, after the marks and the selection show.
        QPointer<ShareSession> held(session);
        QMetaObject::invokeMethod(
            context.store.data(), [send, held, context] { logSharedTouch(send, held, context); },
            Qt::QueuedConnection);
    }
}
