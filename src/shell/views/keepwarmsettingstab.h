#pragma once

#include "notes/notereader.h"
#include "shell/views/settingspage.h"
#include "ui/views/statusviews.h"

#include <QLocale>

class AutomaticHistory;
class CalendarFilesView;
class Defaults;
class QCheckBox;
class QComboBox;
class QVBoxLayout;

// The Keep Warm tab: automatic history with its sources' status lines and the calendar's files, the
// on-device model with the note reader's status, the LinkedIn reminder and the nudges.
class KeepWarmSettingsTab : public SettingsPage
{
    Q_OBJECT

public:
    explicit KeepWarmSettingsTab(Defaults &defaults, QWidget *parent = nullptr);

    // The status lines under the automatic-history toggles and the note-reading toggle. The services
    // that own them call these whenever their status changes; until then automatic history shows
    // nothing and note reading says when this computer has no on-device model.
    void setHistoryStatus(ObservedTouch::Source source, const HistoryState &state);
    void setNoteReaderStatus(const NoteReaderState &state);
    // The warning under the nudge toggles while a nudge is on and no notification can be seen.
    void setNotificationsBlocked(bool blocked);
    // Hands the automatic history the two source switches and shows its statuses live: "Update Now"
    // runs its refresh, and the Messages row is left out while this computer has no chat database.
    // Until then the switches only store their keys.
    void attachHistory(AutomaticHistory &history);
    // Shows the note reader's status under its switch, as it changes.
    void attachNoteReader(NoteReader &reader);

    // What the status line shows for a status of the note reader.
    static NoteReaderState noteReaderState(const NoteReader::Status &status);
    static NoteReaderState initialNoteReaderState();
    // The picker's label of an hour: the locale's short time format, without seconds ("9:00 AM",
    // "09:00").
    static QString hourLabel(int hour, const QLocale &locale = QLocale());

Q_SIGNALS:
    // "Update Now" under an automatic-history source; attachHistory connects it to the history's run.
    void refreshHistoryRequested();

private:
    void addHistorySection();
    void addModelSection();
    void addNewJobsSection();
    void addNotificationsSection();
    // Shows the rows that depend on other switches: the nudge's hour, the briefs' warning and the
    // calendar's files.
    void refreshConditionalRows();

    Defaults &m_defaults;
    AutomaticHistory *m_history = nullptr;
    QCheckBox *m_messagesToggle = nullptr;
    QVBoxLayout *m_messagesStatus = nullptr;
    QVBoxLayout *m_calendarStatus = nullptr;
    CalendarFilesView *m_calendarFiles = nullptr;
    QVBoxLayout *m_noteReaderStatus = nullptr;
    QWidget *m_hourRow = nullptr;
    QComboBox *m_hourPicker = nullptr;
    QWidget *m_briefsWarning = nullptr;
    QWidget *m_notificationsOff = nullptr;
};
