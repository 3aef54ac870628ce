#pragma once

// A recording file being written: a PCM WAV header, then the samples as they arrive. The file is
// made new (never an existing one opened), readable by this account only; its sizes are filled in
// when it is finished.

#include <QByteArray>
#include <QString>

#include <memory>

class WavWriter
{
public:
    ~WavWriter();
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    // Makes the file with mode 0600, refusing a name that is already there (even a link); nothing
    // when it cannot be made.
    static std::unique_ptr<WavWriter> create(
        const QString &path, int sampleRate, int channels, int bitsPerSample);

    QString path() const { return m_path; }
    // Bytes of samples written so far.
    qint64 dataBytes() const { return m_dataBytes; }
    // Appends samples; false when the write failed (the file keeps what was written before).
    bool append(const QByteArray &pcm);
    // Fills in the header's sizes and closes the file; false when that failed. Idempotent.
    bool finish();

private:
    WavWriter(int fd, const QString &path);

    int m_fd;
    QString m_path;
    qint64 m_dataBytes = 0;
};
