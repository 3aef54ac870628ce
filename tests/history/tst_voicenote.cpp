/*
 * Takes VoiceNote through its states, from idle to recording to writing and then back to idle or
 * on to failed, and checks at each step the signals, the audio input and the file on disk. Each
 * test gets a fixed clock, an empty folder, a fake input and a scripted transcriber from init, and
 * most build their note with makeNote. The transcriber runs away from the main thread, so tests
 * wait for its result, and those that must act while it is busy hold it on a semaphore. The later
 * tests cover the text and hint helpers, the cleaning up of old files and the real speech
 * recogniser.
 */
#include "history/speechtranscriber.h"
#include "history/voicenote.h"
#include "history/wavwriter.h"
#include "platform/clock.h"
#include "platform/fakeaudioinput.h"
#include "store/network.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <sys/stat.h>

namespace tst_voicenote {

namespace {

// The fixed clock starts here, so State::recording(start) is the exact state to expect and no
// tolerance is needed.
const QDateTime start(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
const QString testData = QStringLiteral("/usr/share/pocketsphinx/test/data");
const QString microphoneSentence
    = QStringLiteral("Velka needs the microphone for voice notes. No microphone is connected.");

using Kind = VoiceNote::State::Kind;

// What one transcription saw: the file's path and bytes while it was there, and the hints.
struct Seen
{
    QString path;
    // Copied during the transcription, because the note deletes the file afterwards.
    QByteArray bytes;
    QStringList hints;
};

// A transcriber that records what it was given and answers with a text or throws.
struct Scripted
{
    // Shared between the test and each transcriber made from this script, so the test sees what
    // was appended elsewhere.
    std::shared_ptr<QList<Seen>> seen = std::make_shared<QList<Seen>>();
    QString answer = QStringLiteral("hello there");
    std::optional<QString> error;

    VoiceNote::Transcriber transcriber() const
    {
        // The answer and the error are copied at this point, so a test has to set them before it
        // calls makeNote; later changes have no effect on that note.
        return [seen = seen, answer = answer, error = error](const QString &file, const QStringList &hints) {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            seen->append({ file, f.readAll(), hints });
            // Thrown only after the call was noted, so a failing transcription is still listed in
            // seen.
            if (error)
                throw TranscriptionError(*error);
            return answer;
        };
    }
};

QStringList recordingsIn(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("velka-voice-*") }, QDir::Files | QDir::Hidden);
}

// Makes audio in the recording format: 16 samples per millisecond at two bytes each, so tone(100)
// is 1600 samples or 3200 bytes. The sign changes with every sample, and a level of 0 gives
// silence.
QByteArray tone(int milliseconds, qint16 level = 1000)
{
    const int samples = 16 * milliseconds;
    QByteArray out(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(i % 2 ? level : qint16(-level), out.data() + 2 * i);
    return out;
}

// Either name may be left empty; speechHints uses such contacts to check how missing names are
// treated.
Contact person(const QString &first, const QString &last, QStringList tags = {})
{
    Contact contact;
    contact.firstName = first;
    contact.lastName = last;
    contact.tags = tags;
    return contact;
}

} // namespace

class TestVoiceNote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<FixedClock>(start);
        m_folder = std::make_unique<QTemporaryDir>();
        // Has no parent yet. The note that is given it takes it over, and cleanup deletes it only
        // if no note did.
        m_input = new FakeAudioInput;
        // A fresh script also brings a new seen list, so calls from an earlier test cannot be
        // counted again.
        m_script = Scripted();
    }
    void cleanup()
    {
        // A test that made no note with the input still owns it.
        if (m_input && !m_input->parent())
            delete m_input;
        m_clock.reset();
        m_folder.reset();
    }

    void statesCompareByCaseAndPayload();
    void recordingMakesAPrivateFileAndWritesAWav();
    void finishHandsBackTheTidiedTextAndDeletesTheFile();
    void exclusiveCreateRefusesAnExistingName();
    void cancelStopsAndDeletes();
    void destructionStopsAndDeletes();
    void quittingStopsAndDeletes();
    void theCapStopsTheInputAndKeepsTheRecordingOpen();
    void noDeviceFailsWithTheMicrophoneSentenceAndNoFile();
    void startFailures_data();
    void startFailures();
    void startActsOnlyFromIdle();
    void finishWhenNotRecordingDoesNothing();
    void transcriptionErrorAndNoWords_data();
    void transcriptionErrorAndNoWords();
    void dismissClearsOnlyAFailure();
    void cancelWhileWritingStillDeliversTheText();
    void aLateTranscriptionLeavesANewerRecordingAlone();
    void abandonDropsTheTextBeingWrittenDown();
    void interruptionKeepsTheRecording();
    void tidy_data();
    void tidy();
    void speechHints();
    void speechHintsAreCut();
    void staleRecordingsOfOursAreRemoved();
    void recordingsFolderPrefersTheRuntimeFolder();
    void transcriberReadsOnlyPcmWav();
    void realTranscriptionOfARecording();

