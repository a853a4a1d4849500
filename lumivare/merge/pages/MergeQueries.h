// Questions asked of a running merge: what output modules learn of the page table (which pages belong
// to which record slot, which slots are flagged, what their control boxes say), the type of a frame's
// variable link, and the field values the data preview shows.
//
// The page-table queries answer 0 on success and 1 while no merge runs, without a working document,
// or for a slot or pair index outside the tables; their outputs are then left alone.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

// A slot's figures; the record numbers are those of the data (lowest and highest - headerOffset + 1),
// a lowest record never lowered staying 2147483647. Any output may be null.
struct SlotInfo {
    uint8 pageFlagged = 0;
    int32 lowestRecord = 0;
    int32 highestRecord = 0;
    int32 oversetCount = 0;
    int32 missingPictureCount = 0;
    int32 filledRecordSlots = 0; // the record numbers in the slot's record list
    int32 damagedPictureCount = 0;
};
int32 GetSlotInfo(int32 slot, SlotInfo* info);
// The pair's slot, its page in the set and that slot's lowest and highest record as GetSlotInfo gives
// them. Any output may be null.
int32 GetPairInfo(int32 pair, int32* slot, int32* pageInSet, int32* lowestRecord, int32* highestRecord);

// Flags of a pair CollectSlotPairs gives.
constexpr int32 kSlotPairSkipped = 1;  // the pair's skip flags are set
constexpr int32 kSlotPairFlagged = 2;  // its slot is page-flagged
constexpr int32 kSlotPairReserved = 4; // its slot's reserved word is set
// The pairs whose slot lies in first ..< first + count and holds a used record, in pair order: their
// indices and flags in two int32 arrays of the memory service (TLWAllocPtr), which the caller frees,
// each sized to the pairs kept (null for none); *document the working document. 1 also when an array
// cannot be allocated.
int32 CollectSlotPairs(UIDRef* document, int32 first, int32 count, int32** pairs, int32** flags, int32* kept);
// Over all slots: *considered counts those used, or all while the count-only-used-slots preference is
// off; from the first slot on, until `limit` unflagged ones were counted, *fromFirst counts each
// considered slot and *unflagged those not flagged (all while leaving flagged slots out is off). 1 for a
// first slot at or past the table.
int32 CountSlots(int32 first, int32 limit, int32* considered, int32* fromFirst, int32* unflagged);
// The text of the pair's slot's control box of kind 0 (file name) or 1 (copies), its final character
// left out, as a UTF-8 C string of the memory service the caller frees; for kind 1 while print-stream
// duplication is on, an empty string and *duplication set. *document the working document. 1 without a
// box or a story.
int32 GetControlBoxText(UIDRef* document, int32 pair, int32 kind, char** text, int16* duplication);

// The type of the variable link that the item's frame link names, and (when `name` is given, a Str31)
// its name. 0, or 1 when the item has no frame link or the definition in effect has no such link.
int32 GetFrameLinkType(const UIDRef& item, int16* type, StringPtr name);

// *hasTags (cleared first) is 1 when the parent (master) spread carries variable links or control boxes,
// as page building found them; 0 outside a merge. Returns 0.
int32 ParentPageHasTags(const UID* spread, uint8* hasTags);

// Variable link *index of the merge's definition for the data preview: its name, its field code (the
// field number in three digits, or "KWD" / "FNC" for a keyword link without a field) and its value for
// the record at the cursor. A negative index answers 0 with nothing; past the last link *index
// becomes -1. `firstCall` loads the definition's import translation table first (262 when it cannot
// be). A value the data flags (fetch state -6) sets bit 0 of *closeRequest; an empty one (-3) gives an
// empty value. Any output may be null. A non-zero status is returned at once.
OSErr GetFieldValueText(int32* index, StringPtr name, StringPtr code, PMString* value, OSErr status,
                        int16* closeRequest, uint8 firstCall);
