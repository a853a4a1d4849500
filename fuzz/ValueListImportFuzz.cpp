// Value-list files of any bytes, as the value lists dialog imports them: at most 100 values of 1 to 255
// bytes each; the list stored in a criterion's handle reads back the same, and once exported (when no
// value holds a line break of the export's kind or starts the next with one) imports back the same.
#include "FuzzHost.h"

#include "portability/TLWMemory.h"
#include "ui/common/RuleRowText.h"
#include "ui/valuelists/ValueListFile.h"

#include <cstdlib>
#include <string>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

bool HoldsBreak(const std::vector<std::string>& values) {
    for (const std::string& value : values)
        if (value.find_first_of("\r\n") != std::string::npos)
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kLargestInput)
        return 0;
    const ValueListImport list = ParseValueListText(data, size);
    if (list.values.size() > kMaxListValues || (list.tooMany && list.values.size() != kMaxListValues))
        std::abort();
    for (const std::string& value : list.values)
        if (value.empty() || value.size() > kMaxListValueBytes)
            std::abort();

    Handle handle = nullptr;
    if (ReplaceValueList(&handle, list.values) != 0)
        return 0;
    if (ValueListStrings(handle, false) != list.values)
        std::abort();
    TLWDisposeHandle(handle);

    if (!HoldsBreak(list.values)) {
        const std::string text = FormatValueListText(list.values);
        const ValueListImport again =
            ParseValueListText(reinterpret_cast<const uint8*>(text.data()), text.size());
        if (again.values != list.values || again.tooMany)
            std::abort();
    }
    return 0;
}