private:
    // Hands over the test's only input, which dies with the note, so call it once per test and
    // after the script is set.
    std::unique_ptr<VoiceNote> makeNote()
    {
        return std::make_unique<VoiceNote>(m_input.data(), m_script.transcriber(), m_folder->path());
    }
    // Waits only for the writing state to end, so it returns at once if the note is still
    // recording. When the time runs out the test is marked as failed, but only this helper returns
    // and the caller's next lines still run.
    void waitForIdleOrFailed(VoiceNote &note, int timeout = 10000)
    {
        QTRY_VERIFY_WITH_TIMEOUT(note.state().kind != Kind::writing, timeout);
    }

    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<QTemporaryDir> m_folder;
    // Becomes null by itself when a note deletes the input, which is what lets cleanup tell the
    // cases apart.
    QPointer<FakeAudioInput> m_input;
    Scripted m_script;
};

void TestVoiceNote::statesCompareByCaseAndPayload()
{
    using S = VoiceNote::State;
    QCOMPARE(S::idle(), S());
    QCOMPARE(S::recording(start), S::recording(start));
    // The same case with another start time is a different state; were it equal, a restart could
    // go unnoticed.
    QVERIFY(S::recording(start) != S::recording(start.addSecs(1)));
    QCOMPARE(S::failed(QStringLiteral("a")), S::failed(QStringLiteral("a")));
    QVERIFY(S::failed(QStringLiteral("a")) != S::failed(QStringLiteral("b")));
    QVERIFY(S::writing() != S::idle());
    // An empty message does not turn a failure into idle: the case is compared as well as the
    // payload.
    QVERIFY(S::failed(QString()) != S::idle());
}

void TestVoiceNote::recordingMakesAPrivateFileAndWritesAWav()
{
    auto note = makeNote();
    QSignalSpy states(note.get(), &VoiceNote::stateChanged);
    note->start();
    QCOMPARE(note->state(), VoiceNote::State::recording(start));
    QCOMPARE(states.count(), 1);
    QVERIFY(m_input->isRunning());
    QCOMPARE(m_input->lastFormat(), (AudioInput::Format { 16000, 1, 16 }));

    // Has to be fetched while recording, since the note forgets its path once it is done with the
    // file.
    const QString path = note->file();
    const QFileInfo info(path);
    QCOMPARE(info.absolutePath(), QFileInfo(m_folder->path()).absoluteFilePath());
    QVERIFY2(VoiceNote::isRecordingName(info.fileName()), qPrintable(info.fileName()));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask leaves just the permission bits: the owner may read and write, and no one else has
    // access to the voice recording.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));

    // 100 ms give 3200 bytes and 250 ms give 8000, so the data part below is 11,200 bytes and the
    // whole file 11,244. The two levels differ so that chunks in the wrong order would show.
    const QByteArray first = tone(100), second = tone(250, 3000);
    m_input->deliver(first);
    m_input->deliver(second);
    note->finish({ QStringLiteral("Ana Lima") });
    // The state changes and the input stops within finish itself; only the transcription is left
    // for later.
    QCOMPARE(note->state(), VoiceNote::State::writing());
    QVERIFY(!m_input->isRunning());
    waitForIdleOrFailed(*note);

    QCOMPARE(m_script.seen->size(), 1);
    const Seen seen = m_script.seen->first();
    QCOMPARE(seen.path, path);
    QCOMPARE(seen.hints, QStringList { QStringLiteral("Ana Lima") });
    const QByteArray wav = seen.bytes;
    const quint32 data = quint32(first.size() + second.size());
    QCOMPARE(wav.size(), qsizetype(44 + data));
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    // The RIFF size leaves out its own first 8 bytes, so it is 36 header bytes plus the data:
    // 11,236 here. As these bytes were read by the transcriber, the sizes must be filled in before
    // the file is handed over.
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), 36 + data);
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 16), 16u);
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 20), quint16(1)); // PCM
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(1)); // mono
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), 16000u);
    // Bytes per second: 16,000 samples of one channel at 2 bytes each. The next field is the size
    // of one sample across all channels, which is 2.
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 28), 32000u);
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 32), quint16(2));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), data);
    QCOMPARE(wav.mid(44), first + second);
}

