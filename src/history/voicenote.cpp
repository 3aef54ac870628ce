/*
 * Records a voice note to a temporary WAV file, has it transcribed on a worker thread and emits
 * the tidied text. start() opens the file and the microphone, takeChunk() appends the sound up to
 * a maximum length, and finish() closes the file and hands it to the worker, which deletes it.
 * Each recording has a run number; m_run and m_keepFrom decide whether a late result may change
 * the state or is dropped. While m_writer is set, the file belongs to this object and
 * discardRecording() removes it.
 */
#include "history/voicenote.h"

#include "history/historylog.h"
#include "history/speechtranscriber.h"
#include "history/wavwriter.h"
#include "ideas/whatlanded.h"
#include "platform/clock.h"
#include "platform/microphoneinput.h"
#include "platform/whenfinished.h"
#include "store/network.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <QtConcurrent>

#include <algorithm>
#include <optional>

namespace {

const QString microphoneSentence
    = QStringLiteral("Velka needs the microphone for voice notes. No microphone is connected.");
const QString startSentence = QStringLiteral("Couldn’t start recording.");
const QString writeDownPrefix = QStringLiteral("Couldn’t write it down: ");
const QString noWordsSentence = QStringLiteral("Velka couldn’t make out any words.");

constexpr int hintCap = 300;

// Deleting a recording never fails loudly: a file already gone is what was wanted.
void removeFile(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

// What the worker brings back: an error if the transcription threw, otherwise the text, which may
// be empty when no words were found.
struct Outcome
{
    QString text;
    std::optional<QString> error;
};

} // namespace

const AudioInput::Format VoiceNote::recordingFormat { 16000, 1, 16 };

const QStringList VoiceNote::hintWords {
    QStringLiteral("pre-seed"),
    QStringLiteral("seed round"),
    QStringLiteral("Series A"),
    QStringLiteral("Series B"),
    QStringLiteral("angel investor"),
    QStringLiteral("angels"),
    QStringLiteral("term sheet"),
    QStringLiteral("fundraise"),
    QStringLiteral("fundraising"),
    QStringLiteral("cofounder"),
    QStringLiteral("co-founder"),
    QStringLiteral("founder"),
    QStringLiteral("VC"),
    QStringLiteral("intro"),
    QStringLiteral("intros"),
    QStringLiteral("LinkedIn"),
    QStringLiteral("Substack"),
    QStringLiteral("Figma"),
    QStringLiteral("YC"),
    QStringLiteral("demo day"),
    QStringLiteral("pitch deck"),
    QStringLiteral("runway"),
    QStringLiteral("hiring"),
    QStringLiteral("product manager"),
    QStringLiteral("UX researcher"),
    QStringLiteral("go-to-market"),
};

VoiceNote::VoiceNote(QObject *parent)
    : VoiceNote(
        new MicrophoneInput,
        [](const QString &file, const QStringList &hints) {
            return SpeechTranscriber::transcribe(file, hints);
        },
        recordingsFolder(), parent)
{ }

VoiceNote::VoiceNote(AudioInput *input, Transcriber transcriber, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_input(input)
    , m_transcriber(std::move(transcriber))
    , m_folder(folder)
{
    // Takes ownership of the input, including one passed in by a caller.
    m_input->setParent(this);
    connect(m_input, &AudioInput::chunk, this, &VoiceNote::takeChunk);
    connect(m_input, &AudioInput::interrupted, this, &VoiceNote::inputInterrupted);
    // Quitting ends the recording and deletes its file, even where the composer outlives the loop.
    if (QCoreApplication::instance())
        connect(
            QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &VoiceNote::discardRecording);
}

VoiceNote::~VoiceNote()
{
    // The input is a child object, deleted only after this body, so it can still be stopped here.
    discardRecording();
}

QString VoiceNote::file() const
{
    return m_writer ? m_writer->path() : QString();
}

void VoiceNote::start()
{
    if (m_state.kind != State::Kind::idle)
        return;
    if (!m_input->hasDevice()) {
        qCWarning(lcHistory) << "No microphone to record a voice note with";
        setState(State::failed(microphoneSentence));
        return;
    }

    // Clears away recordings left behind by runs that ended without deleting theirs.
    removeStaleRecordings(m_folder, Clock::now());
    const QString path = QDir(m_folder).filePath(newRecordingName());
    // The writer must exist before the microphone starts, because takeChunk() drops sound that
    // arrives without one. If the microphone then fails to start, discardRecording() deletes the
    // new file.
    m_writer = WavWriter::create(
        path, recordingFormat.sampleRate, recordingFormat.channels, recordingFormat.bitsPerSample);
    if (!m_writer) {
        setState(State::failed(startSentence));
        return;
    }
    if (!m_input->start(recordingFormat)) {
        qCWarning(lcHistory) << "The microphone did not start recording";
        discardRecording();
        setState(State::failed(startSentence));
        return;
    }
    // Counted only once recording has really begun, so a failed start leaves the number of an
    // earlier run current.
    ++m_run;
    setState(State::recording(Clock::now()));
}

void VoiceNote::finish(const QStringList &hints)
{
    if (m_state.kind != State::Kind::recording || !m_writer)
        return;
    // The path is kept because it is read from the writer, which is gone two lines further on.
    const QString path = m_writer->path();
    stopRecorder();
    m_writer.reset();
    setState(State::writing());

    // Captured by value: m_run may have moved on by the time the result arrives.
    const quint64 run = m_run;
    // The task owns the file from here: it deletes it when done, even if this note is gone by then.
    QFuture<Outcome> future = QtConcurrent::run([path, hints, transcriber = m_transcriber]() {
        Outcome outcome;
        // Errors are turned into a value here, so the file is still removed below and the sentence
        // reaches the handler. The worker holds only copies and does not touch this object.
        try {
            outcome.text = tidy(transcriber(path, hints));
        } catch (const TranscriptionError &error) {
            outcome.error = error.description();
        } catch (const std::exception &error) {
            outcome.error = QString::fromUtf8(error.what());
        }
        removeFile(path);
        return outcome;
    });
    whenFinished(future, this, [this, run](const QFuture<Outcome> &done) {
        // The run was abandoned, so neither its text nor its error is shown.
        if (run < m_keepFrom)
            return;
        const Outcome outcome = done.result();
        // A recording started since this one was finished keeps its own state.
        const bool ownState = run == m_run;
        if (outcome.error) {
            qCWarning(lcHistory) << "A voice note could not be written down:" << *outcome.error;
            if (ownState)
                setState(State::failed(writeDownPrefix + *outcome.error));
            return;
        }
        if (ownState)
            setState(State::idle());
        if (outcome.text.isEmpty()) {
            if (ownState)
                setState(State::failed(noWordsSentence));
            return;
        }
        // Sent even if a newer recording has begun; in that case only the state is left alone. For
        // its own run the state is already idle when the listeners are called.
        Q_EMIT transcribed(outcome.text);
    });
}

// Ends in the idle state from any other. It does not stop a transcription that is already running,
// whose text would still be delivered; abandon() prevents that.
void VoiceNote::cancel()
{
    discardRecording();
    setState(State::idle());
}

void VoiceNote::abandon()
{
    cancel();
    // Drops the results of all runs so far. With m_run at 3 the bound becomes 4: a late result of
    // run 3 is ignored, while the next recording gets number 4 and passes.
    m_keepFrom = m_run + 1;
}

void VoiceNote::dismissFailure()
{
    if (m_state.kind == State::Kind::failed)
        setState(State::idle());
}

void VoiceNote::setState(const State &state)
{
    if (state == m_state)
        return;
    // Stored before the signal, because listeners such as VoiceControl::tick() read state() again
    // while handling it. An equal state sends no signal.
    m_state = state;
    Q_EMIT stateChanged(m_state);
}

void VoiceNote::takeChunk(const QByteArray &pcm)
{
    // A chunk that arrives after the recorder has stopped is ignored, so nothing is added beyond
    // the cap.
    if (!m_writer || !m_input->isRunning())
        return;
    const qint64 cap = qint64(longestRecordingSeconds) * recordingFormat.bytesPerSecond();
    // Room is counted in bytes of sound already written. One second is 16000 samples of 2 bytes,
    // or 32000 bytes; with 1000 bytes left, a chunk of 3200 is cut to its first 1000 and the input
    // stops. A chunk that fits exactly is written whole and stops it too.
    const qint64 room = cap - m_writer->dataBytes();
    const bool reachesCap = pcm.size() >= room;
    const bool written = m_writer->append(reachesCap ? pcm.left(room) : pcm);
    // At the cap, or when the disk refuses more, the recorder stops by itself; the recording stays
    // open until the user stops or cancels it, holding what it has.
    if (reachesCap || !written)
        m_input->stop();
}

void VoiceNote::inputInterrupted()
{
    // The state stays at recording and the file stays open, so Stop still transcribes what was
    // captured and Cancel still deletes it.
    qCWarning(lcHistory) << "The microphone stopped during a voice note; it keeps what it recorded";
}

void VoiceNote::stopRecorder()
{
    // The input stops first, so that no sound is appended to a file already finished.
    m_input->stop();
    if (m_writer)
        m_writer->finish();
}

void VoiceNote::discardRecording()
{
    if (!m_writer) {
        m_input->stop();
        return;
    }
    const QString path = m_writer->path();
    stopRecorder();
    m_writer.reset();
    removeFile(path);
}

QStringList VoiceNote::speechHints(const Network &network)
{
    QStringList hints;
    for (const Contact &contact : network.contacts) {
        if (!contact.firstName.isEmpty() || !contact.lastName.isEmpty())
            hints.append(contact.fullName());
    }
    QStringList tags = WhatLanded::allTags(network).values();
    // A fixed order, so the same tags survive the cut below each time.
    std::sort(tags.begin(), tags.end());
    hints.append(tags);
    hints.append(hintWords);
    // The cut falls on the end of the list, so names come before tags and tags before the general
    // words. With 280 names and 15 tags there is room for just the first 5 of those words.
    if (hints.size() > hintCap)
        hints.resize(hintCap);
    return hints;
}

QString VoiceNote::tidy(const QString &text)
{
    static const QRegularExpression space(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression preSeed(
        QStringLiteral(
            "\\b[Pp]re[- ]?(?:cede|seed)\\b(?=\\s+(round|stage|funding|investors?|startups?|company|"
            "companies|raise))"),
        QRegularExpression::UseUnicodePropertiesOption);
    // White space is collapsed first, so "pre" and "seed" split by a line break are joined by one
    // space and can match. "Precede round" becomes "pre-seed round", but "precede the round"
    // stays, since the pattern wants a word such as "round" or "funding" next. That word is only
    // looked at, not replaced.
    QString out = text.trimmed();
    out.replace(space, QStringLiteral(" "));
    out.replace(preSeed, QStringLiteral("pre-seed"));
    return out;
}

QString VoiceNote::recordingsFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The user's runtime folder is used only if it is set and really is a folder; otherwise the
    // general temporary folder serves.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

QString VoiceNote::newRecordingName()
{
    // The upper case matters: isRecordingName() accepts only the digits 0-9 and A-F, and a
    // lower-case name would never be cleared away as stale.
    return QStringLiteral("velka-voice-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QStringLiteral(".wav");
}

bool VoiceNote::isRecordingName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^velka-voice-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.wav$"));
    return pattern.match(name).hasMatch();
}

// Deletes recordings last changed more than a day before `now` and returns how many went. Newer
// files stay, as one may still be in use. The wildcard only narrows the listing; the exact name
// pattern decides, and links are skipped, so other files with a similar name are left alone. A
// file that cannot be deleted is not counted.
int VoiceNote::removeStaleRecordings(const QString &folder, const QDateTime &now)
{
    int removed = 0;
    const QDateTime before = now.addDays(-1);
    const QFileInfoList entries
        = QDir(folder).entryInfoList({ QStringLiteral("velka-voice-*.wav") }, QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (!isRecordingName(entry.fileName()) || entry.isSymLink() || !entry.isFile())
            continue;
        if (entry.lastModified() < before && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

#include "moc_voicenote.cpp"
