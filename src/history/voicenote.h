#pragma once

// The recorder and transcriber behind logging a touch by voice. The touch composer owns one: it
// starts a recording, then finishes it (the recording is written down on this computer and the text
// handed back) or cancels it. The recording lives in a temporary file readable by this account
// only, and is deleted as soon as it has been written down or abandoned, when the note goes away,
// and when the program quits.

#include "platform/audioinput.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct Network;
class WavWriter;

class VoiceNote : public QObject
{
    Q_OBJECT

public:
    // Where the voice note stands. Two states are equal when they are the same case with the same
    // start time (recording) or the same sentence (failed).
    struct State
    {
        enum class Kind { idle, recording, writing, failed };

        static State idle() { return {}; }
        static State recording(const QDateTime &since) { return { Kind::recording, since, {} }; }
        static State writing() { return { Kind::writing, {}, {} }; }
        static State failed(const QString &message) { return { Kind::failed, {}, message }; }

        Kind kind = Kind::idle;
        // When recording started (recording only).
        QDateTime since;
        // The sentence to show (failed only).
        QString message;

        friend bool operator==(const State &, const State &) = default;
    };

    // Writes a recording file down: the text (before tidying), or throws TranscriptionError.
    // Called off the GUI thread.
    using Transcriber = std::function<QString(const QString &file, const QStringList &hints)>;

    // The longest recording; the input stops by itself after that much sound.
    static constexpr int longestRecordingSeconds = 600;
    static const AudioInput::Format recordingFormat;
    // The built-in words added to every set of hints, in order.
    static const QStringList hintWords;

    // With the computer's microphone and the on-device transcriber, recording into recordingsFolder().
    explicit VoiceNote(QObject *parent = nullptr);
    // With the given input (taken over), transcriber and folder for the recording files.
    VoiceNote(AudioInput *input, Transcriber transcriber, const QString &folder, QObject *parent = nullptr);
    ~VoiceNote() override;

    State state() const { return m_state; }
    // The recording file while a recording runs; empty otherwise.
    QString file() const;
    bool isRecording() const { return m_state.kind == State::Kind::recording; }

    // Starts a recording, from idle only; the outcome is in state().
    void start();
    // Stops the recording and writes it down off the GUI thread with the hints. From a running
    // recording only; then transcribed() carries the text, or the state ends failed.
    void finish(const QStringList &hints);
    // Stops the recorder, deletes the recording and returns to idle. A transcription already under
    // way runs on and still hands back its text.
    void cancel();
    // Cancels, and what a transcription under way finds is dropped too (its file is still
    // deleted): for a composer that leaves its person, so no text lands in another person's note.
    void abandon();
    // The composer's OK under a failure: back to idle from failed; nothing in any other state.
    void dismissFailure();

    // The hints for a network: the full names of the people who have a name, the tags in use
    // sorted, then the built-in words; the first 300.
    static QStringList speechHints(const Network &network);
    // A transcript made tidy: trimmed, runs of white space made one space, "precede round" and the
    // like made "pre-seed round".
    static QString tidy(const QString &text);
    // $XDG_RUNTIME_DIR, else the temporary folder.
    static QString recordingsFolder();
    // "velka-voice-" + an upper-case UUID + ".wav".
    static QString newRecordingName();
    // Whether a file name is one of ours.
    static bool isRecordingName(const QString &name);
    // Deletes recordings of ours in the folder last changed more than a day before `now` (left by
    // a program that did not get to quit); returns how many.
    static int removeStaleRecordings(const QString &folder, const QDateTime &now);

Q_SIGNALS:
    void stateChanged(const VoiceNote::State &state);
    // The text of a finished recording (never empty).
    void transcribed(const QString &text);

private:
    void setState(const State &state);
    void takeChunk(const QByteArray &pcm);
    void inputInterrupted();
    // Stops the input and closes the file, keeping the file.
    void stopRecorder();
    void discardRecording();

    AudioInput *m_input;
    Transcriber m_transcriber;
    QString m_folder;
    State m_state;
    std::unique_ptr<WavWriter> m_writer;
    // Counts recordings started, so a transcription that ends after a newer recording began leaves
    // that recording's state alone.
    quint64 m_run = 0;
    // Transcriptions of recordings numbered below this were abandoned.
    quint64 m_keepFrom = 0;
};
