#pragma once

// The sheet in which the user adds a project or an event, or edits one: what they are working on,
// the event switch (and, for an event, who it is for), what would help, a line on what Velka does
// with it, and the buttons. The primary button saves through ProjectSheetSave and the sheet finishes
// once the write went; a write that fails keeps the sheet open with its sentence, so nothing typed
// is lost and it can be tried again.

#include "projects/projectsheetmodel.h"
#include "projects/projectsheetsave.h"

#include <QWidget>

class EditField;
class NoteEditor;
class QCheckBox;
class QLabel;
class QPushButton;
class SheetFooter;

class ProjectSheet : public QWidget
{
    Q_OBJECT

public:
    // The sheet's width in points, margins included.
    static constexpr int widthPoints = 460;

    ProjectSheet(const std::optional<Project> &project, ProjectSheetSave saving, QWidget *parent = nullptr);

    const ProjectSheetModel &model() const { return m_model; }
    QLabel *titleLabel() const { return m_title; }
    EditField *nameField() const { return m_name; }
    QCheckBox *eventSwitch() const { return m_event; }
    QWidget *audienceGroup() const { return m_audienceGroup; }
    EditField *audienceField() const { return m_audience; }
    NoteEditor *needEditor() const { return m_need; }
    QLabel *helpLabel() const { return m_help; }
    QLabel *failureLabel() const;
    QPushButton *cancelButton() const;
    QPushButton *primaryButton() const;

    // Starts the save when the name says something and no save is under way.
    void save();

Q_SIGNALS:
    // The save went: the sheet is done.
    void saved();
    void cancelled();

private:
    void refresh();

    ProjectSheetModel m_model;
    ProjectSheetSave m_saving;
    bool m_busy = false;
    QLabel *m_title;
    EditField *m_name;
    QCheckBox *m_event;
    QWidget *m_audienceGroup;
    EditField *m_audience;
    NoteEditor *m_need;
    QLabel *m_help;
    SheetFooter *m_footer;
};
