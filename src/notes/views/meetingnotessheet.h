#pragma once

#include "history/meetingbrief.h"

#include <QPointer>
#include <QWidget>

class InlineNotice;
class MonoNums;
class NotesIntake;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Store;
class Workspace;

// The sheet for notes or a transcript taken after a calendar meeting: it names the meeting and
// whom the notes will update, takes the notes, and reads them into one batch of suggested updates
// dated at the meeting (or now, for a meeting still ahead). When the reading finds people the
// sheet closes and Keep Warm shows the batch's review; when it finds nobody it stays and says so.
// A reading runs on when the sheet is closed early.
class MeetingNotesSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr double widthPoints = 520;

    MeetingNotesSheet(const MeetingBrief &brief, Store *store, Workspace *workspace, NotesIntake &intake,
        QWidget *parent = nullptr);

    QPlainTextEdit *notesField() const { return m_notes; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *cancelButton() const { return m_cancel; }
    InlineNotice *notice() const { return m_notice; }
    QLabel *explanationLabel() const { return m_explanation; }

    void updatePeople();

    // "Paste your notes or a transcript. Velka reads them on this computer and suggests an update
    // for Ana, Ben, and 3 more and anyone else they mention."
    static QString explanation(const MeetingBrief &brief);

Q_SIGNALS:
    // Cancel, Escape, or a reading that found people: the presenter closes the sheet.
    void finished();

private:
    void redraw();

    MeetingBrief m_brief;
    QPointer<Store> m_store;
    QPointer<Workspace> m_workspace;
    NotesIntake &m_intake;

    QLabel *m_title;
    QLabel *m_explanation;
    QPlainTextEdit *m_notes;
    InlineNotice *m_notice;
    QProgressBar *m_spinner;
    MonoNums *m_reading;
    QPushButton *m_cancel;
    QPushButton *m_update;
};
