/*
 * Turns the session and the store's current snapshot into what the share list draws. state() ranks
 * the people, has the base class work out hooks and rows, then adds the header, switch, waiting
 * hand-offs and footer; the result is not kept here, so each call asks for the ranking again. The
 * setters emit changed() only on a real change. sessionChanged() compares two numbers with the
 * last ones seen to tell a new focus request or keyboard move from other changes.
 */
#include "share/sharematches.h"

#include "keepwarm/touchstatus.h"
#include "share/sharephrasings.h"
#include "store/callname.h"
#include "store/network.h"
#include "store/store.h"

#include <algorithm>
#include <limits>

namespace {

// The share page's hand-offs are the shared ones unless the context names others.
ShareContext withSharedHandoffs(ShareContext context)
{
    if (!context.handoffs)
        context.handoffs = &Handoffs::shared();
    return context;
}

} // namespace

ShareMatches::ShareMatches(ShareSession *session, ShareContext context, QObject *parent)
    : ShareRows(session, withSharedHandoffs(std::move(context)), Manner { tr("Share"), true, {} }, parent)
{
    const auto failed = this->context().failed;
    // The handler passes the sentence to the one it replaces, then emits the signal. The guard is
    // tested after that call, so a failure that arrives once this object is gone, or a handler
    // that destroys it, still reaches the earlier handler without touching the object.
    this->context().failed = [this, failed, guard = QPointer<ShareMatches>(this)](const QString &sentence) {
        if (failed)
            failed(sentence);
        if (guard)
            Q_EMIT writeFailed(sentence);
    };
    // Requests made before this object existed count as seen, so only later ones move the focus or
    // selection. The session must exist here, while the other methods cope with none.
    m_focusMatches = session->focusMatches();
    m_nudgeCount = session->nudge().count;
    restartDrafting();
}

QString ShareMatches::findingTitle()
{
    return tr("Finding who fits…");
}

QString ShareMatches::emptyTitle()
{
    return tr("Nobody fits this yet");
}

QString ShareMatches::emptyDescription()
{
    return tr("Try different words, pick a tag, or send to a circle. Tags and notes on your people "
              "are what Velka matches against.");
}

QString ShareMatches::coveredTitle()
{
    return tr("Everyone’s covered.");
}

QString ShareMatches::coveredDetail(int count)
{
    return tr("%n thoughtful touches sent — your network just got warmer.", nullptr, count);
}

qsizetype ShareMatches::shownCount() const
{
    // The largest value stands for no cap, as the count is handed to the ranking as its limit.
    return m_showAll ? std::numeric_limits<qsizetype>::max() : rowCap;
}

bool ShareMatches::waitsForIndex() const
{
    return session() && !session()->recipient() && context().waitsForIndex();
}

QList<MatchResult> ShareMatches::shownPeople() const
{
    ShareSession *find = session();
    if (!find || !context().store || waitsForIndex())
        return {};
    // The local pointer keeps this snapshot alive while it is ranked, even if the store moves on
    // to another.
    const std::shared_ptr<const Network> network = context().store->network();
    return find->ranking(*network, context().index ? context().index() : nullptr, shownCount()).first;
}

int ShareMatches::currentPosition(const QList<MatchResult> &shown) const
{
    // The session's selection when shown, else the first row.
    const std::optional<qint64> selected = session() ? session()->selectedId() : std::nullopt;
    for (int i = 0; i < shown.size(); ++i) {
        if (selected && shown.at(i).contact.id == selected)
            return i;
    }
    // -1 only for an empty list; a selected person who is not among the shown rows falls back to
    // row 0.
    return shown.isEmpty() ? -1 : 0;
}

