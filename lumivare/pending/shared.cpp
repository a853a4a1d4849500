// Temporary bodies for shared routines whose owners are not built yet.
#include "PosixPath.h"

bool IsPosixPathEnabled() {
    return false;
}
