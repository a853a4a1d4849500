// The issue lists the resource check fills. They belong to the merge, which defines these routines;
// they are declared here, under the processors, so that a walk need not reach up to them.
#pragma once

#include "portability/TLWTypes.h"

// Each appends one entry and returns 1. A null name or text gives an empty one. Names arrive as UTF-8,
// texts and page names in the platform encoding.
int32 AddLinkResourceIssue(ConstStringPtr utf8Name, ConstStringPtr text, int32 value, int32 flag);
int32 AddPlacedPictureIssue(ConstStringPtr utf8Name, ConstStringPtr text, int32 value, int32 flag);
// The entry's name is the translated text-frame message; its text the page name.
int32 AddTextFrameResourceIssue(ConstStringPtr pageName);

// Set when a checked story holds an automatic page number or section marker; cleared by every new
// check-resources story processor.
extern int8 pageNumberMarkersFound;
