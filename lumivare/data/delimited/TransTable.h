// Character translation tables: byte-to-byte maps read from small text files in the "TransTable"
// folder, one applied to every field value read (import) and one to exported records (export).
#pragma once

#include "portability/TLWTypes.h"

// Results of the folder lookup and of loading.
constexpr int16 kTransTableFound = 0;
constexpr int16 kTransTableMissing = 2;
constexpr int16 kTransTableFailed = -1;
// The path buffer `GetTransTableFolder` fills.
constexpr int32 kTransTablePathSize = 1024;

// The folder "TransTable" (every level made when missing), and in it the file of the named table (a
// platform-text name, made a safe file name by MakeSafeFileNameComponent). The path (UTF-8, in a buffer
// of kTransTablePathSize bytes) is the file's, or the folder's for an empty name; `created` (may be
// null) tells whether the folder had to be made. kTransTableFound when the file (the folder, for an
// empty name) exists, else kTransTableMissing.
int16 GetTransTableFolder(ConstStringPtr name, char* path, uint8* created);
// Writes "Standard Template.txt" when the folder is new; an existing folder is left as it is. With a
// non-zero status nothing is done, the folder not even made.
OSErr WriteStandardTransTableTemplate(OSErr status);

// Load the named table (null or empty: no table, result 0) unless it is the one loaded and its file is
// unchanged (same name byte for byte, same modification date). A missing file gives no table and
// kTransTableMissing. A file that cannot be opened or read (kTransTableFailed), or that has a line
// that does not parse (an alert naming the table and the line, result 0), leaves the table loaded
// before in use.
int16 LoadTransTable(ConstStringPtr name);
int16 LoadExportTransTable(ConstStringPtr name);
// Rewrite bytes in place through the loaded table; nothing happens when none is loaded.
void ApplyTransTable(uint8* bytes, int32* length);
void ApplyExportTransTable(uint8* bytes, int32* length);
void ResetTransTable();
void ResetExportTransTable();

// One table line: "from", "from<tab>" (from is deleted) or "from<tab>to". 0 or -1.
int16 ParseTransTableLine(ConstStringPtr line, uint8* from, uint8* to, uint8* hasTo);
// "$" and two hexadecimal digits. 0 or -1.
int16 ParseHexByte(ConstStringPtr text, uint8* value);
// A new heap C string (freed with TLWFreeCString) holding the table file's full path in the platform
// encoding, empty when the file does not exist; memFullErr when no memory is left.
OSErr GetTransTablePathString(ConstStringPtr name, char** path, OSErr status);
