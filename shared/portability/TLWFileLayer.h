// The engine's file layer: files opened by UTF-8 path and then named by a reference number, every call
// carrying the chained status (a non-zero incoming status is returned at once, nothing done) and
// reporting a negative code plus the system error number. Also the path and C-string helpers used
// around it, and checks on counted byte buffers.
#pragma once

#include "portability/TLWTypes.h"

#include <cstddef>
#include <string>

// File codes of the calls below.
constexpr OSErr kTLWOpenFailedErr = -2;
constexpr OSErr kTLWGetEOFErr = -3;
constexpr OSErr kTLWSetEOFErr = -4;
constexpr OSErr kTLWReadErr = -5;
constexpr OSErr kTLWWriteErr = -6;
constexpr OSErr kTLWGetFPosErr = -7;
constexpr OSErr kTLWSetFPosErr = -8;
constexpr OSErr kTLWDeleteErr = -9;
constexpr OSErr kTLWCreateErr = -11;
// Numbered error 244: two files could not be swapped.
constexpr OSErr kTLWExchangeFilesErr = 244;

// The error out-parameter after a read that met the end of the file before its count.
constexpr int16 kTLWEndOfFile = -1;

// Open permissions: 0 and 3 read and write, 2 write only, anything else read only.
constexpr int16 kTLWPermissionCurrent = 0;
constexpr int16 kTLWPermissionRead = 1;
constexpr int16 kTLWPermissionWrite = 2;
constexpr int16 kTLWPermissionReadWrite = 3;

// Positioning modes: 0 and 1 from the start, 2 from the end, 3 from the current position.
constexpr int16 kTLWFromStart = 1;
constexpr int16 kTLWFromEnd = 2;
constexpr int16 kTLWFromMark = 3;

// Reads and writes move at most this much at a time, so that each piece counts in 16 bits.
constexpr int32 kTLWFilePieceSize = 65534;

// Every `error` out-parameter may be null. A call that does its work sets it to 0 first and, on
// failure, to the system error number (EILSEQ for a path that is not well-formed UTF-8, EINVAL for a
// missing argument); a chained call passed a failure leaves it alone, so it still tells why the first
// call of the chain failed.

// Creates a new empty file, failing when it exists (-11). Creator and type are accepted and ignored.
OSErr TLWCreateFile(const char* path, uint32 creator, uint32 fileType, int16* error, OSErr status);
// Never creates. Writes the reference number (above 0), or -1 with -2.
OSErr TLWOpenFile(const char* path, int16 permission, int16* refNum, int16* error, OSErr status);
// Closes a reference number above 0.
void TLWCloseFile(int16 refNum);
// `*count` in: bytes wanted; out: bytes moved, in every case. Meeting the end of the file is no
// failure: the result stays 0 and `*error` is kTLWEndOfFile.
OSErr TLWReadFile(int16 refNum, void* buffer, int32* count, int16* error, OSErr status);
// A failed or short write gives -6 (the error number only when the system reported one).
OSErr TLWWriteFile(int16 refNum, const void* bytes, int32* count, int16* error, OSErr status);
// The file's length; the position is left where it stood. A null `length` returns the status.
OSErr TLWGetEOF(int16 refNum, int32* length, int16* error, OSErr status);
// Truncates or extends the file; reference number 0 does nothing.
OSErr TLWSetEOF(int16 refNum, int32 length, int16* error, OSErr status);
OSErr TLWGetFPos(int16 refNum, int32* position, int16* error, OSErr status);
// A mode outside 0..3 gives -8 without seeking.
OSErr TLWSetFPos(int16 refNum, int16 mode, int32 offset, int16* error, OSErr status);
// Writes are not buffered here, so there is nothing to flush.
OSErr TLWFlushFile(int16 refNum, int32 reserved, int16* error, OSErr status);
// Deletes whatever the incoming status, which it returns unless the removal failed (-9, and only when
// the status was 0). A missing file is no failure: `*error` is 2 (ENOENT).
OSErr TLWDeleteFile(const char* path, int16* error, OSErr status);
// Swaps the two files' names: in one step where the file system can, else through "ZK319604.TMP" in
// A's folder; 244 on failure, the former names restored as far as the renames allow.
OSErr TLWExchangeFiles(const char* pathA, const char* pathB, OSErr status);
// Before B is read at start-up, where B is the target of saves that write A and exchange the two: when
// B is missing because such an exchange was stopped part-way, B gets back the newest whole contents;
// beside an existing B, the exchange's leftovers are removed.
void TLWRecoverExchange(const char* pathA, const char* pathB);
// An existing file, not a folder.
bool16 TLWFileExists(const char* path);
// 0 (with the error number) when the file cannot be opened.
int32 TLWGetFileSize(const char* path, int16* error);
// The whole file, for a file that holds at most `limit` bytes: false for a missing or unreadable file and
// for a larger one, whose size is checked before any memory is taken for it.
bool TLWReadFileUpTo(const char* path, uint64 limit, std::string* bytes);
// 0 and the last change in seconds since 1970, or -1 for a null, empty, missing or folder path.
int16 TLWGetModificationDate(const char* path, uint32* date);
// The host's folder chooser, titled as given (not translated). Writes the chosen folder's UTF-8 path,
// cut to `size`, and returns true; false on cancel.
bool16 TLWChooseFolder(ConstStringPtr title, char* destination, int32 size);