void TestVoiceNote::finishHandsBackTheTidiedTextAndDeletesTheFile()
{
    // Mixes both kinds of tidying: stray white space, and a misheard "precede" that must be
    // recognised although three spaces part it from "round".
    m_script.answer = QStringLiteral("  we talked about a\n precede   round ");
    auto note = makeNote();
    QSignalSpy states(note.get(), &VoiceNote::stateChanged);
    QSignalSpy texts(note.get(), &VoiceNote::transcribed);
    note->start();
    const QString path = note->file();
    m_input->deliver(tone(50));
    note->finish({});
    waitForIdleOrFailed(*note);
    QCOMPARE(note->state(), VoiceNote::State::idle());
    QCOMPARE(texts.count(), 1);
    QCOMPARE(texts.first().first().toString(), QStringLiteral("we talked about a pre-seed round"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(recordingsIn(m_folder->path()).isEmpty());
    QCOMPARE(states.count(), 3); // recording, writing, idle
    // No path is left once the file is gone, so nobody can take it for a current recording.
    QCOMPARE(note->file(), QString());
}

void TestVoiceNote::exclusiveCreateRefusesAnExistingName()
{
    const QString path = m_folder->filePath(VoiceNote::newRecordingName());
    {
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("someone else's");
    }
    // Creation gives null when the name is taken. Reading the file back then shows that it was not
    // emptied on the way.
    QVERIFY(!WavWriter::create(path, 16000, 1, 16));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("someone else's"));

    // Nor does it follow a link planted under the name.
    const QString target = m_folder->filePath(QStringLiteral("target"));
    const QString link = m_folder->filePath(VoiceNote::newRecordingName());
    // The link points to a file that does not exist, so an ordinary open for writing would follow
    // it and create the target. Exclusive creation refuses the link itself.
    QVERIFY(QFile::link(target, link));
    QVERIFY(!WavWriter::create(link, 16000, 1, 16));
    QVERIFY(!QFile::exists(target));

    auto fresh = WavWriter::create(m_folder->filePath(VoiceNote::newRecordingName()), 16000, 1, 16);
    QVERIFY(fresh);
    // The 44-byte header is on disk before any audio, while the writer is still open.
    QCOMPARE(QFileInfo(fresh->path()).size(), 44);
}

void TestVoiceNote::cancelStopsAndDeletes()
{
    auto note = makeNote();
    QSignalSpy texts(note.get(), &VoiceNote::transcribed);
    note->start();
    const QString path = note->file();
    m_input->deliver(tone(100));
    QVERIFY(QFile::exists(path));
    note->cancel();
    QCOMPARE(note->state(), VoiceNote::State::idle());
    QVERIFY(!m_input->isRunning());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(note->file(), QString());
    // A chunk that was already on its way is dropped.
    m_input->deliver(tone(10));
    QVERIFY(recordingsIn(m_folder->path()).isEmpty());
    flush();
    QCOMPARE(texts.count(), 0);
    // Cancelling a recording never reaches the transcriber.
    QVERIFY(m_script.seen->isEmpty());
}

void TestVoiceNote::destructionStopsAndDeletes()
{
    auto note = makeNote();
    QPointer<FakeAudioInput> input = m_input;
    note->start();
    const QString path = note->file();
    m_input->deliver(tone(100));
    note.reset();
    QVERIFY(!QFile::exists(path));
    QVERIFY(input.isNull()); // the note owned its input
    QVERIFY(recordingsIn(m_folder->path()).isEmpty());
}

void TestVoiceNote::quittingStopsAndDeletes()
{
    auto note = makeNote();
    note->start();
    const QString path = note->file();
    m_input->deliver(tone(100));
    // A quit before the event loop runs would be lost, so it is queued and takes effect once exec
    // has started.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // The note is still alive here, so the clean-up was set off by the application quitting and
    // not by the destructor.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!m_input->isRunning());
}

void TestVoiceNote::theCapStopsTheInputAndKeepsTheRecordingOpen()
{
    auto note = makeNote();
    note->start();
    const QString path = note->file();
    // 59 of these make 590 seconds, just short of the cap. The 10.5-second chunk that follows
    // would reach 600.5, so its last half second is cut off.
    const QByteArray tenSeconds = tone(10000);
    for (int i = 0; i < 59; ++i)
        m_input->deliver(tenSeconds);
    QVERIFY(m_input->isRunning());
    // The last chunk runs past ten minutes: only what fits is kept, and the input stops.
    m_input->deliver(tone(10500));
    QVERIFY(!m_input->isRunning());
    // Reaching the cap does not finish the note: it stays in the recording state until finish or
    // cancel is called.
    QCOMPARE(note->state(), VoiceNote::State::recording(start));
    // 600 seconds at 32,000 bytes each, plus the header: 19,200,044 bytes.
    QCOMPARE(QFileInfo(path).size(), 44 + 600LL * 32000);
    m_input->deliver(tenSeconds);
    QCOMPARE(QFileInfo(path).size(), 44 + 600LL * 32000);

    note->finish({});
    waitForIdleOrFailed(*note);
    QCOMPARE(m_script.seen->size(), 1);
    // Offset 40 holds the length of the data, which must agree with the cut recording and not with
    // all that was delivered.
    QCOMPARE(qFromLittleEndian<quint32>(m_script.seen->first().bytes.constData() + 40), 600u * 32000);
    QVERIFY(!QFile::exists(path));
}

void TestVoiceNote::noDeviceFailsWithTheMicrophoneSentenceAndNoFile()
{
    m_input->setHasDevice(false);
    auto note = makeNote();
    note->start();
    QCOMPARE(note->state(), VoiceNote::State::failed(microphoneSentence));
    // The missing device is noticed before the input is asked to start, and no file is left
    // behind.
    QCOMPARE(m_input->startCount(), 0);
    QVERIFY(recordingsIn(m_folder->path()).isEmpty());
}

void TestVoiceNote::startFailures_data()
{
    QTest::addColumn<bool>("inputFails");
    QTest::addColumn<bool>("folderMissing");
    QTest::newRow("the input does not start") << true << false;
    QTest::newRow("the file cannot be made") << false << true;
}

void TestVoiceNote::startFailures()
{
    QFETCH(bool, inputFails);
    QFETCH(bool, folderMissing);
    m_input->setStartFails(inputFails);
    // The folder "gone" is never made, and the note does not create it, so opening the file fails.
    const QString folder = folderMissing ? m_folder->filePath(QStringLiteral("gone")) : m_folder->path();
    VoiceNote note(m_input.data(), m_script.transcriber(), folder);
    note.start();
    // Both causes give the user the same sentence. Whichever step failed, the other must be
    // undone: no running input and no file remain.
    QCOMPARE(note.state(), VoiceNote::State::failed(QStringLiteral("Couldn’t start recording.")));
    QVERIFY(!m_input->isRunning());
    QVERIFY(recordingsIn(m_folder->path()).isEmpty());
    QCOMPARE(note.file(), QString());
}

void TestVoiceNote::startActsOnlyFromIdle()
{
    auto note = makeNote();
    note->start();
    const QString path = note->file();
    // Moves the time so that an unwanted restart would show up as recording(start + 5 s).
    m_clock->advanceSeconds(5);
    note->start(); // while recording
    QCOMPARE(m_input->startCount(), 1);
    QCOMPARE(note->state(), VoiceNote::State::recording(start));
    QCOMPARE(note->file(), path);
    QCOMPARE(recordingsIn(m_folder->path()).size(), 1);

    // Declared before the note that uses it by reference, so it is destroyed after that note.
    QSemaphore release;
    // A second note with its own input, because the first is still recording with the test's
    // input.
    auto held = std::make_unique<VoiceNote>(
        new FakeAudioInput,
        [&release](const QString &, const QStringList &) {
            release.acquire();
            return QStringLiteral("words");
        },
        m_folder->path());
    // The note has made the input its child, so it can be found again without keeping a pointer.
    auto *heldInput = held->findChild<FakeAudioInput *>();
    held->start();
    held->finish({});
    held->start(); // while writing
    QCOMPARE(heldInput->startCount(), 1);
    QCOMPARE(held->state(), VoiceNote::State::writing());
    release.release();
    // The transcriber refers to a local semaphore, so it has to be done before this function ends.
    waitForIdleOrFailed(*held);

    m_input->setHasDevice(false);
    note->cancel();
    note->start();
    QCOMPARE(note->state().kind, Kind::failed);
    // With the device back, only the failed state can stop the next start. The count stays at 1
    // because the attempt without a device never started the input.
    m_input->setHasDevice(true);
    note->start(); // while failed
    QCOMPARE(note->state().kind, Kind::failed);
    QCOMPARE(m_input->startCount(), 1);
}

void TestVoiceNote::finishWhenNotRecordingDoesNothing()
{
    auto note = makeNote();
    QSignalSpy states(note.get(), &VoiceNote::stateChanged);
    QSignalSpy texts(note.get(), &VoiceNote::transcribed);
    // Tried from idle here and from failed below. The single state change counted afterwards is
    // the failure from start.
    note->finish({});
    m_input->setHasDevice(false);
    note->start();
    note->finish({});
    QCOMPARE(states.count(), 1);
    QCOMPARE(note->state().kind, Kind::failed);
    flush();
    QCOMPARE(texts.count(), 0);
    QVERIFY(m_script.seen->isEmpty());
}

// An error's text is shown after a fixed beginning. White space alone tidies to nothing, so it
// ends in the same failure as an empty answer.
void TestVoiceNote::transcriptionErrorAndNoWords_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("error") << QString() << QStringLiteral("The recording couldn’t be read.")
                           << QStringLiteral("Couldn’t write it down: The recording couldn’t be read.");
    QTest::newRow("no words") << QString() << QString()
                              << QStringLiteral("Velka couldn’t make out any words.");
    QTest::newRow("only white space")
        << QStringLiteral(" \n\t ") << QString() << QStringLiteral("Velka couldn’t make out any words.");
}

