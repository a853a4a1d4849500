// The text of a tag frame, as a layout made elsewhere leaves it (UTF-8, or UTF-16 when the first byte's
// bit 0 is set): every part found lies inside the text, with a length of 0 or more, and a rule name is
// never empty.
#include "FuzzHost.h"

#include "WideString.h"

#include "walkers/callbacks/conversion/LVTRConvertFrameTagsCallbacks.h"

#include <cstdlib>
#include <string>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

void CheckPart(const TagFramePart& part, size_t textLength, bool nameRequired) {
    if (!part.present)
        return;
    if (part.start < 0 || part.length < 0 || static_cast<size_t>(part.start) + part.length > textLength ||
        (nameRequired && part.length == 0))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 1 || size > kLargestInput)
        return 0;
    std::u16string text;
    if (data[0] & 1) {
        for (size_t at = 1; at + 1 < size; at += 2)
            text.push_back(static_cast<char16_t>(data[at] | data[at + 1] << 8));
    } else {
        text =
            WideString::FromUTF8(std::string(reinterpret_cast<const char*>(data + 1), size - 1)).GetUTF16();
    }
    const TagFrameParts parts = FindTagFrameParts(text);
    CheckPart(parts.link, text.size(), false);
    CheckPart(parts.frameRule, text.size(), true);
    CheckPart(parts.pageRule, text.size(), true);
    return 0;
}
