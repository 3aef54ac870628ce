#pragma once

// Logging a touch by voice in the touch composer: the control at the end of its header row
// ("Record a Note"; while recording the elapsed time with Cancel and Stop; while writing a spinner
// with "Writing it down…") and the failure row under the note editor. Both follow one VoiceNote.
// The control hands the text of a finished recording on through transcribed(); the composer puts
// it into its note.

#include "history/voicenote.h"

#include <QWidget>

#include <functional>

class InlineNotice;
class MonoNums;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class VoiceFailureRow;

class VoiceControl : public QWidget
{
    Q_OBJECT

public:
    // Whether this computer can write recordings down; without it the composer shows no control.
    static bool isAvailable();
    // "0:00", "1:05", "12:30" for whole seconds.
    static QString elapsedText(qint64 seconds);
    // "Recording, 65 seconds".
    static QString elapsedSpoken(qint64 seconds);

    // Follows `voice`; without one, the control makes its own, recording from the microphone.
    explicit VoiceControl(VoiceNote *voice = nullptr, QWidget *parent = nullptr);
    ~VoiceControl() override;

    VoiceNote *voice() const { return m_voice; }
    // Where the hints for a transcription come from (the names and tags of the current network);
    // asked each time a recording is stopped.
    void setHintsSource(std::function<QStringList()> hints);
    // A failure row following the same voice note, for the place under the note editor.
    VoiceFailureRow *makeFailureRow(QWidget *parent = nullptr);
    // Stops a running recording and deletes it, drops the text of one being written down, and
    // dismisses a failure; for the composer when it leaves its person (hiding and destroying the
    // control do it too).
    void discard();

    // The elapsed time as shown while recording (empty otherwise).
    QString elapsed() const;

Q_SIGNALS:
    // The text of a finished recording.
    void transcribed(const QString &text);
    // A recording or transcription failed with this sentence.
    void failed(const QString &message);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void follow(const VoiceNote::State &state);
    void tick();
    void stop();

    VoiceNote *m_voice;
    std::function<QStringList()> m_hints;
    QPushButton *m_record;
    QWidget *m_recordingRow;
    MonoNums *m_elapsed;
    QPushButton *m_cancel;
    QPushButton *m_stop;
    QWidget *m_writingRow;
    QProgressBar *m_spinner;
    QLabel *m_writingText;
    QTimer *m_timer;
};

// The message of a failed voice note, as a warning, with OK to dismiss it. Shown only while the
// note has failed.
class VoiceFailureRow : public QWidget
{
    Q_OBJECT

public:
    explicit VoiceFailureRow(VoiceNote *voice, QWidget *parent = nullptr);

    QString message() const;

private:
    void follow(const VoiceNote::State &state);

    VoiceNote *m_voice;
    InlineNotice *m_notice;
    QPushButton *m_ok;
};
