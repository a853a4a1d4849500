// The types of the engine's portability layer: Pascal strings, memory blocks and handles, status codes.
#pragma once

#include "PMTypes.h"

// A Pascal string: a length byte (0..255) and that many bytes of text. A buffer for one is 256 bytes.
using Str255 = unsigned char[256];
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;

// A block of the memory service, and a handle: the address of a cell holding a block's address.
using Ptr = char*;
using Handle = char**;

// A status code: 0 success, n > 0 numbered error n, negative system-style codes.
using OSErr = int16;

constexpr OSErr noErr = 0;
constexpr OSErr kClipboardUnavailableErr = -100;
constexpr OSErr memFullErr = -108;
constexpr OSErr nilHandleErr = -109;
constexpr OSErr kModuleAbsentErr = -1018;
