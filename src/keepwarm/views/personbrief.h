#pragma once

#include "keepwarm/pages/personbriefmodel.h"

#include <QPointer>
#include <QWidget>

class Avatar;
class DetailSection;
class ElidedLabel;
class MonoNums;
class OverduePill;
class QPushButton;
class Workspace;

// One attendee's brief on the meeting page: who they are and how overdue, where things stand, what
// to bring up, and the ways to their page — "Log Notes" as well once the meeting has ended. It
// writes nothing: its buttons only move the window.
class PersonBrief : public QWidget
{
    Q_OBJECT

public:
    PersonBrief(const PersonBriefModel &model, Workspace *workspace, QWidget *parent = nullptr);

    void setModel(const PersonBriefModel &model);
    const PersonBriefModel &model() const { return m_model; }

    ElidedLabel *nameLabel() const { return m_name; }
    ElidedLabel *workLabel() const { return m_work; }
    OverduePill *overduePill() const { return m_pill; }
    MonoNums *statusLine() const { return m_status; }
    DetailSection *points() const { return m_points; }
    QPushButton *logNotesButton() const { return m_logNotes; }
    QPushButton *openProfileButton() const { return m_openProfile; }

private:
    void openProfile(bool logNotes);

    PersonBriefModel m_model;
    QPointer<Workspace> m_workspace;
    Avatar *m_avatar;
    ElidedLabel *m_name;
    OverduePill *m_pill;
    ElidedLabel *m_work;
    MonoNums *m_status;
    DetailSection *m_points;
    QPushButton *m_logNotes;
    QPushButton *m_openProfile;
};
