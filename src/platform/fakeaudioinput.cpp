/*
 * Simulates a microphone with one running flag, which decides whether chunks and interruptions
 * reach listeners.
 */
#include "platform/fakeaudioinput.h"

FakeAudioInput::FakeAudioInput(QObject *parent)
    : AudioInput(parent)
{ }

bool FakeAudioInput::start(const Format &format)
{
    ++m_starts;
    m_format = format;
    if (!m_hasDevice || m_startFails)
        return false;
    m_running = true;
    return true;
}

void FakeAudioInput::stop()
{
    m_running = false;
}

void FakeAudioInput::deliver(const QByteArray &pcm)
{
    if (m_running)
        Q_EMIT chunk(pcm);
}

void FakeAudioInput::interrupt()
{
    if (!m_running)
        return;
    // Cleared before the signal, so a directly connected handler can call start() again and stay
    // running.
    m_running = false;
    Q_EMIT interrupted();
}

#include "moc_fakeaudioinput.cpp"
