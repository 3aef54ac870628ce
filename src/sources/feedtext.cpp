/*
 * Turns feed markup and badly encoded text into short plain strings. The HTML path strips markup
 * first, then decodes entities, then mends control characters, then folds white space, and each
 * step relies on the one before it. Lengths are measured in graphemes rather than UTF-16 units, so
 * a cut doesn't split a visible character. The functions share no mutable state: the tables and
 * patterns are constants built once.
 */
#include "sources/feedtext.h"

#include "platform/graphemes.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

const auto unicode = QRegularExpression::UseUnicodePropertiesOption;

// Spaces of the white-space set that are not line breaks.
bool isSpaceNotBreak(QChar c)
{
    // Line feeds and U+2028 are outside this category and so count as breaks, while the no-break
    // space U+00A0 is inside it and gets trimmed.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

namespace Feeds {

QString trimSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceNotBreak(text.at(start)))
        ++start;
    while (end > start && isSpaceNotBreak(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString capped(const QString &text, qsizetype limit)
{
    // Counting is cheap next to the cut, and most texts are far under their limit.
    if (text.size() <= limit || graphemeCount(text) <= limit)
        return text;
    // One place is kept for the ellipsis: with limit 5, "abcdefg" becomes "abcd…". Trimming avoids
    // a gap before the ellipsis when the cut falls after a space.
    return trimSpaces(graphemePrefix(text, limit - 1)) + QChar(0x2026);
}

QString decodeEntities(const QString &input)
{
    if (!input.contains(u'&'))
        return input;
    static const std::pair<const char16_t *, const char16_t *> named[] = {
        { u"&amp;", u"&" },
        { u"&lt;", u"<" },
        { u"&gt;", u">" },
        { u"&quot;", u"\"" },
        { u"&apos;", u"'" },
        { u"&#39;", u"'" },
        { u"&nbsp;", u" " },
        { u"&mdash;", u"\u2014" },
        { u"&ndash;", u"\u2013" },
        { u"&hellip;", u"\u2026" },
        { u"&rsquo;", u"\u2019" },
        { u"&lsquo;", u"\u2018" },
        { u"&rdquo;", u"\u201D" },
        { u"&ldquo;", u"\u201C" },
    };
    QString text = input;
    // Each entry runs over the whole text in table order. Because "&amp;" comes first, text
    // escaped twice is decoded fully: "&amp;lt;" becomes "&lt;" and then "<".
    for (const auto &[entity, character] : named)
        text.replace(QString::fromUtf16(entity), QString::fromUtf16(character));

    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9a-fA-F]+|[0-9]+);"), unicode);
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = numeric.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        // Moved on before the number is judged, so skipping a reference below also drops its
        // characters from the output.
        last = match.capturedEnd();
        const QStringView digits = match.capturedView(1);
        const bool hex = digits.startsWith(u'x');
        const QStringView number = hex ? digits.mid(1) : digits;
        // An unsigned 32-bit number, or nothing when it does not fit.
        quint64 value = 0;
        bool fits = true;
        for (const QChar c : number) {
            const int digit = hex ? (c.isDigit() ? c.unicode() - u'0' : (c.toLower().unicode() - u'a' + 10))
                                  : c.unicode() - u'0';
            // The check after every digit keeps the value far below the 64-bit limit, however many
            // digits there are. "&#x2014;" adds up to 8212, the em dash.
            value = value * (hex ? 16 : 10) + quint64(digit);
            if (value > 0xFFFFFFFFull) {
                fits = false;
                break;
            }
        }
        // Surrogates and values above U+10FFFF are not characters, so nothing is written for them.
        if (!fits || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            continue;
        const char32_t code = char32_t(value);
        out += QString::fromUcs4(&code, 1);
    }
    out += QStringView(text).mid(last);
    return out;
}

QString mendedC1(const QString &input)
{
    // Windows-1252's characters at 0x80 to 0x9F; 0 where it assigns none.
    static constexpr char16_t c1[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
        0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
        0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };
    const auto isC1 = [](QChar c) { return c.unicode() >= 0x80 && c.unicode() <= 0x9F; };
    if (std::none_of(input.cbegin(), input.cend(), isC1))
        return input;
    QString text = input;
    // U+0092 reads index 0x12 (18), which holds U+2019. A zero entry leaves the character alone.
    for (QChar &c : text) {
        if (isC1(c) && c1[c.unicode() - 0x80] != 0)
            c = QChar(c1[c.unicode() - 0x80]);
    }
    return text;
}

QString fromWindows1252(const QByteArray &bytes)
{
    // Latin-1 maps each byte to the code point of the same number, so bytes 0x80 to 0x9F arrive as
    // the controls that the mending replaces.
    return mendedC1(QString::fromLatin1(bytes));
}

QString plainText(const QString &html)
{
    static const QRegularExpression blocks(QStringLiteral("<(script|style)\\b[^>]*>[\\s\\S]*?<\\/\\1>"),
        unicode | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"), unicode);
    QString text = html;
    if (text.contains(u'<')) {
        // Must come before the tag pattern, which would remove only the tags and leave script code
        // as text. The space put in keeps neighbouring words apart: "<p>a</p><p>b</p>" reads "a
        // b".
        text.replace(blocks, QStringLiteral(" "));
        text.replace(tags, QStringLiteral(" "));
    }
    // Decoded after the tags are gone, so an escaped "&lt;b&gt;" stays visible as "<b>". Mending
    // follows decoding because a reference such as "&#146;" itself yields a C1 control.
    text = mendedC1(decodeEntities(text));

    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : std::as_const(text)) {
        if (c.isSpace()) {
            // A space is only noted here and written before the next visible character, so leading
            // and trailing white space never reaches the output.
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out += u' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

QString tidySummary(const QString &summary, const QString &title)
{
    const QString trimmed = trimSpaces(summary);
    if (trimmed.isEmpty())
        return {};
    static const QStringList placeholders
        = { QStringLiteral("comments"), QStringLiteral("comment"), QStringLiteral("article"),
              QStringLiteral("link"), QStringLiteral("read more") }; // untranslated: words of feeds
    const QString lowered = trimmed.toLower();
    if (placeholders.contains(lowered))
        return {};
    if (title.isEmpty() || !lowered.startsWith(title.toLower()))
        return trimmed;
    // The title's length is counted in graphemes and cut from the original text, since lowercasing
    // can change the number of code units. With title "News", "News: more" leaves ": more", and
    // the loop below then leaves "more".
    QString rest = trimmed.mid(graphemePrefix(trimmed, graphemeCount(title)).size());
    static const QString separators = QStringLiteral(" :\u2013\u2014-|.");
    qsizetype start = 0;
    while (start < rest.size() && separators.contains(rest.at(start)))
        ++start;
    return rest.mid(start);
}

} // namespace Feeds
