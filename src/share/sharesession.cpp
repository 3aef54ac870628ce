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
#include "store/savedfindwrites.h"

#include <QLocale>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace {

std::function<bool(const QString &)> &notesTest()
{
    static std::function<bool(const QString &)> test;
    return test;
}

quint64 nextIdentity()
{
    static std::atomic<quint64> next { 1 };
    return next++;
}

QString collapsedWords(const QString &text)
{
    static const QRegularExpression space(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.split(space, Qt::SkipEmptyParts).join(u' ');
}

bool isNewline(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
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

QSet<qint64> ShareSession::sent() const
{
    return m_sentSession == findKey() ? m_sent : QSet<qint64>();
}

ShareSession::Holds ShareSession::holds() const
{
    return m_holdsSession == findKey() ? m_holds : Holds();
}

QHash<qint64, int> ShareSession::shifts() const
{
    return m_shiftsSession == findKey() ? m_shifts : QHash<qint64, int>();
}

void ShareSession::setSent(const QSet<qint64> &sent)
{
    assign(m_sent, sent);
}

void ShareSession::setSentSession(const QString &key)
{
    assign(m_sentSession, key);
}

void ShareSession::writeSent(const std::function<void(QSet<qint64> &)> &change)
{
    QSet<qint64> next = sent();
    change(next);
    assign(m_sent, next);
    assign(m_sentSession, findKey());
}

void ShareSession::writeHolds(const std::function<void(Holds &)> &change)
{
    Holds next = holds();
    change(next);
    assign(m_holds, next);
    assign(m_holdsSession, findKey());
}

void ShareSession::writeShifts(const std::function<void(QHash<qint64, int> &)> &change)
{
    QHash<qint64, int> next = shifts();
    change(next);
    assign(m_shifts, next);
    assign(m_shiftsSession, findKey());
}

void ShareSession::markSent(qint64 id, const std::optional<QString> &hook)
{
    const QString key = findKey();
    if (m_sentSession != key) {
        assign(m_sent, QSet<qint64>());
        assign(m_sentSession, key);
    }
    lockFind();
    // Inserting in place always tells observers, even for a person already marked.
    m_sent.insert(id);
    Q_EMIT changed();
    holdHook(id, hook);
}

void ShareSession::unmarkSent(qint64 id)
{
    m_sent.remove(id);
    Q_EMIT changed();
}

void ShareSession::holdHook(qint64 id, const std::optional<QString> &hook)
{
    if (holds().contains(id))
        return;
    writeHolds([&](Holds &holds) { holds.insert(id, hook); });
}

void ShareSession::dropHook(qint64 id)
{
    writeHolds([&](Holds &holds) { holds.insert(id, std::nullopt); });
}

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

bool ShareSession::isBlank() const
{
    return m_content.trimmed().isEmpty() && m_selectedTags.isEmpty() && !m_circle;
}

bool ShareSession::isStarted() const
{
    return !isBlank() || !m_comment.trimmed().isEmpty() || m_recipient.has_value();
}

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

QString ShareSession::findKey() const
{
    const std::optional<QString> link = firstLink(m_content);
    if (link && !link->isEmpty())
        return linkKey(*link);
    return collapsedWords(m_content.toLower());
}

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

QString ShareSession::findTitle() const
{
    if (titleApplies() && !m_linkTitle->title.isEmpty())
        return m_linkTitle->title;
    QString line = m_content;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= m_content.size(); ++i) {
        if (i == m_content.size() || isNewline(m_content.at(i))) {
            if (i > start) {
                line = m_content.mid(start, i - start);
                break;
            }
            start = i + 1;
        }
    }
    if (graphemeCount(line) > 80)
        return graphemePrefix(line, 79) + QStringLiteral("…");
    return line;
}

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

bool ShareSession::lockedUnchanged() const
{
    return m_locked && m_locked->find == findKey() && m_locked->content == m_content;
}

ShareSession::Snapshot ShareSession::snapshot() const
{
    return Snapshot { m_content, m_comment, m_chosenKind, m_selectedTags, m_circle, m_linkTitle, m_selectedID,
        m_recipient, m_sent, m_sentSession, m_holds, m_holdsSession, m_shifts, m_shiftsSession, m_locked };
}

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
    assign(m_sent, snapshot.sent);
    assign(m_sentSession, snapshot.sentSession);
    assign(m_holds, snapshot.holds);
    assign(m_holdsSession, snapshot.holdsSession);
    assign(m_shifts, snapshot.shifts);
    assign(m_shiftsSession, snapshot.shiftsSession);
    m_locked = snapshot.locked;
}

