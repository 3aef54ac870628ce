/*
 * Holds what the user has entered for one find and derives from it the find's key, the texts for
 * matching and titles, and the pending hand-offs that belong to it. Plain fields are set through
 * assign, which signals only real changes. Sent marks, held hooks and shifts are kept in a ledger
 * and read under findKey(), so what they show follows the content. Marking someone as sent also
 * locks the text as it read then. Ranking is left to ShareRanking, which reads the session back,
 * and a snapshot carries the entered values, ledger and lock for a later restore.
 */
#include "share/sharesession.h"

#include "ideas/matcher.h"
#include "ideas/rankindex.h"
#include "ideas/textlines.h"
#include "ideas/touchfacts.h"
#include "ideas/whatlanded.h"
#include "people/profilelinks.h"
#include "platform/clock.h"
#include "platform/graphemes.h"
#include "store/callname.h"
#include "store/linkforms.h"
#include "store/network.h"

#include <QLocale>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace {

// One test for all sessions, made on first use and empty until setNotesTest installs one.
std::function<bool(const QString &)> &notesTest()
{
    static std::function<bool(const QString &)> test;
    return test;
}

// Atomic, so sessions made on different threads still get different numbers. handoff() relies on
// this to tell this session's hand-offs from another's.
quint64 nextIdentity()
{
    static std::atomic<quint64> next { 1 };
    return next++;
}

// Line breaks and tabs count as space too: "  Great \n soup " becomes "Great soup". The Unicode
// option extends this to spaces such as the no-break space.
QString collapsedWords(const QString &text)
{
    static const QRegularExpression space(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.split(space, Qt::SkipEmptyParts).join(u' ');
}

// A "\r\n" pair counts as two breaks; findTitle passes over the empty line between them.
bool isNewline(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
}

QString firstLinkOf(const QString &text)
{
    return firstLink(text).value_or(QString());
}

} // namespace

ShareSession::ShareSession(QObject *parent)
    : QObject(parent)
    , m_identity(nextIdentity())
{ }

void ShareSession::setNotesTest(std::function<bool(const QString &)> test)
{
    notesTest() = std::move(test);
}

// The field is written before the signal, so a listener reads the new value. Setting an equal
// value is silent, which keeps a listener that writes the same value back from looping.
template <typename T> void ShareSession::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void ShareSession::setContent(const QString &content)
{
    assign(m_content, content);
}

void ShareSession::setChosenKind(const std::optional<Kind> &kind)
{
    assign(m_chosenKind, kind);
}

void ShareSession::setComment(const QString &comment)
{
    assign(m_comment, comment);
}

void ShareSession::setSelectedTags(const QStringList &tags)
{
    assign(m_selectedTags, tags);
}

void ShareSession::setCircle(const std::optional<QString> &circle)
{
    assign(m_circle, circle);
}

void ShareSession::setLinkTitle(const std::optional<LinkTitle> &title)
{
    assign(m_linkTitle, title);
}

void ShareSession::setSelectedId(const std::optional<qint64> &id)
{
    assign(m_selectedID, id);
}

void ShareSession::setRecipient(const std::optional<qint64> &id)
{
    assign(m_recipient, id);
}

void ShareSession::setCelebrate(bool on)
{
    assign(m_celebrate, on);
}

void ShareSession::setFocusMatches(int count)
{
    assign(m_focusMatches, count);
}

void ShareSession::setNudge(const Nudge &nudge)
{
    assign(m_nudge, nudge);
}

// Read under the key of the content as it is now, so an edit that moves the key changes the answer
// without any mark being touched.
QSet<qint64> ShareSession::sent() const
{
    return m_ledger.sent(findKey());
}

ShareSession::Holds ShareSession::holds() const
{
    return m_ledger.holds(findKey());
}

QHash<qint64, int> ShareSession::shifts() const
{
    return m_ledger.shifts(findKey());
}

// The change is applied under the current key, and listeners are told only when the ledger reports
// true. writeHolds and writeShifts work the same way.
void ShareSession::writeSent(const std::function<void(QSet<qint64> &)> &change)
{
    if (m_ledger.writeSent(findKey(), change))
        Q_EMIT changed();
}

void ShareSession::writeHolds(const std::function<void(Holds &)> &change)
{
    if (m_ledger.writeHolds(findKey(), change))
        Q_EMIT changed();
}

void ShareSession::writeShifts(const std::function<void(QHash<qint64, int> &)> &change)
{
    if (m_ledger.writeShifts(findKey(), change))
        Q_EMIT changed();
}

void ShareSession::markSent(qint64 id, const std::optional<QString> &hook)
{
    // Locked before the mark, so lockedText() can still give the wording of the first send after
    // later edits under the same key.
    lockFind();
    m_ledger.markSent(findKey(), id, hook);
    // Always told, even for a person already marked.
    Q_EMIT changed();
}

