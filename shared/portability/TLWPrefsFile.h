// A plug-in's preference file: one fixed-size record kept whole in "Config/<name>" below the
// preference root (TLWPrefsRoot.h). What the record holds and when it is trusted is the plug-in's.
#pragma once

#include "IDFile.h"
#include "portability/TLWTypes.h"

// "Config/<fileName>" of the root folder, both folders made when missing; empty when the root folder
// is unknown.
IDFile TLWSettlePrefsFile(const char* fileName);
// Writes the record's `size` bytes as the whole file, swapped in for the old one once written. Nothing
// for an empty file reference; false when the file could not be written.
bool TLWWritePrefsFile(const IDFile& file, const void* record, int32 size);
// Reads at most `size` bytes of the file into `buffer`, *length receiving how many. False when the
// file could not be opened or read; a missing file is one that could not be opened.
bool TLWReadPrefsFile(const IDFile& file, void* buffer, int32 size, int32* length);
