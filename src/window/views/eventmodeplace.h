#pragma once

// Event mode in the main window: the banner at the top of the people list's header, its undo steps
// on the main window's stack and its failed writes in the window's failure notice, and the event in
// use as the default "where you met" of the new-person command.

class EventMode;
class EventModeBanner;
class PeopleListView;
class Workspace;

// Places the banner for `mode` in `list` and lets `workspace`'s new-person command read event mode.
// Returns the banner (owned by the list).
EventModeBanner *placeEventMode(EventMode *mode, PeopleListView *list, Workspace *workspace);
