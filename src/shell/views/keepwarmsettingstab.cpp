/*
 * Builds a settings page whose switches store their values in Defaults and whose status lines are
 * replaced as the services report. Each status line sits in a slot layout made with its section; a
 * new status is turned into a view state, made into a new widget and put in place of the old one.
 * Attaching an AutomaticHistory hands it the two source switches and the refresh request, and
 * attaching a NoteReader feeds the line under its switch. Rows that depend on other switches are
 * shown or hidden in one place, refreshConditionalRows, which runs at the end of construction and
 * whenever one of its keys changes. The sections must exist before any status is set or any row
 * refreshed, because they create the slots and rows.
 */
#include "shell/views/keepwarmsettingstab.h"

#include "history/automatichistory.h"
#include "history/messageshistory.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/shorttime.h"
#include "shell/views/calendarfilesview.h"
#include "ui/ondevicemodel.h"
#include "ui/views/clearlayout.h"
#include "ui/views/formsection.h"
#include "ui/views/plainlabel.h"
#include "ui/views/wheelguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTime>
#include <QVBoxLayout>

namespace {

// Where a status line goes: an empty slot under its toggle, refilled whenever the status changes.
QVBoxLayout *statusSlot(QVBoxLayout *rows)
{
    auto *slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    // The slot is added while still empty to fix its place under the toggle, since its widgets
    // come and go later. The parent layout owns it from here on.
    rows->addLayout(slot);
    return slot;
}

// Takes over the new widget: it is created without a parent, and adding it to the slot gives it
// one. The old line is cleared first, so the slot holds one status at a time.
void replaceStatus(QVBoxLayout *slot, QWidget *status)
{
    clearLayout(slot, ClearedWidgets::deletedNow);
    slot->addWidget(status);
}

// The status line's value for one source of the automatic history.
HistoryState historyState(const AutomaticHistory::Status &status, ObservedTouch::Source source)
{
    // Only the fields that belong to the kind are filled: an updated status brings the count and
    // the time, a failed one its sentence. The rest keep their defaults.
    HistoryState state;
    switch (status.kind()) {
    case AutomaticHistory::Status::Kind::updated:
        state.kind = HistoryState::Kind::updated;
        state.count = status.people();
        state.updatedAt = status.at();
        break;
    case AutomaticHistory::Status::Kind::failed:
        state.kind = HistoryState::Kind::failed;
        state.message = status.sentence();
        break;
    case AutomaticHistory::Status::Kind::off:
        state.kind = HistoryState::Kind::off;
        break;
    case AutomaticHistory::Status::Kind::needsAccess:
        // No permission to grant here: a Messages folder this account can't list is said as a
        // failure, with what the user can do about it.
        if (source == ObservedTouch::Source::messages) {
            state.kind = HistoryState::Kind::failed;
            // The failure is built only to borrow its sentence, so the wording stays the same as
            // that of a real access failure. For the calendar, needsAccess is passed on as it is.
            state.message
                = MessagesHistory::Failure { MessagesHistory::Failure::Kind::noAccess, {} }.sentence();
        } else {
            state.kind = HistoryState::Kind::needsAccess;
        }
        break;
    case AutomaticHistory::Status::Kind::working:
        state.kind = HistoryState::Kind::working;
        break;
    }
    return state;
}

} // namespace

// The sections come first, as the calls below them use the slots, the hour picker and the
// calendar's files that they create.
KeepWarmSettingsTab::KeepWarmSettingsTab(Defaults &defaults, QWidget *parent)
    : SettingsPage(parent)
    , m_defaults(defaults)
{
    addHistorySection();
    addModelSection();
    addNewJobsSection();
    addNotificationsSection();
    form()->addStretch();

    setHistoryStatus(ObservedTouch::Source::messages, HistoryState {});
    setHistoryStatus(ObservedTouch::Source::calendar, HistoryState {});
    setNoteReaderStatus(initialNoteReaderState());
    // Listens to Defaults rather than to the switches, so a value changed anywhere else updates
    // the rows too. These four keys are the ones refreshConditionalRows reads; a key added there
    // has to be added here, or its row will not follow.
    connect(&m_defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String("nudge.goingCold") || key == QLatin1String("nudge.meetings")
            || key == QLatin1String("history.calendar") || key == QLatin1String("nudge.hour"))
            refreshConditionalRows();
    });
    refreshConditionalRows();
}

