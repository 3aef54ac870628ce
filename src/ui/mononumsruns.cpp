/*
 * Walks the pattern's matches from left to right, adding the text between them as plain runs and
 * each match as a numeric one.
 */
#include "ui/mononumsruns.h"

#include <QRegularExpression>

QList<MonoNumsRun> monoNumsRuns(const QString &text)
{
    // A clock time, or a whole number optionally followed directly by "mo", "d" or "y".
    static const QRegularExpression pattern(QStringLiteral("\\b\\d{1,2}:\\d{2}\\b|\\b\\d+(?:mo|[dy])?\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    QList<MonoNumsRun> runs;
    qsizetype position = 0;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // No empty plain run is added when the text opens with a number: "3d ago" gives "3d", then
        // " ago".
        if (match.capturedStart() > position)
            runs.append({ text.mid(position, match.capturedStart() - position), false });
        runs.append({ match.captured(), true });
        position = match.capturedEnd();
    }
    if (position < text.size())
        runs.append({ text.mid(position), false });
    return runs;
}
