#include "store/outsidetext.h"

#include <QChar>
#include <QList>

namespace {

bool isDirectionControl(char32_t c)
{
    // Left-to-right and right-to-left embeddings and overrides and their pop, then the isolates.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString cleanedOutsideText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (isDirectionControl(c))
            continue;
        if (QChar::category(c) == QChar::Other_Control && c != u'\n' && c != u'\t')
            continue;
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

QString visibleOutsideText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        // Every invisible formatting character, the direction controls among them, is a format
        // character; the zero-width space, the marks and the byte-order mark are named for clarity.
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format
            || (c >= 0x200B && c <= 0x200F) || isDirectionControl(c) || c == 0xFEFF)
            continue;
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

QString isolatedOutsideText(const QString &text)
{
    const QString cleaned = cleanedOutsideText(text);
    if (cleaned.isEmpty())
        return cleaned;
    return QChar(0x2068) + cleaned + QChar(0x2069);
}
