// Files the preflight writes in place of an existing one: the text goes to a temporary file beside the
// target, which replaces the target only once it is written whole, so that a failure keeps the old
// file.
#pragma once

#include "portability/TLWTypes.h"

#include <string>

// The status of a file that could not be created or opened.
constexpr int16 kPreflightFileCreateFailed = 72;
constexpr int16 kPreflightFileOpenFailed = 73;

// Opens the temporary file for `path` (UTF-8) for writing: 0 with *refNum set, or 72 or 73.
int16 OpenReplacingFile(const std::string& path, int16* refNum);
// Closes the file; when `written` it replaces the target (0, or kTLWWriteErr when that fails), else it
// is deleted and the status is returned.
int16 CloseReplacingFile(const std::string& path, int16 refNum, bool written, int16 status);
// The byte count through the file layer, in pieces: its status.
int16 WriteBytes(int16 refNum, const char* bytes, size_t length);
