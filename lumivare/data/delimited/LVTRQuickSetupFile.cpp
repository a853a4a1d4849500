/*
 * Reads the leading bytes of a data file into a fresh memory block and maps the detector's verdict
 * on such bytes to the definition's encoding codes. The two routines share no state: the caller
 * passes the block and length from the first to the second, and still has to free the block. Open
 * and read failures go through one helper, which leaves the system's error text pending for
 * display.
 */
#include "data/delimited/LVTRQuickSetupFile.h"

#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWEncodingDetector.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cerrno>
#include <cstring>

namespace {
// The idle task shows the error with the system's text for it as its parameter.
void KeepSystemErrorText(int16 error) {
    Str255 text;
    // An error of 0 would yield a text that reports no failure, so EIO stands in for it.
    TLWCStringToPString(text, std::strerror(error != 0 ? error : EIO));
    SetPendingErrorText(text);
}

OSErr NotReadable(int16 refNum, int16 error) {
    TLWCloseFile(refNum);
    KeepSystemErrorText(error);
    return kDataFileNotReadableErr;
}
} // namespace

// With a non-zero incoming status the outputs stay untouched; on a later failure they are left at
// 0 and null.
OSErr ReadFileIntoBuffer(const char* path, int32 byteCount, int32* length, Ptr* buffer, OSErr status) {
    if (status != noErr || !length || !buffer)
        return status;
    *length = 0;
    *buffer = nullptr;
    int16 refNum = 0;
    int16 error = 0;
    if (TLWOpenFile(path, kTLWPermissionRead, &refNum, &error, noErr) != noErr)
        return NotReadable(0, error);
    // A file too long for a 32-bit length can still give its first bytes.
    int32 fileLength = -1;
    if (TLWGetEOF(refNum, &fileLength, nullptr, noErr) != noErr)
        fileLength = -1;
    int32 wanted = byteCount;
    // With an unknown length (-1), a request for 4096 bytes stays 4096, but a whole-file request
    // stays negative and ends in 30 below.
    if (byteCount < 0)
        wanted = fileLength;
    else if (fileLength >= 0 && fileLength < byteCount)
        wanted = fileLength;
    if (wanted < 0) {
        TLWCloseFile(refNum);
        return kDataFileBufferMemErr;
    }
    // An empty read still hands out a block, so that every success has one to free.
    Ptr block = TLWNewPtr(static_cast<uint32>(wanted > 0 ? wanted : 1));
    if (!block) {
        TLWCloseFile(refNum);
        return kDataFileBufferMemErr;
    }
    // Goes in as the bytes wanted and comes back as the bytes read, which is what the caller gets
    // as length.
    int32 count = wanted;
    if (TLWReadFile(refNum, block, &count, &error, noErr) != noErr) {
        TLWDisposePtr(block);
        return NotReadable(refNum, error);
    }
    TLWCloseFile(refNum);
    *length = count;
    *buffer = block;
    return noErr;
}

void ClassifyDataFileEncoding(const void* buffer, int32 length, int16* code) {
    if (!code)
        return;
    // A negative length is examined as empty input, since the cast would otherwise turn it into a
    // huge unsigned size.
    switch (DetectTextEncoding(nullptr, buffer, length > 0 ? static_cast<uint64>(length) : 0)) {
    case kTextEncodingNone:
        *code = kDataEncodingBinary;
        break;
    case kTextEncodingANSI:
        *code = kDataEncodingANSI;
        break;
    case kTextEncodingUTF8BOM:
    case kTextEncodingUTF8:
        *code = kDataEncodingUTF8;
        break;
    case kTextEncodingUTF16LEBOM:
    case kTextEncodingUTF16LE:
    case kTextEncodingUTF16BEBOM:
    case kTextEncodingUTF16BE:
        *code = kDataEncodingUTF16;
        break;
    default:
        *code = kDataEncodingASCII;
        break;
    }
}
