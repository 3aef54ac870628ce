/*
 * Presents the current find to the quick capture panel and carries out its actions. state() builds
 * a fresh snapshot on each call from the session, the network, the hand-offs and the link loader,
 * and the changed signal says that an earlier snapshot is out of date. shownRows() ranks the
 * people and picks the current one for both state() and currentRow(), so the row marked as current
 * is the one that sending and copying act on. A link in the find reaches the loader only after a
 * delay, through fetchPreview().
 */
#include "capture/quick/capturepanel.h"

#include "capture/capturelog.h"
#include "ideas/draftbook.h"
#include "ideas/textlines.h"
#include "people/sendroute.h"
#include "platform/clock.h"
#include "share/ideasforyou.h"
#include "share/linkpreviewloader.h"
#include "share/savedfinds.h"
#include "share/sharematches.h"
#include "share/sharephrasings.h"
#include "share/sharesession.h"
#include "store/callname.h"
#include "store/network.h"
#include "store/store.h"

#include <QLocale>
#include <QTimer>
#include <QUuid>

namespace {

bool isSentInCapture(const ShareSession &session, const Contact &contact)
{
    // A contact without an id cannot be looked up among the sent ones and counts as not sent.
    return contact.id && session.sent().contains(*contact.id);
}

// The panel takes the controller's hand-offs and store unless the context names others.
ShareContext withCaptureParts(ShareContext context, QuickCapture *capture)
{
    if (!context.handoffs)
        context.handoffs = &capture->handoffs();
    if (!context.store)
        context.store = capture->store();
    return context;
}

// The panel's rows: five at the most, and the celebration and the moves stay among them; a send
// that the Messages history confirmed is not announced here.
ShareRows::Manner captureManner()
{
    return { CapturePanel::tr("Quick Capture"), false,
        ShareReach { CapturePanel::shownCap, CapturePanel::shownCap, false } };
}

} // namespace

CapturePanel::CapturePanel(QuickCapture *capture, ShareContext context, QObject *parent)
    : ShareRows(capture->session(), withCaptureParts(std::move(context), capture), captureManner(), parent)
    , m_capture(capture)
{
    // The panel is the loader's parent, so Qt deletes the loader along with it.
    m_loader = new LinkPreviewLoader(capture->session(), this);
    connect(m_loader, &LinkPreviewLoader::changed, this, &CapturePanel::changed);
    m_shown = capture->shown();
    connect(capture, &QuickCapture::changed, this, [this] {
        // The controller's signal covers more than visibility, so the last value is compared and
        // the field gets the focus only when it differs. The new value is stored before the signal
        // goes out, so a nested change does not ask for the focus twice.
        if (m_capture->shown() != m_shown) {
            m_shown = m_capture->shown();
            Q_EMIT focusField();
        }
        Q_EMIT changed();
    });
    connect(this->context().handoffs, &Handoffs::allChanged, this, &CapturePanel::changed);
    // Unlike the hand-offs, which withCaptureParts() fills in, a store may be absent; the panel
    // then shows no rows.
    if (this->context().store)
        connect(this->context().store.data(), &Store::networkChanged, this, &CapturePanel::changed);
    // Ranked with the ideas' index, the rows move when a new one is published too.
    if (this->context().store && this->context().index)
        connect(this->context().store.data(), &Store::ideasChanged, this, &CapturePanel::changed);
    restartDrafting();
    // The find may already hold a link when the panel is made, before any session change could
    // start the preview.
    fetchPreview();
}

void CapturePanel::sessionChanged()
{
    ShareRows::sessionChanged();
    fetchPreview();
    Q_EMIT changed();
}

QString CapturePanel::emptyPlaceholder()
{
    return tr("Paste a link, or describe what you found");
}

QString CapturePanel::closeHint()
{
    return tr("Esc to close");
}

QString CapturePanel::savedNotice()
{
    return tr("Saved for later, in Recent Finds.");
}

QString CapturePanel::blankText()
{
    return tr("Paste a link or say what it’s about — the people who’d like it show up here.");
}

QString CapturePanel::nobodyText()
{
    return tr("Nobody fits this yet. Try different words, or open it in Velka to pick a circle.");
}

QString CapturePanel::sendHint()
{
    return tr("↩ Send  ·  ↑↓ Choose  ·  Esc Close");
}

QString CapturePanel::yesHint()
{
    return tr("↩ Yes  ·  ↑↓ Choose  ·  Esc Close");
}

QString CapturePanel::loggedNotice(const Contact &contact) const
{
    // Both values go into one arg() call, so a "%2" inside a person's name is not taken for a
    // placeholder.
    return tr("Logged for %1. %2 undoes.").arg(callName(contact), undoKeys());
}

