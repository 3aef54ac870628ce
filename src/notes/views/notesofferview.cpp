/*
 * Text passes through a restartable timer before the store's contacts are searched for the people
 * it names, and that result, together with the intake's progress, decides which widgets show.
 * setText stores the text and arms m_wait, look fills m_people when the timer fires, and redraw
 * works out every visibility from m_people, m_looked and the intake's reading, so it can run after
 * a change in any of them. updatePeople starts a reading of the current text, and its result is
 * delivered to the workspace, not to this widget.
 */
#include "notes/views/notesofferview.h"

#include "notes/notesintake.h"
#include "notes/notesoffer.h"
#include "notes/notesreadingflow.h"
#include "platform/clock.h"
#include "platform/useraccount.h"
#include "platform/whenfinished.h"
#include "store/store.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/plainlabel.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int offerLookDelayMs = 350;
constexpr double offerRadius = 10;
constexpr double offerTextPoints = 12;
constexpr double offerReadingPoints = 11;
} // namespace

// The widgets made in the initialiser list have no parent yet; adding them to the layouts below
// gives them one, and with it an owner.
NotesOfferView::NotesOfferView(Store *store, Workspace *workspace, NotesIntake &intake, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_workspace(workspace)
    , m_intake(intake)
    , m_ownName(accountFullName())
    , m_bar(new QWidget)
    , m_headline(newPlainLabel(QString(), offerTextPoints, nullptr))
    , m_spinner(new QProgressBar)
    , m_reading(new MonoNums(QString(), offerReadingPoints))
    , m_update(newSmallButton(NotesOffer::updatePeopleTitle(), nullptr))
    , m_nobody(newPlainLabel(NotesOffer::nobodyNamedText(), offerTextPoints, nullptr))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(14, 10, 14, 10);
    bar->setSpacing(10);
    auto *symbol = new SymbolView(QStringLiteral("note.text"), offerTextPoints,
        [this] { return textColor(TextStyle::secondary, this); });
    bar->addWidget(symbol, 0, Qt::AlignVCenter);
    m_headline->setWordWrap(true);
    applyTextStyle(m_headline, TextStyle::secondary);
    bar->addWidget(m_headline, 1, Qt::AlignVCenter);
    // A range of 0 to 0 makes the bar a busy indicator with no percentage; the progress itself is
    // worded by m_reading beside it.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(48);
    m_spinner->setAccessibleName(tr("Reading"));
    bar->addWidget(m_spinner, 0, Qt::AlignVCenter);
    setScaledFont(m_reading, offerReadingPoints);
    applyTextStyle(m_reading, TextStyle::secondary);
    bar->addWidget(m_reading, 0, Qt::AlignVCenter);
    makeProminent(m_update);
    m_update->setToolTip(NotesOffer::updatePeopleHelp());
    bar->addWidget(m_update, 0, Qt::AlignVCenter);
    column->addWidget(m_bar);

    m_nobody->setWordWrap(true);
    m_nobody->setContentsMargins(14, 0, 14, 0);
    applyTextStyle(m_nobody, TextStyle::secondary);
    column->addWidget(m_nobody);

    m_wait.setSingleShot(true);
    m_wait.setInterval(offerLookDelayMs);
    connect(&m_wait, &QTimer::timeout, this, &NotesOfferView::look);
    connect(m_update, &QPushButton::clicked, this, &NotesOfferView::updatePeople);
    connect(&m_intake, &NotesIntake::readingChanged, this, &NotesOfferView::redraw);
    // With no people and m_looked still false, this first pass hides both the bar and the nobody
    // line.
    redraw();
}

void NotesOfferView::setText(const QString &text)
{
    // The same text is skipped only once its look is done or pending. A first call with empty text
    // equals the initial m_text, yet it must still start the timer, or m_looked would stay false.
    if (text == m_text && (m_looked || m_wait.isActive()))
        return;
    m_text = text;
    // Each change waits anew, so the people are looked up once typing pauses.
    m_wait.start();
}

void NotesOfferView::look()
{
    if (!m_store)
        return;
    // Holding the shared pointer keeps this snapshot alive for the whole search.
    const std::shared_ptr<const Network> network = m_store->network();
    m_people = MeetingNotes::people(m_text, network ? network->contacts : QList<Contact>(), {}, m_ownName);
    // Set even when the search finds no one, since that is what lets redraw show the nobody line.
    // It stays true while later text waits, so the previous result remains on screen until the
    // next look.
    m_looked = true;
    redraw();
}

void NotesOfferView::redraw()
{
    const bool found = !m_people.isEmpty();
    m_bar->setVisible(found);
    m_nobody->setVisible(!found && m_looked);
    if (found && m_store) {
        const std::shared_ptr<const Network> network = m_store->network();
        m_headline->setText(NotesOffer::headline(m_people, network ? *network : Network()));
    }
    const std::optional<NotesIntake::Progress> reading = m_intake.reading();
    m_spinner->setVisible(reading.has_value());
    m_reading->setVisible(reading.has_value());
    if (reading)
        m_reading->setText(NotesIntake::label(*reading));
    // The button sits inside m_bar, so it appears only when people were found and no reading runs.
    m_update->setVisible(!reading);
    // The tint behind the bar is painted by this widget, so it needs a repaint of its own when the
    // bar comes or goes.
    update();
}

void NotesOfferView::updatePeople()
{
    // The intake's reading may have been started elsewhere, so it is checked here too and not left
    // to the hidden button.
    if (!m_store || m_intake.reading())
        return;
    const QString notes = m_text;
    NotesReadingFlow::Input input { notes, NotesOffer::pastedNotesAbout(notes),
        NotesOffer::pastedNotesDate(notes, Clock::now()), std::nullopt };
    // The reading outlives the offer: it saves, moves the window and clears the progress all the same.
    const QPointer<Workspace> workspace = m_workspace;
    // The store is the context here and the lambda holds only the workspace pointer. Capturing
    // this would leave it dangling if the view were destroyed during the reading.
    whenFinished(NotesReadingFlow::run(*m_store, m_intake, input), m_store.data(),
        [workspace](QFuture<NotesReadingFlow::Outcome> done) {
            const NotesReadingFlow::Outcome outcome = done.result();
            if (!workspace)
                return;
            switch (outcome.kind) {
            case NotesReadingFlow::Outcome::Kind::done:
                // The notes are set aside as an undoable New Find; Keep Warm shows the new batch.
                workspace->newFind({}, true);
                workspace->setDestination(Destination::keepWarm());
                workspace->setKeepWarmSelection(KeepWarmItem::review(outcome.batch));
                break;
            case NotesReadingFlow::Outcome::Kind::failed:
                workspace->setFailureNotice(outcome.failure);
                break;
            // Both of these leave the workspace as it was: no new find, no move and no notice.
            case NotesReadingFlow::Outcome::Kind::nothingFound:
            case NotesReadingFlow::Outcome::Kind::busy:
                break;
            }
        });
}

void NotesOfferView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_bar->isVisible())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Palette::accentText();
    fill.setAlphaF(0.06);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // m_bar is a direct child, so its geometry is already in this widget's coordinates and needs
    // no mapping.
    painter.drawRoundedRect(QRectF(m_bar->geometry()), offerRadius, offerRadius);
}

#include "moc_notesofferview.cpp"
