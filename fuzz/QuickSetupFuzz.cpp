// Data files of any bytes, as quick setup detects them: from a memory-service block of exactly their
// size (a read past it is caught), at most 1500 field rows, each name cleaned of the characters names
// may not hold and unique ignoring ASCII case in the 31 characters a definition keeps; reading again with the
// detected settings gives the same rows.
#include "FuzzHost.h"

#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "ui/dialogs/sources/LVTRQuickSetup.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
void CheckRows(const QuickSetupFields& fields) {
    if (fields.rows.size() > static_cast<size_t>(kQuickSetupMaxFields))
        std::abort();
    for (size_t i = 0; i < fields.rows.size(); ++i) {
        const QuickSetupRow& row = fields.rows[i];
        if (row.name[0] == 0)
            std::abort();
        for (int32 c = 1; c <= row.name[0]; ++c)
            if (TLWIsForbiddenNameChar(row.name[c]))
                std::abort();
        for (size_t j = 0; j < i; ++j)
            if (TLWCompareText(0, row.name + 1, row.name[0] < 31 ? row.name[0] : 31, fields.rows[j].name + 1,
                               fields.rows[j].name[0] < 31 ? fields.rows[j].name[0] : 31) == 0)
                std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > (1u << 20))
        return 0;
    Ptr buffer = TLWNewPtr(static_cast<uint32>(size));
    if (!buffer)
        return 0;
    if (size > 0)
        std::memcpy(buffer, data, size);
    const uint8* bytes = reinterpret_cast<const uint8*>(buffer);
    const int32 length = static_cast<int32>(size);
    auto block = std::make_unique<QuickSetupBlock>();
    InitQuickSetupBlock(block.get(), "data.txt");
    QuickSetupFields fields;
    DetectQuickSetup(bytes, length, 1, block.get(), &fields);
    CheckRows(fields);
    QuickSetupFields again;
    DetectQuickSetup(bytes, length, 0, block.get(), &again);
    CheckRows(again);
    if (again.rows.size() != fields.rows.size())
        std::abort();
    for (size_t i = 0; i < fields.rows.size(); ++i)
        if (TLWComparePStrings(again.rows[i].name, fields.rows[i].name) != 0)
            std::abort();
    StoreQuickSetupRows(&again, 0, block.get());
    TLWDisposePtr(buffer);
    return 0;
}
