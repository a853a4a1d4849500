// Brings the constants into the plug-in itself, so they are built while the library loads.
#include "portability/LVTRConstants.h"
