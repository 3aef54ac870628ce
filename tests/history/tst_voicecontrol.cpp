/*
 * Drives the voice control as a user would: a real window, clicks on its buttons, a fake audio
 * input and a clock that moves only when told to. Page ties the window, control, note and failure
 * row together, and each test then reads back what is visible, which signals came and which
 * recording files are left in a temporary folder. The transcriber runs away from the main thread,
 * so results are waited for with the QTRY macros, while the effects of a click or a hide are
 * checked at once.
 */
#include "history/speechtranscriber.h"
#include "history/views/voicecontrol.h"
#include "people/views/inlinenotice.h"
#include "platform/clock.h"
#include "platform/fakeaudioinput.h"
#include "support/eventloop.h"
#include "support/testmain.h"
#include "ui/views/mononums.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

namespace tst_voicecontrol {

namespace {

const QDateTime start(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

// A composer stand-in: the control in a header row, the failure row under it.
struct Page
{
    // Owns the control and the failure row as child widgets; the plain pointers below only give
    // access to them.
    QWidget window;
    VoiceControl *control = nullptr;
    VoiceFailureRow *failureRow = nullptr;
    // Handed to the note in the constructor and deleted along with it, so a test must not delete
    // it.
    FakeAudioInput *input = new FakeAudioInput;
    std::shared_ptr<QStringList> hintsSeen = std::make_shared<QStringList>();

    Page(const QString &folder, VoiceNote::Transcriber transcriber)
    {
        auto *layout = new QVBoxLayout(&window);
        auto *voice = new VoiceNote(input, std::move(transcriber), folder);
        control = new VoiceControl(voice, &window);
        // The control needs the note when it is built, so the note can get its parent only
        // afterwards. From then on it dies with the control, as
        // destroyingTheControlEndsTheRecording relies on.
        voice->setParent(control);
        // The name returned here should reach the transcriber when a recording is stopped;
        // stopWritesItDownAndHandsTheTextOn checks that it does.
        control->setHintsSource([] { return QStringList { QStringLiteral("Ana Lima") }; });
        failureRow = control->makeFailureRow(&window);
        layout->addWidget(control);
        layout->addWidget(failureRow);
        // A widget counts as visible only while its window is shown, so without this each positive
        // isVisible check would fail.
        window.show();
    }

    QPushButton *record() const { return control->findChild<QPushButton *>(QStringLiteral("recordNote")); }
    QPushButton *cancel() const
    {
        return control->findChild<QPushButton *>(QStringLiteral("cancelRecording"));
    }
    QPushButton *stop() const { return control->findChild<QPushButton *>(QStringLiteral("stopRecording")); }
    QPushButton *ok() const { return failureRow->findChild<QPushButton *>(QStringLiteral("dismissFailure")); }
    QLabel *writing() const { return control->findChild<QLabel *>(QStringLiteral("writingItDown")); }
    MonoNums *elapsed() const { return control->findChild<MonoNums *>(); }
};

// Makes a transcriber that answers at once and ignores the file. A null text is a useful answer
// too: it brings the note to its "no words" failure.
VoiceNote::Transcriber answering(const QString &text, std::shared_ptr<QStringList> hints = {})
{
    return [text, hints](const QString &, const QStringList &given) {
        // The pointer is null unless the caller wants to see the hints.
        if (hints)
            *hints = given;
        return text;
    };
}

QStringList recordingsIn(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("velka-voice-*") }, QDir::Files);
}

} // namespace

class TestVoiceControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test gets its own clock and an empty folder, so the file counts start from zero. A Page
    // is local to its test and is gone before cleanup removes the folder under it.
    void init()
    {
        m_clock = std::make_unique<FixedClock>(start);
        m_folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        m_clock.reset();
        m_folder.reset();
    }

    void elapsedTexts_data();
    void elapsedTexts();
    void availableWhereTheModelIsInstalled();
    void idleShowsRecordWithItsHelp();
    void recordingShowsTheTimeWithCancelAndStop();
    void stopWritesItDownAndHandsTheTextOn();
    void cancelGoesBackToRecord();
    void failureShowsUnderTheNoteUntilOk();
    void aFailureGoesWithThePersonItWasFor();
    void closingThePageEndsTheRecording();
    void destroyingTheControlEndsTheRecording();
    void closingThePageDropsTheTextBeingWrittenDown();
    void minimisingKeepsRecording();

