// The data file as quick setup (and the encoding check before indexing) first reads it: its leading
// bytes, and the encoding they seem to be in, named by the codes the record definition's encoding
// prompts use.
#pragma once

#include "portability/TLWTypes.h"

// Status codes.
constexpr OSErr kDataFileNotReadableErr = 205;
constexpr OSErr kDataFileBufferMemErr = 30;

constexpr int32 kReadWholeFile = -1;

// Reads `byteCount` bytes from the start of the file (fewer when it is shorter; kReadWholeFile for all
// of it) into a new TLWNewPtr block freed with TLWDisposePtr, its length in *length. 205 when the file
// cannot be opened or read, the system's text of why becoming the pending error's parameter; 30 when
// no block can be had (also for the whole of a file too large for one).
OSErr ReadFileIntoBuffer(const char* path, int32 byteCount, int32* length, Ptr* buffer, OSErr status);

// Encoding codes.
constexpr int16 kDataEncodingBinary = -1;
constexpr int16 kDataEncodingASCII = 0;
constexpr int16 kDataEncodingUTF8 = 1;  // with or without a byte order mark
constexpr int16 kDataEncodingUTF16 = 2; // either byte order, with or without a mark
constexpr int16 kDataEncodingANSI = 4;  // 8-bit text of a single-byte code page

void ClassifyDataFileEncoding(const void* buffer, int32 length, int16* code);
