// An index file opened and read as the data access does, built by nothing but the input. Since a
// header alone is larger than an input may be, the input is the index in short form:
//   0     options: bit 0 keys compare case-sensitively (stored and current definition), bit 1 a double
//         quote qualifies text, bit 2 vertical tabs are translated, bit 3 the search criteria match
//         any field (else all), bit 4 they have a key prefix, bit 5 the stored definition image follows;
//   1-2   the data file's length N (little-endian, cut to what follows), then its N bytes;
//   40    the header's fields from the data file's date to section D's length (zeros when short);
//   3+M   with bit 5: M (little-endian), then M bytes laid by exclusive or over the current
//         definition's image, as the header's stored definition (so no bytes store the current one);
//   rest  the sections, as they follow the header in the file.
// The header gets the signature, the data file's path and, without bit 5, a definition image holding
// only the key case.
// Whatever opens is read through: every record by number, every key group by key and by the search
// criteria, the record count. A key group of an open index must be found by its own key.
#include "FuzzHost.h"

#include "data/access/DataAccess.h"
#include "data/access/IndexFile.h"
#include "data/definitions/RecordDefinition.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPoolAllocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Room for a whole stored definition image besides the data and sections.
constexpr size_t kLargestInput = 128 * 1024;
constexpr size_t kHeaderFieldsOffset = offsetof(IndexFileHeader, dataFileDate);
constexpr size_t kHeaderFieldsSize = kIndexDefinitionOffset - kHeaderFieldsOffset;
constexpr int32 kFields = 8;

void SetText(StringPtr field, int32 fieldSize, const std::string& text) {
    const size_t length = std::min(text.size(), static_cast<size_t>(fieldSize - 1));
    field[0] = static_cast<uint8>(length);
    std::memcpy(field + 1, text.data(), length);
}

std::string FieldName(int32 n) {
    return "F" + std::to_string(n % kFields + 1);
}

void MakeDefinition(RecordDefinition* definition, uint8 options) {
    std::memset(definition, 0, sizeof(RecordDefinition));
    DefinitionFixedPart& fixed = definition->fixed;
    fixed.useKeyfieldCase = options & 1;
    fixed.textQualifier.on = (options >> 1) & 1;
    SetText(fixed.textQualifier.text, sizeof fixed.textQualifier.text, fixed.textQualifier.on ? "\"" : "");
    fixed.vtTranslation.on = (options >> 2) & 1;
    SetText(fixed.vtTranslation.text, sizeof fixed.vtTranslation.text, "\\n");
    for (int32 i = 0; i < kFields; ++i) {
        fixed.fieldName[i].number = static_cast<int16>(i + 1);
        SetText(fixed.fieldName[i].name, sizeof fixed.fieldName[i].name, FieldName(i));
    }
}

void Fetch(OpenSource* source, FetchRequest* request, int32 field) {
    ExtractionRecord extraction{};
    SetText(extraction.field, sizeof extraction.field, FieldName(field));
    extraction.nodata = static_cast<int16>(field % 2 ? 3 : 0);
    SetText(extraction.nodatastring, sizeof extraction.nodatastring, "none");
    request->extractionRecord = &extraction;
    Ptr value = nullptr;
    int32 length = 0;
    int16 fetchStatus = 0;
    FetchRecordFields(source, request, static_cast<uint8>(field & 1), &value, &length, &fetchStatus, noErr);
    if (value)
        TLWDisposePtr(value);
}

