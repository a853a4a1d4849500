#include "merge/PreflightFiles.h"

#include "portability/TLWFileLayer.h"
#include "portability/TLWFourCharCode.h"

#include <boost/filesystem.hpp>

#include <algorithm>

namespace fs = boost::filesystem;

namespace {
std::string TemporaryPath(const std::string& path) {
    return path + ".lvtmp";
}
} // namespace

int16 OpenReplacingFile(const std::string& path, int16* refNum) {
    *refNum = 0;
    const std::string temporary = TemporaryPath(path);
    TLWDeleteFile(temporary.c_str(), nullptr, noErr);
    if (path.empty() || TLWCreateFile(temporary.c_str(), TLWFourCharCode("R*ch"), TLWFourCharCode("TEXT"),
                                      nullptr, noErr) != noErr)
        return kPreflightFileCreateFailed;
    if (TLWOpenFile(temporary.c_str(), kTLWPermissionWrite, refNum, nullptr, noErr) != noErr) {
        TLWDeleteFile(temporary.c_str(), nullptr, noErr);
        *refNum = 0;
        return kPreflightFileOpenFailed;
    }
    return noErr;
}

int16 CloseReplacingFile(const std::string& path, int16 refNum, bool written, int16 status) {
    TLWCloseFile(refNum);
    const std::string temporary = TemporaryPath(path);
    if (written) {
        boost::system::error_code error;
        fs::rename(temporary, path, error);
        if (!error)
            return status;
        status = kTLWWriteErr;
    }
    TLWDeleteFile(temporary.c_str(), nullptr, noErr);
    return status;
}

int16 WriteBytes(int16 refNum, const char* bytes, size_t length) {
    OSErr status = noErr;
    while (length > 0 && status == noErr) {
        int32 count = static_cast<int32>(std::min<size_t>(length, kTLWFilePieceSize));
        status = TLWWriteFile(refNum, bytes, &count, nullptr, status);
        bytes += count;
        length -= static_cast<size_t>(count);
    }
    return status;
}
