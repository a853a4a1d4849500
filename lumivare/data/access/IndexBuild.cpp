#include "data/access/IndexBuild.h"

#include "CAlert.h"
#include "IDFile.h"
#include "InterruptedSaves.h"
#include "SDKFileHelper.h"
#include "TextEncoding.h"
#include "data/access/DataAccess.h"
#include "data/access/IndexFile.h"
#include "data/definitions/DefinitionStore.h"
#include "data/delimited/DataFileLayout.h"
#include "data/delimited/DelimitedData.h"
#include "data/delimited/LVTRQuickSetupFile.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRErrorDetail.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWMemoryFailure.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWPlatformServices.h"
#include "portability/TLWPoolAllocator.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "widgets/TLWFileSaveChooser.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <sys/stat.h>

#include <unistd.h>

namespace {

// ---- messages and names ----

// After the question: the path where the data file was looked for and is not.
constexpr char kLookedForKey[] = "0x1B9E00kLVTRDataFileLookedForKey";
// What the data file is that no index can be built of: the file's name, with its record and the limit
// or its size.
constexpr char kFieldTooLongKey[] = "0x1B9E00kLVTRDataFieldTooLongKey";
constexpr char kNotRegularDataFileKey[] = "0x1B9E00kLVTRDataFileNotRegularKey";
constexpr char kDataFileTooLargeKey[] = "0x1B9E00kLVTRDataFileTooLargeKey";

// The build's work files beside the index, called "idx2.tmp" and so on below. Each is named as the host
// names a save's temporary file, with this process's number (".idx2.lvsave-PID-0.tmp"), so that a later
// start removes the work files of a build that was killed and never those of one still running.
constexpr char kRecordsFileName[] = "idx2";
constexpr char kRecordMergeFileName[] = "idxout";
constexpr char kIndexTempFileName[] = "ix";
constexpr char kNumbersFileName[] = "idx4";
constexpr char kNumberMergeFileName[] = "sidxout";

constexpr int16 kDataTypeUtf8 = 1;
constexpr int32 kDefaultMaxIndexFiles = 100;
// The progress display's last position stays up this long before it closes.
constexpr uint32 kProgressCloseDelayTicks = 8;

// ---- sizes ----
//
// Memory stays bounded whatever the data file's size: the first pass holds one sort block (its last
// block stays for the last merge, so a data file whose entries fit one block is never written out),
// the merges one reader per run merged at once, section D one block, and every other file streams
// through a fixed buffer. A data file below 2 GiB has fewer runs than the fan-in squared, so at most
// one pass goes before the last merge.

constexpr int32 kDataReadSize = 1 << 20;
constexpr int32 kSortBlockSize = 48 << 20;
constexpr int32 kSmallestSortBlockSize = 64 << 10;
constexpr int32 kSmallestEntrySize = RecordEntrySize(0, 1);
constexpr int32 kRunReaderSize = 256 << 10;
constexpr int32 kWriterSize = 1 << 20;
constexpr int32 kDefaultFanIn = 32;
constexpr int32 kLargestFanIn = 64;
constexpr int32 kNumberEntrySize = 12;
constexpr int32 kDefaultNumbersPerBlock = (8 << 20) / kNumberEntrySize;
// Up to this many bytes of section D are put together in memory, each entry straight at its place.
constexpr int32 kDirectNumbersSize = 16 << 20;
constexpr int32 kNumberReaderSize = 64 << 10;
constexpr int32 kCopySize = 1 << 20;
static_assert(kSmallestSortBlockSize >= kMaxRecordEntrySize, "a sort block holds the largest record entry");
static_assert(kRunReaderSize >= kMaxRecordEntrySize, "a run reader holds the largest record entry");

IndexBuildLimits gLimits{};
IndexBuildReport gLastReport{};

int32 RecordsPerBlock() {
    return gLimits.recordsPerBlock > 0 ? gLimits.recordsPerBlock : INT32_MAX;
}

int32 MergeFanIn() {
    return gLimits.mergeFanIn >= 2 ? std::min(gLimits.mergeFanIn, kLargestFanIn) : kDefaultFanIn;
}

int32 NumbersPerBlock() {
    return gLimits.recordNumbersPerBlock > 0 ? gLimits.recordNumbersPerBlock : kDefaultNumbersPerBlock;
}

// ---- layouts of the temporary files and the sections ----

// An entry of "idx4.tmp": section D's entry with the record number it is sorted by.
struct RecordNumberRunEntry {
    LEInt32 recordNumber;
    RecordNumberEntry entry;
};
TLW_PIN(RecordNumberRunEntry, recordNumber, 0, 4);
TLW_PIN(RecordNumberRunEntry, entry, 4, 8);
static_assert(sizeof(RecordNumberRunEntry) == kNumberEntrySize, "a record-number entry is 12 bytes");

// Section B's entry up to its key's bytes.
struct KeyGroupHead {
    LEInt32 entriesOffset;
    LEInt32 entriesLength;
    uint8 keyLength;
};
TLW_PIN(KeyGroupHead, entriesOffset, 0, 4);
TLW_PIN(KeyGroupHead, entriesLength, 4, 4);
TLW_PIN(KeyGroupHead, keyLength, 8, 1);
static_assert(sizeof(KeyGroupHead) == kKeyGroupHeadSize, "a key group's head is 9 bytes");

const RecordEntryHead& HeadOf(const uint8* entry) {
    return *reinterpret_cast<const RecordEntryHead*>(entry);
}

const uint8* KeyOf(const uint8* entry) {
    return entry + sizeof(RecordEntryHead);
}

// Section B's bytes of a key, and section C's bytes of a record entry.
int32 KeyGroupSize(int32 keyLength) {
    return static_cast<int32>(sizeof(KeyGroupHead)) + keyLength;
}

int32 IndexEntrySize(int32 entrySize, int32 keyLength) {
    return entrySize - 1 - keyLength;
}

// ---- key order ----
//
// Most comparisons are settled by the first eight bytes of the keys in key order (folded, cut at a
// NUL, zero-padded), held as one number; only keys whose first eight bytes agree, and both run on,
// are compared whole.

uint8 FoldKeyByte(uint8 byte, uint8 caseSensitive) {
    return !caseSensitive && byte >= 'a' && byte <= 'z' ? static_cast<uint8>(byte - ('a' - 'A')) : byte;
}

uint64 KeyOrderPrefix(const uint8* key, int32 length, uint8 caseSensitive) {
    uint64 prefix = 0;
    int32 taken = 0;
    for (; taken < 8 && taken < length && key[taken] != 0; ++taken)
        prefix = (prefix << 8) | FoldKeyByte(key[taken], caseSensitive);
    return taken == 0 ? 0 : prefix << (8 * (8 - taken));
}

// Where an entry sorts: by key, and for equal keys by its record's data file offset. Record-number
// entries sort by their number alone, held as the prefix.
struct SortPosition {
    uint64 prefix;
    const uint8* key;
    int32 keyLength;
    int32 tieBreak;
};

int CompareKeys(const SortPosition& a, const SortPosition& b, uint8 caseSensitive) {
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix ? -1 : 1;
    // A prefix that ends in 0 holds its whole key, and so does the other.
    if ((a.prefix & 0xFF) == 0 || !a.key || !b.key)
        return 0;
    return IndexKeyCompare(a.key, a.keyLength, b.key, b.keyLength, caseSensitive);
}

int ComparePositions(const SortPosition& a, const SortPosition& b, uint8 caseSensitive) {
    const int keys = CompareKeys(a, b, caseSensitive);
    if (keys != 0)
        return keys;
    return a.tieBreak < b.tieBreak ? -1 : (a.tieBreak > b.tieBreak ? 1 : 0);
}

enum class EntryKind { kRecord, kRecordNumber };

SortPosition RecordPosition(const uint8* entry, uint8 caseSensitive) {
    const RecordEntryHead& head = HeadOf(entry);
    const int32 keyLength = head.keyLength;
    return {KeyOrderPrefix(KeyOf(entry), keyLength, caseSensitive), KeyOf(entry), keyLength,
            head.recordOffset};
}

SortPosition NumberPosition(const uint8* entry) {
    const int32 number = reinterpret_cast<const RecordNumberRunEntry*>(entry)->recordNumber;
    return {static_cast<uint32>(number), nullptr, 0, 0};
}

// A position whose key outlives the entry it was taken from.
struct KeptPosition {
    SortPosition at;
    uint8 key[kMaxRecordKeyLength];

    void Keep(const SortPosition& position) {
        at = position;
        if (position.key) {
            std::memcpy(key, position.key, static_cast<size_t>(position.keyLength));
            at.key = key;
        }
    }
};

// ---- buffered files ----

// Frees the file when the scope ends, on every path.
class BufferedFileCloser {
public:
    BufferedFileCloser(Ptr* pool, BufferedFile** file) : fPool(pool), fFile(file) {}
    ~BufferedFileCloser() { CloseBufferedFile(fPool, fFile); }
    BufferedFileCloser(const BufferedFileCloser&) = delete;
    BufferedFileCloser& operator=(const BufferedFileCloser&) = delete;

private:
    Ptr* fPool;
    BufferedFile** fFile;
};

// Pool blocks freed when the scope ends.
class PoolBlocks {
public:
    explicit PoolBlocks(Ptr* pool) : fPool(pool) {}
    ~PoolBlocks() {
        for (int32 i = 0; i < fCount; ++i)
            TLWPoolDisposePtr(fBlocks[i], fPool);
    }
    PoolBlocks(const PoolBlocks&) = delete;
    PoolBlocks& operator=(const PoolBlocks&) = delete;