ShareMatches::State ShareMatches::state() const
{
    State state;
    ShareSession *find = session();
    if (!find || !context().store)
        return state;
    // Returns before anything is ranked, with the rows left empty, so isEmpty() is true as well
    // while finding is set: finding has to be tested first.
    if (waitsForIndex()) {
        state.finding = true;
        return state;
    }
    const std::shared_ptr<const Network> network = context().store->network();
    ShareRanking::Ranking ranking
        = find->ranking(*network, context().index ? context().index() : nullptr, shownCount());
    state.order = std::move(ranking.order);
    const QList<MatchResult> &shown = ranking.first;
    state.phrasings = SharePhrasings::inUse(*network);
    state.builtInPhrasings = state.phrasings == SharePhrasings::builtIn();
    state.hooks = hooksFor(shown, *network);
    const int at = currentPosition(shown);
    if (at >= 0)
        state.selection = shown.at(at).contact.id;

    state.rows = rowsFor(shown, state.phrasings, state.hooks, state.selection);
    // Looked up for the rows only: not a walk of everyone's touches.
    for (Row &row : state.rows) {
        if (const std::optional<qint64> id = row.id())
            row.lastTouch = lastTouchOf(*network, *id);
    }

    state.waitingElsewhere = find->handoffs(false, *context().handoffs).mid(0, waitingShown);
    state.count = int(state.rows.size());
    for (const Row &row : std::as_const(state.rows))
        state.ranked = state.ranked || row.match.score > 0;
    if (find->recipient() && !state.rows.isEmpty())
        state.justFor = callName(state.rows.first().match.contact);
    // The order holds everyone ranked, not just the rows shown: with 20 people the switch offers 8
    // more, with exactly 12 there is none.
    if (state.order.size() > rowCap) {
        state.showSwitch
            = m_showAll ? tr("Show Fewer") : tr("Show %n More", nullptr, int(state.order.size() - rowCap));
    }
    const QSet<qint64> sent = find->sent();
    // Goes by the whole order, so 12 sent out of 20 ranked is not covered even if every visible
    // row is. An empty order is not covered either, though all_of alone would say so, and a
    // negative id never counts as sent.
    state.everyoneCovered = !state.order.isEmpty()
        && std::all_of(state.order.cbegin(), state.order.cend(),
            [&sent](qint64 id) { return id >= 0 && sent.contains(id); });
    if (state.everyoneCovered) {
        state.coveredTitle = coveredTitle();
        state.coveredDetail = coveredDetail(int(state.order.size()));
    }
    return state;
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

void ShareMatches::rewordLine(qint64 person, const std::optional<QString> &hook)
{
    ShareSession *find = session();
    if (!find)
        return;
    // Held before state() is read, so the rows and hooks passed on below come from the session
    // after this change.
    find->holdHook(person, hook);
    const State now = state();
    QList<MatchResult> rows;
    for (const Row &row : now.rows)
        rows.append(row.match);
    QSet<qint64> hooked;
    for (auto it = now.hooks.cbegin(); it != now.hooks.cend(); ++it)
        hooked.insert(it.key());
    SharePhrasings::reword(*find, person, rows, now.phrasings, hooked);
}

void ShareMatches::select(qint64 person, const std::optional<QString> &hook)
{
    if (!session())
        return;
    ShareRows::select(person, hook);
    setListFocused(true);
}

void ShareMatches::findChanged()
{
    setShowAll(false);
}

void ShareMatches::sessionChanged()
{
    ShareSession *find = session();
    if (!find)
        return;
    if (find->focusMatches() != m_focusMatches) {
        // Stored before the check for people, so a request that comes while the list is empty is
        // used up and does not pull the focus later.
        m_focusMatches = find->focusMatches();
        if (!shownPeople().isEmpty())
            setListFocused(true);
    }
    // The count, not the step, marks a new move: two presses of the same arrow carry the same
    // step. It is stored before moving, so a session change caused by the move does not repeat it.
    if (find->nudge().count != m_nudgeCount) {
        m_nudgeCount = find->nudge().count;
        moveSelection(find->nudge().step);
    }
    ShareRows::sessionChanged();
}

#include "moc_sharematches.cpp"

#include <QCoreApplication>
