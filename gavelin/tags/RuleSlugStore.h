// Records of the rules plug-in's slug blobs on a document (the buffer of its workspace's LVTRDocPrefs),
// a frame (ILVTRFrameTagData) or a page (ILVTRPageTagData). Frames and pages are written through the
// undoable set-data commands; the blob format is the slug store's (slugs/LVTRSlugStore.h).
#pragma once

#include "ErrorCode.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

enum RuleSlugTarget : int32 {
    kRuleSlugOnDocument = 0,
    kRuleSlugOnFrame = 1,
    kRuleSlugOnPage = 2,
};

// True when the target's blob holds a record of `type`: a new copy of its data into `*data` and its
// size into `*length` (each when given; null and 0 first). False for another kind, a target without
// its data interface or buffer, an invalid blob, or no memory for the copy: then *noMemory (when
// given) is true, and the record is not to be taken as absent.
bool ReadRuleSlugRecord(const UIDRef& target, int32 kind, uint32 type, Ptr* data, int32* length,
                        bool* noMemory = nullptr);
// Replaces the record of `type` by `data` (`length` bytes; null removes it). `data` is freed on every
// path. 1 on success; 0 when the target lacks its data interface, memory runs out or the command fails.
int16 WriteRuleSlugRecord(const UIDRef& target, int32 kind, uint32 type, Ptr data, uint32 length);

// Has the frame's or page's set-data command store `blob` (a whole slug blob, adopted; null for none)
// with the rule tag owner: the command's error code, kFailure with `*created` false when the command
// cannot be made (or for another kind).
ErrorCode StoreRuleTagBlob(const UIDRef& target, int32 kind, Ptr blob, bool* created);
// The page item whose adornments show the item's rule tag: the frame itself, or none for an item
// without graphic-frame data (a story in this host has no page item of its own).
UIDRef ResolveAdornedItem(const UIDRef& item);
