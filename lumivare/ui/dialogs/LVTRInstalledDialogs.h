// The dialogs and the progress display as the lower layers reach them, for start-up to install.
#pragma once

#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/interfaces/LVTRProgress.h"

ILVTRDialogs& LumivareDialogs();
ILVTRProgress& LumivareProgress();
