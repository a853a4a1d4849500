// The batch list file: one document path a line, UTF-8, each line ended by the platform's line end.
#pragma once

#include "portability/TLWTypes.h"

#include <cstddef>
#include <string>
#include <vector>

// The paths a list file's bytes hold, in file order: CR, LF or CR LF end a line, the end of the bytes
// ends the last; empty lines are skipped and a leading UTF-8 byte-order mark is not part of the first
// path. Nothing is trimmed: blanks belong to the path.
std::vector<std::string> ParseBatchListText(const uint8* bytes, size_t size);
// The file's bytes for `paths` (UTF-8), each followed by the line end.
std::string FormatBatchListText(const std::vector<std::string>& paths);
// Reads the list file at `path` (UTF-8) into `paths`; false when it cannot be read or is larger than
// 64 MB, `paths` then empty.
bool ReadBatchListFile(const std::string& path, std::vector<std::string>* paths);
// Writes `paths` to the list file at `path` through a temporary file beside it that replaces the old
// one only once written whole; false, with the old file left as it was, when that fails.
bool WriteBatchListFile(const std::string& path, const std::vector<std::string>& paths);
