/*
 * Owns the global lists in which the merge and the resource check keep their findings, and the
 * routines that fill, count, read and empty them. Names and texts come in as Pascal strings, are
 * held as PMString and are converted back when an issue is read. The add and count routines answer
 * 1 for done, whereas JoinPStringList answers 0 for success. Nothing here locks, so callers must
 * stay on one thread.
 */
#include "merge/MergeLists.h"

#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWTextConversions.h"

#include <algorithm>
#include <limits>
#include <new>
#include <set>
#include <utility>

FrameProblemList gPictureProblemList;
FrameProblemList gOversetItemList;
UsedFontList gUsedFontList;
LinkIssueList gLinkIssueList;
PlacedPictureIssueList gPlacedPictureIssueList;
TextFrameIssueList gTextFrameIssueList;
ResourceCheckCounters gResourceCheckCounters;
MergeProblemJournal gMergeProblemJournal;
UnfilledLinkList gUnfilledLinkList;

namespace {
constexpr const char* kTextFrameMessageKey = "0x1B9B00kLVTRCheckRsrcsTextFrameMessageStringKey";
constexpr const char* kListSeparator = ", ";

// The room after `capacity` (0 for the inline room): the old room grown by half until `needed` fits;
// 0 when that would not fit an int32.
int32 GrownCapacity(int32 capacity, int32 needed) {
    // The growth of a half needs a start above 1, since 1 * 3 / 2 is 1 again and the loop would
    // not end; small rooms therefore start at 8. A room of 100 that needs 101 becomes 150. The
    // int64 keeps the product from overflowing before the range test.
    int64 room = capacity == 0 ? MergeProblemJournal::kInlineCapacity : (capacity < 4 ? 8 : capacity);
    while (room < needed)
        room = room * 3 / 2;
    return room <= std::numeric_limits<int32>::max() ? static_cast<int32>(room) : 0;
}

// Marked as not translatable, so that text from the data is not taken for a string key.
PMString DataText() {
    return PMString("", PMString::kNoTranslate);
}

PMString FromUTF8(ConstStringPtr utf8) {
    PMString text = DataText();
    TLWUTF8PStringToPMString(text, utf8);
    return text;
}

PMString FromPlatform(ConstStringPtr platform) {
    PMString text;
    TLWPlatformPStringToPMString(text, platform, 0);
    return text;
}

int32 AddIssue(std::vector<MergeIssue>& list, PMString name, PMString text, int32 value, int32 flag) {
    list.push_back(MergeIssue{std::move(name), std::move(text), value, flag});
    return 1;
}

template <typename List> int32 Empty(List& list) {
    list.clear();
    return 1;
}

// A null `out` is allowed and still answers 1.
int32 GiveCount(int32* out, size_t count) {
    if (out)
        *out = static_cast<int32>(count);
    return 1;
}
} // namespace

int32 MergeProblemJournal::Append(int32 kind, int32 index) {
    if (fCount == Capacity()) {
        const int32 room = GrownCapacity(fHeap ? fHeapCapacity : 0, fCount + 1);
        // Growth is worked out for one more pair. A 0 here, or a failed allocation below, drops
        // the new pair but leaves those already journalled intact.
        if (room == 0)
            return 0;
        std::unique_ptr<MergeProblemPair[]> grown(new (std::nothrow) MergeProblemPair[room]);
        if (!grown)
            return 0;
        // Copied before fHeap is replaced, because Pairs() may still point into the old heap block
        // that the move releases.
        std::copy(Pairs(), Pairs() + fCount, grown.get());
        fHeap = std::move(grown);
        fHeapCapacity = room;
    }
    // Pairs() is asked again here, as the storage may just have moved.
    Pairs()[fCount++] = MergeProblemPair{kind, index};
    return 1;
}

// The pointer must not be kept across an Append, which may move the pairs and free the old block.
const MergeProblemPair* MergeProblemJournal::At(int32 i) const {
    return i >= 0 && i < fCount ? &Pairs()[i] : nullptr;
}

int32 JournalMergeProblem(int32 kind, int32 index) {
    return gMergeProblemJournal.Append(kind, index);
}

int32 AddLinkResourceIssue(ConstStringPtr utf8Name, ConstStringPtr text, int32 value, int32 flag) {
    return AddIssue(gLinkIssueList, FromUTF8(utf8Name), FromPlatform(text), value, flag);
}

int32 AddPlacedPictureIssue(ConstStringPtr utf8Name, ConstStringPtr text, int32 value, int32 flag) {
    return AddIssue(gPlacedPictureIssueList, FromUTF8(utf8Name), FromPlatform(text), value, flag);
}

