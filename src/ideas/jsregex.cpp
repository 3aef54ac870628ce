/*
 * Finds regular expression matches and keeps those that start and end between whole visible
 * characters, so that no result cuts one apart. matches does this work and the other methods build
 * their results from it. Positions count UTF-16 units, as QString does. The pattern is compiled in
 * the constructor, which throws if it is invalid.
 */
#include "ideas/jsregex.h"

#include <QRegularExpressionMatchIterator>
#include <QTextBoundaryFinder>

namespace {

// Characters below U+0300 never join the character before them, except LF
// after CR; anything beyond (combining marks, joiners, surrogates, Hangul
// jamo, emoji modifiers) takes the full grapheme rules.
bool mayJoin(QChar c)
{
    return c.unicode() >= 0x300;
}

} // namespace

bool isCharacterBoundary(const QString &text, qsizetype position)
{
    // Both ends of the text count as boundaries, which also ensures that the two neighbours read
    // below exist.
    if (position <= 0 || position >= text.size())
        return true;
    const QChar before = text.at(position - 1);
    const QChar after = text.at(position);
    if (before == u'\r' && after == u'\n')
        return false;
    // This settles plain text without the cost of a boundary finder. An "e" followed by U+0301
    // goes on to the finder, which reports no boundary between them.
    if (!mayJoin(before) && !mayJoin(after))
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

JSRegex::JSRegex(const QString &pattern, Option option)
{
    // With Unicode properties, classes such as \w and \d also match letters and digits beyond
    // ASCII.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (option == Option::caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    m_re = QRegularExpression(pattern, options);
    if (!m_re.isValid())
        throw InvalidPattern(QStringLiteral("%1: %2").arg(pattern, m_re.errorString()).toStdString());
    m_re.optimize();
}

QList<JSRegex::Match> JSRegex::matches(const QString &text, bool firstOnly) const
{
    QList<Match> result;
    auto iterator = m_re.globalMatch(text);
    while (iterator.hasNext()) {
        const QRegularExpressionMatch found = iterator.next();
        const qsizetype start = found.capturedStart(0);
        const qsizetype end = found.capturedEnd(0);
        // A match that cuts a character is dropped, not shortened, and the search goes on after
        // it. For the pattern "e", the text "e", U+0301, "e" gives only the last letter, from 2 to
        // 3.
        if (!isCharacterBoundary(text, start) || !isCharacterBoundary(text, end))
            continue;
        Match match;
        match.start = start;
        match.end = end;
        const int groups = m_re.captureCount();
        match.groups.reserve(groups + 1);
        for (int group = 0; group <= groups; ++group) {
            // A group that took no part has no start and becomes nullopt, which keeps it apart
            // from a group that matched an empty string.
            if (found.capturedStart(group) < 0)
                match.groups.append(std::nullopt);
            else
                match.groups.append(found.captured(group));
        }
        result.append(match);
        if (firstOnly)
            break;
    }
    return result;
}

std::optional<JSRegex::Match> JSRegex::firstMatch(const QString &text) const
{
    const auto found = matches(text, true);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QStringList JSRegex::allMatches(const QString &text) const
{
    QStringList result;
    // Group 0 is the whole match, so it has a value in every match.
    for (const Match &match : matches(text, false))
        result.append(*match.groups.first());
    return result;
}

// Gives one piece more than there are non-empty matches, and pieces may be empty: "a,b," split at
// commas gives "a", "b" and "". Text without a match comes back as one piece.
QStringList JSRegex::split(const QString &text) const
{
    QStringList pieces;
    qsizetype from = 0;
    for (const Match &match : matches(text, false)) {
        if (match.start == match.end)
            continue;
        pieces.append(text.mid(from, match.start - from));
        from = match.end;
    }
    pieces.append(text.mid(from));
    return pieces;
}

QString JSRegex::removeFirst(const QString &text) const
{
    const auto match = firstMatch(text);
    if (!match)
        return text;
    return text.left(match->start) + text.mid(match->end);
}

// The replacement goes in as it stands, with no group references. Empty matches count here, unlike
// in split: "x*" replaced by "-" turns "ab" into "-a-b-".
QString JSRegex::replaceAll(const QString &text, const QString &replacement) const
{
    const auto found = matches(text, false);
    if (found.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (const Match &match : found) {
        result.append(QStringView(text).mid(from, match.start - from));
        result.append(replacement);
        from = match.end;
    }
    result.append(QStringView(text).mid(from));
    return result;
}
