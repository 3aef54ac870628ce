/*
 * Reading either figure takes the mutex that a run holds throughout, so the caller waits for a run
 * in progress.
 */
#include "ideas/introcache.h"

#include "ideas/introcachestate.h"

#include <QMutexLocker>

// The constructor and destructor are defined here, where State is complete, because unique_ptr
// needs its full definition to delete it.
IntroCache::IntroCache() = default;
IntroCache::~IntroCache() = default;

bool IntroCache::lastWasFull() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastWasFull;
}

qsizetype IntroCache::lastChanged() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastChanged;
}
