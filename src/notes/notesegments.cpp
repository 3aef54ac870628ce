// Cutting notes into segments (speaker turns and sentences), words, the whole-word search and
// whether a pasted text looks like notes.

#include "notes/meetingnotes.h"

#include "platform/graphemes.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

// Line breaks: LF, VT, FF, CR, NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// White space: the space separators and the tab.
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Strips only what isBlank accepts, so line breaks stay. Text made of blanks alone comes back
// empty.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// What may decorate either end of a list line: white space, hyphen, bullet, asterisk, middle dot
// or en dash.
bool isMarker(QChar c)
{
    const char16_t u = c.unicode();
    return isBlank(c) || u == 0x2D || u == 0x2022 || u == 0x2A || u == 0xB7 || u == 0x2013;
}

// The code point that starts at i, and the one that ends just before i.
char32_t codePointAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    // A surrogate without its partner falls through and is returned as it stands, which
    // QChar::isLetter rejects.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

// Needs i of at least 1, since it reads the unit before i.
char32_t codePointBefore(const QString &text, qsizetype i)
{
    const QChar c = text.at(i - 1);
    if (c.isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(i - 2), c);
    return c.unicode();
}

// Matches a trimmed line that is only a name and a colon, such as "Ana:". The name starts with A
// to Z and has at most 41 characters; digits are not allowed, so "10:" is no speaker.
const QRegularExpression &speakerLine()
{
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Z][\\p{L}.'’ -]{0,40}):$"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Unlike speakerLine, wants white space after the colon and lets text follow. That is the form
// speakerTurns gives a joined turn, "Ana: likes tea".
const QRegularExpression &speakerLabel()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Z][\\p{L}.'’ -]{0,40}:\\s"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace

// Entries are lower case with the straight apostrophe, the form firstWord returns; a new entry
// must keep to it or isContinuation won't find it.
const QSet<QString> &MeetingNotes::continuationWords()
{
    static const QSet<QString> words { QStringLiteral("he"), QStringLiteral("she"), QStringLiteral("they"),
        QStringLiteral("his"), QStringLiteral("her"), QStringLiteral("their"), QStringLiteral("him"),
        QStringLiteral("them"), QStringLiteral("he's"), QStringLiteral("she's"), QStringLiteral("they're"),
        QStringLiteral("also"), QStringLiteral("and"), QStringLiteral("plus") };
    return words;
}

// Entries are lower case, so a word must be lowered before it is looked up here.
const QSet<QString> &MeetingNotes::stopWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *word : { "about", "after", "again", "also", "been", "being", "from", "have", "into",
                 "just", "more", "said", "says", "some", "that", "their", "them", "then", "there", "they",
                 "this", "wants", "want", "were", "what", "when", "which", "will", "with", "would", "your",
                 "working", "looking" })
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

// Joins the lines under a "Name:" line into one line and passes other lines through untouched.
// "Ana:", "likes tea", "has a dog", an empty line and "Ben called" give "Ana: likes tea has a dog"
// and "Ben called".
QStringList MeetingNotes::speakerTurns(const QString &text)
{
    QStringList out;
    QString speaker;
    QStringList buffer;
    // Closes the open turn, if any, and resets it. A name with no text under it yields nothing.
    const auto emitTurn = [&] {
        if (!speaker.isEmpty() && !buffer.isEmpty())
            out.append(speaker + QStringLiteral(": ") + buffer.join(QLatin1Char(' ')));
        speaker.clear();
        buffer.clear();
    };
    bool hasSpeaker = false;
    qsizetype start = 0;
    // Runs one step past the end so that the last line is handled even without a line break after
    // it.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        const QString line = text.mid(start, i - start);
        start = i + 1;
        const QString trimmed = trimmedBlanks(line);
        const QRegularExpressionMatch match = speakerLine().match(trimmed);
        if (match.hasMatch()) {
            emitTurn();
            speaker = match.captured(1);
            hasSpeaker = true;
        } else if (hasSpeaker) {
            if (!trimmed.isEmpty()) {
                buffer.append(trimmed);
            } else {
                // A blank line ends the turn; what follows belongs to no speaker until the next
                // "Name:" line.
                emitTurn();
                hasSpeaker = false;
            }
        } else {
            out.append(line);
        }
    }
    // A turn that reaches the end of the text has no blank line or next speaker to close it.
    emitTurn();
    return out;
}

