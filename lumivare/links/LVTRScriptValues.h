// The values the tag script properties exchange with scripts. A tag value is a list of exactly two
// strings: the tag's unique id as decimal text and its data as hexadecimal text (TLWHexText).
#pragma once

#include "portability/TLWTypes.h"

#include <string>
#include <vector>

// Bytes from hexadecimal text; false (and no bytes) for a character that is no digit, or an odd
// number of digits. An empty text is zero bytes.
bool ReadScriptHexText(const std::string& text, std::vector<uint8>* bytes);

// A tag value's id and data; false, with both left as they were, for a list of other than two
// strings, an id that is no decimal number within int32, or data that is no hexadecimal text.
bool ReadTagValue(const std::vector<std::string>& list, int32* id, std::vector<uint8>* data);
std::vector<std::string> WriteTagValue(int32 id, const std::vector<uint8>& data);
