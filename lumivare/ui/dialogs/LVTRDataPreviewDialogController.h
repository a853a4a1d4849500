// The modeless data preview dialog.
#pragma once

#include "portability/TLWTypes.h"

// True while the data preview dialog is open.
bool16 IsDataPreviewOpen();