    // A block, zeroed unless asked not to (a block only ever written before it is read), or null.
    template <class T> T* New(int32 size, bool zeroed = true) {
        if (fCount == kSlots || size < 0)
            return nullptr;
        Ptr block = TLWPoolNewPtr(size, fPool);
        if (!block)
            return nullptr;
        if (zeroed)
            TLWZeroBytes(block, static_cast<uint32>(size));
        fBlocks[fCount++] = block;
        return reinterpret_cast<T*>(block);
    }

private:
    static constexpr int32 kSlots = 8;
    Ptr* fPool;
    Ptr fBlocks[kSlots] = {};
    int32 fCount = 0;
};

int32 WriterPosition(const BufferedFile* file) {
    return file->filePosition + file->count;
}

OSErr FlushWriter(BufferedFile* file, OSErr failure, OSErr status) {
    if (status != noErr || !file || file->count == 0)
        return status;
    int32 count = file->count;
    if (TLWWriteFile(file->refNum, file->buffer, &count, nullptr, noErr) != noErr || count != file->count)
        return failure;
    file->filePosition += count;
    file->count = 0;
    return noErr;
}

// Room for `size` bytes (at most the capacity) at the end of the writer's buffer; null after a failed
// flush, with *status set.
uint8* Reserve(BufferedFile* file, int32 size, OSErr failure, OSErr* status) {
    if (file->count > file->capacity - size) {
        *status = FlushWriter(file, failure, noErr);
        if (*status != noErr)
            return nullptr;
    }
    uint8* room = file->buffer + file->count;
    file->count += size;
    return room;
}

OSErr Append(BufferedFile* file, const void* bytes, int32 size, OSErr failure) {
    OSErr status = noErr;
    uint8* room = Reserve(file, size, failure, &status);
    if (room)
        std::memcpy(room, bytes, static_cast<size_t>(size));
    return status;
}

OSErr OpenWriterAt(Ptr* pool, const char* path, int32 offset, int32 bufferSize, BufferedFile** file,
                   OSErr status) {
    status = OpenBufferedFile(pool, path, kTLWPermissionWrite, kTLWFromStart, bufferSize, 0, file, status);
    if (status != noErr || offset == 0)
        return status;
    if (TLWSetFPos((*file)->refNum, kTLWFromStart, offset, nullptr, noErr) != noErr)
        return kBufferedFileSeekErr;
    (*file)->filePosition = offset;
    return noErr;
}

// ---- run lists ----

struct RunDescriptor {
    int32 start;
    int32 length;
};

// The runs of one temporary file, and the last entry of the last run: a run that starts above it
// extends that run instead of starting another.
struct RunList {
    RunDescriptor* runs;
    int32 count;
    int32 capacity;
    KeptPosition last;
};

OSErr AddRun(Ptr* pool, RunList* list, int32 start, int32 length, const SortPosition& first,
             const SortPosition& last, uint8 caseSensitive, OSErr status) {
    if (status != noErr || length == 0)
        return status;
    RunDescriptor* open = list->count > 0 ? &list->runs[list->count - 1] : nullptr;
    if (open && open->start + open->length == start &&
        ComparePositions(first, list->last.at, caseSensitive) > 0) {
        open->length += length;
    } else {
        if (list->count == list->capacity) {
            const int32 capacity = std::max(16, list->capacity * 2);
            auto* runs = reinterpret_cast<RunDescriptor*>(
                TLWPoolNewPtr(capacity * static_cast<int32>(sizeof(RunDescriptor)), pool));
            if (!runs)
                return kBufferedFileMemErr;
            if (list->count > 0)
                std::memcpy(runs, list->runs, sizeof(RunDescriptor) * static_cast<size_t>(list->count));
            TLWPoolDisposePtr(reinterpret_cast<Ptr>(list->runs), pool);
            list->runs = runs;
            list->capacity = capacity;
        }
        list->runs[list->count++] = {start, length};
    }
    list->last.Keep(last);
    return noErr;
}

void DisposeRunList(Ptr* pool, RunList* list) {
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(list->runs), pool);
    *list = RunList{};
}

// ---- sort blocks ----

