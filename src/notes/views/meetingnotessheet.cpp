/*
 * Lets the user paste notes after a meeting, starts a reading of them, and routes the outcome to
 * the sheet or the workspace. The editor's text and the shared intake's state together decide what
 * redraw enables and shows, so a change in either one calls it. The reading is asynchronous and
 * may end after the sheet has gone, so its completion handler works through guarded pointers and
 * checks them before use.
 */
#include "notes/views/meetingnotessheet.h"

#include "notes/notesintake.h"
#include "notes/notesreadingflow.h"
#include "people/views/inlinenotice.h"
#include "platform/clock.h"
#include "platform/whenfinished.h"
#include "store/store.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/plainlabel.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int sheetEditorMinHeight = 180;
} // namespace

QString MeetingNotesSheet::explanation(const MeetingBrief &brief)
{
    return tr(
        "Paste your notes or a transcript. Velka reads them on this computer and suggests an update for %1 "
        "and anyone else they mention.")
        .arg(brief.names());
}

MeetingNotesSheet::MeetingNotesSheet(
    const MeetingBrief &brief, Store *store, Workspace *workspace, NotesIntake &intake, QWidget *parent)
    : QWidget(parent)
    , m_brief(brief)
    , m_store(store)
    , m_workspace(workspace)
    , m_intake(intake)
    , m_title(newPlainLabel(tr("Notes from %1").arg(brief.meeting.title), 15, nullptr, QFont::DemiBold))
    , m_explanation(newPlainLabel(explanation(brief), 12, nullptr))
    , m_notes(new QPlainTextEdit)
    , m_notice(new InlineNotice)
    , m_spinner(new QProgressBar)
    , m_reading(new MonoNums(QString(), 11))
    , m_cancel(new QPushButton(tr("Cancel")))
    , m_update(new QPushButton(tr("Update People")))
{
    // The sheet widens with larger text but never goes below its base width: a scale of 1.5 gives
    // 780, while 0.8 still gives 520.
    setFixedWidth(int(std::lround(widthPoints * std::max(1.0, TextSize::shared().scale()))));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    m_title->setWordWrap(true);
    stack->addWidget(m_title);
    m_explanation->setWordWrap(true);
    applyTextStyle(m_explanation, TextStyle::secondary);
    stack->addWidget(m_explanation);
    m_notes->setMinimumHeight(sheetEditorMinHeight);
    // A thin rounded border in the theme's hairline colour, as the phrasing editor has.
    m_notes->setStyleSheet(tr("QPlainTextEdit { border: 1px solid %1; border-radius: 6px; padding: 4px; }")
                               .arg(hairlineColor().name(QColor::HexArgb)));
    m_notes->setAccessibleName(tr("Notes"));
    // Tab moves on to the buttons and does not type a tab character, so the sheet can be worked
    // from the keyboard.
    m_notes->setTabChangesFocus(true);
    setScaledFont(m_notes, 13);
    stack->addWidget(m_notes, 1);
    stack->addWidget(m_notice);

    auto *row = new QHBoxLayout;
    // An equal minimum and maximum of zero makes the bar a busy indicator, since no end point is
    // given to it.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(48);
    row->addWidget(m_spinner);
    setScaledFont(m_reading, 11);
    applyTextStyle(m_reading, TextStyle::secondary);
    row->addWidget(m_reading);
    row->addStretch(1);
    m_cancel->setAutoDefault(false);
    m_cancel->setShortcut(QKeySequence::Cancel);
    row->addWidget(m_cancel);
    m_update->setAutoDefault(false);
    makeProminent(m_update);
    row->addWidget(m_update);
    stack->addLayout(row);

    auto *run = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // The shortcut has to fire while the focus is in the editor, which is a child of this sheet.
    // It is separate from the button, so the handler checks for itself that the button is enabled.
    run->setContext(Qt::WidgetWithChildrenShortcut);
    connect(run, &QShortcut::activated, this, [this] {
        if (m_update->isEnabled())
            updatePeople();
    });
    connect(m_cancel, &QPushButton::clicked, this, &MeetingNotesSheet::finished);
    connect(m_update, &QPushButton::clicked, this, &MeetingNotesSheet::updatePeople);
    // Editing takes away the message of the previous attempt and re-evaluates the button, which
    // depends on there being text.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        m_notice->setNotice(QString(), false);
        redraw();
    });
    // The intake is shared, so a reading started elsewhere also shows its progress here and
    // disables the button. It is held by reference and must outlive the sheet.
    connect(&m_intake, &NotesIntake::readingChanged, this, &MeetingNotesSheet::redraw);
    m_notice->setNotice(QString(), false);
    // Sets the starting state: with an empty editor the button is disabled, and the spinner is
    // hidden unless a reading is already running.
    redraw();
}

