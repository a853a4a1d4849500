// A criterion's value list: its handle (Pascal strings back to back), and the text file the value
// lists dialog imports and exports (values separated by line breaks; exported with carriage returns).
#pragma once

#include "portability/TLWTypes.h"

#include <string>
#include <vector>

constexpr size_t kMaxListValues = 100;
constexpr size_t kMaxListValueBytes = 255;

struct ValueListImport {
    std::vector<std::string> values; // at most kMaxListValues, each of 1 to kMaxListValueBytes bytes
    bool tooMany = false;            // the file held more values than were kept
};

// The values of a list file's bytes. Line breaks are CR, LF or CR LF, one kind a file: the first LF or
// CR LF fixes the kind (until then a lone CR breaks too), and afterwards a byte of another kind is text.
// Empty lines are skipped, longer lines cut to their first 255 bytes, and reading stops at 100 values.
ValueListImport ParseValueListText(const uint8* bytes, size_t size);
// The bytes an export writes: each value, a CR between two values, nothing after the last.
std::string FormatValueListText(const std::vector<std::string>& values);
// A new handle of the values as Pascal strings, each cut to 255 bytes (its length byte could count no
// more); an empty list is an empty handle. Null when memory runs out.
Handle NewValueListHandle(const std::vector<std::string>& values);
// Replaces `*target` by a handle of the values: the new handle is made whole first, so when memory runs
// out the old list stays and -108 is answered; 0 otherwise.
int16 ReplaceValueList(Handle* target, const std::vector<std::string>& values);
// The list file at `path`; false when it cannot be read or is larger than 16 MB, `*result` then
// untouched.
bool ReadValueListFile(const std::string& path, ValueListImport* result);
// Writes the list under a temporary name and swaps it in; false (the old file kept) when it cannot.
bool WriteValueListFile(const std::string& path, const std::vector<std::string>& values);
