/*
 * Puts a wrapper in front of SQLite's default file system layer and forwards calls to it, except
 * that writes and shared-memory mapping fail while a process-wide flag is set. install() copies
 * SQLite's layer and replaces its open and last-error entries. layerOpen() then gives each opened
 * file the method table through which later calls reach the real file. The FullDisk constructor
 * and destructor only switch the flag, so install() has to run before the databases concerned are
 * opened.
 */
#include "support/fulldisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Atomic, since the thread that holds the FullDisk need not be the one SQLite writes on.
std::atomic_bool full { false };
// Null until install() has run, which is also how a second install() is recognised.
sqlite3_vfs *sqliteLayer = nullptr;
sqlite3_vfs layer;
sqlite3_io_methods methods;

// A file of the layer: SQLite's own file follows it in the same allocation.
struct LayerFile
{
    // Must stay the first member: SQLite passes a pointer to this, and realOf() casts it back to
    // the whole LayerFile.
    sqlite3_file base;
    // Points into the same allocation, so it is closed through its own methods but not freed
    // separately.
    sqlite3_file *real;
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<LayerFile *>(file)->real;
}

int layerClose(sqlite3_file *file)
{
    return realOf(file)->pMethods->xClose(realOf(file));
}

int layerRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}

int layerWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    if (full) {
        errno = ENOSPC;
        return SQLITE_FULL;
    }
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}

int layerTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int layerSync(sqlite3_file *file, int flags)
{
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int layerFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int layerLock(sqlite3_file *file, int lock)
{
    return realOf(file)->pMethods->xLock(realOf(file), lock);
}

int layerUnlock(sqlite3_file *file, int lock)
{
    return realOf(file)->pMethods->xUnlock(realOf(file), lock);
}

int layerCheckReservedLock(sqlite3_file *file, int *out)
{
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}

int layerFileControl(sqlite3_file *file, int op, void *argument)
{
    return realOf(file)->pMethods->xFileControl(realOf(file), op, argument);
}

int layerSectorSize(sqlite3_file *file)
{
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}

int layerDeviceCharacteristics(sqlite3_file *file)
{
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int layerShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **out)
{
    if (full) {
        // As SQLite's own layer reports a shared-memory file it can't grow.
        errno = ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
    }
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, out);
}

int layerShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}

void layerShmBarrier(sqlite3_file *file)
{
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}

int layerShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}

int layerFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out)
{
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, out);
}

int layerUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer)
{
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, pointer);
}

int layerOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *opened = reinterpret_cast<LayerFile *>(file);
    // The real file starts right after this struct, in the room that szOsFile reserves. With
    // 8-byte pointers LayerFile takes 16 bytes, so the real file begins at offset 16.
    opened->real = reinterpret_cast<sqlite3_file *>(opened + 1);
    const int rc = sqliteLayer->xOpen(sqliteLayer, name, opened->real, flags, outFlags);
    // SQLite calls xClose after a failed open too if the methods are set, so they are set only
    // when the real layer set its own; otherwise layerClose() would go through a null table.
    opened->base.pMethods = opened->real->pMethods ? &methods : nullptr;
    return rc;
}

int layerLastError(sqlite3_vfs *vfs, int size, char *text)
{
    // Keeps the system error in line with the failure just returned, without asking the real
    // layer, which has seen no error.
    if (full)
        return ENOSPC;
    return sqliteLayer->xGetLastError(vfs, size, text);
}

} // namespace

void FullDisk::install()
{
    // On a second call the default layer would be this one, and layerOpen() would end up calling
    // itself without end.
    if (sqliteLayer)
        return;
    sqliteLayer = sqlite3_vfs_find(nullptr);
    layer = *sqliteLayer;
    layer.pNext = nullptr;
    layer.zName = "velka-full-disk";
    // SQLite allocates this many bytes for each file, enough for the wrapper and the real file
    // behind it.
    layer.szOsFile = int(sizeof(LayerFile)) + sqliteLayer->szOsFile;
    layer.xOpen = &layerOpen;
    layer.xGetLastError = &layerLastError;
    // Version 3 tells SQLite that the shared-memory and fetch entries are present.
    methods = sqlite3_io_methods { 3, &layerClose, &layerRead, &layerWrite, &layerTruncate, &layerSync,
        &layerFileSize, &layerLock, &layerUnlock, &layerCheckReservedLock, &layerFileControl,
        &layerSectorSize, &layerDeviceCharacteristics, &layerShmMap, &layerShmLock, &layerShmBarrier,
        &layerShmUnmap, &layerFetch, &layerUnfetch };
    // The 1 makes it the default. SQLite keeps the pointer, which is why the layer is a static
    // object.
    sqlite3_vfs_register(&layer, 1);
}

FullDisk::FullDisk()
{
    full = true;
}

FullDisk::~FullDisk()
{
    // One flag, not a count: the first FullDisk destroyed ends the shortage for any other still
    // alive.
    full = false;
}