// The sort block, its items and the record numbers are read and written all over: on large pages the
// address translations of those accesses stay cached, and their first touches fault far less often. A
// hint only, where the system takes one; parts of the block off the large page bounds stay as they are.
void PreferLargePages(void* block, int64 size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (start + static_cast<uintptr_t>(size)) & ~(kLargePage - 1);
    if (block && size > 0 && end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

// From this many items a sort block is sorted with 16-bit digits, whose counts take this many numbers.
constexpr int32 kWideDigitItems = 2048;
constexpr int32 kWideDigitCounts = 4 << 16;

// An entry of a sort block and its key's prefix; the block holds its entries in file order.
struct SortItem {
    uint64 prefix;
    const uint8* entry;
};

// One least-significant-digit radix sort of the items by prefix, `bits` to a digit; stable, so the
// order is that of a stable sort by prefix whatever the digit. `counts` holds 64 / bits * 2^bits
// numbers. The items end in *from.
template <int32 bits> void RadixSortByPrefix(SortItem** from, SortItem** to, int32 count, uint32* counts) {
    constexpr int32 digits = 64 / bits;
    constexpr int32 values = 1 << bits;
    constexpr uint64 digitMask = static_cast<uint64>(values - 1);
    std::memset(counts, 0, sizeof(uint32) * static_cast<size_t>(digits) * static_cast<size_t>(values));
    for (int32 i = 0; i < count; ++i)
        for (int32 digit = 0; digit < digits; ++digit)
            ++counts[digit * values + static_cast<int32>(((*from)[i].prefix >> (bits * digit)) & digitMask)];
    for (int32 digit = 0; digit < digits && count > 0; ++digit) {
        const int32 shift = bits * digit;
        uint32* starts = counts + digit * values;
        // A digit all items share orders nothing.
        if (starts[((*from)[0].prefix >> shift) & digitMask] == static_cast<uint32>(count))
            continue;
        uint32 next = 0;
        for (int32 value = 0; value < values; ++value) {
            const uint32 size = starts[value];
            starts[value] = next;
            next += size;
        }
        const SortItem* source = *from;
        SortItem* destination = *to;
        for (int32 i = 0; i < count; ++i)
            destination[starts[(source[i].prefix >> shift) & digitMask]++] = source[i];
        std::swap(*from, *to);
    }
}

// Sorts by prefix with a radix sort, which keeps file order among equal prefixes, then orders whole
// the keys that run on past eight equal bytes. `scratch` holds as many items; `wideCounts` holds
// kWideDigitCounts numbers, or is null.
void SortBlockItems(SortItem* items, SortItem* scratch, int32 count, uint8 caseSensitive,
                    uint32* wideCounts) {
    SortItem* from = items;
    SortItem* to = scratch;
    // A large block takes half the passes with 16-bit digits; a small one would spend more on their
    // counts than on its items.
    if (wideCounts && count >= kWideDigitItems) {
        RadixSortByPrefix<16>(&from, &to, count, wideCounts);
    } else {
        uint32 counts[8 * 256];
        RadixSortByPrefix<8>(&from, &to, count, counts);
    }
    if (from != items)
        std::memcpy(items, from, sizeof(SortItem) * static_cast<size_t>(count));
    for (int32 first = 0; first < count;) {
        int32 end = first + 1;
        while (end < count && items[end].prefix == items[first].prefix)
            ++end;
        if (end - first > 1 && (items[first].prefix & 0xFF) != 0)
            std::sort(items + first, items + end, [caseSensitive](const SortItem& a, const SortItem& b) {
                const int keys = IndexKeyCompare(KeyOf(a.entry), HeadOf(a.entry).keyLength, KeyOf(b.entry),
                                                 HeadOf(b.entry).keyLength, caseSensitive);
                return keys != 0 ? keys < 0 : a.entry < b.entry;
            });
        first = end;
    }
}

// Entries of a sorted block lie all over it: each is asked for ahead of its use, the three cache lines
// that an entry of up to 129 bytes (a short key and some 20 fields) can touch. Inlined by force: a
// function that does nothing but prefetch counts as having no effect, and its calls are dropped.
constexpr int32 kPrefetchDistance = 32;
[[gnu::always_inline]] inline void PrefetchEntry(const SortItem* items, int32 index, int32 count) {
    if (index < count) {
        __builtin_prefetch(items[index].entry);
        __builtin_prefetch(items[index].entry + 64);
        __builtin_prefetch(items[index].entry + 128);
    }
}

SortPosition ItemPosition(const SortItem& item) {
    const RecordEntryHead& head = HeadOf(item.entry);
    return {item.prefix, KeyOf(item.entry), head.keyLength, head.recordOffset};
}

// ---- reading runs back ----

// One run, read entry by entry: a part of a temporary file, then (for the last run of the first pass)
// the sorted block still in memory.
struct RunCursor {
    BufferedFile* file; // null for a run in memory only
    int32 unread;       // bytes of the run still in the file
    const SortItem* tail;
    int32 tailCount;
    int32 tailNext;
    const uint8* entry; // the current entry; null once the run is used up
    int32 entrySize;
    SortPosition at;
    int32 order; // the run's place in the list, which settles equal positions
};

// Moves to the next entry of the run's part in memory.
void AdvanceInTail(RunCursor* cursor) {
    if (cursor->tailNext >= cursor->tailCount) {
        cursor->entry = nullptr;
        return;
    }
    PrefetchEntry(cursor->tail, cursor->tailNext + kPrefetchDistance, cursor->tailCount);
    const SortItem& item = cursor->tail[cursor->tailNext++];
    cursor->entry = item.entry;
    cursor->entrySize = HeadOf(item.entry).entrySize;
    cursor->at = ItemPosition(item);
}

OSErr RefillCursor(RunCursor* cursor, OSErr failure) {
    BufferedFile* file = cursor->file;
    const int32 held = file->count - file->position;
    std::memmove(file->buffer, file->buffer + file->position, static_cast<size_t>(held));
    file->position = 0;
    file->count = held;
    const int32 wanted = std::min(file->capacity - held, cursor->unread);
    int32 count = wanted;
    if (TLWReadFile(file->refNum, file->buffer + held, &count, nullptr, noErr) != noErr || count != wanted)
        return failure;
    file->count += count;
    cursor->unread -= count;
    return noErr;
}

// The size of the entry at `bytes` when it holds together as the build wrote it, else 0.
int32 CheckedEntrySize(const uint8* bytes, EntryKind kind) {
    if (kind == EntryKind::kRecordNumber)
        return kNumberEntrySize;
    const RecordEntryHead& head = HeadOf(bytes);
    const int32 size = head.entrySize;
    const int32 keyLength = head.keyLength;
    if (size < kSmallestEntrySize || size > kMaxRecordEntrySize || keyLength > kMaxRecordKeyLength ||
        size < RecordEntrySize(keyLength, 1) || (size - RecordEntrySize(keyLength, 0)) % 4 != 0)
        return 0;
    return size;
}

// Moves to the run's next entry (its first after opening); `entry` is null at the run's end.
OSErr AdvanceCursor(RunCursor* cursor, EntryKind kind, uint8 caseSensitive, OSErr failure) {
    BufferedFile* file = cursor->file;
    if (cursor->tailNext > 0 || !file) {
        AdvanceInTail(cursor);
        return noErr;
    }
    if (cursor->entry) {
        file->position += cursor->entrySize;
        cursor->entry = nullptr;
    }
    const int32 headSize =
        kind == EntryKind::kRecord ? static_cast<int32>(sizeof(RecordEntryHead)) : kNumberEntrySize;
    for (int32 attempt = 0;; ++attempt) {
        const int32 held = file->count - file->position;
        if (held == 0 && cursor->unread == 0) {
            AdvanceInTail(cursor);
            return noErr;
        }
        if (held >= headSize) {
            const uint8* bytes = file->buffer + file->position;
            const int32 size = CheckedEntrySize(bytes, kind);
            if (size == 0)
                return failure;
            if (held >= size) {
                cursor->entry = bytes;
                cursor->entrySize = size;
                cursor->at =
                    kind == EntryKind::kRecord ? RecordPosition(bytes, caseSensitive) : NumberPosition(bytes);
                return noErr;
            }
        }
        // The entry is cut by the run's end: the file is not as it was written.
        if (attempt > 0 || cursor->unread == 0)
            return failure;
        const OSErr status = RefillCursor(cursor, failure);
        if (status != noErr)
            return status;
    }
}

OSErr OpenRunCursor(Ptr* pool, const char* path, const RunDescriptor& run, int32 bufferSize, int32 order,
                    EntryKind kind, uint8 caseSensitive, OSErr failure, RunCursor* cursor, OSErr status) {
    *cursor = RunCursor{};
    cursor->order = order;
    status =
        OpenBufferedFile(pool, path, kTLWPermissionRead, kTLWFromStart, bufferSize, 0, &cursor->file, status);
    if (status != noErr)
        return status;
    if (TLWSetFPos(cursor->file->refNum, kTLWFromStart, run.start, nullptr, noErr) != noErr)
        return kBufferedFileSeekErr;
    cursor->file->filePosition = run.start;
    cursor->unread = run.length;
    return AdvanceCursor(cursor, kind, caseSensitive, failure);
}

// The cursors of the runs merged at once, closed together.
struct CursorSet {
    Ptr* pool;
    RunCursor cursors[kLargestFanIn];
    int32 count;

    explicit CursorSet(Ptr* p) : pool(p), cursors(), count(0) {}
    ~CursorSet() { Close(); }
    CursorSet(const CursorSet&) = delete;
    CursorSet& operator=(const CursorSet&) = delete;

    OSErr Open(const char* path, const RunList& list, int32 first, int32 runCount, int32 bufferSize,
               EntryKind kind, uint8 caseSensitive, OSErr failure, OSErr status) {
        for (int32 i = 0; i < runCount && status == noErr; ++i) {
            ++count;
            status = OpenRunCursor(pool, path, list.runs[first + i], bufferSize, i, kind, caseSensitive,
                                   failure, &cursors[i], status);
        }
        return status;
    }
    // The sorted block in memory: the rest of the last run opened, or a run of its own.
    void AddTail(const SortItem* items, int32 itemCount, bool extendsLastRun) {
        if (itemCount == 0)
            return;
        const bool own = !extendsLastRun || count == 0;
        RunCursor* cursor = own ? &cursors[count] : &cursors[count - 1];
        if (own) {
            *cursor = RunCursor{};
            cursor->order = count++;
        }
        cursor->tail = items;
        cursor->tailCount = itemCount;
        if (!cursor->entry)
            AdvanceInTail(cursor);
    }
    void Close() {
        for (int32 i = 0; i < count; ++i)
            CloseBufferedFile(pool, &cursors[i].file);
        count = 0;
    }
};

// ---- merging ----

struct CursorOrder {
    uint8 caseSensitive;
    // A heap keeps its greatest element on top; the merge wants the smallest.
    bool operator()(const RunCursor* a, const RunCursor* b) const {
        const int c = ComparePositions(a->at, b->at, caseSensitive);
        return c > 0 || (c == 0 && a->order > b->order);
    }
};

// Hands the entries of the cursors to the sink in sort order. The sink takes each entry before its
// cursor moves on, and keeps nothing of it but copies.
template <class Sink>
OSErr MergeCursors(CursorSet* set, EntryKind kind, uint8 caseSensitive, Sink* sink, OSErr readFailure,
                   OSErr status) {
    if (status != noErr)
        return status;
    if (set->count == 1) {
        RunCursor* cursor = &set->cursors[0];
        while (status == noErr && cursor->entry) {
            status = sink->Take(cursor->entry, cursor->entrySize, cursor->at);
            if (status == noErr)
                status = AdvanceCursor(cursor, kind, caseSensitive, readFailure);
        }
        return status;
    }
    RunCursor* heap[kLargestFanIn];
    int32 size = 0;
    for (int32 i = 0; i < set->count; ++i)
        if (set->cursors[i].entry)
            heap[size++] = &set->cursors[i];
    const CursorOrder after{caseSensitive};
    std::make_heap(heap, heap + size, after);
    while (status == noErr && size > 0) {
        RunCursor* cursor = heap[0];
        status = sink->Take(cursor->entry, cursor->entrySize, cursor->at);
        if (status == noErr)
            status = AdvanceCursor(cursor, kind, caseSensitive, readFailure);
        if (!cursor->entry)
            heap[0] = heap[--size];
        // The new top sinks to its place: one walk down instead of a removal and an insertion.
        for (int32 at = 0;;) {
            int32 smallest = at;
            for (int32 child = 2 * at + 1; child <= 2 * at + 2 && child < size; ++child)
                if (after(heap[smallest], heap[child]))
                    smallest = child;
            if (smallest == at)
                break;
            std::swap(heap[at], heap[smallest]);
            at = smallest;
        }
    }
    return status;
}

// The output of a merge pass: the entries as they are, into one run per group of runs merged.
struct RunWriterSink {
    BufferedFile* out;
    OSErr writeFailure;
    bool any;
    KeptPosition first;
    KeptPosition last;

    OSErr Take(const uint8* entry, int32 size, const SortPosition& at) {
        if (!any) {
            first.Keep(at);
            any = true;
        }
        last.Keep(at);
        return Append(out, entry, size, writeFailure);
    }
};

// ---- the build ----

// Section D while the sections are cut: put together in memory, each entry at its record's place, when
// it is small enough; otherwise a block of record-number entries, sorted by number before it is
// written as a run.
struct NumberBlock {
    RecordNumberEntry* direct;
    RecordNumberRunEntry* entries;
    int32 capacity;
    int32 count;
};

struct IndexBuild {
    Ptr* pool;
    const RecordDefinition* definition;
    const char* dataFilePath;
    const char* indexPath;
    uint8 caseSensitive;
    uint8 recordNumbers; // section D is built
    int16 dataType;

    // Temporary files, in the index file's folder.
    char* recordsPath;   // "idx2.tmp": record entries, sorted runs
    char* indexTempPath; // "ix.tmp": the new index file
    char* numbersPath;   // "idx4.tmp": record-number entries, sorted runs

    RunList recordRuns;
    // The sort block of the first pass, whose last block stays sorted for the last merge: the rest of
    // the last run of "idx2.tmp", or a run of its own.
    uint8* blockBytes;
    SortItem* items;
    int32 tailCount;
    uint8 tailExtendsLastRun;

    RunList numberRuns;
    int32 numbersLength; // bytes written to "idx4.tmp"
    NumberBlock numbers;

    // What the first pass found, for the sections' places: records, their key groups' bytes were every
    // key distinct, their section C bytes.
    int64 recordCount;
    int64 keyGroupBound;
    int64 entriesBytes;

    // The sections as cut.
    int32 keyGroupCount;
    int32 keyGroupsLength;
    int32 entriesLength;
    int32 entriesOffset;
};

int32 KeyGroupsBoundOffset(const IndexBuild* build) {
    return kIndexHeaderSize + static_cast<int32>(8 * build->recordCount);
}

int32 EntriesBoundOffset(const IndexBuild* build) {
    return KeyGroupsBoundOffset(build) + static_cast<int32>(build->keyGroupBound);
}

// The sections, placed as if every key were distinct, must lie within the 32-bit offsets of the file
// layer and of the index.
OSErr CheckIndexFits(const IndexBuild* build, OSErr status) {
    if (status != noErr)
        return status;
    const int64 numbersLength = build->recordNumbers ? 8 * build->recordCount : 0;
    const int64 end = kIndexHeaderSize + 8 * build->recordCount + build->keyGroupBound + build->entriesBytes +
                      numbersLength;
    return end > INT32_MAX ? kDataFileReadErr : status;
}

// ---- temporary files ----

// The path of the work file `name` in the folder of `folderGivingPath`, as a pool string: any old file
// of that name deleted and a new empty one created.
OSErr CreateTempFile(Ptr* pool, const char* folderGivingPath, const char* name, char** path, OSErr status) {
    if (status != noErr)
        return status;
    *path = nullptr;
    IDFile folder;
    if (!folderGivingPath || !IDFile(folderGivingPath).GetParent(&folder))
        return kIndexTempPathErr;
    folder.Append(host::SaveTemporaryName(name, static_cast<long>(::getpid()), 0));
    const std::string& text = folder.GetPath();
    *path = TLWPoolNewPtr(static_cast<int32>(text.size() + 1), pool);
    if (!*path)
        return kIndexTempPathErr;
    std::memcpy(*path, text.c_str(), text.size() + 1);
    if (TLWDeleteFile(*path, nullptr, noErr) != noErr)
        return kTempFileDeleteErr;
    if (TLWCreateFile(*path, 0, 0, nullptr, noErr) != noErr)
        return kTempFileCreateErr;
    return noErr;
}

OSErr CreateIndexTempFiles(IndexBuild* build, OSErr status) {
    status = CreateTempFile(build->pool, build->indexPath, kRecordsFileName, &build->recordsPath, status);
    status = CreateTempFile(build->pool, build->indexPath, kIndexTempFileName, &build->indexTempPath, status);
    if (build->recordNumbers)
        status = CreateTempFile(build->pool, build->indexPath, kNumbersFileName, &build->numbersPath, status);
    return status;
}

void DeleteIndexTempFiles(IndexBuild* build) {
    DeleteTempFile(build->pool, &build->recordsPath);
    DeleteTempFile(build->pool, &build->indexTempPath);
    DeleteTempFile(build->pool, &build->numbersPath);
}

// ---- the first pass ----

struct FirstPass {
    IndexBuild* build;
    BufferedFile* runs; // "idx2.tmp"
    BufferedFile block; // the splitter's output: the sort block, in memory
    SortItem* items;
    SortItem* scratch;
    uint32* digitCounts; // kWideDigitCounts numbers for the radix sort
    int32 itemCapacity;
    int32 count;
    int64 dataLength; // of the data file
    int64 itemsMade;  // entries made so far, spilled or in the block
    int64 bytesMade;
};

OSErr FillInput(BufferedFile* input) {
    input->filePosition += input->count;
    input->position = 0;
    int32 count = input->capacity;
    int16 error = 0;
    if (TLWReadFile(input->refNum, input->buffer, &count, &error, noErr) != noErr) {
        input->count = 0;
        return kDataFileReadErr;
    }
    input->count = count;
    input->noMoreData = error == kTLWEndOfFile || count < input->capacity ? 1 : 0;
    return noErr;
}

// Appends sorted entries to "idx2.tmp" and lists them as a run (or as more of the open run).
OSErr WriteSortedEntries(IndexBuild* build, BufferedFile* runs, const SortItem* items, int32 count,
                         OSErr status) {
    if (status != noErr || count == 0)
        return status;
    const int32 start = WriterPosition(runs);
    int64 bytes = 0;
    for (int32 i = 0; i < count && status == noErr; ++i) {
        PrefetchEntry(items, i + kPrefetchDistance, count);
        const int32 size = HeadOf(items[i].entry).entrySize;
        status = Append(runs, items[i].entry, size, kRecordRunWriteErr);
        bytes += size;
    }
    if (status == noErr && start + bytes > INT32_MAX)
        status = kDataFileReadErr;
    return AddRun(build->pool, &build->recordRuns, start, static_cast<int32>(bytes), ItemPosition(items[0]),
                  ItemPosition(items[count - 1]), build->caseSensitive, status);
}

void SortBlock(FirstPass* pass) {
    SortBlockItems(pass->items, pass->scratch, pass->count, pass->build->caseSensitive, pass->digitCounts);
    pass->build->recordCount += pass->count;
}

// The block goes to "idx2.tmp" and starts again empty.
OSErr SpillBlock(FirstPass* pass, OSErr status) {
    if (status != noErr || pass->count == 0)
        return status;
    SortBlock(pass);
    status = WriteSortedEntries(pass->build, pass->runs, pass->items, pass->count, status);
    pass->count = 0;
    pass->block.count = 0;
    return status;
}

// Whether to spill the block before it is full: when what the rest of the file will make fits a block
// of its own but not beside what the block holds. The last block then stays in memory as large as it
// can, and less goes through "idx2.tmp".
bool ShouldSpillEarly(const FirstPass* pass, int64 consumed) {
    if (pass->count == 0 || consumed <= 0 || consumed >= pass->dataLength)
        return false;
    const double share = static_cast<double>(pass->dataLength - consumed) / static_cast<double>(consumed);
    const double bytesToCome = share * static_cast<double>(pass->bytesMade);
    const double itemsToCome = share * static_cast<double>(pass->itemsMade);
    // Room for an estimate that falls short.
    constexpr double kMargin = 0.9;
    const bool restFitsABlock =
        bytesToCome <= kMargin * pass->block.capacity && itemsToCome <= kMargin * pass->itemCapacity;
    const bool restFitsBeside = pass->block.count + bytesToCome <= pass->block.capacity &&
                                pass->count + itemsToCome <= pass->itemCapacity;
    return restFitsABlock && !restFitsBeside;
}

// The error that stops the build names the file, the record (counted from 1) and the limit.
void TellFieldTooLong(const char* dataFilePath, int32 recordNumber) {
    const PMString path = PMString::FromUTF8(dataFilePath, PMString::kNoTranslate);
    const PMString record(std::to_string(static_cast<int64>(recordNumber) + 1).c_str(),
                          PMString::kNoTranslate);
    const PMString limit(std::to_string(kMaxFieldLength).c_str(), PMString::kNoTranslate);
    SetErrorDetail(kDataFileTooLargeErr, kFieldTooLongKey, &path, &record, &limit);
}

// Splits the data file into blocks of record entries, each sorted and written to "idx2.tmp" as a run,
// but the last, which stays sorted in memory.
OSErr RunFirstPass(IndexBuild* build, OSErr status) {
    if (status != noErr)
        return status;
    Ptr* pool = build->pool;
    PoolBlocks blocks(pool);
    auto* parse = blocks.New<DelimiterParseState>(sizeof(DelimiterParseState));
    auto* scan = blocks.New<RecordScanState>(sizeof(RecordScanState));
    auto* list = blocks.New<RecordEntryList>(sizeof(RecordEntryList));
    if (!parse || !scan || !list)
        return kBufferedFileMemErr;
    FirstPass pass{};
    pass.build = build;

    status = SetUpParseState(pool, build->definition, build->dataFilePath, parse, &build->dataType, status);
    BufferedFile* input = nullptr;
    const BufferedFileCloser inputCloser(pool, &input);
    const BufferedFileCloser runsCloser(pool, &pass.runs);
    status = OpenBufferedFile(pool, build->dataFilePath, kTLWPermissionRead, kTLWFromStart, kDataReadSize, 0,
                              &input, status);
    status = OpenBufferedFile(pool, build->recordsPath, kTLWPermissionWrite, kTLWFromStart, kWriterSize, 0,
                              &pass.runs, status);
    int32 dataLength = 0;
    if (status == noErr && TLWGetEOF(input->refNum, &dataLength, nullptr, noErr) != noErr)
        status = kDataFileReadErr;
    if (status != noErr)
        return status;
    pass.dataLength = dataLength;

    // A small file gets a block to its measure: its entries take a few times its bytes at most.
    const int64 wanted = 8 * static_cast<int64>(dataLength) + kSmallestSortBlockSize;
    pass.block.capacity = static_cast<int32>(std::min<int64>(kSortBlockSize, wanted));
    pass.itemCapacity = std::min(RecordsPerBlock(), pass.block.capacity / kSmallestEntrySize + 1);
    build->blockBytes = reinterpret_cast<uint8*>(TLWPoolNewPtr(pass.block.capacity, pool));
    const int32 itemsSize = pass.itemCapacity * static_cast<int32>(sizeof(SortItem));
    build->items = reinterpret_cast<SortItem*>(TLWPoolNewPtr(itemsSize, pool));
    pass.scratch = blocks.New<SortItem>(itemsSize, false);
    if (pass.itemCapacity >= kWideDigitItems)
        pass.digitCounts = blocks.New<uint32>(kWideDigitCounts * static_cast<int32>(sizeof(uint32)), false);
    PreferLargePages(build->blockBytes, pass.block.capacity);
    PreferLargePages(build->items, itemsSize);
    PreferLargePages(pass.scratch, itemsSize);
    if (!build->blockBytes || !build->items || !pass.scratch ||
        (pass.itemCapacity >= kWideDigitItems && !pass.digitCounts))
        return kBufferedFileMemErr;
    pass.block.buffer = build->blockBytes;
    pass.block.state = reinterpret_cast<Ptr>(scan);
    pass.block.stateSize = sizeof(RecordScanState);
    pass.items = build->items;

    status = FillInput(input);
    const uint8 skipByteOrderMark = build->dataType == kDataTypeUtf8 ? 1 : 0;
    while (status == noErr) {
        if (pass.count == pass.itemCapacity) {
            status = SpillBlock(&pass, status);
            continue;
        }
        const int32 consumedBefore = input->filePosition + input->position;
        list->count = 0;
        status = SplitRecords(parse, input, &pass.block, list, pass.itemCapacity - pass.count,
                              skipByteOrderMark, status);
        if (status != noErr)
            break;
        for (int32 i = 0; i < list->count; ++i) {
            const uint8* entry = list->entries[i];
            const RecordEntryHead& head = HeadOf(entry);
            pass.items[pass.count++] = {KeyOrderPrefix(KeyOf(entry), head.keyLength, build->caseSensitive),
                                        entry};
            ++pass.itemsMade;
            pass.bytesMade += head.entrySize;
            // What the entry will take in the sections, counted while it is at hand.
            build->keyGroupBound += KeyGroupSize(head.keyLength);
            build->entriesBytes += IndexEntrySize(head.entrySize, head.keyLength);
        }
        if (list->count == 0 && pass.block.full) {
            pass.block.full = 0;
            // An empty block holds the largest entry: a block that refuses one is not empty.
            status = SpillBlock(&pass, status);
            continue;
        }
        if (SplitFinished(scan))
            break;
        if (input->position >= input->count && !input->noMoreData) {
            if (ShouldSpillEarly(&pass, input->filePosition + input->count))
                status = SpillBlock(&pass, status);
            if (status == noErr)
                status = FillInput(input);
        } else if (list->count == 0 && input->filePosition + input->position == consumedBefore) {
            status = kDataFileReadErr; // the splitter stopped short of the input's end
        }
    }
    if (status == kDataFileTooLargeErr && scan->fieldTooLong)
        TellFieldTooLong(build->dataFilePath, scan->recordNumber);
    status = FlushWriter(pass.runs, kRecordRunWriteErr, status);
    if (status == noErr && pass.count > 0) {
        SortBlock(&pass);
        const RunList& runs = build->recordRuns;
        build->tailCount = pass.count;
        build->tailExtendsLastRun =
            runs.count > 0 &&
            ComparePositions(ItemPosition(pass.items[0]), runs.last.at, build->caseSensitive) > 0;
    }
    gLastReport.firstPassRuns =
        build->recordRuns.count + (build->tailCount > 0 && !build->tailExtendsLastRun ? 1 : 0);
    gLastReport.records = static_cast<int32>(build->recordCount);
    gLastReport.recordsKeptInMemory = build->tailCount;
    return status;
}

void FreeSortBlock(IndexBuild* build) {
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(build->blockBytes), build->pool);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(build->items), build->pool);
    build->blockBytes = nullptr;
    build->items = nullptr;
    build->tailCount = 0;
}

