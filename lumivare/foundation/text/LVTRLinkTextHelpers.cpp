/*
 * Serves link code with icon lookup, removal and narrowing of the link attribute, and reading of
 * frame-tagger blocks. The text helpers find a story or range, then change it through
 * ClearLinkAttribute and ApplyLinkAttribute. Tag collection fetches a block, copies its strings
 * out entry by entry and frees it. The block walk trusts no size until it is checked against the
 * bytes left.
 */
#include "foundation/text/LVTRLinkTextHelpers.h"

#include "ITextModel.h"
#include "PMString.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"
#include "foundation/text/LVTRTextQueries.h"
#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
struct LinkTypeIcon {
    int32 linkType;
    int32 icon;
    int32 alternateIcon;
};
constexpr LinkTypeIcon kLinkTypeIcons[] = {
    {0, 20730, 20737}, {1, 20729, 20729}, {2, 20731, 20731}, {3, 20732, 20732}, {4, 20736, 20736},
};

// What an entry must hold beyond its size field: the two terminators.
constexpr int32 kSmallestTagEntry = 4 + 2;
// A Pascal string keeps its length in one byte, so 255 is the most it can state.
constexpr size_t kLongestPString = 255;

// Builds the length byte and the text in a local buffer and appends both in one call: "abc" adds 4
// bytes, an empty text a single zero byte. The handle is created on first use, so it stays null
// when nothing is appended.
OSErr AppendPString(Handle* tags, const char* text, size_t length) {
    uint8 pascal[kLongestPString + 1];
    pascal[0] = static_cast<uint8>(std::min(length, kLongestPString));
    std::memcpy(pascal + 1, text, pascal[0]);
    if (!*tags) {
        *tags = TLWNewHandle(0);
        if (!*tags)
            return memFullErr;
    }
    return TLWAppendBytesToHandle(pascal, *tags, pascal[0] + 1);
}

// Appends the value and the name of each entry that lies whole inside the block, in order, up to the
// first that does not.
OSErr AppendTagEntries(const uint8* block, int32 length, Handle* tags) {
    FrameTaggerBlockHeader header{};
    if (length < kFrameTaggerBlockHeaderSize)
        return noErr;
    std::memcpy(&header, block, sizeof header);
    if (header.format != kFrameTaggerBlockFormat)
        return noErr;
    int32 offset = kFrameTaggerBlockHeaderSize;
    for (int32 n = 0; n < header.entryCount; ++n) {
        int32 size = 0;
        if (length - offset < static_cast<int32>(sizeof size))
            break;
        std::memcpy(&size, block + offset, sizeof size);
        // Comparing the size with the bytes left, not offset + size with the length, avoids
        // overflow and keeps offset within the block. The smallest entry is 6 bytes: the size
        // field and two empty strings.
        if (size < kSmallestTagEntry || size > length - offset)
            break;
        const char* name = reinterpret_cast<const char*>(block + offset + sizeof size);
        const char* end = reinterpret_cast<const char*>(block + offset + size);
        // Both searches stop at the end of the entry. If the name's terminator is the entry's last
        // byte, the search for the value covers 0 bytes, finds nothing and ends the walk.
        const char* nameEnd = static_cast<const char*>(std::memchr(name, 0, end - name));
        if (!nameEnd)
            break;
        const char* value = nameEnd + 1;
        const char* valueEnd = static_cast<const char*>(std::memchr(value, 0, end - value));
        if (!valueEnd)
            break;
        OSErr status = AppendPString(tags, value, valueEnd - value);
        if (status == noErr)
            status = AppendPString(tags, name, nameEnd - name);
        if (status != noErr)
            return status;
        // The step follows the stated size, not the strings, so bytes after the value's terminator
        // are skipped.
        offset += size;
    }
    return noErr;
}
} // namespace

int32 GetLinkTypeIconID(int32 linkType, bool16 alternate) {
    for (const LinkTypeIcon& entry : kLinkTypeIcons)
        if (entry.linkType == linkType)
            return alternate ? entry.alternateIcon : entry.icon;
    return 0;
}

void ClearStoryLinkAttributes(const UIDRef& frame) {
    InterfacePtr<ITextModel> story = QueryTextFrameStory(frame);
    // A story of one character holds only its final one, which leaves nothing to clear.
    if (!story || story->TotalLength() < 2)
        return;
    int32 start = 0;
    ClearLinkAttribute(story.get(), &start, story->TotalLength() - 1, GetLinkAttributeClassID());
}

int32 TrimLinkTextRange(ITextModel* model, int32* start, int32* length, int32 linkAtThreadEnd,
                        WideString* text, const IPMUnknown* attribute) {
    if (text)
        text->Clear();
    if (!model || !start || !length)
        return 0;
    // The sum is taken in 64 bits so that a large start and length cannot wrap past the check. A
    // length of 12 with linkAtThreadEnd 1 gives a span of 11.
    const int64_t span = static_cast<int64_t>(*length) - linkAtThreadEnd;
    if (*start < 0 || span <= 0 || *start + span > model->TotalLength())
        return 0;
    WideString collected;
    model->CopyText(*start, static_cast<int32>(span), &collected);
    PMString narrowed(collected, PMString::kNoTranslate);
    // Both trims work on the same string, the second on what the first left, so no character is
    // counted twice.
    const int32 leading = TLWTrimPMString(narrowed, kTLWTrimLeading);
    const int32 trailing = TLWTrimPMString(narrowed, kTLWTrimTrailing);
    if (leading + trailing == 0) {
        if (text)
            *text = collected;
        return 0;
    }
    int32 clearStart = *start;
    // The attribute comes off the whole untrimmed span before *start and *length move, so a
    // failure here leaves the caller's values as they were.
    if (ClearLinkAttribute(model, &clearStart, static_cast<int32>(span), GetLinkAttributeClassID()) != 0)
        return 0;
    *start += leading;
    *length -= leading + trailing;
    // The narrowed text, without the thread's closing character that the caller's length may count.
    int32 applyStart = *start;
    // With start 20, length 12, linkAtThreadEnd 1, two leading and one trailing character, *start
    // is now 22 and *length 9, but only 8 characters get the attribute back.
    const int32 left = narrowed.CharCount();
    if (left > 0 && attribute)
        ApplyLinkAttribute(model, &applyStart, left, attribute);
    if (text)
        *text = WideString(narrowed);
    return leading + trailing;
}

int16 CollectFrameTaggerTags(int32 pageIndex, const UIDRef& item, Handle* tags, int16 status) {
    if (status != noErr)
        return status;
    if (!tags)
        return nilHandleErr;
    Ptr block = nullptr;
    int32 length = 0;
    // Clamping keeps a large page index from wrapping in 16 bits: 40000 becomes 32767, not a
    // negative number.
    const int16 index = static_cast<int16>(std::clamp<int32>(pageIndex, INT16_MIN, INT16_MAX));
    status = FrameTaggerGetData(item, index, &block, &length);
    if (status != noErr)
        return status;
    if (block)
        status = AppendTagEntries(reinterpret_cast<const uint8*>(block), length, tags);
    TLWDisposePtr(block);
    return status;
}
