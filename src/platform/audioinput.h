#pragma once

// A source of sound from the computer's microphone, as plain PCM. The voice note writes what it
// delivers into its recording file; tests put a FakeAudioInput in its place, so no test needs a
// microphone.

#include <QByteArray>
#include <QObject>

class AudioInput : public QObject
{
    Q_OBJECT

public:
    // Signed little-endian integer samples, interleaved by channel.
    struct Format
    {
        int sampleRate = 16000;
        int channels = 1;
        int bitsPerSample = 16;

        int bytesPerSecond() const { return sampleRate * channels * bitsPerSample / 8; }
        friend bool operator==(const Format &, const Format &) = default;
    };

    using QObject::QObject;
    ~AudioInput() override;

    // Whether the computer has an input device to record from. There is no permission to ask
    // for here: a computer without one is the only refusal.
    virtual bool hasDevice() const = 0;
    // Starts delivering chunks in this format; false when the device could not be opened.
    virtual bool start(const Format &format) = 0;
    // Stops delivering; no chunk arrives after it returns. Stopping a stopped input does nothing.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

Q_SIGNALS:
    void chunk(const QByteArray &pcm);
    // The input stopped by itself (the device went away or failed); no chunk follows.
    void interrupted();
};
