/*
 * Turns the state of one VoiceNote into widgets and the user's clicks into calls on it. Neither
 * the control nor the failure row keeps a state of its own: each stateChanged() signal reaches
 * their follow() methods, which show the parts that fit. While recording, a timer redraws the
 * elapsed time once a second. Leaving the page or destroying the control discards whatever is in
 * progress, so no text arrives late.
 */
#include "history/views/voicecontrol.h"

#include "history/speechtranscriber.h"
#include "people/views/inlinenotice.h"
#include "people/views/textaction.h"
#include "platform/clock.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The header row's controls are at the small size.
QHBoxLayout *row(QWidget *owner, int spacing)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignVCenter);
    return layout;
}

} // namespace

bool VoiceControl::isAvailable()
{
    return SpeechTranscriber::isAvailable();
}

// Minutes are not carried into hours: 3725 seconds give 3725 / 60 = 62 and a rest of 5, shown as
// "62:05". A negative count reads "0:00".
QString VoiceControl::elapsedText(qint64 seconds)
{
    seconds = qMax<qint64>(0, seconds);
    return QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60);
}

QString VoiceControl::elapsedSpoken(qint64 seconds)
{
    return QStringLiteral("Recording, %1 seconds").arg(qMax<qint64>(0, seconds));
}

// A note made here is a child of the control and goes with it. One passed in stays its owner's and
// must outlive the control, since the destructor still calls it.
VoiceControl::VoiceControl(VoiceNote *voice, QWidget *parent)
    : QWidget(parent)
    , m_voice(voice ? voice : new VoiceNote(this))
    , m_record(newSmallButton(tr("Record a Note"), this))
    , m_recordingRow(new QWidget(this))
    , m_elapsed(new MonoNums(elapsedText(0), 11, m_recordingRow))
    , m_cancel(newSmallButton(tr("Cancel"), m_recordingRow))
    , m_stop(newSmallButton(tr("Stop"), m_recordingRow))
    , m_writingRow(new QWidget(this))
    , m_spinner(new QProgressBar(m_writingRow))
    , m_writingText(new QLabel(tr("Writing it down…"), m_writingRow))
    , m_timer(new QTimer(this))
{
    auto *layout = row(this, 0);
    // The last item of the header row: as wide as what it shows, never stretched.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const auto primary = [this] { return textColor(TextStyle::primary, this); };

    m_record->setIcon(symbolIcon(QStringLiteral("mic"), primary));
    m_record->setToolTip(
        tr("Say what you talked about. Velka writes it down on this computer and deletes the recording."));
    layout->addWidget(m_record);

    auto *recording = row(m_recordingRow, 6);
    setScaledFont(m_elapsed, 11);
    applyTextStyle(m_elapsed, TextStyle::secondary);
    m_cancel->setToolTip(tr("Throw this recording away"));
    m_stop->setIcon(symbolIcon(QStringLiteral("stop.circle.fill"), primary));
    m_stop->setToolTip(tr("Stop and write it down"));
    recording->addWidget(m_elapsed);
    recording->addWidget(m_cancel);
    recording->addWidget(m_stop);
    layout->addWidget(m_recordingRow);

    auto *writing = row(m_writingRow, 6);
    // An empty range makes Qt draw a moving busy bar instead of a percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setAccessibleName(tr("Writing it down"));
    // The mini control size: a short busy bar as tall as the text beside it.
    m_spinner->setFixedSize(scaledPixelSize(28), scaledPixelSize(8));
    setScaledFont(m_writingText, 11);
    applyTextStyle(m_writingText, TextStyle::secondary);
    m_writingText->setTextFormat(Qt::PlainText);
    writing->addWidget(m_spinner);
    writing->addWidget(m_writingText);
    layout->addWidget(m_writingRow);

    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &VoiceControl::tick);
    connect(m_record, &QPushButton::clicked, m_voice, &VoiceNote::start);
    connect(m_cancel, &QPushButton::clicked, m_voice, &VoiceNote::cancel);
    // Stop goes through this class, unlike Record and Cancel, because finishing needs the hints
    // collected first.
    connect(m_stop, &QPushButton::clicked, this, &VoiceControl::stop);
    connect(m_voice, &VoiceNote::stateChanged, this, &VoiceControl::follow);
    connect(m_voice, &VoiceNote::transcribed, this, &VoiceControl::transcribed);
    // Sets the first visibility of the three parts, and picks up a passed-in note that is already
    // recording.
    follow(m_voice->state());
}

