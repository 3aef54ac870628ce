#include "history/speechtranscriber.h"

#include "history/historylog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <pocketsphinx.h>

#include <memory>

namespace {

struct Paths
{
    QString acoustic;
    QString language;
    QString dictionary;
};

Paths modelPaths(const QString &folder)
{
    const QDir dir(folder);
    return { dir.filePath(QStringLiteral("en-us/en-us")), dir.filePath(QStringLiteral("en-us/en-us.lm.bin")),
        dir.filePath(QStringLiteral("en-us/cmudict-en-us.dict")) };
}

// The samples of a PCM WAV file in the one form the model takes: 16 kHz, one channel, 16 bits.
QByteArray readSamples(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcHistory) << "Could not open the recording:" << file.errorString();
        throw TranscriptionError(QStringLiteral("The recording couldn’t be read."));
    }
    const QByteArray bytes = file.readAll();
    const TranscriptionError unreadable(QStringLiteral("The recording isn’t a sound file Velka can read."));
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        throw unreadable;

    bool formatSeen = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size())
                throw unreadable;
            const char *f = bytes.constData() + body;
            const quint16 encoding = qFromLittleEndian<quint16>(f);
            const quint16 channels = qFromLittleEndian<quint16>(f + 2);
            const quint32 rate = qFromLittleEndian<quint32>(f + 4);
            const quint16 bits = qFromLittleEndian<quint16>(f + 14);
            if (encoding != 1 || channels != 1 || rate != 16000 || bits != 16) {
                qCWarning(lcHistory) << "A recording in an unexpected form:" << encoding << channels << rate
                                     << bits;
                throw unreadable;
            }
            formatSeen = true;
        } else if (id == "data") {
            if (!formatSeen)
                throw unreadable;
            // A recording cut short keeps the size it had when its header was first written; the
            // samples then run to the end of the file.
            const qsizetype available = bytes.size() - body;
            const qsizetype length = size == 0 || qsizetype(size) > available ? available : qsizetype(size);
            return bytes.mid(body, length & ~qsizetype(1));
        }
        at = body + qsizetype(size) + (size & 1);
    }
    throw unreadable;
}

struct ConfigFree
{
    void operator()(cmd_ln_t *config) const { cmd_ln_free_r(config); }
};
struct DecoderFree
{
    void operator()(ps_decoder_t *decoder) const { ps_free(decoder); }
};

// PocketSphinx keeps its log and some tables in process-wide state: one transcription at a time.
QMutex decoderMutex;

} // namespace

TranscriptionError::TranscriptionError(const QString &description)
    : std::runtime_error(description.toStdString())
    , m_description(description)
{ }

QString SpeechTranscriber::modelFolder()
{
    return QStringLiteral(VELKA_POCKETSPHINX_MODELDIR);
}

bool SpeechTranscriber::isAvailable(const QString &folder)
{
    const Paths paths = modelPaths(folder);
    return QFileInfo(paths.acoustic).isDir() && QFileInfo(paths.acoustic + QStringLiteral("/mdef")).isFile()
        && QFileInfo(paths.language).isFile() && QFileInfo(paths.dictionary).isFile();
}

QString SpeechTranscriber::transcribe(const QString &wavPath, const QStringList &hints, const QString &folder)
{
    // The names of the user's people and the tags in use would be given to the recogniser as
    // contextual words. PocketSphinx's model here takes no such hints (a custom dictionary and
    // language model per call would be needed), so they are accepted and left unused: the text
    // is what the stock US English model hears.
    Q_UNUSED(hints);

    const QByteArray samples = readSamples(wavPath);
    if (!isAvailable(folder))
        throw TranscriptionError(QStringLiteral("The speech model isn’t installed."));

    // Only the US English model is installed, so every locale is transcribed as American English.
    const Paths paths = modelPaths(folder);
    const QByteArray acoustic = QFile::encodeName(paths.acoustic);
    const QByteArray language = QFile::encodeName(paths.language);
    const QByteArray dictionary = QFile::encodeName(paths.dictionary);

    QMutexLocker lock(&decoderMutex);
    std::unique_ptr<cmd_ln_t, ConfigFree> config(
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.constData(), "-lm", language.constData(),
            "-dict", dictionary.constData(), "-logfn", "/dev/null", static_cast<const char *>(nullptr)));
    if (!config) {
        qCWarning(lcHistory) << "The speech model's settings were refused";
        throw TranscriptionError(QStringLiteral("The speech model couldn’t be loaded."));
    }
    std::unique_ptr<ps_decoder_t, DecoderFree> decoder(ps_init(config.get()));
    if (!decoder) {
        qCWarning(lcHistory) << "The speech model could not be loaded from" << folder;
        throw TranscriptionError(QStringLiteral("The speech model couldn’t be loaded."));
    }

    const TranscriptionError failed(QStringLiteral("The speech recogniser stopped with an error."));
    if (ps_start_utt(decoder.get()) < 0)
        throw failed;
    const auto *pcm = reinterpret_cast<const int16 *>(samples.constData());
    const qsizetype count = samples.size() / 2;
    constexpr qsizetype block = 4096;
    for (qsizetype at = 0; at < count; at += block) {
        if (ps_process_raw(decoder.get(), pcm + at, size_t(qMin(block, count - at)), FALSE, FALSE) < 0)
            throw failed;
    }
    if (ps_end_utt(decoder.get()) < 0)
        throw failed;
    int32 score = 0;
    const char *hypothesis = ps_get_hyp(decoder.get(), &score);
    return hypothesis ? QString::fromUtf8(hypothesis) : QString();
}
