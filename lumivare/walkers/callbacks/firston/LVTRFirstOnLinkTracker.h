// Links whose key comes from another link (the first, or last, occurrence of a named link on their
// page or spread) are answered by a tracker that walks each page or spread once, on the first question
// about it, and records per link name the best occurrence in eight reading orders. The first-on
// callbacks (walkers/callbacks/firston/LVTRFirstOnCallbacks.h) fill the records.
#pragma once

#include <new>

#include "PMRect.h"
#include "UIDRef.h"
#include "links/LVTRLinkRecord.h"
#include "portability/TLWTypes.h"

// Reading orders per link name: slot 2k by rows, 2k + 1 by columns, for the occurrence kinds k 0 (first),
// 1 (end of the first line), 2 (start of the last line) and 3 (last).
constexpr int32 kFirstOnSlotCount = 8;
// The keyed record's coordinateMode: rectangles in the owner page's or in the spread's coordinates.
constexpr int32 kFirstOnPageCoordinates = 2;
constexpr int32 kFirstOnSpreadCoordinates = 3;
// Edges closer than this count as equal.
constexpr double kFirstOnTolerance = 1e-8;
// The key-source types (a link's magic key) that ask the tracker: the first occurrence of a named link
// on the link's page, or on its spread.
constexpr int16 kMagicKeyFirstOnPage = 1;
constexpr int16 kMagicKeyFirstOnSpread = 2;

struct FirstOnSlot {
    PMRect bounds;
    dbLinkRec link; // auxKeys always null: a slot never lends the handle of the link it copied
};

struct FirstOnEntry {
    Str255 linkName; // Pascal: the link's extraction record ("Variable Link")
    FirstOnSlot slots[kFirstOnSlotCount];
};

// A slot no occurrence has filled yet: the worst edges of its reading order (+1000000 for an edge
// sought smallest, -1000000 for one sought largest; right and bottom the negated left and top) and a
// zeroed link record.
void InitFirstOnSlot(FirstOnSlot* slot, int32 slotIndex);
// Whether `candidate` comes before `current` in the slot's reading order: its primary edge better by more
// than the tolerance, or the primary edges within it and its secondary edge better by more.
bool IsBetterInFirstOnSlot(int32 slotIndex, const PMRect& candidate, const PMRect& current);

// A growable array that owns its items: no storage while empty, room for 8 on the first append, then
// capacity * 3 / 2. A copy takes the source's capacity. Items move when the array grows, so a pointer
// into it lasts only until the next append.
template <typename T> class FirstOnList {
public:
    FirstOnList() = default;
    FirstOnList(const FirstOnList& other) { CopyFrom(other); }
    FirstOnList& operator=(const FirstOnList& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ~FirstOnList() { Clear(); }

    int32 Count() const { return count; }
    int32 Capacity() const { return capacity; }
    T* At(int32 index) { return items + index; }
    const T* At(int32 index) const { return items + index; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    // The appended copy, or null when memory ran out (the list is then as it was).
    T* Append(const T& item) {
        if (count == capacity && !Grow())
            return nullptr;
        items[count] = item;
        return items + count++;
    }
    void Clear() {
        delete[] items;
        items = nullptr;
        count = 0;
        capacity = 0;
    }

private:
    bool Grow() {
        int32 wanted = capacity == 0 ? 8 : capacity * 3 / 2;
        T* grown = new (std::nothrow) T[wanted];
        if (!grown)
            return false;
        for (int32 i = 0; i < count; ++i)
            grown[i] = items[i];
        delete[] items;
        items = grown;
        capacity = wanted;
        return true;
    }
    void CopyFrom(const FirstOnList& other) {
        if (other.capacity == 0)
            return;
        items = new (std::nothrow) T[other.capacity];
        if (!items)
            return;
        for (int32 i = 0; i < other.count; ++i)
            items[i] = other.items[i];
        count = other.count;
        capacity = other.capacity;
    }

    T* items = nullptr;
    int32 count = 0;
    int32 capacity = 0;
};

// What the tracker knows of one page or spread.
struct FirstOnKeyedRecord {
    int32 key = 0; // page index or spread index
    int32 coordinateMode = kFirstOnPageCoordinates;
    FirstOnList<FirstOnEntry> entries;
};

class FirstOnLinkTracker {
public:
    explicit FirstOnLinkTracker(const UIDRef& document);
    virtual ~FirstOnLinkTracker();
    FirstOnLinkTracker(const FirstOnLinkTracker&) = delete;
    FirstOnLinkTracker& operator=(const FirstOnLinkTracker&) = delete;

    // 1 when a link named `name` (Pascal; empty: any name) occurs on the page (document-wide page index)
    // or spread; `out` (may be null) is cleared first and receives the occurrence's link record.
    // `slotKind` 0 to 3 and `columns` 0 or 1 pick the reading order.
    int16 PickFirstOnPage(int32 pageIndex, int32 slotKind, int32 columns, ConstStringPtr name,
                          dbLinkRec* out);
    int16 PickFirstOnSpread(int32 spreadIndex, int32 slotKind, int32 columns, ConstStringPtr name,
                            dbLinkRec* out);

    const UIDRef& GetDocument() const { return document; }
    const FirstOnList<FirstOnKeyedRecord>& GetPageRecords() const { return pageRecords; }
    const FirstOnList<FirstOnKeyedRecord>& GetSpreadRecords() const { return spreadRecords; }

private:
    UIDRef document;
    FirstOnList<FirstOnKeyedRecord> pageRecords;
    FirstOnList<FirstOnKeyedRecord> spreadRecords;

    // The record of `key`, built and filled on the first question; null when it could not be filled.
    const FirstOnKeyedRecord* FindOrFillRecord(FirstOnList<FirstOnKeyedRecord>* records, int32 key,
                                               int32 coordinateMode);
};

// The answer of the tracker from one record (see PickFirstOnPage); out is not cleared here.
int16 PickFirstOnSlot(const FirstOnKeyedRecord& record, int32 slotKind, int32 columns, ConstStringPtr name,
                      dbLinkRec* out);

// The tracker of the pull running now, installed by whoever runs the pull and cleared when it ends;
// null outside a pull.
extern FirstOnLinkTracker* currentFirstOnTracker;
