#pragma once

// The writes of projects: each one write transaction on the writer,
// finished once it has committed.

#include "store/db/database.h"
#include "store/project.h"

#include <QFuture>

#include <memory>
#include <optional>

class ProjectWrites
{
public:
    explicit ProjectWrites(std::shared_ptr<db::DatabaseWriter> writer);

    // Inserts the project as a new one; its id.
    static qint64 insertProject(db::Connection &connection, Project project);
    QFuture<void> updateProject(qint64 id, Project::Status status) const;
    QFuture<void> saveProject(const Project &project) const;
    QFuture<void> putBackProject(const Project &project) const;
    // The project removed, or nothing when there was none with this id.
    static std::optional<Project> removeProject(db::Connection &connection, qint64 id);

private:
    std::shared_ptr<db::DatabaseWriter> m_writer;
};
