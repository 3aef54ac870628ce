#pragma once

#include "aiapps/aiappclient.h"

#include <QString>

// The identity under which a program will appear when it starts Velka's helper: "path:" + the path +
// "#" + the SHA-256 of the file, or "path:" + the path when the file can't be read. Hashing a large
// program is slow, so identities are kept in a small process-wide cache.
namespace AIAppIdentities {

// The identity of the program at `path`, named `name`. Never fails. Cached: the cache key changes
// whenever the file does, replaced by another file (a new inode, a new change time) included, even
// when the size and modification time were kept.
AIAppClient client(const QString &path, const QString &name);

// The uncached reading behind client().
AIAppClient readClient(const QString &path, const QString &name);

// The cache key of a path: path, size, modification time, inode and change time of the item itself
// (a final symbolic link is not followed); "-1" for what can't be read.
QString cacheKey(const QString &path);

// A command-line tool's name: its file name; for a file named only by digits and dots (a version),
// the folder two levels up.
QString toolName(const QString &path);

} // namespace AIAppIdentities
