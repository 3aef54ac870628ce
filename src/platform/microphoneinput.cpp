#include "platform/microphoneinput.h"

#include "platform/platformlog.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

MicrophoneInput::MicrophoneInput(QObject *parent)
    : AudioInput(parent)
{ }

MicrophoneInput::~MicrophoneInput()
{
    // Nothing is delivered from a destructor: whoever listened may be gone.
    release();
}

bool MicrophoneInput::hasDevice() const
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

bool MicrophoneInput::start(const Format &format)
{
    release();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        qCWarning(lcPlatform) << "No audio input device to record from";
        return false;
    }
    if (format.bitsPerSample != 16) {
        qCWarning(lcPlatform) << "Recording supports 16-bit samples only, not" << format.bitsPerSample;
        return false;
    }
    QAudioFormat audioFormat;
    audioFormat.setSampleRate(format.sampleRate);
    audioFormat.setChannelCount(format.channels);
    audioFormat.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(audioFormat)) {
        // untranslated: logged
        qCDebug(lcPlatform) << "The input device does not list" << format.sampleRate
                            << "Hz; the sound server is left to convert";
    }

    m_source = new QAudioSource(device, audioFormat, this);
    // Small fragments (a tenth of a second), so stopping loses next to nothing of the last words.
    m_source->setBufferSize(format.bytesPerSecond() / 10);
    m_io = m_source->start();
    if (!m_io || m_source->error() != QAudio::NoError) {
        qCWarning(lcPlatform) << "The audio input did not start:" << m_source->error();
        delete m_source;
        m_source = nullptr;
        return false;
    }
    connect(m_io, &QIODevice::readyRead, this, &MicrophoneInput::readAvailable);
    connect(m_source, &QAudioSource::stateChanged, this, &MicrophoneInput::sourceStateChanged);
    return true;
}

void MicrophoneInput::stop()
{
    // What the sound server already handed over still belongs to the recording. A receiver may
    // stop the input while taking it; then there is nothing left to do.
    readAvailable();
    release();
}

void MicrophoneInput::release()
{
    if (!m_source)
        return;
    QAudioSource *source = m_source;
    m_source = nullptr;
    source->disconnect(this);
    if (m_io)
        m_io->disconnect(this);
    source->stop();
    delete source;
    m_io = nullptr;
}

void MicrophoneInput::readAvailable()
{
    if (!m_source || !m_io)
        return;
    const QByteArray data = m_io->readAll();
    if (!data.isEmpty())
        Q_EMIT chunk(data);
}

void MicrophoneInput::sourceStateChanged()
{
    if (!m_source || m_source->error() == QAudio::NoError)
        return;
    qCWarning(lcPlatform) << "The audio input stopped:" << m_source->error();
    release();
    Q_EMIT interrupted();
}

#include "moc_microphoneinput.cpp"
