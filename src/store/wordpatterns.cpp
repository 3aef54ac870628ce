/*
 * Looks through a text twice, first for single punctuation characters and then for stock phrases,
 * and returns one description for each mark it finds. Both tables are built on first use and
 * shared by later calls. The results follow the order of the tables, not of the text, and a mark
 * that occurs several times is listed once.
 */
#include "store/wordpatterns.h"

#include <QList>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <utility>

namespace {

// Whether the text holds the character as a whole character (grapheme
// cluster), not merely as the start of one.
bool containsCharacter(const QString &text, QChar character)
{
    // The walk over the boundaries runs only when the code unit occurs at all, which spares most
    // of the work for a text without it.
    if (!text.contains(character))
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        // A semicolon followed by a combining accent is one cluster of two code units, so end -
        // start is 2 and it doesn't count.
        if (end - start == 1 && text.at(start) == character)
            return true;
        start = end;
    }
    return false;
}

const QList<std::pair<QChar, QString>> &characterMarks()
{
    static const QList<std::pair<QChar, QString>> marks {
        { QChar(0x2014), QStringLiteral("an em dash") },
        { QChar(0x2013), QStringLiteral("an en dash") },
        { QChar(0x2026), QStringLiteral("an ellipsis character") },
        { QLatin1Char(';'), QStringLiteral("a semicolon") },
    };
    return marks;
}

struct PhraseMark
{
    QString phrase;
    QRegularExpression pattern;
};

const QList<PhraseMark> &phraseMarks()
{
    static const QList<PhraseMark> marks = [] {
        const QStringList phrases {
            QStringLiteral("curious"),
            QStringLiteral("delve"),
            QStringLiteral("touch base"),
            QStringLiteral("circle back"),
            QStringLiteral("reach out"),
            QStringLiteral("reaching out"),
            QStringLiteral("hope this finds you"),
            QStringLiteral("hope this message finds"),
            QStringLiteral("just wanted to"),
            QStringLiteral("i wanted to"),
            QStringLiteral("genuinely"),
            QStringLiteral("truly"),
            QStringLiteral("resonate"),
            QStringLiteral("leverage"),
            QStringLiteral("excited to share"),
            QStringLiteral("insights"),
            QStringLiteral("navigate"),
            QStringLiteral("journey"),
        };
        QList<PhraseMark> list;
        for (const QString &phrase : phrases) {
            // The word boundaries let "journey" match in "journey," but not in "journeys". With
            // Unicode properties an accented letter counts as part of a word, so it makes no
            // boundary.
            list.append({ phrase,
                QRegularExpression(
                    QStringLiteral("\\b") + QRegularExpression::escape(phrase) + QStringLiteral("\\b"),
                    QRegularExpression::UseUnicodePropertiesOption) });
        }
        return list;
    }();
    return marks;
}

} // namespace

QStringList wordPatterns(const QString &text)
{
    QStringList found;
    for (const auto &[character, description] : characterMarks()) {
        if (containsCharacter(text, character))
            found << description;
    }
    // The phrases are in lower case and their patterns are case-sensitive, so the text is lowered
    // to match: "Delve" is found and shown as “delve”.
    const QString lowered = text.toLower();
    for (const PhraseMark &mark : phraseMarks()) {
        if (mark.pattern.match(lowered).hasMatch())
            found << QStringLiteral("\u201C") + mark.phrase + QStringLiteral("\u201D");
    }
    return found;
}
