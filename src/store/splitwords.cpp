/*
 * Walks a text grapheme by grapheme and gathers letters and numbers into words, so "Hi, Bob2!"
 * gives "Hi" and "Bob2".
 */
#include "store/splitwords.h"

#include <QTextBoundaryFinder>

bool isLetterOrNumberCharacter(QStringView character)
{
    if (character.isEmpty())
        return false;
    // Decoded to UCS-4 so that a surrogate pair is judged as one code point.
    const char32_t first = character.toUcs4().constFirst();
    return QChar::isLetterOrNumber(first);
}

QStringList splitWords(const QString &text)
{
    QStringList words;
    QString word;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = graphemes.toNextBoundary();
        // No further boundary is reported as -1; taking the rest keeps the loop moving forward.
        if (end < 0)
            end = text.size();
        const QStringView character = QStringView(text).mid(start, end - start);
        if (isLetterOrNumberCharacter(character)) {
            word += character;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
        start = end;
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}
