#pragma once

#include "platform/audioinput.h"

// An audio input for tests: the test says whether there is a device and whether starting works,
// and hands over the chunks a microphone would have delivered.
class FakeAudioInput : public AudioInput
{
    Q_OBJECT

public:
    explicit FakeAudioInput(QObject *parent = nullptr);

    bool hasDevice() const override { return m_hasDevice; }
    bool start(const Format &format) override;
    void stop() override;
    bool isRunning() const override { return m_running; }

    void setHasDevice(bool hasDevice) { m_hasDevice = hasDevice; }
    void setStartFails(bool fails) { m_startFails = fails; }
    // Delivers the chunk as the microphone would; a stopped input drops it.
    void deliver(const QByteArray &pcm);
    // The device going away mid-recording.
    void interrupt();

    Format lastFormat() const { return m_format; }
    int startCount() const { return m_starts; }

private:
    bool m_hasDevice = true;
    bool m_startFails = false;
    bool m_running = false;
    int m_starts = 0;
    Format m_format;
};