void restoreShareSnapshot(const QPointer<ShareSession> &session, const ShareSession::Snapshot &snapshot)
{
    if (!session)
        return;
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

// --- Ranking and the frozen order --------------------------------------------------------------

namespace {

qint64 idOf(const Contact &contact)
{
    return contact.id.value_or(-1);
}

QString firstLinkOf(const QString &text)
{
    return firstLink(text).value_or(QString());
}

} // namespace

QString ShareSession::matchKey() const
{
    return matchText() + u'|' + m_selectedTags.join(u',') + u'|' + m_circle.value_or(QString()) + u'|'
        + (m_recipient ? QString::number(*m_recipient) : QString());
}

QHash<qint64, QDateTime> ShareSession::lastSharedDates(const QString &link, const Network &network)
{
    QHash<qint64, QDateTime> dates;
    if (link.isEmpty())
        return dates;
    const QString key = linkKey(link);
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it) {
        std::optional<QDateTime> latest;
        for (const Interaction &touch : it.value()) {
            if (touch.kind != Interaction::Kind::sharedLink || touch.link.isEmpty()
                || linkKey(touch.link) != key)
                continue;
            if (!latest || touch.date > *latest)
                latest = touch.date;
        }
        if (latest)
            dates.insert(it.key(), *latest);
    }
    return dates;
}

QSet<qint64> ShareSession::repliedPeople(const QString &link, const Network &network)
{
    QSet<qint64> replied;
    if (link.isEmpty() || network.outcomes.isEmpty())
        return replied;
    const QString key = linkKey(link);
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it) {
        for (const Interaction &touch : it.value()) {
            if (touch.kind != Interaction::Kind::sharedLink || !touch.id || touch.link.isEmpty())
                continue;
            const auto outcome = network.outcomes.constFind(*touch.id);
            if (outcome == network.outcomes.constEnd() || outcome->source == ShareOutcome::Source::notReplied)
                continue;
            if (linkKey(touch.link) != key)
                continue;
            replied.insert(it.key());
            break;
        }
    }
    return replied;
}

QList<MatchResult> ShareSession::addingLastShare(
    const QHash<qint64, QDateTime> &sentBefore, const QSet<qint64> &replied, QList<MatchResult> results)
{
    if (sentBefore.isEmpty())
        return results;
    const QLocale locale = QLocale::system();
    for (MatchResult &result : results) {
        if (!result.contact.id)
            continue;
        const auto date = sentBefore.constFind(*result.contact.id);
        if (date == sentBefore.constEnd())
            continue;
        QString reason = QStringLiteral("you sent them this ")
            + locale.toString(date->toLocalTime().date(), QStringLiteral("MMM d"));
        if (replied.contains(*result.contact.id))
            reason += QStringLiteral(", and they replied");
        result.reasons.append(reason);
    }
    return results;
}

