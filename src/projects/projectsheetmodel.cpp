/*
 * Holds the state of a sheet being filled in and turns it into a Project, with no writing of its
 * own. The constructor copies a given project's fields, the setters keep what is typed as it
 * stands, and the title, button label and help text are worked out at each call from the current
 * state. Two ways lead out: edited() lays the fields over the project that was given, and added()
 * builds a fresh one.
 */
#include "projects/projectsheetmodel.h"

#include "ideas/jsregex.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct ProjectSheetTexts
{
    Q_DECLARE_TR_FUNCTIONS(ProjectSheetTexts)
};

} // namespace

ProjectSheetModel::ProjectSheetModel(const std::optional<Project> &project)
    : m_project(project)
{
    if (!project)
        return;
    m_name = project->name;
    m_need = project->need;
    m_audience = project->audience;
    m_isEvent = project->isEvent;
    m_eventChosen = true;
}

void ProjectSheetModel::setName(const QString &name)
{
    m_name = name;
    if (!m_eventChosen)
        m_isEvent = namesAnEvent(name);
}

void ProjectSheetModel::chooseEvent(bool isEvent)
{
    m_isEvent = isEvent;
    m_eventChosen = true;
}

QString ProjectSheetModel::title() const
{
    if (isAdding())
        return m_isEvent ? ProjectSheetTexts::tr("New Event") : ProjectSheetTexts::tr("New Project");
    return m_isEvent ? ProjectSheetTexts::tr("Edit Event") : ProjectSheetTexts::tr("Edit Project");
}

QString ProjectSheetModel::primaryLabel() const
{
    if (!isAdding())
        return ProjectSheetTexts::tr("Save");
    return m_isEvent ? ProjectSheetTexts::tr("Add Event") : ProjectSheetTexts::tr("Add Project");
}

QString ProjectSheetModel::helpText() const
{
    if (m_isEvent)
        return ProjectSheetTexts::tr(
            "Velka matches these against your people — their tags, roles, where you met, "
            "and what you’ve noted about them — and suggests who to invite and who could "
            "help, with the reason why.");
    return ProjectSheetTexts::tr(
        "Velka matches both against your people — their tags, roles, and what you’ve "
        "noted about them — and lists who could help, with the reason why.");
}

bool ProjectSheetModel::canSave() const
{
    // Tidies the name the same way added() does, so a name that would be stored empty there is
    // refused here.
    return !tidyProjectText(m_name).isEmpty();
}

Project ProjectSheetModel::edited() const
{
    // Starting from the given project carries over what the sheet has no field for, such as the
    // id, the status and the creation time.
    Project project = m_project.value_or(Project {});
    project.name = m_name;
    project.need = m_need;
    project.isEvent = m_isEvent;
    // Text typed as the audience is dropped here once the entry is no event; the project keeps the
    // audience it came with.
    if (m_isEvent)
        project.audience = tidyProjectText(m_audience);
    return project;
}

Project ProjectSheetModel::added(const QDateTime &now) const
{
    Project project;
    project.name = tidyProjectText(m_name);
    project.need = tidyProjectText(m_need);
    project.audience = m_isEvent ? tidyProjectText(m_audience) : QString();
    project.status = Project::Status::active;
    project.createdAt = now;
    project.isSample = false;
    project.isEvent = m_isEvent;
    return project;
}

bool ProjectSheetModel::namesAnEvent(const QString &name)
{
    // untranslated: the words that make a name an event's, as English names are written
    static const JSRegex words(
        QStringLiteral("\\b(meet-?ups?|dinners?|lunch(es)?|brunch(es)?|breakfasts?|conferences?|summits?|"
                       "gatherings?|happy hours?|workshops?|hackathons?|mixers?|retreats?|celebrations?|"
                       "bbqs?|barbecues?|cookouts?|festivals?|reunions?|demo days?|pitch nights?|"
                       "game nights?|potlucks?|salons?|book clubs?|open house|part(y|ies)|events?|panels?|"
                       "socials?|networking|meetings?)\\b"),
        JSRegex::Option::caseInsensitive);
    // The word boundaries decide: "Team Meet-Up" and "Summer parties" give true, while "Eventual
    // plans" and "Partying" give false because a letter follows the word.
    return words.hasMatch(name);
}