// The history service stores these keys and reads the sources once it runs.
void KeepWarmSettingsTab::addHistorySection()
{
    const FormSection section = addFormSection(form(), tr("Automatic history"),
        tr("Velka notices when you last texted or met someone, so Keep Warm knows who’s really going "
           "cold. Only the date is kept — never what was said. Meeting titles show in briefs but are "
           "never saved by Velka. Turning a source off removes what it found."));
    // The pointer is kept so that attachHistory can hide this switch. The handler looks at
    // m_history on each change, not when the switch is made, so the same switch stores its key
    // itself before attachHistory and leaves that to the service afterwards.
    m_messagesToggle = newBoundToggle(
        m_defaults, tr("Messages"), QStringLiteral("history.messages"), false, this, [this](bool on) {
            if (m_history)
                m_history->setMessages(on);
            else
                m_defaults.setBool(QStringLiteral("history.messages"), on);
        });
    section.rows->addWidget(m_messagesToggle);
    m_messagesStatus = statusSlot(section.rows);
    section.rows->addWidget(newBoundToggle(
        m_defaults, tr("Calendar"), QStringLiteral("history.calendar"), false, this, [this](bool on) {
            if (m_history)
                m_history->setCalendar(on);
            else
                m_defaults.setBool(QStringLiteral("history.calendar"), on);
        }));
    m_calendarStatus = statusSlot(section.rows);
    m_calendarFiles = new CalendarFilesView(m_defaults, this);
    // The list of files grows and shrinks on its own, so the page has to be fitted again each
    // time.
    connect(m_calendarFiles, &CalendarFilesView::rowsChanged, this, &KeepWarmSettingsTab::fitLater);
    section.rows->addWidget(m_calendarFiles);
}

// Without an on-device model both toggles show off and cannot change, the stored keys are left as
// they are, and the note reader's line says so.
void KeepWarmSettingsTab::addModelSection()
{
    const FormSection section = addFormSection(form(), tr("On-device model"));
    const bool supported = OnDeviceModel::isDeviceSupported();
    for (const auto &[title, key] :
        { std::pair { tr("Read notes with the on-device model"), QStringLiteral("ai.readNotes") },
            std::pair { tr("Personal lines when you share"), QStringLiteral("ai.drafts") } }) {
        // Without a supported model the checkbox is a plain one with no tie to Defaults, which is
        // why unticking it below leaves the stored key alone.
        QCheckBox *toggle
            = supported ? newBoundToggle(m_defaults, title, key, true, this) : new QCheckBox(title, this);
        toggle->setObjectName(key);
        if (!supported) {
            toggle->setChecked(false);
            toggle->setEnabled(false);
        }
        section.rows->addWidget(toggle);
        // Only the note-reading switch has a status line. The constructor fills this slot right
        // after the sections are built, so the key compared here must stay the same as the one in
        // the list above.
        if (key == QLatin1String("ai.readNotes"))
            m_noteReaderStatus = statusSlot(section.rows);
    }
    form()->addWidget(newFormLabel(
        tr("Reading notes: follow-ups and intros come from what people are in the middle of and looking "
           "for, in your own words. Turning it off stops reading and keeps what it read."),
        this, true));
    form()->addWidget(newFormLabel(
        tr("Personal lines: when something you share really connects to what you know about someone, "
           "their message says so, “Saw this and thought of your Figma plugins.” Lines you wrote are "
           "never changed. Turning it off goes back to the usual lines."),
        this, true));
    // A promise only a model on this computer can keep.
    if (supported) {
        form()->addWidget(newFormLabel(
            tr("The on-device model runs on this computer; your notes never leave it."), this, true));
    }
}

void KeepWarmSettingsTab::addNewJobsSection()
{
    const FormSection section = addFormSection(form(), tr("New jobs"),
        tr("Velka finds who changed jobs by comparing LinkedIn’s Connections.csv with what it has. "
           "LinkedIn only sends the file when you ask, so a month after each one, Keep Warm shows how "
           "to get the next. Nothing is read from LinkedIn itself."));
    section.rows->addWidget(
        newBoundToggle(m_defaults, tr("Remind me monthly to bring in my LinkedIn connections again"),
            QStringLiteral("linkedin.reminder"), false, this));
}

