#pragma once

// The call-name rule lives with the person record, so every layer names people the same way.
#include "store/callname.h"