QList<MatchResult> ShareSession::matches(const Network &network, const RankIndex *index)
{
    if (isBlank()) {
        m_frozen.reset();
        return {};
    }
    const QString link = firstLinkOf(m_content);
    const QString text = matchText();
    const QString summary = matchSummary();

    Matcher::Options options;
    options.landed = WhatLanded::landedTopics(network);
    options.now = Clock::now();

    if (m_recipient) {
        const std::optional<Contact> person = network.contact(m_recipient);
        if (!person)
            return {};
        options.conversations = TouchFacts::conversations(network);
        QList<MatchResult> ranked = Matcher::rank(
            { *person }, text, summary, m_selectedTags, TouchFacts::lastTouches(network), options);
        MatchResult result;
        if (!ranked.isEmpty())
            result = ranked.first();
        else
            result = MatchResult { *person, 0, { QStringLiteral("you dropped the link on them") } };
        return addingLastShare(lastSharedDates(link, network), repliedPeople(link, network), { result });
    }

    options.circle = m_circle;
    // The ranking is ordered and reordered as small entries, and the results (each carrying a whole
    // person) are made once, in their final order, at the end.
    struct Entry
    {
        qsizetype source = 0;
        qint64 score = 0;
        qint64 id = -1;
        int place = 0;
    };
    std::vector<Entry> entries;
    QList<MatchResult> listed;
    QList<Matcher::Ranked> indexed;
    std::vector<qsizetype> indexedContact;
    if (index) {
        // The index holds its people in name order; ties go by ascending id, and the records shown
        // are those of this snapshot (a person gone since the index was made is left out).
        QHash<qint64, qsizetype> current;
        current.reserve(network.contacts.size());
        for (qsizetype i = 0; i < network.contacts.size(); ++i)
            current.insert(network.contacts.at(i).id.value_or(0), i);
        indexed = Matcher::rank(*index, text, summary, m_selectedTags, options);
        entries.reserve(size_t(indexed.size()));
        indexedContact.resize(size_t(indexed.size()), -1);
        for (qsizetype i = 0; i < indexed.size(); ++i) {
            const Contact &person = index->person(indexed.at(i).person);
            const auto at = current.constFind(person.id.value_or(0));
            if (at == current.constEnd())
                continue;
            indexedContact[size_t(i)] = *at;
            entries.push_back(Entry { i, indexed.at(i).score, idOf(network.contacts.at(*at)), 0 });
        }
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            if (a.score != b.score)
                return a.score > b.score;
            return std::max<qint64>(a.id, 0) < std::max<qint64>(b.id, 0);
        });
    } else {
        QList<Contact> people = network.contacts;
        std::stable_sort(people.begin(), people.end(),
            [](const Contact &a, const Contact &b) { return a.id.value_or(0) < b.id.value_or(0); });
        options.conversations = TouchFacts::conversations(network);
        listed
            = Matcher::rank(people, text, summary, m_selectedTags, TouchFacts::lastTouches(network), options);
        entries.reserve(size_t(listed.size()));
        for (qsizetype i = 0; i < listed.size(); ++i)
            entries.push_back(Entry { i, listed.at(i).score, idOf(listed.at(i).contact), 0 });
    }

    const QString key = matchKey();
    const QString find = findKey();
    QHash<qint64, int> rank;
    QHash<qint64, QDateTime> sentBefore;
    if (m_frozen && (m_frozen->session == key || (lockedUnchanged() && m_frozen->find == find))) {
        rank = m_frozen->rank;
        sentBefore = m_frozen->sentBefore;
    }
    if (!rank.isEmpty()) {
        for (const Entry &entry : entries) {
            if (!rank.contains(entry.id))
                rank.insert(entry.id, int(rank.size()));
        }
    } else {
        sentBefore = lastSharedDates(link, network);
        int next = 0;
        for (bool before : { false, true }) {
            for (const Entry &entry : entries) {
                if (sentBefore.contains(entry.id) == before && !rank.contains(entry.id))
                    rank.insert(entry.id, next++);
            }
        }
    }
    m_frozen = Frozen { key, find, rank, sentBefore };
    for (Entry &entry : entries)
        entry.place = rank.value(entry.id, std::numeric_limits<int>::max());
    std::stable_sort(
        entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.place < b.place; });

    QList<MatchResult> results;
    results.reserve(qsizetype(entries.size()));
    for (const Entry &entry : entries) {
        if (index) {
            const Matcher::Ranked &ranked = indexed.at(entry.source);
            results.append(MatchResult {
                network.contacts.at(indexedContact[size_t(entry.source)]), ranked.score, ranked.reasons });
        } else {
            results.append(std::move(listed[entry.source]));
        }
    }
    return addingLastShare(sentBefore, repliedPeople(link, network), std::move(results));
}

// --- Lines, hooks and phrasings ----------------------------------------------------------------

const QStringList &ShareSession::builtInPhrasings()
{
    static const QStringList phrasings = nonEmptyLines(builtInSharePhrasings());
    return phrasings;
}

const QStringList &ShareSession::retiredPhrasings()
{
    static const QStringList retired { earlierSharePhrasing(), earlierSharePhrasings() };
    return retired;
}

const QStringList &ShareSession::hookOpeners()
{
    static const QStringList openers {
        QStringLiteral("Hey {first}! Saw this and thought of {hook}. {link} {comment}"),
        QStringLiteral("{first}, this made me think of {hook}: {link} {comment}"),
        QStringLiteral("Hi {first}, came across this and thought of {hook}. {link} {comment}"),
        QStringLiteral("Thought of {hook} when I saw this, {first}! {link} {comment}"),
        QStringLiteral("{first}! Couldn’t read this without thinking of {hook}. {link} {comment}"),
        QStringLiteral("Hey {first}, what do you make of this? Made me think of {hook}. {link} {comment}"),
    };
    return openers;
}

QStringList ShareSession::phrasings(const Network &network)
{
    const auto stored = network.settings.constFind(QStringLiteral("shareTemplate"));
    if (stored != network.settings.constEnd() && !retiredPhrasings().contains(*stored))
        return nonEmptyLines(*stored);
    return builtInPhrasings();
}

std::optional<QString> ShareSession::hook(qint64 id, const std::optional<QString> &fresh) const
{
    const Holds held = holds();
    const auto entry = held.constFind(id);
    return entry != held.constEnd() ? *entry : fresh;
}