// The child widgets still exist while this body runs, so the state change that discarding may
// cause can still pass through follow().
VoiceControl::~VoiceControl()
{
    // A recording never outlives the composer it was started in.
    discard();
}

void VoiceControl::setHintsSource(std::function<QStringList()> hints)
{
    m_hints = std::move(hints);
}

VoiceFailureRow *VoiceControl::makeFailureRow(QWidget *parent)
{
    return new VoiceFailureRow(m_voice, parent);
}

void VoiceControl::discard()
{
    // A note that is idle is left untouched, so calling this repeatedly, as when the control is
    // hidden and then destroyed, does no harm. After abandon() the state is idle and the dismissal
    // below has nothing to do.
    const VoiceNote::State::Kind kind = m_voice->state().kind;
    if (kind == VoiceNote::State::Kind::recording || kind == VoiceNote::State::Kind::writing)
        m_voice->abandon();
    // A failure (no microphone, nothing made out) was about the person it was recorded for.
    m_voice->dismissFailure();
}

QString VoiceControl::elapsed() const
{
    // Reads the label and not the clock, so the result is what was last drawn.
    return m_voice->isRecording() ? m_elapsed->text() : QString();
}

void VoiceControl::hideEvent(QHideEvent *event)
{
    // The page closing hides the composer: the recording ends with it, and a text still being
    // written down is dropped.
    // A window merely minimised keeps recording.
    if (!event->spontaneous())
        discard();
    QWidget::hideEvent(event);
}

void VoiceControl::follow(const VoiceNote::State &state)
{
    using Kind = VoiceNote::State::Kind;
    const bool recording = state.kind == Kind::recording;
    m_record->setVisible(state.kind == Kind::idle || state.kind == Kind::failed);
    m_recordingRow->setVisible(recording);
    m_writingRow->setVisible(state.kind == Kind::writing);
    if (recording) {
        // Draws at once; the timer's first tick comes a second later, and until then the label
        // would show the time of the previous recording.
        tick();
        m_timer->start();
    } else {
        m_timer->stop();
    }
    if (state.kind == Kind::failed)
        Q_EMIT failed(state.message);
}

void VoiceControl::tick()
{
    // The time is worked out from the start each tick, not counted up, so a late or skipped tick
    // causes no drift. At 65999 ms the division gives 65, shown as "1:05". The lower bound of zero
    // covers a clock that was set back.
    const VoiceNote::State state = m_voice->state();
    if (state.kind != VoiceNote::State::Kind::recording)
        return;
    // Whole seconds since the start, the fraction dropped.
    const qint64 seconds = qMax<qint64>(0, state.since.msecsTo(Clock::now()) / 1000);
    m_elapsed->setText(elapsedText(seconds));
    m_elapsed->setAccessibleName(elapsedSpoken(seconds));
}

void VoiceControl::stop()
{
    // The hints are fetched now and not at the start, so they reflect the data at the moment of
    // stopping. Without a source the list is empty.
    m_voice->finish(m_hints ? m_hints() : QStringList());
}

// Uses the note only while it is being built; afterwards it just listens to the signal, so the row
// may outlive the note.
VoiceFailureRow::VoiceFailureRow(VoiceNote *voice, QWidget *parent)
    : QWidget(parent)
    , m_voice(voice)
    , m_notice(new InlineNotice(this))
    , m_ok(new TextAction(QStringLiteral("OK"), 11, this))
{
    auto *layout = row(this, 8);
    layout->addWidget(m_notice, 1);
    layout->addWidget(m_ok, 0, Qt::AlignVCenter);
    connect(m_ok, &QPushButton::clicked, m_voice, &VoiceNote::dismissFailure);
    connect(m_voice, &VoiceNote::stateChanged, this, &VoiceFailureRow::follow);
    follow(m_voice->state());
}

QString VoiceFailureRow::message() const
{
    return m_notice->text();
}

void VoiceFailureRow::follow(const VoiceNote::State &state)
{
    const bool failed = state.kind == VoiceNote::State::Kind::failed;
    // The text is cleared in every other state, so message() does not return an old failure.
    m_notice->setNotice(failed ? state.message : QString(), true);
    setVisible(failed);
}

#include "moc_voicecontrol.cpp"