void MeetingNotesSheet::redraw()
{
    const std::optional<NotesIntake::Progress> reading = m_intake.reading();
    m_spinner->setVisible(reading.has_value());
    m_reading->setVisible(reading.has_value());
    if (reading)
        m_reading->setText(NotesIntake::label(*reading));
    // Text made only of whitespace counts as empty, here and in updatePeople.
    m_update->setEnabled(!reading && !m_notes->toPlainText().trimmed().isEmpty());
}

void MeetingNotesSheet::updatePeople()
{
    // This method is public and can be called without the button, so it repeats the button's
    // conditions. The store pointer is guarded and turns null if the store is destroyed.
    if (!m_store || m_intake.reading() || m_notes->toPlainText().trimmed().isEmpty())
        return;
    const QDateTime now = Clock::now();
    NotesReadingFlow::Input input;
    input.notes = m_notes->toPlainText();
    input.about = m_brief.meeting.title;
    // A meeting that has begun dates its touches at its start; one still ahead, now.
    input.date = std::min(now, m_brief.meeting.start);
    // With exactly one person in the brief, the notes are tied to that contact. With none or
    // several, the field stays absent and the reading has to find the people.
    if (m_brief.people.size() == 1)
        input.only = m_brief.people.first().contact;
    // The handler captures these guarded pointers and not the sheet itself, because closing the
    // sheet may delete it while the reading is still running.
    const QPointer<Workspace> workspace = m_workspace;
    const QPointer<MeetingNotesSheet> self(this);
    // The store is passed as the context object, not the sheet, so the handler does not depend on
    // the sheet's lifetime.
    whenFinished(NotesReadingFlow::run(*m_store, m_intake, input), m_store.data(),
        [workspace, self](QFuture<NotesReadingFlow::Outcome> done) {
            const NotesReadingFlow::Outcome outcome = done.result();
            switch (outcome.kind) {
            case NotesReadingFlow::Outcome::Kind::done:
                // The flow reports done only after waiting for the batch to reach the snapshot, so
                // the review can be selected here. This happens even if the sheet has been closed.
                if (workspace) {
                    workspace->setDestination(Destination::keepWarm());
                    workspace->setKeepWarmSelection(KeepWarmItem::review(outcome.batch));
                }
                if (self)
                    Q_EMIT self->finished();
                break;
            case NotesReadingFlow::Outcome::Kind::nothingFound:
                if (self)
                    self->m_notice->setNotice(
                        tr("Velka couldn’t tell who these are about. Name the people in them and try again."),
                        true);
                break;
            // The open sheet shows the failure itself. If it has gone, the workspace carries the
            // message, so a failed write is still reported while either one exists.
            case NotesReadingFlow::Outcome::Kind::failed:
                // The write failed: say so, rather than that nobody was found.
                if (self)
                    self->m_notice->setNotice(outcome.failure, true);
                else if (workspace)
                    workspace->setFailureNotice(outcome.failure);
                break;
            // Another reading held the intake, so nothing was read. The pasted text stays in the
            // editor for another try.
            case NotesReadingFlow::Outcome::Kind::busy:
                break;
            }
            // Checked again because emitting finished above may have led to the sheet being
            // deleted.
            if (self)
                self->redraw();
        });
}

#include "moc_meetingnotessheet.cpp"
