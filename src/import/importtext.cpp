#include "import/importtext.h"

#include "import/cards/importlog.h"
#include "import/importfile.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Windows-1252 where it differs from Latin-1: bytes 0x80 to 0x9F. The five bytes the code page
// leaves unassigned keep their C1 control, as Windows itself reads them, so every byte decodes.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(windows1252High[byte - 0x80]) : QChar(ushort(byte));
    }
    return text;
}

// How much of a file's start is looked at to tell its encoding.
constexpr qsizetype sniffBytes = 4096;

// UTF-16 written without its byte-order mark shows as text whose every other byte is zero: mostly
// zero at the odd offsets (little-endian) or at the even ones (big-endian), hardly ever at the others.
std::optional<QStringConverter::Encoding> unmarkedUtf16(QByteArrayView bytes)
{
    const qsizetype n = std::min(bytes.size(), sniffBytes) & ~qsizetype(1);
    if (n < 4)
        return std::nullopt;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    const qsizetype units = n / 2;
    if (oddZeros * 10 >= units * 4 && evenZeros * 20 < units)
        return QStringConverter::Utf16LE;
    if (evenZeros * 10 >= units * 4 && oddZeros * 20 < units)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// Zero bytes in what is not UTF-16 mean a binary file (a photo, an archive), not a list of people.
bool looksBinary(QByteArrayView bytes)
{
    const QByteArrayView start = bytes.first(std::min(bytes.size(), sniffBytes));
    return start.count('\0') * 10 > start.size();
}

// Bytes that are not valid UTF-8 as a whole, a line at a time: a line that is valid UTF-8 stays
// UTF-8, so one line saved in Windows-1252 doesn't garble the accents of every other line.
QString fromMixedLines(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    // Runs of UTF-8 lines are decoded together.
    qsizetype run = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line = bytes.sliced(start, end - start);
        if (!line.isValidUtf8()) {
            text += QString::fromUtf8(bytes.sliced(run, start - run));
            text += fromWindows1252(line.toByteArray());
            run = end;
        }
        start = end;
    }
    text += QString::fromUtf8(bytes.sliced(run));
    return text;
}

// NUL and the other C0 controls but tab, line feed and carriage return say nothing in a list of
// people, and a NUL inside a stored name or address breaks whatever reads it later.
void dropControls(QString &text)
{
    const auto isControl
        = [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; };
    if (std::any_of(text.cbegin(), text.cend(), isControl))
        text.removeIf(isControl);
}

} // namespace

std::optional<QString> decodeImportText(QByteArray bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QString text;
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    const bool marked = littleEndian || bytes.startsWith("\xFE\xFF");
    const std::optional<QStringConverter::Encoding> unmarked = marked ? std::nullopt : unmarkedUtf16(bytes);
    if (marked || unmarked) {
        // Two bytes a code unit: an odd count is a cut file, which does not decode.
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        const QStringConverter::Encoding encoding
            = unmarked ? *unmarked : (littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        text = decoder.decode(QByteArrayView(bytes).sliced(marked ? 2 : 0));
        if (decoder.hasError())
            return std::nullopt;
    } else {
        if (looksBinary(bytes))
            return std::nullopt;
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = fromMixedLines(bytes);
    }
    // The bytes are done with: the text alone is held from here on.
    bytes = QByteArray();
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    dropControls(text);
    return text;
}

ImportFileText readImportFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    try {
        return { decodeImportText(ImportFile::read(url.toLocalFile())), QString() };
    } catch (const ImportFile::Failure &failure) {
        // A folder, a pipe, a device, a file over the cap or one that can't be opened each have a
        // sentence of their own; a file that reads but doesn't decode is worded by the callers.
        qCWarning(lcImport).noquote() << "Import file refused:" << failure.sentence();
        return { std::nullopt, failure.sentence() };
    }
}

std::optional<QString> readImportText(const QUrl &file)
{
    return readImportFile(file).text;
}