void TestVoiceNote::transcriptionErrorAndNoWords()
{
    QFETCH(QString, answer);
    QFETCH(QString, error);
    QFETCH(QString, message);
    m_script.answer = answer;
    // An empty error column means that nothing is thrown. It has to be set before makeNote, which
    // copies it.
    if (!error.isEmpty())
        m_script.error = error;
    auto note = makeNote();
    // The changes without words are recording, writing, idle and failed, four in all; with an
    // error they are recording, writing and failed.
    QSignalSpy states(note.get(), &VoiceNote::stateChanged);
    QSignalSpy texts(note.get(), &VoiceNote::transcribed);
    note->start();
    const QString path = note->file();
    m_input->deliver(tone(100, 0));
    note->finish({});
    waitForIdleOrFailed(*note);
    QCOMPARE(note->state(), VoiceNote::State::failed(message));
    QCOMPARE(texts.count(), 0);
    QVERIFY(!QFile::exists(path));
    // No words passes through idle before it fails; an error goes straight to failed.
    QCOMPARE(states.count(), error.isEmpty() ? 4 : 3);
}

void TestVoiceNote::dismissClearsOnlyAFailure()
{
    auto note = makeNote();
    note->dismissFailure();
    QCOMPARE(note->state(), VoiceNote::State::idle());
    note->start();
    // Dismissing must not disturb a recording, or a stray click on OK could throw it away.
    note->dismissFailure();
    QCOMPARE(note->state(), VoiceNote::State::recording(start));
    note->cancel();
    m_input->setHasDevice(false);
    note->start();
    QCOMPARE(note->state().kind, Kind::failed);
    note->dismissFailure();
    QCOMPARE(note->state(), VoiceNote::State::idle());
}

