// The menu commands that move a whole document between typed text tags and variable links, each in one
// command sequence, so that one undo takes the conversion back.
#pragma once

#include "ErrorCode.h"

class IDocument;

// The typed tags of every story become links, then the tag frames become frame links. The sequence's
// result, or 0 when no sequence could be begun (the user was told).
ErrorCode ConvertTextTagsToVarLinks(IDocument* document);
// Every link of every story becomes a typed tag around its text. Results as above.
ErrorCode ConvertVarLinksToTextTags(IDocument* document);
