#include "ui/views/wordelision.h"

QString elidedAtWord(const QFontMetrics &metrics, const QString &text, int width)
{
    const QString plain = metrics.elidedText(text, Qt::ElideRight, width);
    const QString ellipsis = QStringLiteral("…");
    if (plain == text || !plain.endsWith(ellipsis))
        return plain;
    // Where the character cut falls; it keeps a whole word when a space comes next.
    const qsizetype cut = plain.size() - ellipsis.size();
    qsizetype end = cut;
    if (end >= text.size() || !text.at(end).isSpace()) {
        while (end > 0 && !text.at(end - 1).isSpace())
            --end;
    }
    // Spaces and joining marks left at the end ("Lucia &", "Design lead ·") go with the cut.
    static const QString joiners = QStringLiteral("&·,;:-–—/+");
    while (end > 0 && (text.at(end - 1).isSpace() || joiners.contains(text.at(end - 1))))
        --end;
    if (end <= 0)
        return plain;
    return text.left(end) + ellipsis;
}