// Cancelling during writing frees the note at once but does not drop the words: they still arrive
// as a signal while the note stays idle. abandon is the call that drops them.
void TestVoiceNote::cancelWhileWritingStillDeliversTheText()
{
    QSemaphore release;
    VoiceNote note(
        m_input,
        [&release](const QString &, const QStringList &) {
            release.acquire();
            return QStringLiteral("lunch next week");
        },
        m_folder->path());
    QSignalSpy texts(&note, &VoiceNote::transcribed);
    note.start();
    const QString path = note.file();
    note.finish({});
    QCOMPARE(note.state(), VoiceNote::State::writing());
    note.cancel();
    QCOMPARE(note.state(), VoiceNote::State::idle());
    release.release();
    QTRY_COMPARE(texts.count(), 1);
    QCOMPARE(texts.first().first().toString(), QStringLiteral("lunch next week"));
    QCOMPARE(note.state(), VoiceNote::State::idle());
    // The file lives until the transcriber is done with it, so unlike a cancelled recording it is
    // waited for.
    QTRY_VERIFY(!QFile::exists(path));
}

void TestVoiceNote::aLateTranscriptionLeavesANewerRecordingAlone()
{
    QSemaphore release;
    // This lambda only throws, so its return type has to be written out; it would otherwise be
    // deduced as void.
    VoiceNote note(
        m_input,
        [&release](const QString &, const QStringList &) -> QString {
            release.acquire();
            throw TranscriptionError(QStringLiteral("Too late."));
        },
        m_folder->path());
    note.start();
    const QString first = note.file();
    note.finish({});
    note.cancel();
    // Gives the second recording its own start time, so the final state check can tell it from the
    // first.
    m_clock->advanceSeconds(3);
    note.start();
    const QString second = note.file();
    // Each recording has its own file name, so removing the first file late cannot hit the one now
    // being written.
    QVERIFY(second != first);
    release.release();
    QTRY_VERIFY(!QFile::exists(first));
    flushPool();
    // The late error belongs to the first recording, so it must neither fail the second nor stop
    // the input they share.
    QCOMPARE(note.state(), VoiceNote::State::recording(start.addSecs(3)));
    QVERIFY(QFile::exists(second));
    QVERIFY(m_input->isRunning());
    note.cancel();
    QVERIFY(!QFile::exists(second));
}