void ShareSession::unmarkSent(qint64 id)
{
    // Takes no find key, unlike markSent, so callers that care about the find compare keys first,
    // as undoShareSend does. The lock stays.
    m_ledger.unmarkSent(id);
    Q_EMIT changed();
}

void ShareSession::holdHook(qint64 id, const std::optional<QString> &hook)
{
    if (m_ledger.holdHook(findKey(), id, hook))
        Q_EMIT changed();
}

void ShareSession::dropHook(qint64 id)
{
    if (m_ledger.dropHook(findKey(), id))
        Q_EMIT changed();
}

// Each setter signals on its own, so listeners can see a half-cleared session. The ledger, the
// lock, the celebration, the focus count and the nudge are not reset here.
void ShareSession::clear()
{
    setContent(QString());
    setChosenKind(std::nullopt);
    setComment(QString());
    setSelectedTags({});
    setCircle(std::nullopt);
    setLinkTitle(std::nullopt);
    setSelectedId(std::nullopt);
    setRecipient(std::nullopt);
}

// A tag or a circle alone makes a find; a comment or a recipient alone does not, though
// isStarted() counts them.
bool ShareSession::isBlank() const
{
    return m_content.trimmed().isEmpty() && m_selectedTags.isEmpty() && !m_circle;
}

bool ShareSession::isStarted() const
{
    return !isBlank() || !m_comment.trimmed().isEmpty() || m_recipient.has_value();
}

// A recipient outranks the user's chosen kind, and that outranks the notes test. With no test
// installed the answer is share.
ShareSession::Kind ShareSession::kind() const
{
    if (m_recipient)
        return Kind::share;
    if (m_chosenKind)
        return *m_chosenKind;
    const auto &test = notesTest();
    return test && test(m_content) ? Kind::notes : Kind::share;
}

QString ShareSession::linkKey(const QString &link)
{
    return LinkForms::findKey(link);
}

// With a link, the words around it can change and the key stays. Without one the key is the
// wording, ignoring case and spacing: "Great  Soup" and "great soup" are one find, "great onion
// soup" is another.
QString ShareSession::findKey() const
{
    const std::optional<QString> link = firstLink(m_content);
    if (link && !link->isEmpty())
        return linkKey(*link);
    return collapsedWords(m_content.toLower());
}

// The title counts only while its address equals the first link exactly. After the link is edited
// the old title stays in the field but is ignored.
bool ShareSession::titleApplies() const
{
    if (!m_linkTitle)
        return false;
    const std::optional<QString> link = firstLink(m_content);
    return link && *link == m_linkTitle->url;
}

QString ShareSession::matchText() const
{
    return titleApplies() ? m_content + u' ' + m_linkTitle->title : m_content;
}

QString ShareSession::matchSummary() const
{
    return titleApplies() ? m_linkTitle->summary : QString();
}

// A title, or plain text without a link, says enough by itself. Only a link without a usable title
// is helped out with words from its address and the user's comment, so the comment affects ranking
// in that case alone.
QString ShareSession::rankText() const
{
    if (titleApplies() && !m_linkTitle->title.isEmpty())
        return matchText();
    const std::optional<QString> link = firstLink(m_content);
    if (!link)
        return matchText();
    QString text = matchText();
    const QString address = Matcher::addressWords(*link);
    if (!address.isEmpty())
        text += u' ' + address;
    const QString comment = m_comment.trimmed();
    if (!comment.isEmpty())
        text += u' ' + comment;
    return text;
}

QString ShareSession::findTitle() const
{
    if (titleApplies() && !m_linkTitle->title.isEmpty())
        return m_linkTitle->title;
    QString line = m_content;
    qsizetype start = 0;
    // Finds the first line that is not empty. The loop runs one past the end so that a last line
    // without a break is closed too, and the size is tested first to keep at() in range. For
    // "\n\nSoup\nmore", start moves to 1, then 2, and the break at 6 yields mid(2, 4), "Soup".
    // Content made only of breaks is kept whole.
    for (qsizetype i = 0; i <= m_content.size(); ++i) {
        if (i == m_content.size() || isNewline(m_content.at(i))) {
            if (i > start) {
                line = m_content.mid(start, i - start);
                break;
            }
            start = i + 1;
        }
    }
    // The result is at most 80 graphemes: a line of 80 stays whole, one of 81 becomes 79 and the
    // ellipsis.
    if (graphemeCount(line) > 80)
        return graphemePrefix(line, 79) + QStringLiteral("…");
    return line;
}

// The first lock of a find holds; later sends under the same key keep the earlier text. There is
// one lock, so locking another find replaces it.
void ShareSession::lockFind()
{
    const QString key = findKey();
    if (m_locked && m_locked->find == key)
        return;
    m_locked = Lock { key, matchText(), m_content };
}

QString ShareSession::lockedText() const
{
    if (m_locked && m_locked->find == findKey())
        return m_locked->text;
    return matchText();
}

