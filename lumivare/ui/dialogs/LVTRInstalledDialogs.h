// The dialogs and the progress display as the lower layers reach them, for start-up to install.
#pragma once

#include "foundation/LVTRDialogs.h"
#include "foundation/LVTRProgress.h"

ILVTRDialogs& LumivareDialogs();
ILVTRProgress& LumivareProgress();
