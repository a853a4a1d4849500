// What the host's JSON files of persistent data share: streams written as hexadecimal text, and files
// read whole and replaced by rename.
#pragma once

#include "PMTypes.h"

#include <rapidjson/document.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace host {
// Upper-case byte pairs.
std::string EncodeHex(const std::vector<uint8>& bytes);
// False for an odd length or a character that is no hexadecimal digit (either case).
bool DecodeHex(const char* text, size_t length, std::vector<uint8>* bytes);
// False when the file cannot be read.
bool ReadWholeFile(const std::string& path, std::string* text);
// Writes to a temporary file in the same folder and renames it over `path`, so that a failed write
// leaves the old file as it was. False when it could not be written.
bool WriteFileReplacing(const std::string& path, const std::string& text);
// Checks what every such file starts with: no top-level field but `fields`, "format" naming
// `formatName`, and "version" equal to `version` (only the current version is read).
bool CheckFileHeader(const rapidjson::Value& document, const char* formatName, int version,
                     std::initializer_list<const char*> fields, std::string* problem);
} // namespace host
