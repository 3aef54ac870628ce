#pragma once

// The sidebar's pins: people, circles and projects the user pinned, in the order they were
// pinned. They are data, kept as one line per pin in the database setting "sidebar.pinned", so
// they travel with backups; a pin whose item is gone stays stored and shows again when it returns.

#include "store/network.h"
#include "store/pin.h"

#include <QList>

// The stored pins that still resolve (an existing person, a circle someone carries, an active
// project), in stored order.
QList<Pin> pinnedItems(const Network &network);