// Path helpers. Every routine that writes into a caller's C buffer takes the buffer's size in bytes
// and always ends the text with a NUL within it.
char TLWGetDirectorySeparator();
// Copies `length` bytes of text (none for null), cut to leave room for the NUL.
void TLWCopyTextToCString(char* destination, int32 size, const char* text, size_t length);
// A one-character C string in a process-wide buffer.
const char* TLWGetDirectorySeparatorString();
// From the last "." of the path's last component, dot included; empty when that component has no "."
// after its first character. Nothing for a null destination.
void TLWGetFileExtension(const char* path, char* destination, int32 size);
// The path's folder with a trailing separator, as UTF-8 cut to the size; empty for a bare name.
void TLWGetParentFolder(const char* path, char* destination, int32 size);
// A Macintosh-style path as a POSIX one: an absolute path is copied; otherwise "/Volumes" (flag 0) or
// nothing (flag set, which also skips the first component), "/", then the rest with separators as "/"
// and "/" as ":". 0, or -1 for a null or empty argument or a destination too small for the result.
int16 TLWToPosixPath(char* destination, const char* path, uint8 flag, int32 size);

// Heap C strings: NUL-terminated texts in TLWAllocPtr blocks, held in the caller's char* (the holder).
// Each returns 0, or -1 for a null holder or when a block cannot be allocated.
// Adds a separator (unless the path is empty or ends in one) and the name; a null name adds only the
// separator. The held path is unchanged on failure.
int16 TLWAppendToPath(char** holder, const char* name);
// Holds a copy of the text (empty for null); the holder is null after a failure.
int16 TLWAssignCString(char** holder, const char* text);
// Holds the path up to and including its last separator (empty when it has none).
int16 TLWAssignParentFolder(char** holder, const char* path);
int16 TLWFreeCString(char** holder);

// Checks on counted byte buffers.
// Within the bounds; a bound of 0 leaves that side open.
bool16 TLWValueInRange(int32 value, int32 minimum, int32 maximum);
constexpr int32 kTLWDigitClass = 1;
constexpr int32 kTLWUpperCaseClass = 2;
constexpr int32 kTLWPrintableClass = 4;
constexpr int32 kTLWHighBitClass = 8;
// Every byte fits one of the requested classes or is one of the allowed characters (may be null).
bool16 TLWCheckCharClasses(const void* bytes, int32 length, int32 classFlags, const char* allowed);
// Drops leading and trailing spaces (byte 32) into a new TLWAllocPtr block, freeing the old one. A
// buffer of spaces only, or a failed allocation, leaves everything as it was.
void TLWTrimBlanks(Ptr* holder, int32* length);