// Takes the lines of speakerTurns, strips list markers from both ends and cuts the rest into
// sentences, in the order of the text.
QStringList MeetingNotes::segments(const QString &text)
{
    QStringList out;
    for (const QString &line : speakerTurns(text)) {
        qsizetype start = 0;
        qsizetype end = line.size();
        while (start < end && isMarker(line.at(start)))
            ++start;
        while (end > start && isMarker(line.at(end - 1)))
            --end;
        // A line of markers alone, such as "---", or an empty one gives no segment.
        if (start == end)
            continue;
        const QString trimmed = line.mid(start, end - start);
        // A labelled line stays whole, however many sentences it has; cut up, its later sentences
        // would lose the name of their speaker.
        if (speakerLabel().match(trimmed).hasMatch()) {
            out.append(trimmed);
            continue;
        }
        QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, trimmed);
        qsizetype from = 0;
        while (finder.toNextBoundary() != -1) {
            const qsizetype to = finder.position();
            // A sentence boundary lies after the spaces that follow the full stop, so each piece
            // is trimmed: "Met Ana. She moved." gives "Met Ana." and "She moved."
            const QString sentence = trimmedBlanks(trimmed.mid(from, to - from));
            if (!sentence.isEmpty())
                out.append(sentence);
            from = to;
        }
    }
    return out;
}

// A word is a run of letters and apostrophes, straight or curly; anything else ends it. "Ana's
// co-founder" gives "Ana's", "co" and "founder".
QStringList MeetingNotes::words(const QString &text)
{
    QStringList out;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size();) {
        bool inWord = false;
        int width = 1;
        if (i < text.size()) {
            const char32_t c = codePointAt(text, i);
            // A code point above U+FFFF takes two units; stepping by one would land on its second
            // half and break the word there.
            width = c > 0xFFFF ? 2 : 1;
            inWord = QChar::isLetter(c) || c == U'\'' || c == U'\u2019';
        }
        if (inWord && start < 0)
            start = i;
        if (!inWord && start >= 0) {
            out.append(text.mid(start, i - start));
            start = -1;
        }
        i += width;
    }
    return out;
}

QString MeetingNotes::firstWord(const QString &segment)
{
    const QStringList all = words(segment.toLower());
    if (all.isEmpty())
        return QString();
    QString word = all.first();
    // Makes "She’s" equal to the "she's" in continuationWords.
    word.replace(QChar(0x2019), QLatin1Char('\''));
    return word;
}

// Tells whether the segment opens with a word such as "she" or "also". A segment without words has
// an empty first word, which is not in the set.
bool MeetingNotes::isContinuation(const QString &segment)
{
    return continuationWords().contains(firstWord(segment));
}

// Finds the needle where no letter touches it on either side; digits and punctuation do count as
// an edge. Ignoring case, "Ana" in "Banana, Ana" is refused at 1, between "B" and "n", and
// accepted at 8.
bool MeetingNotes::containsWord(const QString &haystack, const QString &needle, bool caseSensitive)
{
    // An empty needle would be found without moving `from` on, and the loop might not end.
    if (needle.isEmpty())
        return false;
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = haystack.indexOf(needle, from, sensitivity);
        if (at < 0)
            return false;
        const qsizetype end = at + needle.size();
        const bool letterBefore = at > 0 && QChar::isLetter(codePointBefore(haystack, at));
        const bool letterAfter = end < haystack.size() && QChar::isLetter(codePointAt(haystack, end));
        if (!letterBefore && !letterAfter)
            return true;
        from = end;
    }
}

// Two lines that open with a speaker are enough; otherwise the length decides, with less needed
// when the text has several lines.
bool MeetingNotes::looksLikeNotes(const QString &text)
{
    static const QRegularExpression link(QStringLiteral("https?:\\/\\/\\S+"));
    static const QRegularExpression speaker(
        QStringLiteral("^[A-Z][\\p{L}.'’ -]{0,40}:(\\s|$)"), QRegularExpression::UseUnicodePropertiesOption);
    QString rest = text;
    // Links go first so that a long address doesn't make a short text count as notes.
    rest.remove(link);
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !isLineBreak(rest.at(i)))
            continue;
        const QString line = trimmedBlanks(rest.mid(start, i - start));
        if (!line.isEmpty())
            lines.append(line);
        start = i + 1;
    }
    int speakers = 0;
    for (const QString &line : lines) {
        // Counts lines, not different names, so one speaker on two lines is enough.
        if (speaker.match(line).hasMatch() && ++speakers >= 2)
            return true;
    }
    const qsizetype characters = graphemeCount(lines.join(QLatin1Char(' ')));
    // From 400 characters on any layout passes, from 160 only three or more non-empty lines. Three
    // lines of 60 make 182 with the joining spaces and pass; a single line of 300 does not.
    return characters > 399 || (characters > 159 && lines.size() >= 3);
}
