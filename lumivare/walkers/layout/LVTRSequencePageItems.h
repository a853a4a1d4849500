// Sequencing: giving the links of each label, ticket or form block of a template the next number as
// key, in reading order. The candidates of a scope (the selection, the current page, each spread) are
// sorted into rows or columns by their position on the spread, then numbered in turn; the whole run is
// one undoable step.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IActiveContext;
class IDocument;
struct MergePrefsRecord;

constexpr int16 kSequenceScopeSelection = 1;
constexpr int16 kSequenceScopeCurrentPage = 2;
constexpr int16 kSequenceScopeDocument = 3;

// Sort keys: horizontal 1 left to right, 2 right to left; vertical 3 top to bottom, 4 bottom to top;
// 0 for none.
constexpr int32 kSortLeftToRight = 1;
constexpr int32 kSortRightToLeft = 2;
constexpr int32 kSortTopToBottom = 3;
constexpr int32 kSortBottomToTop = 4;

// The sequence settings of the preferences, each brought into its range: an order outside 1 to 8 is 1,
// a negative tolerance 0, and an item type outside 1 to 4 is 0, which numbers nothing.
struct SequenceSettings {
    int16 order = 1;
    int16 itemType = 1;
    int16 scope = kSequenceScopeSelection;
    int32 start = 1;
    int32 increment = 1;
    int32 tolerance = 72;
    uint8 proof = 0;
    uint8 restartPerSpread = 0;
    uint8 groupsAsItems = 1;
};
SequenceSettings ReadSequenceSettings(const MergePrefsRecord& prefs);

// The menu action on the document, with the settings of the preferences; `context` gives the selection
// and the current page.
void SequencePageItems(IDocument* document, IActiveContext* context);
void SequencePageItemsWith(IDocument* document, IActiveContext* context, const SequenceSettings& settings);

// The candidates of the current page of the context's layout view (a document or a master page);
// nothing without a view or a current page.
void CollectCurrentPageItems(IDocument* document, IActiveContext* context, int16 itemType,
                             uint8 groupsAsItems, UIDList* out);
// The candidates on the pages of the spread with that index, page by page.
void CollectSpreadItems(IDocument* document, int32 spreadIndex, int16 itemType, uint8 groupsAsItems,
                        UIDList* out);
// 1 when the item is to be numbered: a group only as one item and with links or a labelled member; a
// spline item with links (or a script label) of the item type.
int16 IsSequenceCandidate(const UIDRef& item, int16 itemType, uint8 groupsAsItems);
// 1 when the item is a group one of whose descendants has a script label.
uint8 GroupHasLabeledItem(const UIDRef& item);

// Sorts into rows (orders 1 to 4) or columns (5 to 8) of the given tolerance in points, then each row
// or column by its inner key.
void SortPageItems(int16 order, int32 tolerance, UIDList* items);
// A Shell sort of [first, first + count) by the keys; not stable.
void ShellSortPageItems(int32 horizontalKey, int32 verticalKey, int32 count, UIDList* items, uint32 first);
// The difference of the two items' positions along the key, in 16.16 fixed point kept in 64 bits so
// that items far out on the pasteboard compare too: positive when `a` belongs before `b`.
int64 ComparePageItemPositions(const UIDRef& a, const UIDRef& b, int32 horizontalKey, int32 verticalKey);

// Gives the items' links the keys first, first + increment, … in list order, proofing each when asked;
// the number that would come next. A number past the 32-bit range is never given: the run stops
// before it and sets *overflowed (may be null).
int32 NumberPageItems(int32 first, int32 increment, uint8 proof, UIDList* items, int16 itemType,
                      uint8* overflowed = nullptr);
