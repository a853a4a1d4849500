// What the passes record against the record slot they fill: picture problems, overset stories and
// control boxes, the slot flags and delete marks that action frames and module callers set, and the
// frame problem lists these records feed, and the overset loggers of the text pull.
//
// Every slot record does nothing while no merge runs (stage 0) and for a pair index outside the pairs
// (or a pair whose slot lies outside the page table); it then answers 0.
#pragma once

#include "UIDRef.h"
#include "merge/MergeLists.h"
#include "portability/TLWTypes.h"

// Appends {item, its script label (empty without the scripting module), value, text} to the list; a
// text column is recorded as its text frame. `text` is UTF-8 (a picture's path); none for null or a
// length of 0 or less. 1, or 0 when the list cannot grow. The caller journals the new entry.
int32 AddFrameProblem(FrameProblemList& list, const UIDRef& item, int32 value, const uint8* text,
                      int32 length);

// Adds the frame and its picture's path to the picture-problem list, journalled as kind 3 when a new
// entry was made; AddFrameProblem's answer.
int32 LogPictureProblemFrame(const UIDRef& frame, int32 kind, const uint8* path, int32 pathLength);

// A picture whose placement answered 1001 (damaged) or 20000 (missing) on the pair's page: counted on
// the slot, which is flagged when the picture-problem preference is 1, and logged as
// LogPictureProblemFrame does. A non-zero status is returned at once; otherwise the status.
OSErr LogDamagedPicture(OSErr status, int32 pair, const UIDRef& frame, int32 kind, const uint8* path,
                        int32 pathLength);
OSErr LogMissingPicture(OSErr status, int32 pair, const UIDRef& frame, int32 kind, const uint8* path,
                        int32 pathLength);
// Kind 0 (the file-name box) or 1 (the copies box): the frame becomes the slot's control box of that
// kind; other kinds are ignored.
OSErr RecordPageControlBox(OSErr status, int32 pair, const UIDRef& frame, int32 kind);

// ORs the flags into the pair's skip flags; with flags and `apply` set, the numbering restarts after the
// page (StartSectionAfterSlot). 1 for a pair index outside the pairs, else 0.
int32 SetPageSlotFlags(const UIDRef& document, int32 pair, int16 flags, uint8 apply);
// Sets bit 0 of the pair's delete mark: the page is deleted after the chunk. 1 without a pair table or
// for an index outside it, else 0.
int32 MarkPairForDeletion(int32 pair);

// When page n + 1 belongs to the slot of page n (or the restart-section preference is off), starts a
// section at page n + 1 that goes on with the number page n shows, in the prefix, marker, style and
// include-prefix setting of page n's section, so that the printed numbers stay consecutive when page n
// is left out of print. The create-section command's error (0 on success), or 1 when nothing was done
// (n is the last page or outside the pairs, no such page).
int32 StartSectionAfterSlot(const UIDRef& document, int32 n);

// Record an overset story: by the page slot of a page-slot merge, or by its frame.
int32 LogOversetStory(int32 pageIndex, const UIDRef& frame, int32 recordNumber);
int32 LogOversetStoryItem(const UIDRef& frame, int32 recordNumber);
