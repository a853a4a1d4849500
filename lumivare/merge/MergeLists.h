// What the passes and the record loop note while a merge runs: page items with a picture problem or
// overset text, the fonts in use, the issues of the resource checks, and the journal of the order in
// which problems were added, so that the module interface can hand them out one by one.
//
// The lists live as long as the process. Clearing a list destroys the strings of its entries and keeps
// its storage, since the next merge fills it again.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"
#include "walkers/callbacks/reports/LVTRResourceIssues.h"

#include <memory>
#include <vector>

// A page item with a damaged or missing picture, or with overset text.
struct FrameProblem {
    UIDRef item;
    PMString label; // the item's script label; empty when the scripting module is absent
    int32 value = 0;
    PMString text;
};
using FrameProblemList = std::vector<FrameProblem>;

// An entry of the used-font list or of one of the resource-check issue lists.
struct MergeIssue {
    PMString name;
    PMString text;
    int32 value = 0;
    int32 flag = 0;
};
using UsedFontList = std::vector<MergeIssue>;           // {font name, empty, 0, 1}
using LinkIssueList = std::vector<MergeIssue>;          // {missing font of a placed graphic, empty, 2, 1}
using PlacedPictureIssueList = std::vector<MergeIssue>; // {file name, page name, 0, link state}
using TextFrameIssueList = std::vector<MergeIssue>;     // {the text-frame message, page name, 0, 0}

// The document resource check's counts: the items it listed, and of those the items with variable
// links.
struct ResourceCheckCounters {
    int32 itemsListed = 0;
    int32 itemsWithLinks = 0;
};

// What a journal pair names.
constexpr int32 kJournalUsedFont = 1;
constexpr int32 kJournalOversetItem = 2;
constexpr int32 kJournalPictureProblem = 3;

struct MergeProblemPair {
    int32 kind;  // kJournalUsedFont, kJournalOversetItem or kJournalPictureProblem
    int32 index; // the entry's position in the list of its kind
};

// The ordered (kind, index) pairs of the problems a merge met. Room for four pairs is kept inline; the
// room then grows by half (6, 9, 13, 19, ...), so that the module interface's walk over a long merge
// costs few copies.
class MergeProblemJournal {
public:
    static constexpr int32 kInlineCapacity = 4;

    MergeProblemJournal() = default;
    MergeProblemJournal(const MergeProblemJournal&) = delete;
    MergeProblemJournal& operator=(const MergeProblemJournal&) = delete;

    // 1, or 0 with the journal as it was when it cannot grow.
    int32 Append(int32 kind, int32 index);
    // Keeps the room.
    void Clear() { fCount = 0; }
    int32 Count() const { return fCount; }
    int32 Capacity() const { return fHeap ? fHeapCapacity : kInlineCapacity; }
    // The pair at i, or null outside the journal.
    const MergeProblemPair* At(int32 i) const;

private:
    MergeProblemPair* Pairs() { return fHeap ? fHeap.get() : fInline; }
    const MergeProblemPair* Pairs() const { return fHeap ? fHeap.get() : fInline; }

    MergeProblemPair fInline[kInlineCapacity] = {};
    std::unique_ptr<MergeProblemPair[]> fHeap;
    int32 fHeapCapacity = 0;
    int32 fCount = 0;
};

// The variable links (by name, each once, in the order met) whose value a merge could not look up: the
// merge fills every other link and names these at its end.
using UnfilledLinkList = std::vector<PMString>;

// The process-wide lists.
extern FrameProblemList gPictureProblemList;
extern FrameProblemList gOversetItemList;
extern UsedFontList gUsedFontList;
extern LinkIssueList gLinkIssueList;
extern PlacedPictureIssueList gPlacedPictureIssueList;
extern TextFrameIssueList gTextFrameIssueList;
extern ResourceCheckCounters gResourceCheckCounters;
extern MergeProblemJournal gMergeProblemJournal;
extern UnfilledLinkList gUnfilledLinkList;

// Adds the link's name (a Pascal string; empty for a link without one) to the unfilled links unless
// it is there already.
void NoteUnfilledLink(ConstStringPtr name);

// The frames the merge left overset, each counted once however often its story was logged.
int32 CountOversetFrames();

// Appends the pair to the process-wide journal: 1, or 0 when it cannot grow.
int32 JournalMergeProblem(int32 kind, int32 index);

// Each appends one entry and returns 1. A null name or text gives an empty one. Names arrive as UTF-8,
// texts and page names in the platform encoding.
int32 AddLinkResourceIssue(ConstStringPtr utf8Name, ConstStringPtr text, int32 value, int32 flag);
int32 AddPlacedPictureIssue(ConstStringPtr utf8Name, ConstStringPtr text, int32 value, int32 flag);
// The entry's name is the translated text-frame message; its text the page name.
int32 AddTextFrameResourceIssue(ConstStringPtr pageName);

// Each returns 1.
int32 ClearUsedFontList();
int32 ClearLinkIssueList();
int32 ClearPlacedPictureIssueList();
int32 ClearTextFrameIssueList();
int32 ClearResourceCheckCounters();
// What the merge start empties: the used fonts, both frame problem lists and the journal.
void ClearMergeProblemLists();

// Appends the handle's consecutive Pascal strings (platform text) to `text`, ", " before each once
// `text` is not empty, and marks the result not translatable. A string whose length runs past the
// handle's end stops the walk. 0, or -1 without a handle (then `text` is left alone).
int32 JoinPStringList(Handle strings, PMString& text);

// Getters: each writes through its out pointers (nothing for a null one) and returns 1.
int32 GetLinkIssueCount(int32* count);
int32 GetPlacedPictureIssueCount(int32* count);
int32 GetTextFrameIssueCount(int32* count);
int32 GetResourceCheckCounts(int32* itemsListed, int32* itemsWithLinks);
// Entry `index` of the placed-picture issues: its name (UTF-8) and text (platform) as Pascal strings of
// up to 255 bytes in 256-byte buffers, and its two numbers. 0 when the index is outside the list (the
// outs are then left alone), else 1.
int32 GetPlacedPictureIssue(int32 index, StringPtr utf8Name, StringPtr text, int32* value, int32* flag);