// Writes the block kept in memory after the runs of "idx2.tmp", for merge passes over the file alone.
OSErr SpillTail(IndexBuild* build, OSErr status) {
    if (status != noErr || build->tailCount == 0)
        return status;
    BufferedFile* runs = nullptr;
    const BufferedFileCloser runsCloser(build->pool, &runs);
    status = OpenBufferedFile(build->pool, build->recordsPath, kTLWPermissionWrite, kTLWFromEnd, kWriterSize,
                              0, &runs, status);
    status = WriteSortedEntries(build, runs, build->items, build->tailCount, status);
    status = FlushWriter(runs, kRecordRunWriteErr, status);
    FreeSortBlock(build);
    return status;
}

// ---- merge passes ----

// Merges the runs of `runsPath` a fan-in at a time through `outputName` (exchanged with the runs after
// each pass) until one merge can take them all.
OSErr MergeRunsDown(IndexBuild* build, RunList* runs, char** runsPath, const char* outputName, EntryKind kind,
                    int32 readerSize, OSErr readFailure, OSErr writeFailure, int32* passes, OSErr status) {
    const int32 fanIn = MergeFanIn();
    if (status != noErr || runs->count <= fanIn)
        return status;
    Ptr* pool = build->pool;
    char* outputPath = nullptr;
    status = CreateTempFile(pool, build->indexPath, outputName, &outputPath, status);
    while (status == noErr && runs->count > fanIn) {
        BufferedFile* out = nullptr;
        const BufferedFileCloser outCloser(pool, &out);
        status = OpenBufferedFile(pool, outputPath, kTLWPermissionWrite, kTLWFromStart, kWriterSize, 0, &out,
                                  status);
        if (status == noErr && TLWSetEOF(out->refNum, 0, nullptr, noErr) != noErr)
            status = writeFailure;
        RunList merged{};
        for (int32 first = 0; status == noErr && first < runs->count; first += fanIn) {
            CursorSet set(pool);
            status = set.Open(*runsPath, *runs, first, std::min(fanIn, runs->count - first), readerSize, kind,
                              build->caseSensitive, readFailure, status);
            RunWriterSink sink{out, writeFailure, false, {}, {}};
            const int32 start = WriterPosition(out);
            status = MergeCursors(&set, kind, build->caseSensitive, &sink, readFailure, status);
            status = AddRun(pool, &merged, start, WriterPosition(out) - start, sink.first.at, sink.last.at,
                            build->caseSensitive, status);
        }
        status = FlushWriter(out, writeFailure, status);
        CloseBufferedFile(pool, &out);
        if (status == noErr && TLWExchangeFiles(outputPath, *runsPath, noErr) != noErr)
            status = kIndexExchangeErr;
        DisposeRunList(pool, runs);
        *runs = merged;
        if (status == noErr)
            ++*passes;
    }
    DeleteTempFile(pool, &outputPath);
    return status;
}

