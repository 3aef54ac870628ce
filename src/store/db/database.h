#pragma once

// Our thin record layer over SQLCipher: connections that are keyed before
// anything else runs, one serial writer with a few concurrent readers, an
// in-memory single-connection variant for tests, and typed row access.
//
// Each type has its own header; this one brings them all.

#include "store/db/commit.h"
#include "store/db/configuration.h"
#include "store/db/connection.h"
#include "store/db/databaseerror.h"
#include "store/db/databasepool.h"
#include "store/db/databasequeue.h"
#include "store/db/databasewriter.h"
#include "store/db/row.h"