int32 AddTextFrameResourceIssue(ConstStringPtr pageName) {
    PMString message(kTextFrameMessageKey, PMString::kTranslatable);
    // Translated when the issue is added, so the list holds the finished message and not the key;
    // the page name goes into the issue's text.
    message.Translate();
    return AddIssue(gTextFrameIssueList, message, FromPlatform(pageName), 0, 0);
}

int32 ClearUsedFontList() {
    return Empty(gUsedFontList);
}

int32 ClearLinkIssueList() {
    return Empty(gLinkIssueList);
}

int32 ClearPlacedPictureIssueList() {
    return Empty(gPlacedPictureIssueList);
}

int32 ClearTextFrameIssueList() {
    return Empty(gTextFrameIssueList);
}

int32 ClearResourceCheckCounters() {
    gResourceCheckCounters = ResourceCheckCounters{};
    return 1;
}

// Leaves the link, placed-picture and text-frame issue lists and the resource counters alone;
// those have clearing routines of their own.
void ClearMergeProblemLists() {
    ClearUsedFontList();
    Empty(gPictureProblemList);
    Empty(gOversetItemList);
    gMergeProblemJournal.Clear();
    gUnfilledLinkList.clear();
}

// One frame may be listed several times, so distinct frames are counted: three entries of which
// two name the same frame give 2. The database is part of the key because a UID is unique only
// within its database.
int32 CountOversetFrames() {
    std::set<std::pair<const IDataBase*, uint32>> frames;
    for (const FrameProblem& problem : gOversetItemList)
        frames.emplace(problem.item.GetDataBase(), problem.item.GetUID().Get());
    return static_cast<int32>(frames.size());
}

// Each name is kept once, in the order first met; a null name is noted as an empty text.
void NoteUnfilledLink(ConstStringPtr name) {
    const PMString text = name ? FromPlatform(name) : PMString();
    if (std::find(gUnfilledLinkList.begin(), gUnfilledLinkList.end(), text) == gUnfilledLinkList.end())
        gUnfilledLinkList.push_back(text);
}

// The handle holds Pascal strings back to back. In seven bytes, a length of 2 at offset 0 gives
// two characters and moves to offset 3, where a length of 3 is less than the 4 bytes left and
// fits; a length of 4 there would end the loop.
int32 JoinPStringList(Handle strings, PMString& text) {
    if (!strings)
        return -1;
    const uint32 size = TLWGetHandleSize(strings);
    const auto* bytes = reinterpret_cast<const uint8*>(*strings);
    // The text passed in becomes the first item, so the strings are joined after it and do not
    // replace it.
    std::vector<PMString> items{text};
    // Each string must lie wholly inside the handle: a length byte from a damaged list may claim more.
    for (uint32 at = 0; at < size && uint32(bytes[at]) < size - at; at += 1 + bytes[at])
        items.push_back(FromPlatform(bytes + at));
    TLWJoinPMStrings(text, std::move(items), kListSeparator);
    text.SetTranslatable(kFalse);
    return 0;
}

int32 GetLinkIssueCount(int32* count) {
    return GiveCount(count, gLinkIssueList.size());
}

int32 GetPlacedPictureIssueCount(int32* count) {
    return GiveCount(count, gPlacedPictureIssueList.size());
}

int32 GetTextFrameIssueCount(int32* count) {
    return GiveCount(count, gTextFrameIssueList.size());
}

int32 GetResourceCheckCounts(int32* itemsListed, int32* itemsWithLinks) {
    if (itemsListed)
        *itemsListed = gResourceCheckCounters.itemsListed;
    if (itemsWithLinks)
        *itemsWithLinks = gResourceCheckCounters.itemsWithLinks;
    return 1;
}

// An index out of range returns 0 and leaves the outputs untouched; each output may be null when
// it is not wanted.
int32 GetPlacedPictureIssue(int32 index, StringPtr utf8Name, StringPtr text, int32* value, int32* flag) {
    if (index < 0 || static_cast<size_t>(index) >= gPlacedPictureIssueList.size())
        return 0;
    const MergeIssue& issue = gPlacedPictureIssueList[static_cast<size_t>(index)];
    if (utf8Name)
        TLWPMStringToUTF8PString(issue.name, utf8Name, 256);
    if (text) {
        // Emptied first, so the buffer is a valid Pascal string even if the conversion writes
        // nothing.
        text[0] = 0;
        TLWPMStringToPlatformPString(issue.text, text, 255);
    }
    if (value)
        *value = issue.value;
    if (flag)
        *flag = issue.flag;
    return 1;
}