OSErr MergeRecordRuns(IndexBuild* build, OSErr status) {
    const bool ownTail = build->tailCount > 0 && !build->tailExtendsLastRun;
    if (build->recordRuns.count + (ownTail ? 1 : 0) > MergeFanIn())
        status = SpillTail(build, status);
    return MergeRunsDown(build, &build->recordRuns, &build->recordsPath, kRecordMergeFileName,
                         EntryKind::kRecord, kRunReaderSize, kMergeRunReadErr, kMergeOutputWriteErr,
                         &gLastReport.mergePasses, status);
}

OSErr MergeRecordNumberRuns(IndexBuild* build, OSErr status) {
    if (!build->recordNumbers)
        return status;
    return MergeRunsDown(build, &build->numberRuns, &build->numbersPath, kNumberMergeFileName,
                         EntryKind::kRecordNumber, kNumberReaderSize, kNumberMergeReadErr,
                         kNumberMergeWriteErr, &gLastReport.recordNumberMergePasses, status);
}

// ---- record numbers ----

int32 NumberOf(const RecordNumberRunEntry& entry) {
    return entry.recordNumber;
}

void SortByRecordNumber(RecordNumberRunEntry* entries, int32 count) {
    std::sort(entries, entries + count, [](const RecordNumberRunEntry& a, const RecordNumberRunEntry& b) {
        return NumberOf(a) < NumberOf(b);
    });
}

// Sorts the block and appends it to "idx4.tmp" as a run.
OSErr WriteNumberRun(IndexBuild* build, OSErr status) {
    NumberBlock* block = &build->numbers;
    if (status != noErr || block->count == 0)
        return status;
    SortByRecordNumber(block->entries, block->count);
    const int32 start = build->numbersLength;
    const int32 bytes = block->count * kNumberEntrySize;
    if (start > INT32_MAX - bytes)
        return kDataFileReadErr;
    int16 refNum = 0;
    int32 count = bytes;
    if (TLWOpenFile(build->numbersPath, kTLWPermissionWrite, &refNum, nullptr, noErr) != noErr ||
        TLWSetFPos(refNum, kTLWFromStart, start, nullptr, noErr) != noErr ||
        TLWWriteFile(refNum, block->entries, &count, nullptr, noErr) != noErr || count != bytes)
        status = kNumberRunWriteErr;
    TLWCloseFile(refNum);
    if (status != noErr)
        return status;
    build->numbersLength += bytes;
    const uint8* first = reinterpret_cast<const uint8*>(&block->entries[0]);
    const uint8* last = reinterpret_cast<const uint8*>(&block->entries[block->count - 1]);
    status = AddRun(build->pool, &build->numberRuns, start, bytes, NumberPosition(first),
                    NumberPosition(last), 0, status);
    block->count = 0;
    return status;
}

OSErr AddRecordNumber(IndexBuild* build, int32 number, int32 keyGroup, int32 offsetInGroup, OSErr status) {
    NumberBlock* block = &build->numbers;
    if (block->direct) {
        if (number < 0 || number >= build->recordCount)
            return kSortedRecordsReadErr;
        block->direct[number].keyGroupIndex = keyGroup;
        block->direct[number].offsetInGroup = offsetInGroup;
        return status;
    }
    if (block->count == block->capacity)
        status = WriteNumberRun(build, status);
    if (status != noErr)
        return status;
    RecordNumberRunEntry& entry = block->entries[block->count++];
    entry.recordNumber = number;
    entry.entry.keyGroupIndex = keyGroup;
    entry.entry.offsetInGroup = offsetInGroup;
    return status;
}

// ---- cutting the sections ----

// Takes the record entries in key order and writes sections A, B and C into "ix.tmp". Each section
// goes straight to its place as it would be were every key distinct; fewer key groups leave gaps that
// are closed afterwards.
struct SectionWriter {
    IndexBuild* build;
    BufferedFile* keyIndex;  // A
    BufferedFile* keyGroups; // B
    BufferedFile* entries;   // C
    bool groupOpen;
    KeptPosition group;
    int32 groupStart; // in C
    int32 groupLength;

    OSErr Take(const uint8* entry, int32 size, const SortPosition& at) {
        OSErr status = noErr;
        if (groupOpen && CompareKeys(group.at, at, build->caseSensitive) != 0)
            status = CloseGroup();
        if (status != noErr)
            return status;
        if (!groupOpen) {
            group.Keep(at);
            groupStart = build->entriesLength;
            groupLength = 0;
            groupOpen = true;
        }
        const RecordEntryHead& from = HeadOf(entry);
        const int32 keyLength = from.keyLength;
        const int32 indexSize = IndexEntrySize(size, keyLength);
        uint8* room = Reserve(entries, indexSize, kEntriesWriteErr, &status);
        if (!room)
            return status;
        auto* head = new (room) IndexRecordEntryHead;
        head->entrySize = indexSize;
        head->flags = from.flags;
        head->recordOffset = from.recordOffset;
        head->recordLength = from.recordLength;
        head->recordNumber = from.recordNumber;
        const int32 fieldsOffset = static_cast<int32>(sizeof(RecordEntryHead)) + keyLength;
        // The field head and lengths follow as the record entry has them.
        std::memcpy(room + kIndexRecordEntryFixedSize - sizeof(RecordEntryFieldsHead), entry + fieldsOffset,
                    static_cast<size_t>(size - fieldsOffset));
        if (build->recordNumbers)
            status = AddRecordNumber(build, from.recordNumber, build->keyGroupCount, groupLength, status);
        groupLength += indexSize;
        build->entriesLength += indexSize;
        return status;
    }

    OSErr CloseGroup() {
        OSErr status = noErr;
        const int32 keyLength = group.at.keyLength;
        const int32 groupSize = KeyGroupSize(keyLength);
        uint8* room = Reserve(keyGroups, groupSize, kKeyGroupsWriteErr, &status);
        if (!room)
            return status;
        auto* head = new (room) KeyGroupHead;
        head->entriesOffset = groupStart;
        head->entriesLength = groupLength;
        head->keyLength = static_cast<uint8>(keyLength);
        std::memcpy(room + sizeof(KeyGroupHead), group.at.key, static_cast<size_t>(keyLength));
        room = Reserve(keyIndex, sizeof(KeyIndexEntry), kKeyIndexWriteErr, &status);
        if (!room)
            return status;
        auto* index = new (room) KeyIndexEntry;
        index->groupOffset = build->keyGroupsLength;
        index->groupLength = groupSize;
        build->keyGroupsLength += groupSize;
        ++build->keyGroupCount;
        groupOpen = false;
        return status;
    }
};

// Copies through one buffer; the source and destination may be two positions of one file when the
// destination lies below the source.
OSErr CopyFileBytes(Ptr* pool, int16 destination, int16 source, int32 count, OSErr status) {
    if (status != noErr || count <= 0)
        return status;
    PoolBlocks blocks(pool);
    const int32 size = std::min(count, kCopySize);
    auto* buffer = blocks.New<uint8>(size);
    if (!buffer)
        return kCopyMemErr;
    while (count > 0) {
        const int32 piece = std::min(count, size);
        int32 moved = piece;
        if (TLWReadFile(source, buffer, &moved, nullptr, noErr) != noErr || moved != piece)
            return kCopyReadErr;
        if (TLWWriteFile(destination, buffer, &moved, nullptr, noErr) != noErr || moved != piece)
            return kCopyWriteErr;
        count -= piece;
    }
    return noErr;
}

// Moves `count` bytes of the file from `from` down to `to`.
OSErr MoveFileBytesDown(Ptr* pool, const char* path, int32 from, int32 to, int32 count, OSErr status) {
    if (status != noErr || count == 0 || from == to)
        return status;
    int16 reader = 0;
    int16 writer = 0;
    if (TLWOpenFile(path, kTLWPermissionRead, &reader, nullptr, noErr) != noErr ||
        TLWSetFPos(reader, kTLWFromStart, from, nullptr, noErr) != noErr)
        status = kCopyReadErr;
    else if (TLWOpenFile(path, kTLWPermissionWrite, &writer, nullptr, noErr) != noErr ||
             TLWSetFPos(writer, kTLWFromStart, to, nullptr, noErr) != noErr)
        status = kCopyWriteErr;
    status = CopyFileBytes(pool, writer, reader, count, status);
    TLWCloseFile(reader);
    TLWCloseFile(writer);
    return status;
}

OSErr WriteIndexHeader(const char* path, OSErr failure, OSErr status) {
    if (status != noErr)
        return status;
    int16 refNum = 0;
    int32 count = kIndexHeaderSize;
    if (TLWOpenFile(path, kTLWPermissionWrite, &refNum, nullptr, noErr) != noErr ||
        TLWWriteFile(refNum, gIndexHeaderBuffer, &count, nullptr, noErr) != noErr ||
        count != kIndexHeaderSize)
        status = failure;
    TLWCloseFile(refNum);
    return status;
}

IndexFileHeader* SharedHeader() {
    return reinterpret_cast<IndexFileHeader*>(gIndexHeaderBuffer);
}

// The header of the new index in the shared buffer: everything but section D.
OSErr FillIndexHeader(IndexBuild* build, OSErr status) {
    if (status != noErr)
        return status;
    uint32 date = 0;
    if (TLWGetModificationDate(build->dataFilePath, &date) != 0)
        return kDataFileDateErr;
    PoolBlocks blocks(build->pool);
    // The stored copy keeps no password and no index path.
    auto* stored = blocks.New<RecordDefinition>(sizeof(RecordDefinition));
    if (!stored)
        return kBufferedFileMemErr;
    stored->fixed = build->definition->fixed;
    BlankDefinitionPasswords(&stored->fixed);
    TLWZeroBytes(stored->fixed.databasePath, sizeof stored->fixed.databasePath);

    auto* header = new (gIndexHeaderBuffer) IndexFileHeader;
    TLWZeroBytes(header, sizeof *header);
    header->signature[0] = static_cast<uint8>(std::strlen(kIndexSignature));
    std::memcpy(header->signature + 1, kIndexSignature, header->signature[0]);
    TLWCopyTextToCString(header->dataFilePath, sizeof header->dataFilePath, build->dataFilePath,
                         std::strlen(build->dataFilePath));
    header->dataFileDate = date;
    header->dataType = build->dataType;
    header->sectionAOffset = kIndexHeaderSize;
    header->sectionALength = build->keyGroupCount * static_cast<int32>(sizeof(KeyIndexEntry));
    header->sectionBOffset = header->sectionAOffset + header->sectionALength;
    header->sectionBLength = build->keyGroupsLength;
    header->sectionCOffset = header->sectionBOffset + header->sectionBLength;
    header->sectionCLength = build->entriesLength;
    PackRecordDefinitionImage(stored, header->definition);
    build->entriesOffset = header->sectionCOffset;
    return status;
}

