// Files the preflight and the reports write in place of an existing one, through the one safe save
// (TLWReplacingFile): a failure keeps the old file.
#pragma once

#include "portability/TLWReplacingFile.h"
#include "portability/TLWTypes.h"

#include <string>

// The status of a file that could not be created or opened.
constexpr int16 kPreflightFileCreateFailed = 72;
constexpr int16 kPreflightFileOpenFailed = 73;

// Starts the file for `path` (UTF-8): 0, or 72 when it cannot be made.
int16 OpenReplacingFile(const std::string& path, TLWReplacingFile* file);
// When `written` puts the file in place (the status, or kTLWWriteErr when that fails), else drops it and
// returns the status.
int16 CloseReplacingFile(TLWReplacingFile* file, bool written, int16 status);
