#include "store/db/database.h"
