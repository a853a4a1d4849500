// The menus and the main palette as the lower layers reach them, for start-up to install.
#pragma once

#include "foundation/interfaces/LVTRMenusAndPalette.h"

ILVTRMenusAndPalette& LumivareMenusAndPalette();