// The block of record numbers lives from the cutting of the sections to section D, unless it had to be
// written out as runs.
OSErr AllocateNumberBlock(IndexBuild* build, OSErr status) {
    if (status != noErr || !build->recordNumbers)
        return status;
    NumberBlock& numbers = build->numbers;
    const int64 directSize = build->recordCount * static_cast<int64>(sizeof(RecordNumberEntry));
    if (gLimits.recordNumbersPerBlock == 0 && directSize <= kDirectNumbersSize) {
        numbers.direct =
            reinterpret_cast<RecordNumberEntry*>(TLWPoolNewPtr(static_cast<int32>(directSize), build->pool));
        PreferLargePages(numbers.direct, directSize);
        return numbers.direct ? status : kBufferedFileMemErr;
    }
    numbers.capacity =
        static_cast<int32>(std::min<int64>(NumbersPerBlock(), std::max<int64>(build->recordCount, 1)));
    numbers.entries = reinterpret_cast<RecordNumberRunEntry*>(
        TLWPoolNewPtr(numbers.capacity * kNumberEntrySize, build->pool));
    return numbers.entries ? status : kBufferedFileMemErr;
}

void FreeNumberBlock(IndexBuild* build) {
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(build->numbers.direct), build->pool);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(build->numbers.entries), build->pool);
    build->numbers = NumberBlock{};
}

// Merges the sorted runs of "idx2.tmp" and cuts the sequence into sections A, B and C of "ix.tmp",
// noting the record-number entries; then the header.
OSErr SplitSortedRecords(IndexBuild* build, OSErr status) {
    status = AllocateNumberBlock(build, status);
    if (status != noErr)
        return status;
    Ptr* pool = build->pool;
    SectionWriter sections{build, nullptr, nullptr, nullptr, false, {}, 0, 0};
    {
        const BufferedFileCloser keyIndexCloser(pool, &sections.keyIndex);
        const BufferedFileCloser keyGroupsCloser(pool, &sections.keyGroups);
        const BufferedFileCloser entriesCloser(pool, &sections.entries);
        status = OpenWriterAt(pool, build->indexTempPath, kIndexHeaderSize, kWriterSize, &sections.keyIndex,
                              status);
        status = OpenWriterAt(pool, build->indexTempPath, KeyGroupsBoundOffset(build), kWriterSize,
                              &sections.keyGroups, status);
        status = OpenWriterAt(pool, build->indexTempPath, EntriesBoundOffset(build), kWriterSize,
                              &sections.entries, status);
        CursorSet set(pool);
        status = set.Open(build->recordsPath, build->recordRuns, 0, build->recordRuns.count, kRunReaderSize,
                          EntryKind::kRecord, build->caseSensitive, kSortedRecordsReadErr, status);
        if (status == noErr)
            set.AddTail(build->items, build->tailCount, build->tailExtendsLastRun != 0);
        status = MergeCursors(&set, EntryKind::kRecord, build->caseSensitive, &sections,
                              kSortedRecordsReadErr, status);
        if (status == noErr && sections.groupOpen)
            status = sections.CloseGroup();
        status = FlushWriter(sections.keyIndex, kKeyIndexWriteErr, status);
        status = FlushWriter(sections.keyGroups, kKeyGroupsWriteErr, status);
        status = FlushWriter(sections.entries, kEntriesWriteErr, status);
    }
    FreeSortBlock(build);
    gLastReport.keyGroups = build->keyGroupCount;
    // Record numbers wait in memory while they fit one block.
    if (build->numberRuns.count > 0) {
        status = WriteNumberRun(build, status);
        FreeNumberBlock(build);
    }

    // Fewer key groups than records: B and C move down to follow the shorter sections before them.
    const int32 keyIndexLength = build->keyGroupCount * static_cast<int32>(sizeof(KeyIndexEntry));
    const int32 keyGroupsOffset = kIndexHeaderSize + keyIndexLength;
    const int32 entriesOffset = keyGroupsOffset + build->keyGroupsLength;
    status = MoveFileBytesDown(pool, build->indexTempPath, KeyGroupsBoundOffset(build), keyGroupsOffset,
                               build->keyGroupsLength, status);
    status = MoveFileBytesDown(pool, build->indexTempPath, EntriesBoundOffset(build), entriesOffset,
                               build->entriesLength, status);
    status = FillIndexHeader(build, status);
    if (status == noErr) {
        int16 refNum = 0;
        if (TLWOpenFile(build->indexTempPath, kTLWPermissionWrite, &refNum, nullptr, noErr) != noErr ||
            TLWSetEOF(refNum, entriesOffset + build->entriesLength, nullptr, noErr) != noErr)
            status = kIndexHeaderWriteErr;
        TLWCloseFile(refNum);
    }
    return WriteIndexHeader(build->indexTempPath, kIndexHeaderWriteErr, status);
}

// Section D's entries into "ix.tmp".
struct NumberSectionSink {
    BufferedFile* out;
    OSErr Take(const uint8* entry, int32, const SortPosition&) {
        return Append(out, &reinterpret_cast<const RecordNumberRunEntry*>(entry)->entry,
                      sizeof(RecordNumberEntry), kNumberSectionWriteErr);
    }
};

// Appends section D after section C and sets its place in the header.
OSErr AppendRecordNumberSection(IndexBuild* build, OSErr status) {
    if (status != noErr || !build->recordNumbers)
        return status;
    Ptr* pool = build->pool;
    const int32 sectionOffset = build->entriesOffset + build->entriesLength;
    if (sectionOffset > INT32_MAX - 8 * build->recordCount)
        return kDataFileReadErr;
    {
        BufferedFile* out = nullptr;
        const BufferedFileCloser outCloser(pool, &out);
        status = OpenWriterAt(pool, build->indexTempPath, sectionOffset, kWriterSize, &out, status);
        NumberSectionSink sink{out};
        NumberBlock& numbers = build->numbers;
        if (status == noErr && numbers.direct) {
            const auto* bytes = reinterpret_cast<const uint8*>(numbers.direct);
            const int32 size = static_cast<int32>(build->recordCount * sizeof(RecordNumberEntry));
            for (int32 done = 0; done < size && status == noErr; done += kWriterSize)
                status =
                    Append(out, bytes + done, std::min(kWriterSize, size - done), kNumberSectionWriteErr);
        } else if (status == noErr && build->numberRuns.count == 0) {
            SortByRecordNumber(numbers.entries, numbers.count);
            for (int32 i = 0; i < numbers.count && status == noErr; ++i)
                status = sink.Take(reinterpret_cast<const uint8*>(&numbers.entries[i]), kNumberEntrySize, {});
        } else {
            CursorSet set(pool);
            status = set.Open(build->numbersPath, build->numberRuns, 0, build->numberRuns.count,
                              kNumberReaderSize, EntryKind::kRecordNumber, 0, kNumberSectionReadErr, status);
            status = MergeCursors(&set, EntryKind::kRecordNumber, 0, &sink, kNumberSectionReadErr, status);
        }
        status = FlushWriter(out, kNumberSectionWriteErr, status);
        if (status == noErr && TLWSetEOF(out->refNum, WriterPosition(out), nullptr, noErr) != noErr)
            status = kNumberSectionWriteErr;
        int32 fileLength = 0;
        if (status == noErr && TLWGetEOF(out->refNum, &fileLength, nullptr, noErr) != noErr)
            status = kNumberSectionLengthErr;
        if (status == noErr) {
            SharedHeader()->sectionDOffset = sectionOffset;
            SharedHeader()->sectionDLength = fileLength - sectionOffset;
        }
    }
    return WriteIndexHeader(build->indexTempPath, kNumberHeaderWriteErr, status);
}

// The new index takes the old one's place; the old one ends as "ix.tmp", deleted with the others.
OSErr ReplaceIndexFile(const char* indexPath, const char* builtPath, OSErr status) {
    if (status != noErr)
        return status;
    if (!IsInIndexFilesFolder(indexPath))
        return kIndexExchangeErr;
    if (!TLWFileExists(indexPath) && TLWCreateFile(indexPath, 0, 0, nullptr, noErr) != noErr)
        return kIndexExchangeErr;
    return TLWExchangeFiles(builtPath, indexPath, noErr) == noErr ? noErr : kIndexExchangeErr;
}

// The progress names the data file it indexes ("Indexing people.csv").
OSErr ShowIndexingProgress(const char* dataFilePath, int16 position, OSErr status) {
    if (status != noErr)
        return status;
    Str255 message;
    GetMessageText(message, lvmsg::kIndexingProgress);
    Str255 name;
    TLWPMStringToPlatformPString(PMString::FromUTF8(IDFile(dataFilePath).GetName(), PMString::kNoTranslate),
                                 name, 255);
    ReplacePlaceholdersInPString(message, name, nullptr, nullptr);
    return ShowProgress(message, position, 1, 0, status, 0);
}

// ---- locating ----

std::string PlatformNameToUtf8(ConstStringPtr name) {
    if (!name)
        return std::string();
    return host::UTF16ToUTF8(
        host::PlatformToUTF16(std::string(reinterpret_cast<const char*>(name + 1), name[0])));
}

bool IsDefaultDefinitionName(ConstStringPtr name) {
    Str255 defaultName;
    GetMessageText(defaultName, lvmsg::kFixedEmbeddedName);
    return name && TLWComparePStringsNoCase(name, defaultName) == 0;
}

// Machine address without its colons, then the time in milliseconds.
std::string UniqueIndexFileName() {
    char address[kMachineAddressStringSize] = {0};
    if (GetMachineAddressString(address) != 0)
        address[0] = 0;
    TLWRemoveCharFromCString(':', address);
    char milliseconds[kTimeMillisBufferSize] = {0};
    FormatCurrentTimeMillis(milliseconds);
    return std::string(address) + milliseconds;
}

