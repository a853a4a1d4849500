// A link's value as the merge reads it from the data: counted bytes, in UTF-8 or in the platform
// encoding as the definition says. The pulls and the asset tracking turn it into text alike.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// A value's bytes as text: UTF-8 (each ill-formed sequence one U+FFFD) when `utf8`, else the platform
// encoding. Every byte counts, a zero byte included; a null value is the empty text.
PMString ValueBytesToText(const char* value, int32 length, bool utf8);
