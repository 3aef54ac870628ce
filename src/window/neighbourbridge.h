#pragma once

// The window's neighbours in one place: the share composer, the recent finds, the sidebar pins, the
// hand-offs, circles and profile links, and the first web address of a text.

#include "commands/recentfinds.h"
#include "commands/sidebarpins.h"
#include "history/handoffs.h"
#include "ideas/textlines.h"
#include "people/circles.h"
#include "people/profilelinks.h"
#include "share/sharesession.h"
