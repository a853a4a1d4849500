// What the tag script properties of text and of table cells share: a tag's value as the answer to a
// get, a set request's value taken into a tag, and the tag a set applies.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

#include <vector>

class ITagAttr;
class ScriptRequest;

// The tag's id and data as a script value (the id as decimal text, the data as hexadecimal text).
std::vector<PMString> TagScriptAnswer(const ITagAttr& tag);

// A set request's value taken into `tag`: its id, and its data as a new block of the memory service
// (none for empty data). False for a value that is not a string list (reported to the script as the
// wrong type) or not a tag value; `tag` is then left as it was.
bool TakeTagScriptValue(ScriptRequest* request, ITagAttr* tag);

// `to` takes the four identity strings, the id and a copy of the data of `from`.
void CopyTagInto(const ITagAttr& from, ITagAttr* to);