void TestVoiceNote::abandonDropsTheTextBeingWrittenDown()
{
    // Each transcription takes one permit, so this test has to release once for the abandoned run
    // and once for the next.
    auto release = std::make_shared<QSemaphore>();
    VoiceNote note(
        m_input.data(),
        [release](const QString &, const QStringList &) -> QString {
            release->acquire();
            return QString(); // would fail with no words, were it not dropped
        },
        m_folder->path());
    QSignalSpy texts(&note, &VoiceNote::transcribed);
    note.start();
    const QString path = note.file();
    note.finish({});
    note.abandon();
    QCOMPARE(note.state(), VoiceNote::State::idle());
    // Created after abandon, so it counts only changes caused by the late answer; there must be
    // none.
    QSignalSpy states(&note, &VoiceNote::stateChanged);
    release->release();
    QTRY_VERIFY(!QFile::exists(path));
    flushPool();
    QCOMPARE(states.count(), 0);
    QCOMPARE(note.state(), VoiceNote::State::idle());

    // The next recording is handed back as usual.
    note.start();
    note.finish({});
    release->release();
    QTRY_COMPARE(
        note.state(), VoiceNote::State::failed(QStringLiteral("Velka couldn’t make out any words.")));
    QCOMPARE(texts.count(), 0);
}

void TestVoiceNote::interruptionKeepsTheRecording()
{
    auto note = makeNote();
    note->start();
    m_input->deliver(tone(100));
    m_input->interrupt();
    // An interruption does not end the note by itself; what was recorded until then waits for
    // finish.
    QCOMPARE(note->state(), VoiceNote::State::recording(start));
    note->finish({});
    waitForIdleOrFailed(*note);
    // The 100 ms delivered before the interruption are all there: 3200 bytes after the header.
    QCOMPARE(m_script.seen->first().bytes.size(), 44 + 3200);
}

void TestVoiceNote::tidy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tidied");
    // The word is rewritten only in front of certain words, such as "round", "funding" or
    // "investors", because "precede" is also an ordinary verb.
    QTest::newRow("precede round") << "a precede round soon"
                                   << "a pre-seed round soon";
    // A capital first letter still matches and is lost in the result, while the all-capitals row
    // further down is left as it is.
    QTest::newRow("Preseed funding") << "Preseed funding"
                                     << "pre-seed funding";
    QTest::newRow("pre seed investors") << "pre seed investors"
                                        << "pre-seed investors";
    QTest::newRow("pre-seed stage") << "pre-seed stage"
                                    << "pre-seed stage";
    QTest::newRow("precede other word") << "precede the talk"
                                        << "precede the talk";
    // With no word after it there is nothing to show that funding is meant, so it stays.
    QTest::newRow("precede at the end") << "they precede"
                                        << "they precede";
    QTest::newRow("upper-case rest kept") << "PRESEED round"
                                          << "PRESEED round";
    QTest::newRow("line breaks and spaces") << "  one\n\ntwo   three\t four \n"
                                            << "one two three four";
    // White space of any kind may stand between the two words, as the recogniser's line breaks
    // carry no meaning.
    QTest::newRow("across a line break") << "precede\nround"
                                         << "pre-seed round";
    QTest::newRow("empty") << ""
                           << "";
}

