#pragma once

// Long work beside the window (the idea engine's runs and its threads) yields to the window: its
// threads are lowered below the main thread, so the window keeps its core while both want one.
class BackgroundThread
{
public:
    BackgroundThread() = delete;

    // How far a background thread is lowered (its nice value above the main thread's).
    static constexpr int step = 5;

    // Lowers the calling thread for the rest of its life; a later call does nothing, and the main
    // thread is never lowered. A lowered thread cannot be raised again without privileges, so
    // this is for threads that only ever run background work.
    static void lower();
    // The calling thread's nice value.
    static int niceness();
};
