#pragma once

#include "keepwarm/pages/meetingbriefpagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <QHash>
#include <QPointer>

class DetailPage;
class MonoNums;
class PersonBrief;
class QLabel;

// The page of a meeting with people the user knows: its title, when it is (and whether it has
// ended), and a brief for each of those people, kept by person across new boards. It writes
// nothing. Adding the meeting's notes or transcript comes with reading notes, not here.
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

private:
    MeetingBriefPageModel m_model;
    DetailPage *m_page;
    QLabel *m_title;
    MonoNums *m_time;
    // By person id (-1 for someone not stored), in the brief's order.
    QList<QPair<qint64, QPointer<PersonBrief>>> m_briefs;
};
