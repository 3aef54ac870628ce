#pragma once

#include "platform/audioinput.h"

#include <QPointer>

class QAudioSource;
class QIODevice;

// The default input device of the desktop's sound server, read through Qt Multimedia.
class MicrophoneInput : public AudioInput
{
    Q_OBJECT

public:
    explicit MicrophoneInput(QObject *parent = nullptr);
    ~MicrophoneInput() override;

    bool hasDevice() const override;
    bool start(const Format &format) override;
    void stop() override;
    bool isRunning() const override { return m_source != nullptr; }

private:
    void readAvailable();
    void sourceStateChanged();
    // Closes the device without delivering what it still holds.
    void release();

    QAudioSource *m_source = nullptr;
    QPointer<QIODevice> m_io;
};
