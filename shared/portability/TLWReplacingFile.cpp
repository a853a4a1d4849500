/*
 * Drives one host write stream through open, write and close, so that the target changes only when
 * the stream is closed in a good state. The stream pointer tells whether a file is open: Open sets
 * it, Commit and Abandon empty it, and Write or Commit without it fails with EBADF. Failures of
 * these steps pass through Failed, which keeps the first error number until the next Open.
 */
#include "portability/TLWReplacingFile.h"

#include "IDFile.h"
#include "StreamUtil.h"
#include "portability/TLWFileLayer.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

TLWReplacingFile::~TLWReplacingFile() {
    Abandon();
}

OSErr TLWReplacingFile::Failed(OSErr code, int32 error) {
    // A later failure often just follows from the first, so it does not replace it. An unknown
    // error becomes EIO, because 0 here means that nothing failed.
    if (fError == 0)
        fError = error != 0 ? error : EIO;
    return code;
}

OSErr TLWReplacingFile::Open(const std::string& path, Mode mode) {
    Abandon();
    fPath = path;
    fError = 0;
    if (path.empty())
        return Failed(kTLWCreateErr, ENOENT);
    uint32 flags = StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename;
    if (mode == kNewFileOnly)
        flags |= StreamUtil::kOpenNewFileOnly;
    // Cleared so that a number left by some earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    fStream.reset(StreamUtil::CreateFileStreamWrite(IDFile(path), flags));
    return fStream ? noErr : Failed(kTLWCreateErr, errno);
}

bool TLWReplacingFile::IsOpen() const {
    return fStream.get() != nullptr;
}

OSErr TLWReplacingFile::Write(const void* bytes, size_t length) {
    if (!fStream)
        return Failed(kTLWWriteErr, EBADF);
    uchar* at = static_cast<uchar*>(const_cast<void*>(bytes));
    // XferByte takes an int32 count, so longer data goes in several pieces. On a stream that has
    // already failed the loop is skipped and the error returned again.
    while (length > 0 && fStream->IsGood()) {
        const int32 piece = static_cast<int32>(std::min<size_t>(length, std::numeric_limits<int32>::max()));
        fStream->XferByte(at, piece);
        at += piece;
        length -= static_cast<size_t>(piece);
    }
    return fStream->IsGood() ? noErr : Failed(kTLWWriteErr, StreamUtil::GetFileError(fStream.get()));
}

OSErr TLWReplacingFile::Commit() {
    if (!fStream)
        return Failed(kTLWWriteErr, EBADF);
    const bool placed = fStream->Close() != kFalse;
    // Asked while the stream still exists: the reset below lets go of it.
    const int32 error = StreamUtil::GetFileError(fStream.get());
    fStream.reset();
    return placed ? noErr : Failed(kTLWWriteErr, error);
}

// A read error leaves fError alone and the stream open with a partial copy, so the caller must
// then abandon the file rather than commit it.
OSErr TLWReplacingFile::WriteCopyOf(const std::string& source) {
    int16 refNum = 0;
    if (TLWOpenFile(source.c_str(), kTLWPermissionRead, &refNum, nullptr, noErr) != noErr)
        return kTLWReadErr;
    std::vector<char> buffer(kTLWFilePieceSize);
    OSErr status = noErr;
    for (;;) {
        int32 count = static_cast<int32>(buffer.size());
        if (TLWReadFile(refNum, buffer.data(), &count, nullptr, noErr) != noErr) {
            status = kTLWReadErr;
            break;
        }
        if (count == 0)
            break;
        status = Write(buffer.data(), static_cast<size_t>(count));
        if (status != noErr)
            break;
    }
    TLWCloseFile(refNum);
    return status;
}

OSErr TLWReplacingFile::WriteWhole(const std::string& path, const void* bytes, size_t length, Mode mode) {
    OSErr status = Open(path, mode);
    if (status == noErr)
        status = Write(bytes, length);
    if (status != noErr) {
        Abandon();
        return status;
    }
    return Commit();
}

void TLWReplacingFile::Abandon() {
    if (!fStream)
        return;
    // A failed stream removes its temporary file where it would have put it in place.
    fStream->SetStreamState(IPMStream::kStreamFailed);
    fStream->Close();
    fStream.reset();
}
