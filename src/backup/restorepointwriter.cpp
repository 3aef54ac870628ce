#include "backup/restorepointwriter.h"

RestorePointWriter::RestorePointWriter(const AppDatabase &database, const RestorePoint &point)
    : m_snapshot(m_snapshotTaken.get_future().share())
    , m_done(m_written.get_future().share())
{
    // A thread of its own rather than one of the pool's: the restore waits for it, and a pool
    // already busy with the restore might never start it.
    m_thread = std::thread([this, database, point]() {
        bool snapshotHeld = false;
        try {
            database.writeRestorePoint(point, [&]() {
                snapshotHeld = true;
                m_snapshotTaken.set_value();
            });
            m_written.set_value();
        } catch (...) {
            if (!snapshotHeld)
                m_snapshotTaken.set_exception(std::current_exception());
            m_written.set_exception(std::current_exception());
        }
    });
}

RestorePointWriter::~RestorePointWriter()
{
    m_thread.join();
}

void RestorePointWriter::waitForSnapshot() const
{
    m_snapshot.get();
}

void RestorePointWriter::waitUntilWritten() const
{
    m_done.get();
}
