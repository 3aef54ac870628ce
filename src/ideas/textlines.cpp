/*
 * Drafts short personal lines and takes typed text apart. Each function works only on its
 * arguments and returns a new value; the message tables and patterns are constants built on first
 * use. The two line fillers share a path: pick or take a template, put the values into its slots,
 * then tidy what an empty value leaves behind. The share phrasings are kept as one newline-joined
 * text, the form that nonEmptyLines() takes apart again.
 */
#include "ideas/textlines.h"

#include "store/callname.h"
#include "store/contact.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &linkPattern()
{
    // With Unicode properties on, \S also stops at white space outside ASCII, so a no-break space
    // ends the address just as a plain space does.
    static const QRegularExpression pattern(
        QStringLiteral("https?:\\/\\/\\S+"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace

std::optional<QString> firstLink(const QString &text)
{
    const auto match = linkPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

QString reconnectLine(const Contact &contact, qint64 index)
{
    static const QStringList withEvent = {
        QStringLiteral("Hey {first}! Been thinking about our chat at {event}. How’ve you been?"),
        QStringLiteral("{first}! Was just remembering {event}. What are you up to these days?"),
        QStringLiteral("Hi {first}, it’s been too long since {event}. How’s everything going?"),
        QStringLiteral(
            "Hey {first}, hope you’re well! Still think about our conversation at {event}. What’s new?"),
    };
    static const QStringList withoutEvent = {
        QStringLiteral("Hey {first}! Been a while. How’ve you been?"),
        QStringLiteral("{first}! It’s been too long. What are you up to these days?"),
        QStringLiteral("Hi {first}, was just thinking about you. How’s everything going?"),
        QStringLiteral("Hey {first}, hope you’re doing well! What’s new?"),
    };
    const QString event = trimmedSpacesAndTabs(contact.metEvent);
    // Trimmed before the table is chosen, so an event of nothing but spaces counts as none and no
    // line ends up with a gap where the event should stand.
    const QStringList &table = event.isEmpty() ? withoutEvent : withEvent;
    // A negative index never reaches here from the callers; keep it in range anyway.
    const qint64 position = ((index % 4) + 4) % 4;
    // The remainder takes the sign of the index: -1 gives -1, then 3 after adding 4, while 6 gives
    // 2. Both tables must keep exactly four lines for this position to fit. The line is a copy, so
    // filling it leaves the table unchanged.
    QString line = table[position];
    line.replace(QStringLiteral("{first}"), callName(contact));
    line.replace(QStringLiteral("{event}"), event);
    return line;
}

QString fillShareLine(
    const QString &phrasing, const QString &firstName, const QString &link, const QString &comment)
{
    static const QRegularExpression whiteSpace(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression finalDash(
        QStringLiteral("\\s*[—–-]$"), QRegularExpression::UseUnicodePropertiesOption);
    QString line = phrasing;
    line.replace(QStringLiteral("{first_name}"), firstName);
    line.replace(QStringLiteral("{link}"), link);
    line.replace(QStringLiteral("{comment}"), comment);
    // Runs after the slots are filled, because an empty link or comment leaves two spaces in a row
    // and a comment may bring line breaks of its own.
    line.replace(whiteSpace, QStringLiteral(" "));
    line = trimmedSpacesAndTabs(line);
    // The pattern is tied to the end of the line, so the trim must come first. With no link and no
    // comment, "Thought of you — {link} {comment}" shrinks to "Thought of you —" and then to
    // "Thought of you"; a phrasing ending in "of you:" becomes "of you." below.
    line.remove(finalDash);
    if (line.endsWith(u':'))
        line[line.size() - 1] = u'.';
    return trimmedSpacesAndTabs(line);
}

quint64 stableHash(const QString &text)
{
    quint64 hash = 5381;
    // Cutting to 32 bits at each step keeps the product far below the 64-bit limit. "a" gives 5381
    // × 33 + 97 = 177670, and an empty text gives 5381.
    for (const QChar unit : text)
        hash = (hash * 33 + unit.unicode()) & 0xFFFFFFFFull;
    return hash;
}

QStringList nonEmptyLines(const QString &text)
{
    QStringList lines;
    for (const QString &piece : text.split(u'\n', Qt::SkipEmptyParts)) {
        // The split drops only pieces of length zero; a line of spaces is empty only after this
        // trim, hence the second check.
        const QString line = trimmedSpacesAndTabs(piece);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

QString joinedLines(const QStringList &lines)
{
    return lines.join(u'\n');
}

const QString &builtInSharePhrasings()
{
    static const QString text = joinedLines({
        QStringLiteral("Hey {first_name}! Saw this and thought of you. {link} {comment}"),
        QStringLiteral("{first_name}, this made me think of you: {link} {comment}"),
        QStringLiteral(
            "Hi {first_name}, came across this and it had your name all over it. {link} {comment}"),
        QStringLiteral("Thought you’d like this one, {first_name}! {link} {comment}"),
        QStringLiteral("Hey {first_name}, figured this was right up your alley: {link} {comment}"),
        QStringLiteral("{first_name}! Couldn’t read this without thinking of you. {link} {comment}"),
        QStringLiteral("Hey {first_name}, what do you make of this? {link} {comment}"),
    });
    return text;
}

const QString &earlierSharePhrasings()
{
    // Recognising a stored setting rests on equality, so each dash, space and line break here has
    // to stay as it is.
    static const QString text = joinedLines({
        QStringLiteral("Hey {first_name}! Saw this and thought of you — {link} {comment}"),
        QStringLiteral("{first_name}, this made me think of you: {link} {comment}"),
        QStringLiteral(
            "Hi {first_name} — came across this and it had your name all over it. {link} {comment}"),
        QStringLiteral("Thought you’d like this one, {first_name}! {link} {comment}"),
        QStringLiteral("Hey {first_name}, figured this was right up your alley: {link} {comment}"),
        QStringLiteral("{first_name}! Couldn’t read this without thinking of you. {link} {comment}"),
        QStringLiteral("Hey {first_name} — curious what you make of this: {link} {comment}"),
    });
    return text;
}

const QString &earlierSharePhrasing()
{
    static const QString text
        = QStringLiteral("Hey {first_name}! Saw this and thought of you — {link} {comment}");
    return text;
}

QString fillSlot(const QString &text, const QString &slot, const QString &value)
{
    const qsizetype at = text.indexOf(slot);
    if (at < 0)
        return text;
    // Only this one place is filled: "{first} and {first}" with "Ana" gives "Ana and {first}". The
    // inserted value is not searched for slots.
    return text.left(at) + value + text.mid(at + slot.size());
}

QString trimmedHorizontalSpace(const QString &text)
{
    // A tab is a control character, not a space separator, so it is named on its own. Line breaks
    // fall in neither group and stay.
    const auto horizontal = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && horizontal(text[start]))
        ++start;
    while (end > start && horizontal(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    // Stopping at start keeps the length from going negative when the text is all spaces; the
    // result is then empty.
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}
