// A delimited data file as the index build meets it: its layout sniffed (record and field delimiters,
// fields per record, encoding) and checked against a record definition, then split record by record.
// The first four bytes configure the definition and the feed, the rest is the data file:
//   0: field delimiter (bits 0-2, modulo 6), record delimiter (bits 3-4: CR, CRLF, LF, detect),
//      data type (bits 5-6: platform, UTF-8, detect), skip a byte order mark (bit 7);
//   1: qualifier (bits 0-1: none, ", ', ""), key field F1..F64 (bits 2-7);
//   2: input block size (bits 0-2) and output block room (bits 3-7);
//   3: length of the custom field delimiter, whose bytes follow.
// The entries must hold together as the index reader checks them: one per record, numbered from 0,
// each record starting where the one before ended and inside the file, its fields inside the record.
#include "FuzzHost.h"

#include "data/definitions/RecordDefinition.h"
#include "data/delimited/BufferedFile.h"
#include "data/delimited/DataFileLayout.h"
#include "data/delimited/DelimitedData.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWPoolAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr size_t kLargestInput = 64 * 1024;
constexpr size_t kConfigBytes = 4;
constexpr int32 kFieldNames = 64;
const int32 kBlockSizes[] = {1, 2, 3, 7, 64, 65, 4096, 1 << 20};

void SetText(StringPtr field, int32 fieldSize, const std::string& text) {
    const size_t length = std::min(text.size(), static_cast<size_t>(fieldSize - 1));
    field[0] = static_cast<uint8>(length);
    std::memcpy(field + 1, text.data(), length);
}

struct Checker {
    int64 fileSize;
    int32 nextNumber = 0;
    int64 nextOffset = -1;

    void Check(const uint8* entry, int32 available) {
        RecordEntryView view{};
        if (!ReadRecordEntry(entry, available, &view))
            std::abort();
        if (view.recordNumber != nextNumber++ || view.recordLength < 0)
            std::abort();
        if (nextOffset >= 0 ? view.recordOffset != nextOffset
                            : view.recordOffset != 0 && view.recordOffset != 3)
            std::abort();
        nextOffset = static_cast<int64>(view.recordOffset) + view.recordLength;
        if (nextOffset > fileSize || view.key[0] > kMaxRecordKeyLength)
            std::abort();
        int64 used = static_cast<int64>(view.fieldCount - 1) * view.fieldDelimiterWidth;
        for (int32 field = 0; field < view.fieldCount; ++field) {
            const int32 length = RecordEntryFieldLength(view, field);
            if (length < 0)
                std::abort();
            used += length;
        }
        if (view.fieldDelimiterWidth < 0 || used > view.recordLength)
            std::abort();
    }
};

void Split(DelimiterParseState* parse, const uint8* bytes, size_t size, int32 blockSize, int32 room,
           uint8 skipByteOrderMark) {
    auto scan = std::make_unique<RecordScanState>();
    std::vector<uint8> outputBytes(static_cast<size_t>(room));
    BufferedFile output{};
    output.buffer = outputBytes.data();
    output.capacity = room;
    output.state = reinterpret_cast<Ptr>(scan.get());
    output.stateSize = sizeof(RecordScanState);
    RecordEntryList list{};
    Checker checker{static_cast<int64>(size)};
    auto flush = [&] {
        for (int32 i = 0; i < list.count; ++i)
            checker.Check(list.entries[i],
                          static_cast<int32>(outputBytes.data() + output.count - list.entries[i]));
        list.count = 0;
        output.count = 0;
        output.full = 0;
    };

    // Each input block in a buffer of its own, so that a read past it is caught.
    BufferedFile input{};
    std::unique_ptr<uint8[]> block;
    size_t next = 0;
    auto refill = [&] {
        const size_t count = std::min(static_cast<size_t>(blockSize), size - next);
        block.reset(new uint8[count ? count : 1]);
        std::memcpy(block.get(), bytes + next, count);
        input.buffer = block.get();
        input.count = static_cast<int32>(count);
        input.position = 0;
        input.filePosition = static_cast<int32>(next);
        next += count;
        input.noMoreData = next == size;
    };
    refill();
    for (int32 call = 0;; ++call) {
        const int32 listed = list.count;
        const int32 position = input.position;
        const OSErr status = call % 2
                                 ? SplitRecords(parse, &input, &output, &list, 3, skipByteOrderMark, noErr)
                                 : SplitNextRecord(parse, &input, &output, &list, skipByteOrderMark, noErr);
        if (status != noErr || SplitFinished(scan.get()))
            break;
        if (output.full)
            flush();
        else if (input.position == input.count && !input.noMoreData)
            refill();
        else if (list.count == listed && input.position == position)
            std::abort(); // no progress: the split would hang
    }
    flush();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < kConfigBytes || size > kLargestInput)
        return 0;
    const uint8 layout = data[0], quoting = data[1], feed = data[2];
    const size_t customLength = std::min<size_t>(data[3], size - kConfigBytes);
    const std::string custom(reinterpret_cast<const char*>(data + kConfigBytes), customLength);
    const uint8* bytes = data + kConfigBytes + customLength;
    const size_t length = size - kConfigBytes - customLength;
    const std::string path = WriteScratchFile("data.txt", bytes, length);

    auto definition = std::make_unique<RecordDefinition>();
    std::memset(definition.get(), 0, sizeof(RecordDefinition));
    DefinitionFixedPart& fixed = definition->fixed;
    fixed.fileType = static_cast<int16>((layout & 7) % 6);
    fixed.osType = static_cast<int16>((layout >> 3) & 3);
    fixed.dataType = static_cast<int16>(std::min((layout >> 5) & 3, 2));
    SetText(fixed.fDelimiter, sizeof fixed.fDelimiter, custom);
    const char* const qualifiers[] = {"", "\"", "'", "\"\""};
    fixed.textQualifier.on = (quoting & 3) != 0;
    SetText(fixed.textQualifier.text, sizeof fixed.textQualifier.text, qualifiers[quoting & 3]);
    for (int32 i = 0; i < kFieldNames; ++i) {
        fixed.fieldName[i].number = static_cast<int16>(i + 1);
        SetText(fixed.fieldName[i].name, sizeof fixed.fieldName[i].name, "F" + std::to_string(i + 1));
    }
    SetText(fixed.keyField, sizeof fixed.keyField, "F" + std::to_string((quoting >> 2) + 1));

    Ptr pool = nullptr;
    SniffedLayout sniffed{};
    SniffDataFileLayout(&pool, definition.get(), path.c_str(), &sniffed, noErr);
    const uint8 checkBefore = gMergePrefs.checkDataFileLayout;
    gMergePrefs.checkDataFileLayout = 1;
    uint8 goOn = 0;
    int16 answer = 0;
    Str255 report;
    CheckDataFileLayout(&pool, definition.get(), 0, path.c_str(), &goOn, &answer, report, noErr);
    gMergePrefs.checkDataFileLayout = checkBefore;

    auto parse = std::make_unique<DelimiterParseState>();
    int16 dataType = 0;
    if (SetUpParseState(&pool, definition.get(), path.c_str(), parse.get(), &dataType, noErr) == noErr) {
        const int32 room = kMaxRecordEntrySize + 97 * (feed >> 3);
        Split(parse.get(), bytes, length, kBlockSizes[feed & 7], room, layout >> 7);
    }
    TLWPoolDisposeAll(&pool);
    return 0;
}
