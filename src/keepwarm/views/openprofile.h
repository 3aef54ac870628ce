#pragma once

#include "store/contact.h"

class Workspace;

// "Open Profile" of the pages about one person: the window goes to the people list with exactly
// that person selected (nobody for a person not stored yet). No undo step, nothing logged, and the
// Keep Warm selection stays as it was.
void openProfile(const Contact &contact, Workspace *workspace);
