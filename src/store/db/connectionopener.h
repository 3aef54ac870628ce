#pragma once

// How each connection of the layer is opened: keyed before anything else runs, checked, and set
// up for its role.

#include "store/db/configuration.h"
#include "store/db/connection.h"

#include <QString>

#include <memory>

namespace db {

enum class ConnectionRole {
    writer, // the pool's writer: WAL, synchronous NORMAL
    reader, // a pool reader: query-only
    single, // the queue's only connection: journal mode left as the file has it
};

class ConnectionOpener
{
public:
    static std::unique_ptr<Connection> open(
        const QString &path, const Configuration &config, ConnectionRole role);
};

} // namespace db
