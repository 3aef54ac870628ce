/*
 * Counts and cuts text at grapheme boundaries, with a shortcut for plain ASCII, where each code
 * unit is one character.
 */
#include "platform/graphemes.h"

#include <QTextBoundaryFinder>

namespace {

bool isPlainAscii(const QString &text)
{
    for (QChar c : text) {
        // CR LF is one character, so it leaves the fast path too.
        if (c.unicode() >= 0x80 || c == u'\r')
            return false;
    }
    return true;
}

} // namespace

qsizetype graphemeCount(const QString &text)
{
    if (isPlainAscii(text))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // An "e" with a combining accent has size 2 but ends at one boundary, so it counts 1.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString graphemePrefix(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    if (isPlainAscii(text))
        return text.left(count);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // The end came before count boundaries did, so nothing needs cutting.
        if (next == -1)
            return text;
        position = next;
        ++seen;
    }
    return text.left(position);
}
