// The values scripts hand the tag properties: the whole input as hexadecimal text, and the input split
// at NUL bytes as a tag-value list. What reads must write back to text that reads the same.
#include "FuzzHost.h"

#include "links/LVTRScriptValues.h"
#include "portability/TLWHexText.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

void Check(bool holds) {
    if (!holds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kLargestInput)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<uint8> bytes;
    if (ReadScriptHexText(text, &bytes)) {
        const std::string written = TLWBytesToHexText(bytes.data(), bytes.size());
        Check(written.size() == 2 * bytes.size());
        std::vector<uint8> again;
        Check(ReadScriptHexText(written, &again) && again == bytes);
    } else {
        Check(bytes.empty());
    }

    std::vector<std::string> list(1);
    for (char c : text) {
        if (c == '\0')
            list.emplace_back();
        else
            list.back().push_back(c);
    }
    int32 id = 7;
    std::vector<uint8> tagData{1, 2};
    if (ReadTagValue(list, &id, &tagData)) {
        Check(list.size() == 2);
        int32 idAgain = 0;
        std::vector<uint8> dataAgain;
        Check(ReadTagValue(WriteTagValue(id, tagData), &idAgain, &dataAgain));
        Check(idAgain == id && dataAgain == tagData);
    } else {
        Check(id == 7 && tagData == std::vector<uint8>{1, 2});
    }
    return 0;
}
