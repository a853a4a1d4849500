// The preference file a plug-in loads at start-up, for the targets whose input is that file.
#pragma once

#include "FuzzHost.h"
#include "portability/TLWPrefsFile.h"

#include <cstdlib>

// Writes the input as the plug-in's "Config/<fileName>"; aborts when the preference root is unknown,
// since no input could then be tried.
inline void WritePrefsFileInput(const char* fileName, const uint8_t* data, size_t size) {
    const IDFile file = TLWSettlePrefsFile(fileName);
    if (file.empty())
        std::abort();
    WriteInputFile(file.GetPath(), data, size);
}