QString CapturePanel::writtenNotice(SendRoute::Channel channel, const QString &firstName)
{
    return tr("Written in %1 for %2. Press Send there, then ↩ here.")
        .arg(SendRoute::appName(channel), firstName);
}

QString CapturePanel::reasonsText(const Row &row)
{
    QStringList parts = row.match.reasons;
    if (row.isPersonal)
        parts.append(tr("line from your notes"));
    return parts.join(QStringLiteral("; "));
}

std::optional<QString> CapturePanel::strengthWord(int score)
{
    // A score of 0 or less has no word; accessibleLabel() then says "in circle" instead.
    if (score <= 0)
        return std::nullopt;
    return IdeasForYou::strengthWord(score);
}

QString CapturePanel::accessibleLabel(const Row &row)
{
    const QString label = tr("%1, %2").arg(
        row.match.contact.fullName(), strengthWord(row.match.score).value_or(tr("in circle")));
    // Sent goes before waiting, so a row that is both is read out as sent.
    if (row.isSent)
        return tr("%1, sent").arg(label);
    if (row.waiting)
        return tr("%1, waiting: %2").arg(label, row.waiting->status);
    return label;
}

QString CapturePanel::channelTitle(SendRoute::Channel channel)
{
    return SendRoute::label(channel);
}

QList<MatchResult> CapturePanel::shownPeople() const
{
    ShareSession *find = session();
    if (!find || !context().store)
        return {};
    // Holding the shared pointer keeps this network alive through the ranking, even if the store
    // moves on to another.
    const std::shared_ptr<const Network> network = context().store->network();
    return find->ranking(*network, context().index ? context().index() : nullptr, shownCap).first;
}

// Gives the index of the row that the keys act on, or -1 for none. With nobody selected and the
// first of three people sent, it gives 1; once all three are sent, it goes back to 0.
int CapturePanel::currentPosition(const QList<MatchResult> &shown) const
{
    ShareSession *find = session();
    if (!find || shown.isEmpty())
        return -1;
    // The selection when shown, else the first not yet sent, else the first.
    const std::optional<qint64> selected = find->selectedId();
    for (int i = 0; i < shown.size(); ++i) {
        // A selection that is no longer among the shown people matches nothing, and the loop below
        // chooses instead.
        if (selected && shown.at(i).contact.id == selected)
            return i;
    }
    for (int i = 0; i < shown.size(); ++i) {
        // The search stops at the first unsent person even without an id, and then there is no
        // current row, because rows are addressed by id.
        if (!isSentInCapture(*find, shown.at(i).contact))
            return shown.at(i).contact.id ? i : -1;
    }
    return shown.first().contact.id ? 0 : -1;
}

QList<CapturePanel::Row> CapturePanel::shownRows(const Network &network, std::optional<qint64> *current) const
{
    const QList<MatchResult> shown = shownPeople();
    const int at = currentPosition(shown);
    const std::optional<qint64> person = at >= 0 ? shown.at(at).contact.id : std::nullopt;
    // `current` is optional for the caller and is set to none when nobody can be current.
    if (current)
        *current = person;
    return rowsFor(shown, SharePhrasings::inUse(network), hooksFor(shown, network), person);
}

void CapturePanel::sending(const SendRoute &route)
{
    if (m_capture)
        m_capture->noteSendTarget(route.url);
}

std::optional<QString> CapturePanel::sentNotice(const SendRoute &route, const Contact &contact) const
{
    // When the route has a note about copied text, that note replaces the usual one about pressing
    // Send.
    if (const std::optional<QString> note = route.copiedNote())
        return note;
    return writtenNotice(route.channel, callName(contact));
}