private:
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestVoiceControl::elapsedTexts_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("start") << qint64(0) << "0:00"
                           << "Recording, 0 seconds";
    QTest::newRow("nine") << qint64(9) << "0:09"
                          << "Recording, 9 seconds";
    QTest::newRow("sixty-five") << qint64(65) << "1:05"
                                << "Recording, 65 seconds";
    // 750 seconds are 12 full minutes and 30 seconds. The spoken form stays in plain seconds, and
    // a value above the cap row's 600 is still formatted as usual.
    QTest::newRow("twelve and a half minutes") << qint64(750) << "12:30"
                                               << "Recording, 750 seconds";
    QTest::newRow("the cap") << qint64(600) << "10:00"
                             << "Recording, 600 seconds";
}

void TestVoiceControl::elapsedTexts()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    QCOMPARE(VoiceControl::elapsedText(seconds), text);
    QCOMPARE(VoiceControl::elapsedSpoken(seconds), spoken);
}

void TestVoiceControl::availableWhereTheModelIsInstalled()
{
    QCOMPARE(VoiceControl::isAvailable(), SpeechTranscriber::isAvailable());
    // Equality alone would also hold if both answered no, so this asks for the model to be present
    // where the tests run.
    QVERIFY(VoiceControl::isAvailable());
}

void TestVoiceControl::idleShowsRecordWithItsHelp()
{
    Page page(m_folder->path(), answering(QStringLiteral("x")));
    QVERIFY(page.record()->isVisible());
    QCOMPARE(page.record()->toolTip(),
        QStringLiteral(
            "Say what you talked about. Velka writes it down on this computer and deletes the recording."));
    QVERIFY(!page.record()->icon().isNull());
    // The other buttons exist from the start and are merely hidden; a missing one would make these
    // lookups return null.
    QVERIFY(!page.stop()->isVisible());
    QVERIFY(!page.cancel()->isVisible());
    QVERIFY(!page.writing()->isVisible());
    QVERIFY(!page.failureRow->isVisible());
}

void TestVoiceControl::recordingShowsTheTimeWithCancelAndStop()
{
    Page page(m_folder->path(), answering(QStringLiteral("x")));
    QCOMPARE(page.record()->text(), QStringLiteral("Record a Note"));
    page.record()->click();
    QVERIFY(!page.record()->isVisible());
    QVERIFY(page.cancel()->isVisible());
    QVERIFY(page.stop()->isVisible());
    QCOMPARE(page.cancel()->text(), QStringLiteral("Cancel"));
    QCOMPARE(page.stop()->text(), QStringLiteral("Stop"));
    QCOMPARE(page.cancel()->toolTip(), QStringLiteral("Throw this recording away"));
    QCOMPARE(page.stop()->toolTip(), QStringLiteral("Stop and write it down"));
    QVERIFY(!page.stop()->icon().isNull());
    // The clock has not moved since the click, so the first reading is exactly zero.
    QCOMPARE(page.elapsed()->text(), QStringLiteral("0:00"));
    QCOMPARE(page.elapsed()->accessibleName(), QStringLiteral("Recording, 0 seconds"));

    // The display ticks each second and reads the clock, the fraction dropped.
    m_clock->advanceMilliseconds(65900);
    // 65,900 ms hold 65 whole seconds, so the display reads 1:05 and not 1:06. The wait is for the
    // next refresh; the fixed clock stands still meanwhile, so the value cannot run past the
    // expected one.
    QTRY_COMPARE(page.control->elapsed(), QStringLiteral("1:05"));
    QCOMPARE(page.elapsed()->accessibleName(), QStringLiteral("Recording, 65 seconds"));
    page.cancel()->click();
}