namespace {

// The rotation's sum, in 64-bit unsigned arithmetic: the hash alone reaches 2³² − 1, so adding
// the position, the recipient's offset and the shift must not wrap.
quint64 rotationBase(quint64 hash, int position, std::optional<qint64> recipient, int count)
{
    quint64 sum = hash + quint64(std::max(position, 0));
    if (recipient)
        sum += quint64(((*recipient % count) + count) % count);
    return sum;
}

} // namespace

int ShareSession::phrasingIndex(qint64 id, int position, int count) const
{
    if (count < 1)
        return 0;
    const quint64 sum
        = rotationBase(stableHash(lockedText()), position, m_recipient, count) + quint64(shifts().value(id));
    return int(sum % quint64(count));
}

QString ShareSession::line(const Contact &contact, int position, const QStringList &phrasings,
    const std::optional<QString> &fresh) const
{
    if (phrasings.isEmpty() || !contact.id)
        return QString();
    const QString link = firstLinkOf(m_content);
    const std::optional<QString> used = hook(*contact.id, fresh);
    if (used && phrasings == builtInPhrasings()) {
        const int i = phrasingIndex(*contact.id, position, int(hookOpeners().size()));
        QString opener = hookOpeners().at(i);
        opener.replace(QStringLiteral("{hook}"), *used);
        opener.replace(QStringLiteral("{first}"), QStringLiteral("{first_name}"));
        return fillShareLine(opener, callName(contact), link, m_comment);
    }
    const int i = phrasingIndex(*contact.id, position, int(phrasings.size()));
    return fillShareLine(phrasings.at(i), callName(contact), link, m_comment);
}

void ShareSession::reword(
    qint64 id, const QList<MatchResult> &rows, const QStringList &phrasings, const QSet<qint64> &hooked)
{
    const bool hookMode = hooked.contains(id);
    const int count = hookMode ? int(hookOpeners().size()) : int(phrasings.size());
    if (!hookMode && count < 2)
        return;
    int position = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).contact.id == id) {
            position = i;
            break;
        }
    }
    if (position < 0)
        return;
    QSet<int> used;
    for (int i = 0; i < rows.size(); ++i) {
        const std::optional<qint64> other = rows.at(i).contact.id;
        if (!other || *other == id || hooked.contains(*other) != hookMode)
            continue;
        used.insert(phrasingIndex(*other, i, count));
    }
    const int shift = shifts().value(id);
    const quint64 base
        = rotationBase(stableHash(lockedText()), position, m_recipient, count) + quint64(shift);
    int next = shift + 1;
    for (int j = 1; j < count; ++j) {
        if (!used.contains(int((base + quint64(j)) % quint64(count)))) {
            next = shift + j;
            break;
        }
    }
    writeShifts([&](QHash<qint64, int> &shifts) { shifts.insert(id, next); });
}

// --- Hand-offs of this find --------------------------------------------------------------------

std::optional<Handoffs::Handoff> ShareSession::handoff(
    std::optional<qint64> id, const Handoffs &handoffs) const
{
    if (!id)
        return std::nullopt;
    if (auto exact = handoffs.pendingAt(Handoffs::Place::share(m_identity, findKey(), *id)))
        return exact;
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

QList<Handoffs::Handoff> ShareSession::handoffs(bool current, const Handoffs &handoffs) const
{
    const QList<Handoffs::Handoff> pending = handoffs.pending();
    QSet<QUuid> ours;
    if (firstLinkOf(m_content).isEmpty()) {
        for (const Handoffs::Handoff &entry : pending) {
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
        const bool belongs = entry.place.text() == key || ours.contains(entry.id);
        if (belongs == current)
            kept.append(entry);
    }
    return kept;
}

// --- Saved finds -------------------------------------------------------------------------------

QString ShareSession::savedFindKey(const QString &text, const QString &link)
{
    return SavedFindWrites::savedFindKey(text, link);
}

QString ShareSession::savedFindKey(const SavedFind &find)
{
    return savedFindKey(find.content, find.link.isEmpty() ? firstLinkOf(find.content) : find.link);
}

QString ShareSession::savedFindKey() const
{
    // The same text a save stores: trimmed of white space and line breaks at both ends, so a find
    // typed with leading spaces is recognised as the copy saved from it.
    const QString text = m_content.trimmed();
    return savedFindKey(text, firstLinkOf(text));
}

std::optional<SavedFind> ShareSession::matchingSavedFind(const Network &network) const
{
    const QString key = savedFindKey();
    for (const SavedFind &saved : network.savedFinds) {
        if (savedFindKey(saved) == key)
            return saved;
    }
    return std::nullopt;
}
