#pragma once

// The store's import of the web version's backup file. The bytes are decoded first, on the
// calling thread: a file that does not decode gives a failed future with
// PrototypeImport::ImportError (not a backup) and writes nothing. Otherwise the import runs as one
// write transaction (the sample network's removal included) and the future gives its summary, or
// the database's error with nothing of the import kept. The new people reach the snapshot through
// the store's observation afterwards.

#include "import/prototypeimport.h"

#include <QByteArray>
#include <QFuture>

class Store;

QFuture<PrototypeImport::Summary> importWebBackup(const Store &store, const QByteArray &bytes);