// Stricter than the key: words added beside the same link, or a change of case, keep the key but
// make this false.
bool ShareSession::lockedUnchanged() const
{
    return m_locked && m_locked->find == findKey() && m_locked->content == m_content;
}

ShareSession::Snapshot ShareSession::snapshot() const
{
    return Snapshot { m_content, m_comment, m_chosenKind, m_selectedTags, m_circle, m_linkTitle, m_selectedID,
        m_recipient, m_ledger, m_locked };
}

// Signals go out field by field while the restore is still under way. The lock is assigned
// directly and sends none of its own.
void ShareSession::restore(const Snapshot &snapshot)
{
    setContent(snapshot.content);
    setChosenKind(snapshot.chosenKind);
    setComment(snapshot.comment);
    setSelectedTags(snapshot.selectedTags);
    setCircle(snapshot.circle);
    setLinkTitle(snapshot.linkTitle);
    setSelectedId(snapshot.selectedId);
    setRecipient(snapshot.recipient);
    assign(m_ledger, snapshot.ledger);
    m_locked = snapshot.locked;
}

void restoreShareSnapshot(const QPointer<ShareSession> &session, const ShareSession::Snapshot &snapshot)
{
    if (!session)
        return;
    // A session may only be changed on its own thread. From another thread the restore is queued
    // there, with the snapshot copied because the caller's may be gone by the time it runs.
    if (session->thread() == QThread::currentThread()) {
        session->restore(snapshot);
        return;
    }
    QMetaObject::invokeMethod(
        session.data(),
        [session, snapshot]() {
            if (session)
                session->restore(snapshot);
        },
        Qt::QueuedConnection);
}

std::optional<QString> ShareSession::hook(qint64 id, const std::optional<QString> &fresh) const
{
    const Holds held = holds();
    const auto entry = held.constFind(id);
    // Whether an entry exists decides, not what it holds, so a held entry wins over the fresh hook
    // in every case.
    return entry != held.constEnd() ? *entry : fresh;
}

// --- Ranking --------------------------------------------------------------------------------------

QString ShareSession::matchKey() const
{
    // Two equal keys mean the same ranking input. Text "soup" with tags food and paris, no circle
    // and recipient 7 gives "soup|food,paris||7".
    return rankText() + u'|' + m_selectedTags.join(u',') + u'|' + m_circle.value_or(QString()) + u'|'
        + (m_recipient ? QString::number(*m_recipient) : QString());
}

QList<MatchResult> ShareSession::matches(const Network &network, const RankIndex *index)
{
    return ShareRanking::matches(*this, m_frozen, network, index);
}

ShareRanking::Ranking ShareSession::ranking(const Network &network, const RankIndex *index, qsizetype shown)
{
    return ShareRanking::ranking(*this, m_frozen, network, index, shown);
}

// --- Hand-offs of this find --------------------------------------------------------------------

std::optional<Handoffs::Handoff> ShareSession::handoff(
    std::optional<qint64> id, const Handoffs &handoffs) const
{
    if (!id)
        return std::nullopt;
    // The entry filed under the current key comes first, so an older one from an earlier wording
    // cannot hide it.
    if (auto exact = handoffs.pendingAt(Handoffs::Place::share(m_identity, findKey(), *id)))
        return exact;
    // A link's key does not move when the words around it do, so a miss above is final.
    if (!firstLinkOf(m_content).isEmpty())
        return std::nullopt;
    // A find without a link is keyed by its wording, so an edit moves its key: the person's
    // hand-off from this session still belongs to it.
    for (const Handoffs::Handoff &pending : handoffs.pending()) {
        const Handoffs::Place &place = pending.place;
        if (place.kind() == Handoffs::Place::Kind::share && place.session() == m_identity
            && place.number() == *id)
            return pending;
    }
    return std::nullopt;
}

// Splits this session's pending share hand-offs in two: with `current` those of the find shown,
// without it the rest. Each one lands in exactly one of the two answers.
QList<Handoffs::Handoff> ShareSession::handoffs(bool current, const Handoffs &handoffs) const
{
    const QList<Handoffs::Handoff> pending = handoffs.pending();
    QSet<QUuid> ours;
    if (firstLinkOf(m_content).isEmpty()) {
        for (const Handoffs::Handoff &entry : pending) {
            // handoff() looks up a single person, so an entry for several people, or for none, can
            // belong to the find only through its key.
            if (entry.contactIds.size() != 1)
                continue;
            if (const auto found = handoff(entry.contactIds.first(), handoffs))
                ours.insert(found->id);
        }
    }
    const QString key = findKey();
    QList<Handoffs::Handoff> kept;
    for (const Handoffs::Handoff &entry : pending) {
        if (entry.place.kind() != Handoffs::Place::Kind::share || entry.place.session() != m_identity)
            continue;
        // The second test keeps hand-offs made before a find without a link was reworded.
        const bool belongs = entry.place.text() == key || ours.contains(entry.id);
        if (belongs == current)
            kept.append(entry);
    }
    return kept;
}

#include "moc_sharesession.cpp"