// A copy of the path in the pool, or null.
char* PoolCopy(Ptr* pool, const char* text) {
    const size_t length = std::strlen(text);
    char* copy = TLWPoolNewPtr(static_cast<int32>(length + 1), pool);
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

// Creates the file at the path when it is missing; 32 when it cannot be had.
OSErr EnsureIndexFileExists(const char* path, OSErr status) {
    if (status != noErr || TLWFileExists(path))
        return status;
    if (TLWCreateFile(path, 0, 0, nullptr, noErr) != noErr && !TLWFileExists(path))
        return kIndexFileCreateErr;
    return status;
}

// A placeholder index: a zero header with the data file path, rebuilt on first use.
OSErr WritePlaceholderIndex(const char* indexPath, const char* dataFilePath, OSErr status) {
    if (status != noErr)
        return status;
    status = EnsureIndexFileExists(indexPath, status);
    if (status != noErr)
        return status;
    int16 refNum = 0;
    if (TLWOpenFile(indexPath, kTLWPermissionReadWrite, &refNum, nullptr, noErr) != noErr) {
        TLWDeleteFile(indexPath, nullptr, noErr);
        return kPlaceholderOpenErr;
    }
    auto* header = new (gIndexHeaderBuffer) IndexFileHeader;
    TLWZeroBytes(header, sizeof *header);
    TLWCopyTextToCString(header->dataFilePath, sizeof header->dataFilePath, dataFilePath,
                         std::strlen(dataFilePath));
    int32 count = kIndexHeaderSize;
    // A longer file of the same name would keep its old bytes after the header.
    if (TLWWriteFile(refNum, gIndexHeaderBuffer, &count, nullptr, noErr) != noErr ||
        count != kIndexHeaderSize || TLWSetEOF(refNum, kIndexHeaderSize, nullptr, noErr) != noErr)
        status = kPlaceholderWriteErr;
    TLWCloseFile(refNum);
    return status;
}

// The data file the user (or the module driving the plug-in) names; empty when locating was cancelled.
OSErr ChooseDataFile(ConstStringPtr definitionName, const char* candidatePath, std::string* chosen,
                     int16* answer, OSErr status) {
    uint8 goOn = 1;
    if (gModuleMode && gPresetDataFilePath[0]) {
        if (!TLWFileExists(gPresetDataFilePath))
            return kPresetDataFileMissingErr;
        status = CheckDataFileSize(gPresetDataFilePath, status);
        status = ConfirmDataFileEncoding(definitionName, gPresetDataFilePath, &goOn, answer, status);
        if (status == noErr && goOn)
            *chosen = gPresetDataFilePath;
        return status;
    }
    if (candidatePath && TLWFileExists(candidatePath)) {
        *chosen = candidatePath;
        return CheckDataFileSize(candidatePath, status);
    }
    // The user must know which file is missing to find it, or to mend the definition's path: the one
    // asked about, else the one the definition names.
    std::string lookedFor = candidatePath ? candidatePath : "";
    RecordDefinition* definition = nullptr;
    if (lookedFor.empty() && definitionName && definitionName[0] != 0 &&
        FindDefinitionByName(definitionName, &definition, noErr) == noErr && definition)
        lookedFor.assign(definition->fixed.databaseFullPath,
                         strnlen(definition->fixed.databaseFullPath, kDefinitionPathSize));
    Str255 title;
    GetMessageText(title, lvmsg::kLocateDataFileTitle);
    TLWAppendPString(title, definitionName ? definitionName : reinterpret_cast<ConstStringPtr>(""));
    Str255 titleEnd;
    GetMessageText(titleEnd, lvmsg::kLocateDataFileTitleEnd);
    TLWAppendPString(title, titleEnd);
    PMString titleText;
    TLWPlatformPStringToPMString(titleText, title, 0);
    if (!lookedFor.empty()) {
        PMString notThere(kLookedForKey);
        notThere.Translate();
        const PMString pathText = PMString::FromUTF8(lookedFor, PMString::kNoTranslate);
        ReplacePlaceholders(notThere, &pathText);
        titleText.Append(notThere);
    }
    SDKFileOpenChooser chooser;
    SetFileChooserTitle(chooser, titleText);
    chooser.ShowDialog();
    if (!chooser.IsChosen())
        return status;
    const std::string path = chooser.GetIDFile().GetPath();
    status = CheckDataFileSize(path.c_str(), status);
    if (!candidatePath)
        status = ConfirmDataFileEncoding(definitionName, path.c_str(), &goOn, answer, status);
    if (status == noErr && goOn)
        *chosen = path;
    return status;
}

} // namespace

// ---- buffered files ----

OSErr OpenBufferedFile(Ptr* pool, const char* path, int16 permission, int16 seekMode, int32 bufferSize,
                       int32 stateSize, BufferedFile** file, OSErr status) {
    if (status != noErr || !file)
        return status;
    *file = nullptr;
    auto* opened = reinterpret_cast<BufferedFile*>(TLWPoolNewPtr(sizeof(BufferedFile), pool));
    if (!opened)
        return kBufferedFileMemErr;
    TLWZeroBytes(opened, sizeof *opened);
    *file = opened;
    opened->buffer = reinterpret_cast<uint8*>(TLWPoolNewPtr(bufferSize, pool));
    if (!opened->buffer)
        return kBufferedFileMemErr;
    opened->capacity = bufferSize;
    if (stateSize > 0) {
        opened->state = TLWPoolNewPtr(stateSize, pool);
        if (!opened->state)
            return kBufferedFileMemErr;
        TLWZeroBytes(opened->state, static_cast<uint32>(stateSize));
        opened->stateSize = stateSize;
    }
    int16 refNum = 0;
    status = TLWOpenFile(path, permission, &refNum, nullptr, noErr);
    if (status != noErr)
        return status;
    opened->refNum = refNum;
    if (TLWSetFPos(refNum, seekMode, 0, nullptr, noErr) != noErr ||
        TLWGetFPos(refNum, &opened->filePosition, nullptr, noErr) != noErr)
        return kBufferedFileSeekErr;
    return noErr;
}

void CloseBufferedFile(Ptr* pool, BufferedFile** file) {
    if (!file || !*file)
        return;
    BufferedFile* closing = *file;
    if (closing->refNum > 0)
        TLWCloseFile(closing->refNum);
    TLWPoolDisposePtr(closing->state, pool);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(closing->buffer), pool);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(closing), pool);
    *file = nullptr;
}

void DeleteTempFile(Ptr* pool, char** path) {
    if (!path || !*path)
        return;
    TLWDeleteFile(*path, nullptr, noErr);
    TLWPoolDisposePtr(*path, pool);
    *path = nullptr;
}

// ---- the build ----

OSErr BuildIndexFromDataFile(Ptr* pool, const RecordDefinition* definition, const char* indexPath,
                             const char* dataFilePath, uint8 askAboutLayout, int16* answer, StringPtr report,
                             OSErr status) {
    if (status != noErr || !pool || !definition || !indexPath || !dataFilePath || !answer)
        return status;
    gLastReport = IndexBuildReport{};
    if (!IsInIndexFilesFolder(indexPath))
        return kIndexFileCreateErr;
    status = AllocateDatabaseHeaderBuffer(status);
    status = CheckDataFileSize(dataFilePath, status);
    if (status != noErr)
        return status;

    IndexBuild build{};
    build.pool = pool;
    build.definition = definition;
    build.dataFilePath = dataFilePath;
    build.indexPath = indexPath;
    build.caseSensitive = definition->fixed.useKeyfieldCase ? 1 : 0;
    build.recordNumbers = gMergePrefs.indexRecordNumberSection ? 1 : 0;

    // The build's blocks and temporary files go below however the passes end, a failed heap allocation
    // included.
    status = TLWCatchMemoryFailure([&] {
        OSErr passes = CreateIndexTempFiles(&build, status);
        passes = ShowIndexingProgress(dataFilePath, 0, passes);
        uint8 goOn = 1;
        passes = CheckDataFileLayout(pool, definition, askAboutLayout, dataFilePath, &goOn, answer, report,
                                     passes);
        if (passes == noErr && goOn) {
            passes = RunFirstPass(&build, passes);
            passes = CheckIndexFits(&build, passes);
            passes = ShowIndexingProgress(dataFilePath, 20, passes);
            passes = MergeRecordRuns(&build, passes);
            passes = ShowIndexingProgress(dataFilePath, 40, passes);
            passes = SplitSortedRecords(&build, passes);
            passes = ShowIndexingProgress(dataFilePath, 60, passes);
            passes = MergeRecordNumberRuns(&build, passes);
            passes = ShowIndexingProgress(dataFilePath, 80, passes);
            passes = AppendRecordNumberSection(&build, passes);
            passes = ShowIndexingProgress(dataFilePath, 100, passes);
            passes = ReplaceIndexFile(indexPath, build.indexTempPath, passes);
        }
        return passes;
    });
    gLastReport.recordNumberRuns = build.numberRuns.count;
    FreeNumberBlock(&build);
    FreeSortBlock(&build);
    DisposeRunList(pool, &build.recordRuns);
    DisposeRunList(pool, &build.numberRuns);
    DeleteIndexTempFiles(&build);
    return status;
}

std::string ExistingDataFileOf(const RecordDefinition* definition) {
    if (!definition)
        return {};
    std::string path(definition->fixed.databaseFullPath,
                     strnlen(definition->fixed.databaseFullPath, kDefinitionPathSize));
    return !path.empty() && TLWFileExists(path.c_str()) ? path : std::string();
}

OSErr BuildDatabaseFile(RecordDefinition* definition, OpenSource* source, uint8 doNotLocate,
                        uint8 askAboutLayout, uint8 confirmEncoding, int16* answer, StringPtr report,
                        OSErr status) {
    if (status != noErr || !definition || !source || !answer)
        return status;
    status = AllocateDatabaseHeaderBuffer(status);
    Ptr pool = nullptr;
    char* dataFilePath = nullptr;
    // The pool is freed however the build ends, a failed heap allocation included.
    status = TLWCatchMemoryFailure([&] {
        const std::string knownPath = ExistingDataFileOf(definition);
        return PrepareIndexBuild(&pool, definition->fixed.name, source->indexPath, doNotLocate,
                                 confirmEncoding, &dataFilePath, answer, status,
                                 knownPath.empty() ? nullptr : knownPath.c_str());
    });
    if (status != noErr || !dataFilePath) {
        TLWPoolDisposeAll(&pool);
        return status;
    }
    status = TLWCatchMemoryFailure([&] {
        // An index elsewhere is read, never replaced: the rebuild goes to the definition's own index
        // file, which the source takes once it is built.
        char indexPath[kSourcePathSize];
        TLWCopyTextToCString(indexPath, sizeof indexPath, source->indexPath,
                             strnlen(source->indexPath, kSourcePathSize));
        const bool moved = !IsInIndexFilesFolder(indexPath);
        OSErr built = noErr;
        if (moved)
            built = MakeIndexFilePath(definition->fixed.name, indexPath, built);
        built = BuildIndexFromDataFile(&pool, definition, indexPath, dataFilePath, askAboutLayout, answer,
                                       report, built);
        if (built == noErr && moved && *answer >= 0)
            TLWCopyTextToCString(source->indexPath, kSourcePathSize, indexPath, std::strlen(indexPath));
        return built;
    });
    TLWPoolDisposeAll(&pool);
    TLWDelay(kProgressCloseDelayTicks, nullptr);
    const unsigned char empty[1] = {0};
    return ShowProgress(empty, -1, 1, 0, status, 0);
}

