// The file links of the frame pull: a settled link value turned into a file and placed into the frame by the
// link's type, and what a frame shows when its file is missing, damaged or lacks the PDF page asked for. The
// steps themselves are members of LVTRPullFrameCallback (merge/pull/LVTRPullFileLinks.cpp); these are the
// pieces they share with their tests.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

#include <string>

// The value's bytes as a C string in `out`, a buffer of kAssetPathSize bytes. False, `out` empty, when
// they do not fit or hold a NUL: such a value names no file, and cutting it would name another one.
bool FileLinkValueToPath(const std::string& bytes, char* out);
