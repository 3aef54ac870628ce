#pragma once

// The shared-instance owner lives with the platform services, so every layer can own one.
#include "platform/sharedinstance.h"
