/*
 * Chooses the phrasing for each person's line and fills it in. The choice is a sum taken modulo
 * the number of phrasings: the hash of the find's locked text, the row's position, an offset from
 * the recipient and the person's own shift. index() and reword() each build that sum through
 * rotationBase and must go on building it alike. Nothing about a find is kept here: reword()
 * writes a new shift into the session, and the next line() reads it back through index().
 */
#include "share/sharephrasings.h"

#include "ideas/textlines.h"
#include "platform/graphemes.h"
#include "share/sharesession.h"
#include "store/callname.h"
#include "store/network.h"

#include <QRegularExpression>

#include <algorithm>

const QStringList &SharePhrasings::builtIn()
{
    static const QStringList phrasings = nonEmptyLines(builtInSharePhrasings());
    return phrasings;
}

const QStringList &SharePhrasings::retired()
{
    static const QStringList retired { earlierSharePhrasing(), earlierSharePhrasings() };
    return retired;
}

const QStringList &SharePhrasings::hookOpeners()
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

QStringList SharePhrasings::inUse(const Network &network)
{
    const auto stored = network.settings.constFind(QStringLiteral("shareTemplate"));
    // The whole stored text is compared, so an earlier default with a single character changed
    // counts as the user's own.
    if (stored != network.settings.constEnd() && !retired().contains(*stored))
        return nonEmptyLines(*stored);
    return builtIn();
}

namespace {

// The rotation's sum, in 64-bit unsigned arithmetic: the hash alone reaches 2³² − 1, so adding
// the position, the recipient's offset and the shift must not wrap.
quint64 rotationBase(quint64 hash, int position, std::optional<qint64> recipient, int count)
{
    // A negative position counts as 0; cast as it is, it would become a huge unsigned number.
    quint64 sum = hash + quint64(std::max(position, 0));
    // C++ gives a negative remainder for a negative id, so count is added and the remainder taken
    // again: with count 6, -7 gives -1 and then 5. The count must be above zero, which both
    // callers see to.
    if (recipient)
        sum += quint64(((*recipient % count) + count) % count);
    return sum;
}

// What the line says of the find: its first link, or, for a find described in words, those words
// (the find's title when they run long), so the person knows what it is about. They are the
// user's own words, not the title of a page: they stand in the line as the user wrote them,
// begin with a capital where the phrasing starts a sentence there, and end a sentence before a
// comment.
QString whatWasFound(const ShareSession &session, const QString &phrasing)
{
    if (const std::optional<QString> link = firstLink(session.content()))
        return *link;
    QString words = session.content().simplified();
    if (words.isEmpty())
        return QString();
    if (graphemeCount(words) > 160)
        words = session.findTitle().simplified();
    const qsizetype slot = phrasing.indexOf(QStringLiteral("{link}"));
    if (slot >= 0) {
        const QString before = phrasing.left(slot).trimmed();
        // After "{hook}. {link}" the words start a sentence and get a capital; after "{hook}:
        // {link}" they stay as typed.
        if (before.isEmpty() || before.endsWith(u'.') || before.endsWith(u'!') || before.endsWith(u'?'))
            words[0] = words.at(0).toUpper();
    }
    // Closing quotes and brackets may follow the mark, so "really?)" gets no second one.
    static const QRegularExpression endsSentence(QStringLiteral("[.!?…]['\"’”)]*$"));
    if (!session.comment().trimmed().isEmpty() && !endsSentence.match(words).hasMatch())
        words += u'.';
    return words;
}

} // namespace

int SharePhrasings::index(const ShareSession &session, qint64 id, int position, int count)
{
    if (count < 1)
        return 0;
    // With a hash of 10, position 2, no recipient, shift 1 and six phrasings, the sum is 13 and
    // the index 1. The next row down, with the same shift, gets 2.
    const quint64 sum = rotationBase(stableHash(session.lockedText()), position, session.recipient(), count)
        + quint64(session.shifts().value(id));
    return int(sum % quint64(count));
}

QString SharePhrasings::line(const ShareSession &session, const Contact &contact, int position,
    const QStringList &phrasings, const std::optional<QString> &fresh)
{
    if (phrasings.isEmpty() || !contact.id)
        return QString();
    const std::optional<QString> used = session.hook(*contact.id, fresh);
    // Openers stand in for the built-in phrasings only. A user's own phrasings are used as they
    // are, even when the person has a hook.
    if (used && phrasings == builtIn()) {
        const int i = index(session, *contact.id, position, int(hookOpeners().size()));
        QString opener = hookOpeners().at(i);
        opener.replace(QStringLiteral("{hook}"), *used);
        opener.replace(QStringLiteral("{first}"), QStringLiteral("{first_name}"));
        return fillShareLine(opener, callName(contact), whatWasFound(session, opener), session.comment());
    }
    const int i = index(session, *contact.id, position, int(phrasings.size()));
    return fillShareLine(
        phrasings.at(i), callName(contact), whatWasFound(session, phrasings.at(i)), session.comment());
}

void SharePhrasings::reword(ShareSession &session, qint64 id, const QList<MatchResult> &rows,
    const QStringList &phrasings, const QSet<qint64> &hooked)
{
    const bool hookMode = hooked.contains(id);
    const int count = hookMode ? int(hookOpeners().size()) : int(phrasings.size());
    if (!hookMode && count < 2)
        return;
    // The position has to be the row's place in the same list line() was given, since it is part
    // of the sum.
    int position = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).contact.id == id) {
            position = i;
            break;
        }
    }
    if (position < 0)
        return;
    // Rows of the other kind rotate over another list, so their indexes say nothing about this one
    // and are left out.
    QSet<int> used;
    for (int i = 0; i < rows.size(); ++i) {
        const std::optional<qint64> other = rows.at(i).contact.id;
        if (!other || *other == id || hooked.contains(*other) != hookMode)
            continue;
        used.insert(index(session, *other, i, count));
    }
    const int shift = session.shifts().value(id);
    const quint64 base = rotationBase(stableHash(session.lockedText()), position, session.recipient(), count)
        + quint64(shift);
    // Steps on from the present phrasing to the first free one. With count 3, base 7 and index 2
    // in use, j = 1 gives 2, which is taken, and j = 2 gives 0, so the shift grows by 2. When the
    // others show them all, it grows by 1.
    int next = shift + 1;
    for (int j = 1; j < count; ++j) {
        if (!used.contains(int((base + quint64(j)) % quint64(count)))) {
            next = shift + j;
            break;
        }
    }
    session.writeShifts([&](QHash<qint64, int> &shifts) { shifts.insert(id, next); });
}
