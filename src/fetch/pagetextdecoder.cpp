/*
 * Picks a character set for a page's bytes and converts them to text, and also splits Content-Type
 * values into media type and charset. decodePageText() settles on a name, and decodeNamed() maps
 * it to a decoder. A name that no decoder knows ends up as UTF-8, so there is a result for any
 * input.
 */
#include "fetch/pagetextdecoder.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>

namespace {

// Each byte gives exactly one UTF-16 unit, so the uninitialized buffer is filled completely. 0x80
// takes table entry 0, U+20AC, while 0xE9 lies outside the table and stays U+00E9.
QString decodeWindows1252(const QByteArray &bytes)
{
    // 0x80 to 0x9F; the unassigned 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their value as C1 controls.
    static constexpr std::array<char16_t, 32> high { u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E',
        u'\u2026', u'\u2020', u'\u2021', u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D',
        u'\u017D', u'\u008F', u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013',
        u'\u2014', u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178' };
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // char may be signed, in which case bytes from 0x80 up would be negative and fail the
        // range test.
        const auto value = quint8(byte);
        *out++ = (value >= 0x80 && value <= 0x9f) ? QChar(high[value - 0x80]) : QChar(ushort(value));
    }
    return text;
}

// Finds both a charset attribute and a charset inside a content attribute, as long as it is in the
// same meta tag. Reading the first 1024 bytes as Latin-1 maps each byte to one character, which
// keeps ASCII markup readable before the encoding is known.
QByteArray metaCharset(const QByteArray &bytes)
{
    static const QRegularExpression pattern(
        QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.+-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(bytes.left(1024)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

// Compares exactly, so the name must already be lower case.
bool isLatin(const QByteArray &name)
{
    static const QList<QByteArray> names { "iso-8859-1", "windows-1252", "latin1", "iso8859-1", "iso_8859-1",
        "l1", "cp1252", "x-cp1252", "us-ascii", "ascii", "cp819", "ibm819" };
    return names.contains(name);
}

QString decodeNamed(const QByteArray &bytes, const QByteArray &name)
{
    if (isLatin(name))
        return decodeWindows1252(bytes);
    if (!name.isEmpty() && name != "utf-8" && name != "utf8") {
        QStringDecoder decoder(name.constData());
        // decode() returns a proxy that converts only when turned into a QString. That happens in
        // the return statement, while the decoder still exists; don't keep the proxy in an auto
        // variable.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    // Stateless makes a sequence cut off at the end of the bytes an error, giving U+FFFD, instead
    // of being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return utf8.decode(bytes);
}

} // namespace

// Part 0 is the media type, so the search starts at 1. 'text/html; Charset="UTF-8"' gives "utf-8".
// The first charset parameter decides, even if its value is empty.
QByteArray charsetOfContentType(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype equals = part.indexOf('=');
        if (equals < 0 || part.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')))
            value = value.mid(1, value.size() - 2);
        return value.trimmed().toLower();
    }
    return {};
}

QByteArray mediaTypeOfContentType(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

QString decodePageText(const QByteArray &bytes, const QByteArray &headerCharset)
{
    // A byte-order mark overrules both the header and the meta tag. It is cut off before decoding:
    // three bytes here, two for UTF-16.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeNamed(bytes.mid(3), "utf-8");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    QByteArray name = headerCharset.trimmed().toLower();
    if (name.isEmpty())
        name = metaCharset(bytes);
    // A page cannot announce UTF-16 from inside itself: its bytes would not have been readable
    // as ASCII to say so.
    if (name.startsWith("utf-16") && headerCharset.isEmpty())
        name = "utf-8";
    return decodeNamed(bytes, name);
}
