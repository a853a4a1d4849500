// Making streams: over files, for the engine's own files, and over bytes in memory, for persistent
// data kept inside other files. Each routine answers a counted stream (hold it in an InterfacePtr), or
// null when it cannot be made.
#pragma once

#include "IDFile.h"
#include "IPMStream.h"

#include <string>
#include <vector>

class StreamUtil {
public:
    // Open modes.
    static constexpr uint32 kOpenIn = 1;
    // Creates the file or replaces its contents.
    static constexpr uint32 kOpenOut = 2;
    // With kOpenOut: the bytes go to a temporary file in the same folder, which Close renames over the
    // file with the old file's permissions, so a failed write never leaves a half-written file. Where
    // the folder lets no file be created, the write fails and the file stays as it is.
    static constexpr uint32 kOpenReplaceByRename = 0x100;
    // With kOpenReplaceByRename: Close gives the temporary file the name only while no file has it, so
    // that a file the writer did not make is never replaced; where one has, the stream fails (EEXIST).
    static constexpr uint32 kOpenNewFileOnly = 0x200;

    // The platform keeps no file types; both values are accepted and ignored.
    static constexpr uint32 kAnyFileType = 0x3F3F3F3F;
    static constexpr uint32 kAnyCreator = 0x3F3F3F3F;

    // Null when the file cannot be opened for reading.
    static IPMStream* CreateFileStreamRead(const IDFile& file, uint32 mode = kOpenIn,
                                           uint32 fileType = kAnyFileType, uint32 creator = kAnyCreator);
    // Null when the file (with kOpenReplaceByRename: its temporary file) cannot be opened; errno tells why.
    static IPMStream* CreateFileStreamWrite(const IDFile& file, uint32 mode = kOpenOut,
                                            uint32 fileType = kAnyFileType, uint32 creator = kAnyCreator);
    // The system's error number of the first failure of a file write stream (a write, the sync or putting
    // the file in place), so that a failure can be told with its reason; 0 when there was none.
    static int32 GetFileError(IPMStream* stream);

    // Reads a copy of `bytes`.
    static IPMStream* CreateMemoryStreamRead(std::vector<uint8> bytes);
    // Appends to `*destination`, which must outlive the stream.
    static IPMStream* CreateMemoryStreamWrite(std::vector<uint8>* destination);
};
