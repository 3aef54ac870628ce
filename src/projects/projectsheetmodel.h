#pragma once

#include "store/project.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The sheet in which the user adds a project or an event, or edits one: what is typed, whether the
// entry is an event, and the texts that follow from both. While the user has not touched the event
// switch, the name decides it: a name that speaks of a dinner, a meetup, a party and the like makes
// the entry an event, and stops doing so when those words go. An edit starts with the choice made.
class ProjectSheetModel
{
public:
    // Adding without a project; editing `project` otherwise.
    explicit ProjectSheetModel(const std::optional<Project> &project = std::nullopt);

    bool isAdding() const { return !m_project; }
    // The project as the request carried it.
    const std::optional<Project> &project() const { return m_project; }
    // Whether saving adds a new project: adding, or editing a project that was never stored.
    bool savesAsNew() const { return !m_project || !m_project->id; }

    QString name() const { return m_name; }
    // What the user typed as the name; runs the event words while the switch is untouched.
    void setName(const QString &name);
    QString need() const { return m_need; }
    void setNeed(const QString &need) { m_need = need; }
    QString audience() const { return m_audience; }
    void setAudience(const QString &audience) { m_audience = audience; }

    bool isEvent() const { return m_isEvent; }
    bool eventChosen() const { return m_eventChosen; }
    // The user flipped the switch: from now on the name no longer decides.
    void chooseEvent(bool isEvent);

    // "New Project", "New Event", "Edit Project", "Edit Event".
    QString title() const;
    // "Add Project", "Add Event", "Save".
    QString primaryLabel() const;
    QString helpText() const;
    // Whether the name says anything once tidied.
    bool canSave() const;

    // The stored project with the sheet's texts (name and need are tidied by the store's save);
    // the stored audience stays when the entry is no longer an event. Editing only.
    Project edited() const;
    // A new active project made now from the sheet's texts, tidied.
    Project added(const QDateTime &now) const;

    // Whether the name speaks of an event: a meetup, a dinner, a conference, a party…, as a whole
    // word in any letter case.
    static bool namesAnEvent(const QString &name);

private:
    std::optional<Project> m_project;
    QString m_name;
    QString m_need;
    QString m_audience;
    bool m_isEvent = false;
    bool m_eventChosen = false;
};
