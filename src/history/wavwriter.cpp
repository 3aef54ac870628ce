/*
 * Writes a PCM WAV file in two stages: a 44-byte header with provisional sizes goes down first,
 * samples follow as they come, and finish() goes back to patch both sizes once the total is known.
 * The writer owns the descriptor from create() on, and append() keeps the byte count that finish()
 * needs. Its destructor calls finish() too, so a dropped writer still closes its file.
 */
#include "history/wavwriter.h"

#include "history/historylog.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 headerBytes = 44;

// One write() may take fewer bytes than asked, so the loop moves on by what was taken. An
// interrupted call is tried again; another error returns with errno set for the caller's message.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// pwrite() leaves the append position alone; WAV numbers are little-endian on every machine.
bool writeAt(int fd, qint64 offset, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return ::pwrite(fd, bytes, 4, off_t(offset)) == 4;
}

QByteArray header(int sampleRate, int channels, int bitsPerSample)
{
    QByteArray out(headerBytes, '\0');
    char *p = out.data();
    // Bytes per sample over all channels: 16-bit mono gives 1 * 16 / 8 = 2, so 16000 samples a
    // second make a byte rate of 32000.
    const quint16 blockAlign = quint16(channels * bitsPerSample / 8);
    std::memcpy(p, "RIFF", 4);
    qToLittleEndian<quint32>(36, p + 4); // filled in by finish()
    std::memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20); // PCM
    qToLittleEndian<quint16>(quint16(channels), p + 22);
    qToLittleEndian<quint32>(quint32(sampleRate), p + 24);
    qToLittleEndian<quint32>(quint32(sampleRate) * blockAlign, p + 28);
    qToLittleEndian<quint16>(blockAlign, p + 32);
    qToLittleEndian<quint16>(quint16(bitsPerSample), p + 34);
    std::memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(0, p + 40); // filled in by finish()
    return out;
}

} // namespace

WavWriter::WavWriter(int fd, const QString &path)
    : m_fd(fd)
    , m_path(path)
{ }

WavWriter::~WavWriter()
{
    finish();
}

std::unique_ptr<WavWriter> WavWriter::create(
    const QString &path, int sampleRate, int channels, int bitsPerSample)
{
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCWarning(lcHistory) << "Could not make the recording file:" << std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<WavWriter> writer(new WavWriter(fd, path));
    const QByteArray head = header(sampleRate, channels, bitsPerSample);
    if (!writeAll(fd, head.constData(), head.size())) {
        qCWarning(lcHistory) << "Could not write the recording file's header:" << std::strerror(errno);
        writer->finish();
        QFile::remove(path);
        return nullptr;
    }
    return writer;
}

bool WavWriter::append(const QByteArray &pcm)
{
    if (m_fd < 0)
        return false;
    if (!writeAll(m_fd, pcm.constData(), pcm.size())) {
        qCWarning(lcHistory) << "Could not write to the recording file:" << std::strerror(errno);
        return false;
    }
    m_dataBytes += pcm.size();
    return true;
}

bool WavWriter::finish()
{
    if (m_fd < 0)
        return true;
    // The RIFF size is the data size plus 36 and must fit 32 bits, hence the cap 36 below the
    // maximum.
    const quint32 data = quint32(qMin<qint64>(m_dataBytes, 0xFFFFFFFFLL - 36));
    const bool ok = writeAt(m_fd, 4, data + 36) && writeAt(m_fd, 40, data);
    if (!ok)
        qCWarning(lcHistory) << "Could not finish the recording file:" << std::strerror(errno);
    ::close(m_fd);
    m_fd = -1;
    return ok;
}