void KeepWarmSettingsTab::addNotificationsSection()
{
    const FormSection section = addFormSection(form(), tr("Notifications"),
        tr("The morning nudge lists who’s past their stay-in-touch target, with a button to reach the "
           "first of them. Briefs arrive fifteen minutes before you meet someone in Velka — what to "
           "bring up — and a check-in half an hour after. Notifications show names, meeting titles, "
           "and what to bring up, and the system keeps them in notifications, outside Velka’s "
           "encrypted file. Your notes never go in one."));
    section.rows->addWidget(newBoundToggle(m_defaults, tr("Who’s going cold, each weekday morning"),
        QStringLiteral("nudge.goingCold"), false, this));
    // The label and the picker share a widget of their own because a layout cannot be hidden as a
    // whole, and refreshConditionalRows hides this row while the morning nudge is off.
    m_hourRow = new QWidget(this);
    auto *hourLayout = new QHBoxLayout(m_hourRow);
    hourLayout->setContentsMargins(0, 0, 0, 0);
    hourLayout->addWidget(newFormLabel(tr("At"), m_hourRow), 1);
    m_hourPicker = new QComboBox(m_hourRow);
    // Offers seven hours, each with its number as the item's data: 6 is at index 0, 9 at index 3
    // and 12 at index 6.
    for (int hour = 6; hour <= 12; ++hour)
        m_hourPicker->addItem(hourLabel(hour), hour);
    WheelGuard::guard(m_hourPicker);
    hourLayout->addWidget(m_hourPicker);
    // Connected only after the items are in: the first item added to an empty combo box becomes
    // the current one, and that change would otherwise store 6 over the user's hour.
    connect(m_hourPicker, &QComboBox::currentIndexChanged, this, [this](int) {
        m_defaults.setInt(QStringLiteral("nudge.hour"), m_hourPicker->currentData().toInt());
    });
    section.rows->addWidget(m_hourRow);
    section.rows->addWidget(
        newBoundToggle(m_defaults, tr("Meeting briefs"), QStringLiteral("nudge.meetings"), false, this));
    // Its visibility is settled by refreshConditionalRows, from the meetings and calendar keys
    // together.
    m_briefsWarning
        = newFormLabel(tr("Briefs need Calendar — turn it on under Automatic history."), this, true);
    section.rows->addWidget(m_briefsWarning);
    // There is no settings page of the desktop's to open for it, so no button beside it.
    m_notificationsOff
        = newFormLabel(tr("Notifications can’t be shown: no notification service answers."), this, true);
    // Stays hidden until setNotificationsBlocked is told otherwise.
    m_notificationsOff->setVisible(false);
    section.rows->addWidget(m_notificationsOff);
}

QString KeepWarmSettingsTab::hourLabel(int hour, const QLocale &locale)
{
    // The hour has to be from 0 to 23, as QTime is invalid outside that range; the picker passes 6
    // to 12.
    return ShortTime::text(QTime(hour, 0), locale);
}

NoteReaderState KeepWarmSettingsTab::initialNoteReaderState()
{
    // Until the note reader reports, say plainly when this computer has no model to read with.
    NoteReaderState state;
    if (!OnDeviceModel::isDeviceSupported()) {
        state.kind = NoteReaderState::Kind::unavailable;
        state.reason = tr("This computer can’t run the on-device model.");
    }
    // With a supported model this is a default-constructed state, which stands until a reader is
    // attached and has something to report.
    return state;
}

// Builds a new line for each status instead of changing the old one. Any source other than
// messages goes to the calendar's slot. The line's refresh request is passed on as the page's own
// signal, which attachHistory connects to the history's refresh; the result comes back here
// through messagesChanged or calendarChanged.
void KeepWarmSettingsTab::setHistoryStatus(ObservedTouch::Source source, const HistoryState &state)
{
    QVBoxLayout *slot = source == ObservedTouch::Source::messages ? m_messagesStatus : m_calendarStatus;
    auto *status = new HistoryStatus(state, source, Clock::now());
    connect(status, &HistoryStatus::refreshRequested, this, &KeepWarmSettingsTab::refreshHistoryRequested);
    replaceStatus(slot, status);
    // A line of another height changes the page's.
    fitLater();
}

void KeepWarmSettingsTab::setNoteReaderStatus(const NoteReaderState &state)
{
    replaceStatus(m_noteReaderStatus, new NoteReaderStatus(state));
}

