// A T3 step that restores a database through the embedded server instead of db/.
#include "embedded/Backend.h"
#include "import/Run.cpp"
