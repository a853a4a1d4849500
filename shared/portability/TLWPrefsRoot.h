// Where the maker's preference files lie: "Plug-Ins/Talvern" of the host application folder when it
// holds a "Config" folder, else "Talvern" of the user's roaming application data. Each plug-in detects
// this once at start-up and keeps its own flag.
#pragma once

#include "IDFile.h"
#include "portability/TLWTypes.h"

#include <initializer_list>

// 1 when "Plug-Ins/Talvern/Config" existed in the host application folder at the last detection.
extern int16 gSharedConfigFolder;

// Sets gSharedConfigFolder.
void DetectSharedConfigFolder();
// The root: "Plug-Ins/Talvern" of the application folder with the shared flag set, else "Talvern" of
// the roaming application data. Creates nothing.
void GetPrefsRootFolder(IDFile& file);
// "Plug-Ins/Talvern" of the application folder, whatever the flag says.
void GetAppMakerFolder(IDFile& file);
// A folder below `base`; empty when the base is unknown, so that no path ever turns relative.
IDFile TLWFolderBelow(const IDFile& base, std::initializer_list<const char*> names);