CapturePanel::State CapturePanel::state() const
{
    State state;
    ShareSession *find = session();
    // Without a session or controller the state keeps its default values.
    if (!find || !m_capture)
        return state;
    state.placeholder
        = m_capture->reading() ? tr("Reading %1…").arg(*m_capture->reading()) : emptyPlaceholder();
    if (m_capture->source())
        state.sourceLabel = tr("from %1").arg(*m_capture->source());
    state.hint = m_capture->hint();
    if (const std::optional<QString> link = firstLink(find->content()); link && !link->isEmpty())
        state.previewLink = *link;
    // The title counts only for the very link on show, so one left over from an earlier link does
    // not appear.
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
                // A failed preview carries the loader's own sentence; the title that came with the
                // link can still be shown above it.
                preview.sentence = m_loader->sentence();
                break;
            }
        }
        // A title that came with the link stands until the page's own arrives.
        if (preview.status != Preview::Status::loaded && state.linkTitle && !state.linkTitle->title.isEmpty())
            preview.title = state.linkTitle->title;
        if (preview.status == Preview::Status::loading)
            preview.sentence = LinkPreviewLoader::loadingText();
        // Stored last, once the status, title and sentence have settled.
        state.preview = preview;
    }
    state.waitingElsewhere = find->handoffs(false, *context().handoffs).mid(0, waitingShown);
    state.notice = noticeText();

    if (context().store) {
        // One network serves both the phrasings and the rows, so they agree within a snapshot.
        const std::shared_ptr<const Network> network = context().store->network();
        state.phrasings = SharePhrasings::inUse(*network);
        state.builtInPhrasings = state.phrasings == SharePhrasings::builtIn();
        // Fills in `state.current` as well, which the key hint below depends on.
        state.rows = shownRows(*network, &state.current);
    }
    // Starts as false for an empty list, so a find without people does not count as covered. From
    // there a single unsent row turns it false.
    state.everyoneCovered = !state.rows.isEmpty();
    for (const Row &row : std::as_const(state.rows))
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
        state.keyHint = find->handoff(state.current, *context().handoffs) ? yesHint() : sendHint();
    // The hint says yes instead of send when the current person has a hand-off waiting, matching
    // what sendCurrent() does for such a row.
    state.canCopy = !state.rows.isEmpty();
    state.showsNewFind = find->isStarted();
    state.showsSaveForLater = !find->isBlank();
    return state;
}

std::optional<CapturePanel::Row> CapturePanel::currentRow() const
{
    if (!session() || !context().store)
        return std::nullopt;
    // Ranks anew instead of reading an earlier state(), so the action follows the find as it is
    // now.
    std::optional<qint64> current;
    const QList<Row> rows = shownRows(*context().store->network(), &current);
    for (const Row &row : rows) {
        // Two empty optionals compare equal, so without the first test a row without an id would
        // match when nobody is current.
        if (current && row.id() == current)
            return row;
    }
    return std::nullopt;
}

void CapturePanel::sendCurrent()
{
    const std::optional<Row> row = currentRow();
    if (!row)
        return;
    if (row->waiting) {
        // A second press that comes too soon after the hand-off does nothing, so a quick double
        // press does not mark the line as sent. Either way the method returns, and a waiting row
        // is not sent again from here.
        if (row->waiting->at.msecsTo(Clock::now()) >= confirmAfterMilliseconds)
            markAsSent(row->match, row->hook);
        return;
    }
    // The first route is the one used; a row without routes passes none.
    send(row->match, row->routes.isEmpty() ? std::nullopt : std::optional<SendRoute>(row->routes.first()),
        row->message, row->hook);
}

void CapturePanel::copyCurrent()
{
    if (const std::optional<Row> row = currentRow())
        copyLine(*row->id(), row->message, row->hook);
}

void CapturePanel::newFind()
{
    ShareSession *find = session();
    if (!find)
        return;
    // Both the snapshot and the started flag must be read before clear() empties the find.
    const ShareSession::Snapshot earlier = find->snapshot();
    const bool started = find->isStarted();
    find->clear();
    // A find that was not started leaves nothing worth bringing back, so no undo step is
    // registered.
    if (started && context().registerUndo) {
        const ShareSession::Snapshot later = find->snapshot();
        // The undo step can outlast the session; the guarded pointer turns null then instead of
        // dangling.
        QPointer<ShareSession> held(find);
        context().registerUndo(
            tr("New Find"), [held, later] { restoreShareSnapshot(held, later); },
            [held, earlier] { restoreShareSnapshot(held, earlier); }, QString());
    }
    Q_EMIT focusField();
}

void CapturePanel::saveForLater()
{
    ShareSession *find = session();
    if (!find || !context().store)
        return;
    // A find that already matches a saved one is not saved again, but the notice appears in both
    // cases.
    if (!SavedFinds::matching(*find, *context().store->network()))
        SavedFinds::saveForLater(*find, context());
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
    // Nothing is asked for without a link or when the loader already has this one. The loader then
    // keeps its old address, which state() ignores unless it equals the link on show.
    if (!link || link->isEmpty() || m_loader->url() == *link)
        return;
    // Typing a link letter by letter asks for nothing until it rests. The loader tells the find
    // what the page is called, so the ranking and the lines read the page's own title, as on the
    // share page.
    const QString key = *link;
    runLater(previewDelay, [this, key] {
        // The session and its link are read again after the delay, since both may have changed. A
        // request for a half-typed link finds a different link here and does nothing, so only the
        // link that came to rest is loaded.
        ShareSession *current = session();
        if (current && firstLink(current->content()) == key)
            m_loader->setUrl(key);
    });
}

#include "moc_capturepanel.cpp"
