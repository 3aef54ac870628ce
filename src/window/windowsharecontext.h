#pragma once

#include "share/sharecontext.h"

class Store;
class Workspace;

// The share flow's writes as the main window makes them: the window's store and the shared hand-offs,
// each logged send one step on the window's undo stack, a failed write's sentence shown by the
// window, and finds ranked with the ranking index of the store's ideas. The share page, the Sources
// page and the Keep Warm pane all share through it.
ShareContext windowShareContext(Store *store, Workspace *workspace);
