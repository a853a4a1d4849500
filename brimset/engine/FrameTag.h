// Copy-fit frame tags: a story's own fit settings, kept with the page item that hosts its main frame so
// that later fits of tagged frames use them.
//
// brimsetslug (328 bytes). Stored and held big-endian; the copies handed to callers are converted to
// the fields' own (little-endian) order by SwapFrameTagBytes:
//    0  int16  version: 6 (5 is the earlier layout, which counts as no tag)
//    2  2      reserved, zero
//    4  int16  reserved, zero
//    6  18     reserved, zero
//   24  296    prm: the settings
//  320  int16  set number: the current set index + 1 when the tag was made
//  322  6      reserved, zero
#pragma once

#include "UIDRef.h"
#include "engine/FitSettings.h"

#include <string>
#include <vector>

class ITextModel;

constexpr int16 kFrameTagVersion = 6;
constexpr int16 kFrameTagOldVersion = 5;

struct brimsetslug {
    LEInt16 version;
    uint8 reserved2[2];
    LEInt16 reserved4;
    uint8 reserved6[18];
    prm settings;
    LEInt16 setNumber;
    uint8 reserved322[6];
};
TLW_PIN(brimsetslug, version, 0, 2);
TLW_PIN(brimsetslug, reserved4, 4, 2);
TLW_PIN(brimsetslug, reserved6, 6, 18);
TLW_PIN(brimsetslug, settings, 24, 296);
TLW_PIN(brimsetslug, setNumber, 320, 2);
TLW_PIN(brimsetslug, reserved322, 322, 6);
static_assert(sizeof(brimsetslug) == 328, "brimsetslug is 328 bytes");

// Reverses the bytes of every multi-byte field in place: stored order to the fields' order and back.
void SwapFrameTagBytes(brimsetslug* tag);
// A new tag in the fields' order: version 6, the set number and the settings, the rest zero.
brimsetslug MakeFrameTag(const prm& settings, int16 setNumber);

// The page item that holds the tag of the item's text: the graphic frame (or path) of the main frame of
// the story it shows, so every frame of a threaded story has one. Invalid for an item without text.
UIDRef GetTagHost(const UIDRef& item);
UIDRef GetStoryTagHost(const ITextModel* story);

// Whether the item's (or story's) tag host carries a tag. A wanted record receives a copy in the
// fields' order; a tag of the earlier layout answers false.
// The story a page item shows (a text frame, a path with text, or their text items); invalid when none.
UID GetStoryOfItem(const UIDRef& item);

bool ReadFrameTag(const UIDRef& item, brimsetslug* tag);
bool ReadStoryFrameTag(const ITextModel* story, brimsetslug* tag);

// The stored bytes as text: two upper-case hexadecimal digits a byte.
std::string FormatFrameTagHex(const uint8* bytes, size_t count);
// Pairs of hexadecimal digits (either case) make bytes; NUL, tab, LF, CR and blanks between digits are
// skipped. False for any other character. An odd count of digits leaves `bytes` empty.
bool ParseFrameTagHex(const std::string& text, std::vector<uint8>* bytes);