OSErr PrepareIndexBuild(Ptr* pool, ConstStringPtr definitionName, char* indexPath, uint8 doNotLocate,
                        uint8 confirmEncoding, char** dataFilePath, int16* answer, OSErr status,
                        const char* knownPath) {
    if (status != noErr || !pool || !indexPath || !dataFilePath || !answer)
        return status;
    *dataFilePath = nullptr;
    *answer = 0;
    status = AllocateDatabaseHeaderBuffer(status);
    if (status != noErr)
        return status;
    int16 refNum = 0;
    if (TLWOpenFile(indexPath, kTLWPermissionRead, &refNum, nullptr, noErr) != noErr) {
        *answer = kIndexNotOpened;
    } else {
        int32 count = kIndexHeaderSize;
        const OSErr read = TLWReadFile(refNum, gIndexHeaderBuffer, &count, nullptr, noErr);
        TLWCloseFile(refNum);
        char path[kIndexDataPathSize];
        TLWCopyTextToCString(path, sizeof path, SharedHeader()->dataFilePath,
                             strnlen(SharedHeader()->dataFilePath, sizeof path));
        uint32 date = 0;
        if (read != noErr || count != kIndexHeaderSize || TLWGetModificationDate(path, &date) != 0) {
            *answer = kIndexHeaderUnusable;
        } else {
            *dataFilePath = PoolCopy(pool, path);
            if (!*dataFilePath)
                return kDataPathMemErr;
        }
    }
    if (*dataFilePath) {
        status = CheckDataFileSize(*dataFilePath, status);
        uint8 goOn = 1;
        if (confirmEncoding)
            status = ConfirmDataFileEncoding(definitionName, *dataFilePath, &goOn, answer, status);
        if (status != noErr || !goOn) {
            TLWPoolDisposePtr(*dataFilePath, pool);
            *dataFilePath = nullptr;
        }
        return status;
    }
    if (doNotLocate)
        return status;
    uint8 cancelled = 1;
    status = LocateDataFile(pool, definitionName, indexPath, dataFilePath, 0, &cancelled, answer, knownPath,
                            status);
    if (status != noErr || cancelled || !*dataFilePath)
        return status;
    // The placeholder names the data file; the build itself starts from an empty index file, which the
    // exchange replaces.
    if (!IsInIndexFilesFolder(indexPath) || TLWDeleteFile(indexPath, nullptr, noErr) != noErr ||
        TLWCreateFile(indexPath, 0, 0, nullptr, noErr) != noErr)
        return kIndexFileCreateErr;
    *answer = 0;
    return status;
}

OSErr LocateDataFile(Ptr* pool, ConstStringPtr definitionName, char* indexPath, char** dataFilePath,
                     uint8 queueOldIndex, uint8* cancelled, int16* answer, const char* candidatePath,
                     OSErr status) {
    if (status != noErr || !pool || !indexPath || !cancelled || !answer)
        return status;
    *cancelled = 1;
    if (dataFilePath)
        *dataFilePath = nullptr;
    std::string chosen;
    status = ChooseDataFile(definitionName, candidatePath, &chosen, answer, status);
    if (status != noErr || chosen.empty())
        return status;
    *cancelled = 0;
    // The header holds the path with its NUL in 1024 bytes: a longer one would name another file.
    if (chosen.size() >= static_cast<size_t>(kIndexDataPathSize))
        return kIndexFileCreateErr;
    if (queueOldIndex && indexPath[0] && IsInIndexFilesFolder(indexPath)) {
        status = QueueDatabaseFileForDeletion(indexPath, status);
        status = DeleteQueuedDatabaseFiles(status);
        if (status != noErr)
            return status;
    }
    char newPath[kSourcePathSize];
    status = MakeIndexFilePath(definitionName, newPath, status);
    status = AllocateDatabaseHeaderBuffer(status);
    if (status != noErr)
        return status;
    TLWCopyTextToCString(indexPath, kSourcePathSize, newPath, std::strlen(newPath));
    status = WritePlaceholderIndex(indexPath, chosen.c_str(), status);
    if (status != noErr)
        return status;
    PruneIndexFilesFolder();
    if (dataFilePath) {
        *dataFilePath = PoolCopy(pool, chosen.c_str());
        if (!*dataFilePath)
            return kDataPathMemErr;
    }
    return status;
}

OSErr ConfirmDataFileEncoding(ConstStringPtr definitionName, const char* dataFilePath, uint8* goOn,
                              int16* answer, OSErr status) {
    if (status != noErr || !goOn || !answer)
        return status;
    *goOn = 1;
    if (!definitionName || definitionName[0] == 0)
        return status;
    Ptr bytes = nullptr;
    int32 length = 0;
    status = ReadFileIntoBuffer(dataFilePath, gMergePrefs.encodingCheckBytes, &length, &bytes, status);
    if (status != noErr)
        return status;
    int16 encoding = kDataEncodingASCII;
    ClassifyDataFileEncoding(bytes, length, &encoding);
    TLWDisposePtr(bytes);
    RecordDefinition* definition = nullptr;
    status = FindDefinitionByName(definitionName, &definition, status);
    if (status != noErr || !definition)
        return status;
    const int16 dataType = definition->fixed.dataType;
    int16 message = 0;
    int16 wentOn = 0;
    int16 stopped = 0;
    if (encoding == kDataEncodingUTF8 && dataType == 0) {
        message = lvmsg::kUtf8DataQuestion;
        wentOn = kEncodingMismatchWentOn;
        stopped = kEncodingMismatchStopped;
    } else if (encoding == kDataEncodingUTF16) {
        message = lvmsg::kUtf16DataQuestion;
        wentOn = kEncodingUtf16WentOn;
        stopped = kEncodingUtf16Stopped;
    } else if ((encoding == kDataEncodingANSI || encoding == kDataEncodingBinary) &&
               dataType == kDataTypeUtf8) {
        message = lvmsg::kNotUtf8DataQuestion;
        wentOn = kEncodingMismatchWentOn;
        stopped = kEncodingMismatchStopped;
    }
    if (message == 0) {
        *answer = 0;
        return status;
    }
    // A driving module that keeps alerts to its log goes on unasked.
    bool goesOn = gModuleMode && !gShowAlertsInModuleMode;
    if (!goesOn) {
        Str255 text;
        GetMessageText(text, message);
        goesOn = AskYesNoPStringWithArgs(text, definitionName, nullptr, nullptr, 0, CAlert::kWarningIcon) !=
                 kFalse;
    }
    *goOn = goesOn ? 1 : 0;
    *answer = goesOn ? wentOn : stopped;
    return status;
}

// ---- names and the folder ----

OSErr MakeIndexFilePath(ConstStringPtr definitionName, char* indexPath, OSErr status) {
    if (status != noErr || !indexPath)
        return status;
    indexPath[0] = 0;
    IDFile folder;
    GetIndexFilesFolder(folder);
    if (folder.empty())
        return kIndexFileCreateErr;
    const bool unique = gMergePrefs.fixedEmbeddedName || IsDefaultDefinitionName(definitionName);
    folder.Append(unique ? UniqueIndexFileName()
                         : MakeSafeFileNameComponent(PlatformNameToUtf8(definitionName)));
    const std::string& path = folder.GetPath();
    if (path.size() >= static_cast<size_t>(kSourcePathSize))
        return kIndexFileCreateErr;
    std::memcpy(indexPath, path.c_str(), path.size() + 1);
    return status;
}

bool16 IsInIndexFilesFolder(const char* path) {
    if (!path || !*path)
        return kFalse;
    const IDFile file(path);
    const std::string name = file.GetName();
    IDFile parent;
    if (name.empty() || name == "." || name == ".." || !file.GetParent(&parent))
        return kFalse;
    IDFile folder;
    GetIndexFilesFolder(folder);
    return !folder.empty() && parent.IsSameFile(folder) ? kTrue : kFalse;
}

OSErr CheckDataFileSize(const char* dataFilePath, OSErr status) {
    if (status != noErr || !dataFilePath)
        return status;
    // Asked of the file system without opening the file: opening a pipe waits for a writer, and a
    // device such as /dev/zero never ends. Neither, nor a folder, holds the records of a data file.
    struct stat about {};
    if (::stat(dataFilePath, &about) != 0)
        return status;
    const PMString path = PMString::FromUTF8(dataFilePath, PMString::kNoTranslate);
    if (!S_ISREG(about.st_mode)) {
        SetErrorDetail(kDataFileReadErr, kNotRegularDataFileKey, &path);
        return kDataFileReadErr;
    }
    if (about.st_size > INT32_MAX) {
        const PMString size(std::to_string(static_cast<long long>(about.st_size)).c_str(),
                            PMString::kNoTranslate);
        SetErrorDetail(kDataFileReadErr, kDataFileTooLargeKey, &path, &size);
        return kDataFileReadErr;
    }
    return status;
}

void PruneIndexFilesFolder() {
    namespace fs = boost::filesystem;
    IDFile folder;
    GetIndexFilesFolder(folder);
    if (folder.empty())
        return;
    const int32 preference = gMergePrefs.maxIndexFiles;
    const size_t kept = static_cast<size_t>(preference > 0 ? preference : kDefaultMaxIndexFiles);
    struct IndexFileDate {
        std::time_t date;
        std::string path;
    };
    // The standard library's directory listing allocates inside noexcept code, so memory running out
    // there ends the process; Boost's throwing forms report it, and what they throw ends the pruning.
    try {
        std::vector<IndexFileDate> files;
        for (fs::directory_iterator it(folder.GetPath()), end; it != end; ++it) {
            const std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.')
                continue;
            try {
                if (!fs::is_regular_file(it->symlink_status()))
                    continue;
            } catch (const fs::filesystem_error&) {
                continue;
            }
            std::time_t date = std::numeric_limits<std::time_t>::min();
            try {
                date = fs::last_write_time(it->path());
            } catch (const fs::filesystem_error&) {
                // Undated, it is among the first to go.
            }
            files.push_back({date, it->path().string()});
        }
        if (files.size() <= kept)
            return;
        std::sort(files.begin(), files.end(), [](const IndexFileDate& a, const IndexFileDate& b) {
            return a.date != b.date ? a.date > b.date : a.path < b.path;
        });
        // Files go once the listing is over, so the listing never sees its own deletions.
        for (size_t i = kept; i < files.size(); ++i)
            TLWDeleteFile(files[i].path.c_str(), nullptr, noErr);
    } catch (...) {
        // Pruning is housekeeping: what could not be listed stays for the next time.
    }
}

// ---- for tests and benchmarks ----

void SetIndexBuildLimits(const IndexBuildLimits* limits) {
    gLimits = limits ? *limits : IndexBuildLimits{};
}

IndexBuildReport LastIndexBuildReport() {
    return gLastReport;
}