void TestVoiceNote::tidy()
{
    QFETCH(QString, text);
    QFETCH(QString, tidied);
    QCOMPARE(VoiceNote::tidy(text), tidied);
}

void TestVoiceNote::speechHints()
{
    Network network;
    // The second contact has no name and so adds only its tag. "vc" occurs twice but is listed
    // once, and "Chen" must come without a leading space.
    network.contacts = { person(QStringLiteral("Ana"), QStringLiteral("Lima"), { QStringLiteral("vc") }),
        person(QString(), QString(), { QStringLiteral("climate") }), person(QStringLiteral("Bo"), QString()),
        person(QString(), QStringLiteral("Chen"), { QStringLiteral("vc"), QStringLiteral("Design") }) };
    const QStringList hints = VoiceNote::speechHints(network);
    // Names come first in contact order, then the tags sorted with capitals ahead of small
    // letters, then the fixed words.
    QStringList expected { QStringLiteral("Ana Lima"), QStringLiteral("Bo"), QStringLiteral("Chen"),
        QStringLiteral("Design"), QStringLiteral("climate"), QStringLiteral("vc") };
    expected += VoiceNote::hintWords;
    QCOMPARE(hints, expected);
    // Pins the fixed list's length and ends, so adding or removing a word means changing this test
    // too.
    QCOMPARE(VoiceNote::hintWords.size(), 26);
    QCOMPARE(VoiceNote::hintWords.first(), QStringLiteral("pre-seed"));
    QCOMPARE(VoiceNote::hintWords.last(), QStringLiteral("go-to-market"));
}

void TestVoiceNote::speechHintsAreCut()
{
    Network network;
    // Makes P000 to P289, padded to three digits.
    for (int i = 0; i < 290; ++i)
        network.contacts.append(person(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QString()));
    network.contacts.append(
        person(QString(), QString(), { QStringLiteral("zeta"), QStringLiteral("alpha") }));
    // Two people with one name count twice: duplicates stay.
    network.contacts.append(person(QStringLiteral("P000"), QString()));
    const QStringList hints = VoiceNote::speechHints(network);
    // 291 names and 2 tags leave room for 7 of the 26 fixed words. The cut falls at the end of the
    // list, so a large network pushes out fixed words before names.
    QCOMPARE(hints.size(), 300);
    QCOMPARE(hints.at(290), QStringLiteral("P000"));
    QCOMPARE(hints.at(291), QStringLiteral("alpha"));
    QCOMPARE(hints.at(292), QStringLiteral("zeta"));
    QCOMPARE(hints.mid(293), VoiceNote::hintWords.mid(0, 7));
}

