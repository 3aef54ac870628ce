#pragma once

#include "keepwarm/pages/meetingbriefpagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class DetailPage;
class MonoNums;
class PersonBrief;
class QLabel;
class QPushButton;

// The page of a meeting with people the user knows: its title, when it is (and whether it has
// ended), and a brief for each of those people, kept by person across new boards. Once the meeting
// has ended, "Add Notes…" opens the meeting notes sheet over the window, which reads the notes or
// transcript into suggested updates for review.
class MeetingBriefDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    MeetingBriefDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    bool showBoard(const KeepWarmBoard &board) override;

    const MeetingBriefPageModel &model() const { return m_model; }
    QLabel *titleLabel() const { return m_title; }
    MonoNums *timeLine() const { return m_time; }
    // The attendees' briefs in the brief's order.
    QList<PersonBrief *> briefs() const;
    QPushButton *addNotesButton() const { return m_addNotes; }
    // The meeting notes sheet while it is up, else null.
    QDialog *notesSheet() const { return m_sheet; }

    void addNotes();

private:
    MeetingBriefPageModel m_model;
    DetailPage *m_page;
    QLabel *m_title;
    MonoNums *m_time;
    QPushButton *m_addNotes;
    QWidget *m_addNotesRow = nullptr;
    QPointer<QDialog> m_sheet;
    // By person id (-1 for someone not stored), in the brief's order.
    QList<QPair<qint64, QPointer<PersonBrief>>> m_briefs;
};