void TestVoiceControl::stopWritesItDownAndHandsTheTextOn()
{
    // Holds the transcriber back until the test has looked at the writing state; without it the
    // answer could arrive before those checks. It is declared before the page so that it outlives
    // it.
    QSemaphore release;
    auto hints = std::make_shared<QStringList>();
    Page page(m_folder->path(), [&release, hints](const QString &, const QStringList &given) {
        release.acquire();
        *hints = given;
        return QStringLiteral("coffee with Ana");
    });
    QSignalSpy texts(page.control, &VoiceControl::transcribed);
    page.record()->click();
    page.input->deliver(QByteArray(3200, '\1'));
    page.stop()->click();
    QVERIFY(page.writing()->isVisible());
    QVERIFY(page.control->findChild<QProgressBar *>()->isVisible());
    QVERIFY(!page.record()->isVisible());
    QVERIFY(!page.stop()->isVisible());
    // From here the transcriber may answer, and the result comes back through the event loop.
    release.release();
    QTRY_COMPARE(texts.count(), 1);
    QCOMPARE(texts.first().first().toString(), QStringLiteral("coffee with Ana"));
    // Read only after the signal has come, so the transcriber has finished writing to it.
    QCOMPARE(*hints, QStringList { QStringLiteral("Ana Lima") });
    QVERIFY(page.record()->isVisible());
    QVERIFY(!page.writing()->isVisible());
    QVERIFY(!page.failureRow->isVisible());
    // The deletion gets its own wait, as the text may be handed over before the file is gone.
    QTRY_VERIFY(recordingsIn(m_folder->path()).isEmpty());
}

void TestVoiceControl::cancelGoesBackToRecord()
{
    Page page(m_folder->path(), answering(QStringLiteral("x")));
    QSignalSpy texts(page.control, &VoiceControl::transcribed);
    page.record()->click();
    QCOMPARE(recordingsIn(m_folder->path()).size(), 1);
    page.cancel()->click();
    QVERIFY(page.record()->isVisible());
    QVERIFY(!page.cancel()->isVisible());
    // Cancelling deletes the file before the click returns, so there is no wait here.
    QVERIFY(recordingsIn(m_folder->path()).isEmpty());
    QCOMPARE(page.control->voice()->state(), VoiceNote::State::idle());
    QCOMPARE(texts.count(), 0);
}

void TestVoiceControl::failureShowsUnderTheNoteUntilOk()
{
    // The null text stands for speech in which nothing was recognised.
    Page page(m_folder->path(), answering(QString()));
    QSignalSpy failures(page.control, &VoiceControl::failed);
    page.record()->click();
    page.stop()->click();
    QTRY_VERIFY(page.failureRow->isVisible());
    const QString sentence = QStringLiteral("Velka couldn’t make out any words.");
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.first().first().toString(), sentence);
    QCOMPARE(page.failureRow->message(), sentence);
    QVERIFY(page.failureRow->findChild<InlineNotice *>()->isWarning());
    // Both the Record button and the failure row show; Record starts nothing until OK.
    QVERIFY(page.record()->isVisible());
    page.record()->click();
    QCOMPARE(page.input->startCount(), 1);
    QVERIFY(page.failureRow->isVisible());
    page.ok()->click();
    QVERIFY(!page.failureRow->isVisible());
    QCOMPARE(page.control->voice()->state(), VoiceNote::State::idle());
    page.record()->click();
    // The count rises from 1 to 2 only now: OK brought the note back to idle, where Record works
    // again.
    QCOMPARE(page.input->startCount(), 2);
    QVERIFY(page.stop()->isVisible());
    page.cancel()->click();
}