void ReadThrough(OpenSource* source, OpenDatabase* database, uint8 options) {
    const int32 records = IndexRecordCount(database);
    for (int32 number = 0; number < records; ++number) {
        int32 cOffset = 0, remaining = 0, offsetInGroup = 0;
        Str255 key;
        if (LookupByRecordNumber(database, number, &cOffset, &remaining, &offsetInGroup, key, noErr) ==
                noErr &&
            offsetInGroup >= 0) {
            int32 runLength = 0;
            ReadRecordEntryRun(database, cOffset + offsetInGroup, remaining - offsetInGroup, kRecordRunGroup,
                               &runLength, noErr);
        }
        FetchRequest request{};
        request.recordNumber = number;
        Fetch(source, &request, number);
    }

    SearchCriteria criteria{};
    criteria.context = static_cast<int16>(options & 8 ? 2 : 1);
    criteria.caseSense = options & 1;
    criteria.prefix.on = (options >> 4) & 1;
    SetText(criteria.prefix.text, sizeof criteria.prefix.text, "K");
    criteria.fieldSearch[0].enable = 1;
    SetText(criteria.fieldSearch[0].field, sizeof criteria.fieldSearch[0].field, FieldName(1));
    SetText(criteria.fieldSearch[0].string, sizeof criteria.fieldSearch[0].string, "two");
    criteria.fieldSearch[1].enable = 1;
    SetText(criteria.fieldSearch[1].field, sizeof criteria.fieldSearch[1].field, FieldName(0));
    SetText(criteria.fieldSearch[1].string, sizeof criteria.fieldSearch[1].string, "abc");

    for (int32 group = 0; group < IndexKeyGroupCount(database); ++group) {
        Str255 key;
        uint8 found = 0;
        if (GetIndexKeyAt(source, group, key, &found, noErr) != noErr || !found)
            continue;
        int32 cOffset = 0, length = 0;
        if (LookupByKey(database, key, nullptr, nullptr, &cOffset, &length, noErr) != noErr || length <= 0)
            std::abort();
        int32 runLength = 0;
        ReadRecordEntryRun(database, cOffset, length, kRecordRunGroup, &runLength, noErr);
        FetchRequest request{};
        request.recordNumber = -1;
        request.key = key;
        request.criteriaNamed = static_cast<uint8>(group % 2);
        request.searchCriteria = group % 2 ? &criteria : nullptr;
        Fetch(source, &request, group);
        int32 number = 0;
        LookupRecordNumberByKey(source, key, &criteria, &number, &found, noErr);
    }
    int32 count = 0;
    CountRecords(source, 1, &count, noErr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 3 || size > kLargestInput)
        return 0;
    const uint8 options = data[0];
    const size_t dataLength = std::min<size_t>(data[1] | (data[2] << 8), size - 3);
    const std::string dataPath = WriteScratchFile("data.txt", data + 3, dataLength);
    const uint8* rest = data + 3 + dataLength;
    size_t restLength = size - 3 - dataLength;

    std::vector<uint8_t> index(kIndexHeaderSize, 0);
    std::memcpy(index.data(), "\003r14", 4);
    std::memcpy(index.data() + offsetof(IndexFileHeader, dataFilePath), dataPath.c_str(),
                std::min(dataPath.size(), static_cast<size_t>(kIndexDataPathSize - 1)));
    const size_t headerFields = std::min(restLength, kHeaderFieldsSize);
    std::memcpy(index.data() + kHeaderFieldsOffset, rest, headerFields);
    rest += headerFields;
    restLength -= headerFields;
    auto definition = std::make_unique<RecordDefinition>();
    MakeDefinition(definition.get(), options);
    uint8* image = index.data() + kIndexDefinitionOffset;
    if (options & 0x20) {
        PackRecordDefinitionImage(definition.get(), image);
        size_t overlay = 0;
        if (restLength >= 3) {
            overlay = std::min<size_t>(rest[0] | (rest[1] << 8) | (rest[2] << 16), restLength - 3);
            overlay = std::min<size_t>(overlay, kRecordDefinitionImageSize);
            rest += 3;
            restLength -= 3;
        }
        for (size_t i = 0; i < overlay; ++i)
            image[i] ^= rest[i];
        rest += overlay;
        restLength -= overlay;
    } else {
        image[offsetof(DefinitionFixedPart, useKeyfieldCase)] = options & 1;
    }
    index.insert(index.end(), rest, rest + restLength);
    const std::string indexPath = WriteScratchFile("index.idx", index.data(), index.size());

    auto source = std::make_unique<OpenSource>();
    std::memset(source.get(), 0, sizeof(OpenSource));
    std::strcpy(source->indexPath, indexPath.c_str());
    Ptr pool = nullptr;
    OpenDatabase* database = nullptr;
    if (OpenDatabaseFile(&pool, source.get(), definition.get(), &database, noErr) == noErr && database)
        ReadThrough(source.get(), database, options);
    CloseDatabaseFile(&pool, source.get(), noErr);
    TLWPoolDisposeAll(&pool);
    return 0;
}
