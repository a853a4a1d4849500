// Helpers around links that the link filling, the merge and the dialogs share: the icon of a link
// type, removing or narrowing the link attribute in text, and the tags the frame-tagger module keeps
// for a page item.
#pragma once

#include "UIDRef.h"
#include "WideString.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

class IPMUnknown;
class ITextModel;

// The icon resource of a link type (0 text, 1 picture, 2 article, 3 group picture, 4): 0 for any other
// type. `alternate` picks the second icon of a text link (a link with a data format, or a barcode).
int32 GetLinkTypeIconID(int32 linkType, bool16 alternate);

// Removes the link attribute of the current mode from the whole story of a text frame but its final
// character; nothing for any other item.
void ClearStoryLinkAttributes(const UIDRef& frame);

// Narrows a link past the tabs, CRs and LFs at both ends of its text [*start, *start + *length -
// linkAtThreadEnd): when there are any, the link attribute of the current mode is removed from that
// text, *start moves past the leading ones, *length loses both counts and, when characters are left,
// `attribute` (when given) is applied again to them. *text (when given) receives the narrowed text.
// Answers the number of characters taken out; 0, and nothing changed, for a range outside the story or
// when the attribute cannot be removed.
int32 TrimLinkTextRange(ITextModel* model, int32* start, int32* length, int32 linkAtThreadEnd,
                        WideString* text, const IPMUnknown* attribute);

// The frame-tagger module's tag block for a page item: a memory block in machine byte order, this
// header, then `entryCount` entries, each an int32 size (the whole entry, the size field included)
// followed by two NUL-terminated strings, the tag's name and its value.
struct FrameTaggerBlockHeader {
    int32 format; // kFrameTaggerBlockFormat
    int32 entryCount;
    uint8 reserved[8];
};
TLW_PIN(FrameTaggerBlockHeader, format, 0, 4);
TLW_PIN(FrameTaggerBlockHeader, entryCount, 4, 4);
TLW_PIN(FrameTaggerBlockHeader, reserved, 8, 8);
constexpr int32 kFrameTaggerBlockHeaderSize = 16;
static_assert(sizeof(FrameTaggerBlockHeader) == kFrameTaggerBlockHeaderSize,
              "the tag block's header is 16 bytes");
constexpr int32 kFrameTaggerBlockFormat = 1;

// With status 0, asks the frame-tagger module for the item's tags (the page index goes with the
// request) and appends, for each entry of a block of the known format, its value and then its name to
// *tags as Pascal strings, each cut to 255 bytes; *tags is created when null and something is
// appended. The walk keeps to the block: it stops at an entry too small for its size field and two
// terminators, or one that reaches past the block. The block is freed. Answers a non-zero status
// unchanged without asking; -109 without tags; else the module's status (-1018 when it is absent) or a
// memory error.
int16 CollectFrameTaggerTags(int32 pageIndex, const UIDRef& item, Handle* tags, int16 status);
