#pragma once

// Writes a restore point on its own thread while the restore gets the chosen file ready and replaces
// the data. The point is copied from a read snapshot taken first, so it holds the data as it was
// before the replace, whatever the replace has done meanwhile. The restore waits for the snapshot
// before it replaces anything, and for the finished point before it commits: a point that fails
// fails the restore, and the data stays.

#include "store/appdatabase.h"
#include "store/restorepoint.h"

#include <future>
#include <thread>

class RestorePointWriter
{
public:
    // Starts writing point at once. On failure the point's file is removed.
    RestorePointWriter(const AppDatabase &database, const RestorePoint &point);
    // Waits for the thread to end.
    ~RestorePointWriter();
    RestorePointWriter(const RestorePointWriter &) = delete;
    RestorePointWriter &operator=(const RestorePointWriter &) = delete;

    // Returns once the snapshot is held; throws what stopped the point before it.
    void waitForSnapshot() const;
    // Returns once the point is written and checked; throws what stopped it.
    void waitUntilWritten() const;

private:
    std::promise<void> m_snapshotTaken;
    std::promise<void> m_written;
    std::shared_future<void> m_snapshot;
    std::shared_future<void> m_done;
    std::thread m_thread;
};
