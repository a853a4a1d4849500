// A file that holds a user's work, written whole or not at all through the host's one safe save: the
// bytes go to a new temporary file beside the target (created exclusively, never through a link), which
// is synced and renamed over the target only once everything was written, and the folder is synced
// after it. A failed write, a refused rename or a process killed anywhere leaves the target as it was.
#pragma once

#include "IPMStream.h"
#include "InterfacePtr.h"
#include "portability/TLWTypes.h"

#include <cstddef>
#include <string>

class TLWReplacingFile {
public:
    enum Mode {
        kReplace,
        // The file takes its name only while nothing has it: a file someone else made is never replaced.
        kNewFileOnly,
    };

    TLWReplacingFile() = default;
    TLWReplacingFile(const TLWReplacingFile&) = delete;
    TLWReplacingFile& operator=(const TLWReplacingFile&) = delete;
    // A file never committed is abandoned.
    ~TLWReplacingFile();

    // Starts the file for the UTF-8 path (a file still open is abandoned first): 0, or kTLWCreateErr when
    // its temporary file cannot be made.
    OSErr Open(const std::string& path, Mode mode = kReplace);
    bool IsOpen() const;
    // 0, or kTLWWriteErr for this and every later write once one has failed.
    OSErr Write(const void* bytes, size_t length);
    // Puts the file in place when every write succeeded: 0, or kTLWWriteErr, the target then keeping what
    // it held. The file is closed in any case.
    OSErr Commit();
    // Closes the file and drops what was written.
    void Abandon();

    // Writes the bytes of the file at the UTF-8 path `source`, piece by piece: 0, kTLWReadErr when the
    // source cannot be opened or read, or kTLWWriteErr.
    OSErr WriteCopyOf(const std::string& source);
    // The whole file in one call: Open, Write and Commit, with their codes.
    OSErr WriteWhole(const std::string& path, const void* bytes, size_t length, Mode mode = kReplace);

    const std::string& Path() const { return fPath; }
    // The system's error number of the first failure, 0 while there was none.
    int32 Error() const { return fError; }

private:
    OSErr Failed(OSErr code, int32 error);

    InterfacePtr<IPMStream> fStream;
    std::string fPath;
    int32 fError = 0;
};
