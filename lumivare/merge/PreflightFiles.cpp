/*
 * Begins and ends a replacing save in status codes: an unwritten file is abandoned, and a failed
 * commit overrides the caller's status.
 */
#include "merge/PreflightFiles.h"

#include "portability/TLWFileLayer.h"

int16 OpenReplacingFile(const std::string& path, TLWReplacingFile* file) {
    return file->Open(path) == noErr ? noErr : kPreflightFileCreateFailed;
}

int16 CloseReplacingFile(TLWReplacingFile* file, bool written, int16 status) {
    if (!written) {
        file->Abandon();
        return status;
    }
    return file->Commit() == noErr ? status : kTLWWriteErr;
}