void TestVoiceNote::staleRecordingsOfOursAreRemoved()
{
    const QDir dir(m_folder->path());
    // The checks inside return from this lambda only, so a failure here does not stop the test
    // itself.
    const auto make = [&](const QString &name, const QDateTime &modified) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        // Written out before the time is set, because a later write would move the modification
        // time back to the present.
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    // The real time and not the fixed clock; the same value is passed to removeStaleRecordings, so
    // the ages are exact.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString oldOurs = VoiceNote::newRecordingName();
    const QString newOurs = VoiceNote::newRecordingName();
    make(oldOurs, now.addDays(-2));
    // An hour old and properly named: it could belong to a recording still in progress, so it has
    // to stay.
    make(newOurs, now.addSecs(-3600));
    // Has the right beginning and ending but no identifier between them, so its age does not
    // matter.
    make(QStringLiteral("velka-voice-notes.wav"), now.addDays(-3));
    make(QStringLiteral("velka-voice-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".wav",
        now.addDays(-3)); // lower-case: not a name we make
    make(QStringLiteral("other.wav"), now.addDays(-3));
    QCOMPARE(VoiceNote::removeStaleRecordings(dir.path(), now), 1);
    QVERIFY(!dir.exists(oldOurs));
    // Five files were made and one removed, so the four others are all still there.
    QCOMPARE(dir.entryList(QDir::Files).size(), 4);
    QVERIFY(dir.exists(newOurs));
}

void TestVoiceNote::recordingsFolderPrefersTheRuntimeFolder()
{
    // The variable belongs to the whole process, so its value is kept and put back for the tests
    // that follow.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder->path()));
    QCOMPARE(VoiceNote::recordingsFolder(), m_folder->path());
    qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(VoiceNote::recordingsFolder(), QDir::tempPath());
    // A folder that is named but does not exist counts as not set, and the temporary folder is
    // used.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder->filePath(QStringLiteral("missing"))));
    QCOMPARE(VoiceNote::recordingsFolder(), QDir::tempPath());
    // A null value means the variable was not set at all, which differs from being set to nothing,
    // so it is removed again.
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

void TestVoiceNote::transcriberReadsOnlyPcmWav()
{
    QVERIFY(SpeechTranscriber::isAvailable());
    // The temporary folder holds no model, so this answer depends on the folder passed in.
    QVERIFY(!SpeechTranscriber::isAvailable(m_folder->path()));

    const QString text = m_folder->filePath(QStringLiteral("not.wav"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not a sound file at all, just words");
    file.close();
    try {
        SpeechTranscriber::transcribe(text, {});
        // Reached only if nothing was thrown; the test passes solely through the catch block and
        // its exact sentence.
        QFAIL("a text file was transcribed");
    } catch (const TranscriptionError &error) {
        QCOMPARE(error.description(), QStringLiteral("The recording isn’t a sound file Velka can read."));
    }
    try {
        SpeechTranscriber::transcribe(m_folder->filePath(QStringLiteral("absent.wav")), {});
        QFAIL("a missing file was transcribed");
    } catch (const TranscriptionError &error) {
        // A file that cannot be opened gets another sentence than one that opens but has the wrong
        // contents.
        QCOMPARE(error.description(), QStringLiteral("The recording couldn’t be read."));
    }
    // A WAV at another rate is refused rather than misheard.
    const QString other = m_folder->filePath(QStringLiteral("8k.wav"));
    {
        // The inner block ends the writer's life before the file is read. The header alone decides
        // here: the samples are ordinary, but the rate is 8000.
        auto writer = WavWriter::create(other, 8000, 1, 16);
        writer->append(tone(100));
    }
    try {
        SpeechTranscriber::transcribe(other, {});
        QFAIL("an 8 kHz file was transcribed");
    } catch (const TranscriptionError &error) {
        QCOMPARE(error.description(), QStringLiteral("The recording isn’t a sound file Velka can read."));
    }
}

void TestVoiceNote::realTranscriptionOfARecording()
{
    // A spoken phrase from PocketSphinx's own test recordings (16 kHz mono 16-bit PCM), delivered
    // as a microphone would, in small chunks; then the silence of a second recording.
    QFile raw(testData + QStringLiteral("/goforward.raw"));
    // Fails, and does not skip, when the test data is absent.
    QVERIFY2(raw.open(QIODevice::ReadOnly), "pocketsphinx-testdata is not installed");
    const QByteArray speech = raw.readAll();

    VoiceNote note(
        m_input,
        [](const QString &file, const QStringList &hints) {
            return SpeechTranscriber::transcribe(file, hints);
        },
        m_folder->path());
    QSignalSpy texts(&note, &VoiceNote::transcribed);
    note.start();
    // 3200 bytes are a tenth of a second, and mid shortens the last chunk to what is left. The raw
    // file has no header of its own, so the bytes can go to the input as they are.
    for (qsizetype at = 0; at < speech.size(); at += 3200)
        m_input->deliver(speech.mid(at, 3200));
    note.finish(VoiceNote::hintWords);
    // The real recogniser needs far longer than a scripted answer, so it gets up to four minutes.
    waitForIdleOrFailed(note, 240000);
    QCOMPARE(note.state(), VoiceNote::State::idle());
    QCOMPARE(texts.count(), 1);
    QCOMPARE(texts.first().first().toString(), QStringLiteral("go forward ten meters"));
    QVERIFY(recordingsIn(m_folder->path()).isEmpty());

    // The same note is used again, which also shows that a finished transcription leaves it ready
    // for another.
    note.start();
    // One second of silence at 32,000 bytes per second.
    m_input->deliver(QByteArray(32000, '\0'));
    note.finish({});
    waitForIdleOrFailed(note, 240000);
    QCOMPARE(note.state(), VoiceNote::State::failed(QStringLiteral("Velka couldn’t make out any words.")));
    // Still the one text from the first recording: silence must not be handed on as words.
    QCOMPARE(texts.count(), 1);
    QVERIFY(recordingsIn(m_folder->path()).isEmpty());
}

VELKA_TEST_GUILESS_MAIN(TestVoiceNote)
} // namespace tst_voicenote
#include "tst_voicenote.moc"
