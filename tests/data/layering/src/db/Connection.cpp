#include "db/Connection.h"
#include "embedded/Backend.h"