NoteReaderState KeepWarmSettingsTab::noteReaderState(const NoteReader::Status &status)
{
    NoteReaderState state;
    switch (status.kind) {
    case NoteReader::Status::Kind::unavailable:
        state.kind = NoteReaderState::Kind::unavailable;
        break;
    case NoteReader::Status::Kind::reading:
        state.kind = NoteReaderState::Kind::reading;
        break;
    case NoteReader::Status::Kind::upToDate:
        state.kind = NoteReaderState::Kind::upToDate;
        break;
    case NoteReader::Status::Kind::off:
        state.kind = NoteReaderState::Kind::off;
        break;
    case NoteReader::Status::Kind::waiting:
        state.kind = NoteReaderState::Kind::waiting;
        break;
    }
    // Unlike in historyState, these are copied whatever the kind: a reading status with done 3 and
    // of 10 gives a reading state with the same two numbers.
    state.reason = status.reason;
    state.done = status.done;
    state.of = status.of;
    state.notes = status.notes;
    return state;
}

// Follows the reader from now on and shows its current status at once, unless that is off: then
// the line set in the constructor stays. A later change to off does come through the signal and is
// shown.
void KeepWarmSettingsTab::attachNoteReader(NoteReader &reader)
{
    connect(&reader, &NoteReader::statusChanged, this,
        [this, &reader] { setNoteReaderStatus(noteReaderState(reader.status())); });
    // Before its first check the reader says nothing; the line says plainly when there is no model.
    if (reader.status().kind != NoteReader::Status::Kind::off)
        setNoteReaderStatus(noteReaderState(reader.status()));
}

void KeepWarmSettingsTab::attachHistory(AutomaticHistory &history)
{
    // The page does not own the history and never clears this pointer, so the history must stay
    // alive for as long as the switches can be used. Setting it is what moves both switches from
    // storing their own keys to calling the service.
    m_history = &history;
    m_calendarFiles->setDefaultFile(history.defaultCalendarFile());
    connect(this, &KeepWarmSettingsTab::refreshHistoryRequested, &history, [&history] { history.refresh(); });
    // No messages app on this computer keeps a chat database: the row is left out.
    if (QFileInfo::exists(history.messagesDatabase())) {
        connect(&history, &AutomaticHistory::messagesChanged, this, [this, &history] {
            setHistoryStatus(ObservedTouch::Source::messages,
                historyState(history.messages(), ObservedTouch::Source::messages));
        });
        setHistoryStatus(ObservedTouch::Source::messages,
            historyState(history.messages(), ObservedTouch::Source::messages));
    } else {
        // Only the switch needs hiding. With messagesChanged left unconnected, the slot under it
        // keeps the default state set in the constructor.
        m_messagesToggle->hide();
    }
    connect(&history, &AutomaticHistory::calendarChanged, this, [this, &history] {
        setHistoryStatus(ObservedTouch::Source::calendar,
            historyState(history.calendar(), ObservedTouch::Source::calendar));
    });
    // The signal only tells of later changes, so the status the history already has is shown here.
    setHistoryStatus(
        ObservedTouch::Source::calendar, historyState(history.calendar(), ObservedTouch::Source::calendar));
    fitLater();
}

// Shows or hides the line just as the caller says, without looking at the nudge switches; whoever
// calls it has to take them into account and call again when they change.
void KeepWarmSettingsTab::setNotificationsBlocked(bool blocked)
{
    m_notificationsOff->setVisible(blocked);
}

void KeepWarmSettingsTab::refreshConditionalRows()
{
    const bool goingCold = m_defaults.boolValue(QStringLiteral("nudge.goingCold"), false);
    const bool meetings = m_defaults.boolValue(QStringLiteral("nudge.meetings"), false);
    const bool calendar = m_defaults.boolValue(QStringLiteral("history.calendar"), false);
    m_hourRow->setVisible(goingCold);
    // An hour that was never stored reads as 9, so the picker then shows index 3.
    const int hour = int(m_defaults.intValue(QStringLiteral("nudge.hour"), 9));
    {
        // Setting the index must not count as a choice by the user, or the handler would write
        // nudge.hour while the page is only reading it.
        const QSignalBlocker block(m_hourPicker);
        // An hour the picker does not offer, such as 14, gives -1 from findData: the picker shows
        // no selection and the stored value stays as it is.
        m_hourPicker->setCurrentIndex(m_hourPicker->findData(hour));
    }
    // Briefs depend on the calendar source, so the warning shows only with meetings on and
    // calendar off; turning either switch the other way hides it.
    m_briefsWarning->setVisible(meetings && !calendar);
    m_calendarFiles->setVisible(calendar);
    // Rows shown or hidden change the page's height.
    fitLater();
}

#include "moc_keepwarmsettingstab.cpp"
