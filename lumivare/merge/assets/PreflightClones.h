// Using what a preflight prepared: a frame whose file the preflight already placed takes the prepared
// clone instead of placing the file again, also a frame anchored in text; and the page-item tests the
// preflight and the merge ask about the items they clone.
#pragma once

#include "IDFile.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IAnchor;

// 1 when a prepared clone took the frame's place for the file with the PDF options: *frame then names
// the clone, and *linkCount (when given; 0 first) the number of links the clone's second item holds.
// 0 when no use of the frame matches, or when an index of the use lies outside the tables: the caller
// then places the file.
uint8 UsePreflightClone(UIDRef* frame, const IDFile& file, int32 page, int32 cropTo, int32 transparent,
                        int32* linkCount);
// 1 when the frame's asset-use entry names a clone of the frame: the clone is moved onto the frame's
// top-left corner and the frame off its spread to the left. 0 otherwise.
int32 MoveClonePlaceholder(const UIDRef& frame);
// Anchors the clone where the frame is anchored, takes over the frame's anchor settings and deletes the
// frame: the delete's result, the anchoring's error, or 1 when a reference is invalid or the frame is
// not anchored.
int32 ReplaceAnchoredFrameWithClone(const UIDRef& frame, const UIDRef& clone);
// Inserts an object character at *index of the story and anchors the item there: the command's error,
// or 1 without a story or a page item.
int32 InsertAnchoredItem(const UIDRef& story, int32* index, const UIDRef& item);
// Gives the item's anchor the settings of `from`: 0, or 1 without either anchor.
int32 CopyAnchorSettings(const UIDRef& item, const IAnchor* from);
// 1 when the item may be cloned for the preflight: not the content of a frame, no rule that changes
// its appearance, and for a text frame no thread.
uint16 IsClonablePageItem(const UIDRef& item);

// The group value of the preflight asset object whose clone list names the item as its second clone;
// 0 when none does.
uint16 FindCloneGroupValue(const UIDRef& item);
