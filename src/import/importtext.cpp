#include "import/importtext.h"

#include "import/cards/importlog.h"

#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(windows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString sizeSentence()
{
    return QStringLiteral("That file is larger than %1 MB, too large to import.")
        .arg(maxImportFileBytes / (1024 * 1024));
}

} // namespace

std::optional<QString> decodeImportText(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QString text;
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        // Two bytes a code unit: an odd count is a cut file, which does not decode.
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
            QStringConverter::Flag::Stateless);
        text = decoder.decode(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError())
            return std::nullopt;
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = fromWindows1252(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

ImportFileText readImportFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    // Opened without waiting, so a named pipe chosen as the file is refused instead of hanging, and
    // checked on the open descriptor: only a regular file of at most the cap is read.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {};
    }
    if (info.st_size > maxImportFileBytes) {
        ::close(fd);
        qCWarning(lcImport) << "Import file refused:" << url.toLocalFile() << "holds" << info.st_size
                            << "bytes";
        return { std::nullopt, sizeSentence() };
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    // Read in pieces, so a file that grows while it is read is still stopped at the cap.
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    for (;;) {
        const QByteArray piece = file.read(1024 * 1024);
        if (piece.isEmpty())
            break;
        bytes.append(piece);
        if (bytes.size() > maxImportFileBytes)
            return { std::nullopt, sizeSentence() };
    }
    if (file.error() != QFileDevice::NoError)
        return {};
    return { decodeImportText(bytes), QString() };
}

std::optional<QString> readImportText(const QUrl &file)
{
    return readImportFile(file).text;
}
