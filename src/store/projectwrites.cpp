/*
 * Stores, changes and removes projects. The members returning a future queue their own job on the
 * shared writer, while the static ones work on a connection the caller already holds, so they can
 * be part of a larger write. A removed project is returned whole and can be handed to
 * putBackProject.
 */
#include "store/projectwrites.h"

ProjectWrites::ProjectWrites(std::shared_ptr<db::DatabaseWriter> writer)
    : m_writer(std::move(writer))
{ }

qint64 ProjectWrites::insertProject(db::Connection &connection, Project project)
{
    // Clearing the id on this by-value copy makes the row a new one; insert then sets the id that
    // is returned.
    project.id.reset();
    Table<Project>::insert(connection, project);
    return *project.id;
}

QFuture<void> ProjectWrites::updateProject(qint64 id, Project::Status status) const
{
    return m_writer->asyncWrite<void>([id, status](db::Connection &connection) {
        std::optional<Project> project = Table<Project>::fetchOne(connection, id);
        // A project deleted in the meantime is left alone and the future still finishes normally.
        if (!project)
            return;
        project->status = status;
        Table<Project>::update(connection, *project);
    });
}

QFuture<void> ProjectWrites::saveProject(const Project &project) const
{
    Project tidy = project;
    tidy.name = tidyProjectText(tidy.name);
    tidy.need = tidyProjectText(tidy.need);
    return m_writer->asyncWrite<void>(
        [tidy](db::Connection &connection) { Table<Project>::update(connection, tidy); });
}

QFuture<void> ProjectWrites::putBackProject(const Project &project) const
{
    return m_writer->asyncWrite<void>([project](db::Connection &connection) {
        // The captured project is const inside the lambda, and insert needs a record it can
        // modify. The id is kept, so the project returns under its old one.
        Project copy = project;
        Table<Project>::insert(connection, copy);
    });
}

std::optional<Project> ProjectWrites::removeProject(db::Connection &connection, qint64 id)
{
    const std::optional<Project> project = Table<Project>::fetchOne(connection, id);
    if (!project)
        return std::nullopt;
    Table<Project>::deleteOne(connection, id);
    return project;
}
