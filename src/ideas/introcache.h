#pragma once

#include <QMutex>
#include <QtGlobal>

#include <memory>

// What the introductions of one sequence of runs keep between runs: each person's interest words,
// each asker's helpers, the people under each interest word and the pairs each word starts. A run
// after a small change reads again only the people changed and the pairs their words reach; a
// change to more than one person in twenty, another limit or other marks make a run start afresh.
// One cache serves one sequence of runs; runs on several threads take turns.
class IntroCache
{
public:
    IntroCache();
    ~IntroCache();
    IntroCache(const IntroCache &) = delete;
    IntroCache &operator=(const IntroCache &) = delete;

    // Whether the last run started afresh, and how many people it read again (for tests and
    // measurements).
    bool lastWasFull() const;
    qsizetype lastChanged() const;

    // In introcachestate.h: only the introductions' builder reads it.
    struct State;

private:
    friend class IntroIdeas;

    mutable QMutex m_mutex;
    std::unique_ptr<State> m_state;
    bool m_lastWasFull = true;
    qsizetype m_lastChanged = 0;
};