// The composer moves to another person: the failure of a recording for the one before goes.
void TestVoiceControl::aFailureGoesWithThePersonItWasFor()
{
    Page page(m_folder->path(), answering(QString()));
    page.record()->click();
    page.stop()->click();
    QTRY_VERIFY(page.failureRow->isVisible());
    // Does what OK does for a failure, but without a click: the row goes and the note is idle
    // again.
    page.control->discard();
    QVERIFY(!page.failureRow->isVisible());
    QCOMPARE(page.control->voice()->state(), VoiceNote::State::idle());
}

void TestVoiceControl::closingThePageEndsTheRecording()
{
    Page page(m_folder->path(), answering(QStringLiteral("x")));
    page.record()->click();
    page.input->deliver(QByteArray(3200, '\1'));
    QCOMPARE(recordingsIn(m_folder->path()).size(), 1);
    // Hiding the window from the program sends its visible children a hide event that is not
    // spontaneous. That ends the recording at once, in contrast to minimisingKeepsRecording.
    page.window.hide();
    QVERIFY(!page.input->isRunning());
    QVERIFY(recordingsIn(m_folder->path()).isEmpty());
    QCOMPARE(page.control->voice()->state(), VoiceNote::State::idle());
    page.window.show();
    // Showing the page again offers a fresh start and does not resume what was dropped.
    QVERIFY(page.record()->isVisible());
}

void TestVoiceControl::destroyingTheControlEndsTheRecording()
{
    auto page = std::make_unique<Page>(m_folder->path(), answering(QStringLiteral("x")));
    page->record()->click();
    QCOMPARE(recordingsIn(m_folder->path()).size(), 1);
    // Tracks the input's deletion, as the plain pointer in Page would be left dangling.
    QPointer<FakeAudioInput> input = page->input;
    // Deleting a child takes it off its parent's list, so the window will not delete it a second
    // time. After this line page->control must not be used.
    delete page->control;
    // Ownership runs from control to note to input, so one delete ends all three.
    QVERIFY(input.isNull());
    QVERIFY(recordingsIn(m_folder->path()).isEmpty());
    // The failure row outlives the note it followed without harm.
    QVERIFY(!page->failureRow->isVisible());
    page.reset();
}

void TestVoiceControl::closingThePageDropsTheTextBeingWrittenDown()
{
    // Shared with the transcriber, which keeps the semaphore alive for as long as it may still
    // wait on it.
    auto release = std::make_shared<QSemaphore>();
    Page page(m_folder->path(), [release](const QString &, const QStringList &) {
        release->acquire();
        return QStringLiteral("for the person shown before");
    });
    QSignalSpy texts(page.control, &VoiceControl::transcribed);
    page.record()->click();
    page.stop()->click();
    page.window.hide();
    // The note is idle although the transcriber is still blocked: hiding does not wait for it.
    QCOMPARE(page.control->voice()->state(), VoiceNote::State::idle());
    release->release();
    QTRY_VERIFY(recordingsIn(m_folder->path()).isEmpty());
    // A count of zero proves something only after the late answer has had its chance to arrive, so
    // the file's removal and the pool come first.
    flushPool();
    QCOMPARE(texts.count(), 0);
}

void TestVoiceControl::minimisingKeepsRecording()
{
    Page page(m_folder->path(), answering(QStringLiteral("x")));
    page.record()->click();
    // A window minimised hides its widgets with a hide event from the window system.
    QHideEvent spontaneous;
    // QEvent offers no public way to mark an event spontaneous, so this borrows the helper Qt Test
    // uses for its own simulated input.
    QSpontaneKeyEvent::setSpontaneous(&spontaneous);
    // Sent straight to the control, because really minimising the window would depend on the
    // window system.
    qApp->notify(page.control, &spontaneous);
    QVERIFY(page.input->isRunning());
    QCOMPARE(recordingsIn(m_folder->path()).size(), 1);
    page.cancel()->click();
}

VELKA_TEST_WIDGETS_MAIN(TestVoiceControl)
} // namespace tst_voicecontrol
#include "tst_voicecontrol.moc"
