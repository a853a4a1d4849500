// The check of a delimited data file's first lines at merge start, against the definition that reads
// it. The first four bytes configure the definition:
//   0: field delimiter (bits 0-2, modulo 6), record delimiter (bits 3-4: CR, CRLF, LF, detect), the
//      first line holds the field names (bit 5), a qualifier (bit 6: '"', else none);
//   1: length of the custom field delimiter, whose bytes follow;
//   2-3: length (big-endian) of the field names, NUL-separated, that follow;
// the rest is the data file. The findings are only the two known flags, only what the definition can
// give, none for a start without a whole line; and the check of the file on disk, which reads its start
// itself, finds what the check of those bytes finds.
#include "FuzzHost.h"

#include "UIScript.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/DataFileStartCheck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
constexpr size_t kLargestInput = 96 * 1024;
constexpr size_t kConfigBytes = 4;

void Check(bool holds) {
    if (!holds)
        std::abort();
}

void SetText(StringPtr field, size_t fieldSize, const std::string& text) {
    const size_t length = std::min(text.size(), fieldSize - 1);
    field[0] = static_cast<uint8>(length);
    std::memcpy(field + 1, text.data(), length);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < kConfigBytes || size > kLargestInput)
        return 0;
    const uint8 layout = data[0];
    size_t at = kConfigBytes;
    const size_t customLength = std::min<size_t>(data[1], size - at);
    const std::string custom(reinterpret_cast<const char*>(data + at), customLength);
    at += customLength;
    const size_t namesLength = std::min<size_t>((static_cast<size_t>(data[2]) << 8) | data[3], size - at);
    const std::string names(reinterpret_cast<const char*>(data + at), namesLength);
    at += namesLength;
    const uint8* bytes = data + at;
    const size_t length = size - at;
    const bool headerLine = (layout >> 5) & 1;

    auto definition = std::make_unique<RecordDefinition>();
    std::memset(static_cast<void*>(definition.get()), 0, sizeof(RecordDefinition));
    DefinitionFixedPart& fixed = definition->fixed;
    fixed.dataAccessMode = 0;
    fixed.fileType = static_cast<int16>((layout & 7) % 6);
    fixed.osType = static_cast<int16>((layout >> 3) & 3);
    SetText(fixed.fDelimiter, sizeof fixed.fDelimiter, custom);
    fixed.textQualifier.on = (layout >> 6) & 1;
    SetText(fixed.textQualifier.text, sizeof fixed.textQualifier.text, "\"");
    size_t from = 0;
    for (int32 i = 0; i < kMaxFieldNames && from <= names.size(); ++i) {
        const size_t end = std::min(names.find('\0', from), names.size());
        fixed.fieldName[i].number = static_cast<int16>(i + 1);
        SetText(fixed.fieldName[i].name, sizeof fixed.fieldName[i].name, names.substr(from, end - from));
        from = end + 1;
    }

    const int32 checked = static_cast<int32>(std::min<size_t>(length, kDataStartCheckSize));
    const int32 findings = CheckDataFileStart(definition.get(), bytes, checked, headerLine);
    Check((findings & ~(kDataStartCrLfUnderLf | kDataStartHeaderUnmatched)) == 0);
    Check(!(findings & kDataStartCrLfUnderLf) || static_cast<int16>(fixed.osType) == 2);
    Check(!(findings & kDataStartHeaderUnmatched) || headerLine);
    if (!std::memchr(bytes, '\n', static_cast<size_t>(checked)))
        Check(findings == 0);

    const std::string path = WriteScratchFile("start.txt", bytes, length);
    std::strncpy(fixed.databaseFullPath, path.c_str(), kDefinitionPathSize - 1);
    Check(WarnAboutDataFileStart(definition.get(), headerLine) == findings);
    // The warnings wait for a user who is not there.
    host::UIScript::Reset();
    return 0;
}
