// Comma lists as users type them into a field: the input is the typed text (UTF-8 when the first
// byte's bit 0 is set, else platform text). The parse answers 0 with a packed list of trimmed names of
// 1 to 64 bytes, -1, or the positions of the bad item inside the text, leaving the handle as it was;
// a list that parsed is joined back as a field shows it, and that text parses into as many names of the
// same lengths.
#include "FuzzHost.h"

#include "PMString.h"
#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWDropDownHelpers.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr size_t kLargestInput = 70000;
const char kUnchanged[] = "\3old";

std::string HandleBytes(Handle list) {
    return std::string(*list, TLWGetHandleSize(list));
}

// The bytes the parse trims from a name's ends.
bool Blank(uchar byte) {
    return byte <= 32 || byte == 0xA0;
}

void CheckPackedNames(const std::string& packed) {
    for (size_t at = 0; at < packed.size();) {
        const size_t length = static_cast<uchar>(packed[at]);
        if (length == 0 || length > 64 || at + 1 + length > packed.size())
            std::abort();
        const uchar first = static_cast<uchar>(packed[at + 1]);
        const uchar last = static_cast<uchar>(packed[at + length]);
        if (Blank(first) || Blank(last) || packed.find(',', at + 1) < at + 1 + length)
            std::abort();
        at += 1 + length;
    }
}

bool SameLengths(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t at = 0; at < a.size(); at += 1 + static_cast<uchar>(a[at]))
        if (a[at] != b[at])
            return false;
    return true;
}

PMString Joined(const std::string& packed) {
    PMString text("", PMString::kNoTranslate);
    for (size_t at = 0; at < packed.size(); at += 1 + static_cast<uchar>(packed[at])) {
        if (at > 0)
            text.Append(", ");
        PMString name;
        TLWPlatformPStringToPMString(name, reinterpret_cast<ConstStringPtr>(packed.data() + at), 0);
        text.Append(name);
    }
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 1 || size > kLargestInput)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const PMString text = data[0] & 1 ? PMString::FromUTF8(bytes, PMString::kNoTranslate)
                                      : PMString(bytes.c_str(), PMString::kNoTranslate);
    Handle list = TLWNewHandle(sizeof kUnchanged - 1);
    if (!list)
        return 0;
    std::memcpy(*list, kUnchanged, sizeof kUnchanged - 1);
    const int32 result = ParseCommaListToPStrings(text, list);
    const std::string after = HandleBytes(list);
    if (result == 0) {
        CheckPackedNames(after);
        // Names as the field shows them read back as as many names of the same lengths (a byte the
        // platform encoding leaves undefined may come back as another).
        Handle again = TLWNewHandle(0);
        if (ParseCommaListToPStrings(Joined(after), again) != 0 || !SameLengths(HandleBytes(again), after))
            std::abort();
        TLWDisposeHandle(again);
    } else {
        const int32 length = text.CharCount();
        const int32 end = static_cast<int32>(static_cast<uint32>(result) >> 16);
        const int32 start = result & 0xFFFF;
        const bool positions = result > 0 && start < 32767 && end < 32767 && start <= end && end <= length;
        if ((result != -1 && !positions) || after != std::string(kUnchanged, sizeof kUnchanged - 1))
            std::abort();
    }
    TLWDisposeHandle(list);
    return 0;
}
