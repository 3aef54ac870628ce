#pragma once

// The schema of the application's database, built and evolved only by these
// named migrations, applied in order every time the database is opened.

#include "store/db/migrator.h"

#include <QString>

// The migrations "v1" … "v12-feedItemPruned" in order. With upTo, only the migrations
// up to and including that identifier (for carrying an older database
// forward in tests).
db::Migrator schemaMigrator(const QString &upTo = {});
