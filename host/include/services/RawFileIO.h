// The platform's descriptor-level file calls over wide (UTF-16) paths, as the C run time offers them:
// open by path, read, write, seek, set the length, close, remove and rename. Every failure returns -1
// and sets `*error` (when given) to the system error number; success sets it to 0. Each call that
// changes the file system notes itself as activity, so that "run until quiet" sees file writes.
#pragma once

#include "PMTypes.h"

class WideString;

namespace host {
// Open flags: one access mode, then any of the others.
constexpr int32 kRawReadOnly = 0x0;
constexpr int32 kRawWriteOnly = 0x1;
constexpr int32 kRawReadWrite = 0x2;
constexpr int32 kRawCreate = 0x100;
constexpr int32 kRawExclusive = 0x200; // with kRawCreate: fail when the file exists
constexpr int32 kRawTruncate = 0x400;
constexpr int32 kRawAppend = 0x800;

// Seek origins.
constexpr int32 kRawFromStart = 0;
constexpr int32 kRawFromCurrent = 1;
constexpr int32 kRawFromEnd = 2;

// Opens files, never folders (EISDIR). New files get read and write permission as the process mask
// allows. A path that is not well-formed UTF-16 or holds a NUL names no file: EINVAL.
int32 RawOpen(const WideString& path, int32 flags, int32* error);
// Bytes read (0 at the end of the file), or -1.
int32 RawRead(int32 descriptor, void* buffer, uint32 count, int32* error);
// Bytes written, which may be fewer than asked (a full disk), or -1.
int32 RawWrite(int32 descriptor, const void* bytes, uint32 count, int32* error);
// The new position from the start, or -1.
int64 RawSeek(int32 descriptor, int64 offset, int32 origin, int32* error);
int32 RawSetLength(int32 descriptor, int64 length, int32* error);
int32 RawClose(int32 descriptor);
// Removes a file, never a folder.
int32 RawRemove(const WideString& path, int32* error);
// Replaces a file already at `to`, as the platform's rename does.
int32 RawRename(const WideString& from, const WideString& to, int32* error);
// Gives `from` the name `to` only while nothing has that name, in one step: EEXIST when something has.
int32 RawRenameNoReplace(const WideString& from, const WideString& to, int32* error);
// Swaps two existing files' names in one step; ENOSYS or EINVAL where the platform or the file system
// cannot, and the caller must swap by renames.
int32 RawExchange(const WideString& first, const WideString& second, int32* error);
// Puts a file's written bytes on the disk, and the names of the folder holding `path` (a rename or a
// new file there), so that a power cut after the call keeps them.
int32 RawSync(int32 descriptor, int32* error);
int32 RawSyncFolderOf(const WideString& path, int32* error);
} // namespace host
