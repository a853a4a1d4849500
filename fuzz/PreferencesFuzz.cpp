// The preference file "Config/Lumivare.prf": the input is the file, loaded as at start-up. Whatever is
// taken is then read by the routines that use its texts (the range string, the recent ranges, the
// substitute texts); it is saved and loaded again, which must give the same record.
#include "FuzzHost.h"

#include "PMString.h"
#include "UIScript.h"
#include "data/access/DataAccess.h"
#include "data/access/RecordRanges.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

void UseTexts() {
    PMString range;
    GetRecordRangeText(range);
    int32 first = 1, last = 1;
    RecordRangeCovers(range, &first, &last);
    for (int32 n = 0; n < 10; ++n) {
        PMString recent;
        GetRecentRecordRangeText(n, recent, gMergePrefs);
    }
    for (int16 block = 0; block < 2; ++block)
        for (int32 which = 0; which < kSubstituteTextCount; ++which)
            for (uint8 utf8 = 0; utf8 < 2; ++utf8) {
                Ptr text = nullptr;
                int32 length = 0;
                CopySubstituteText(block, static_cast<SubstituteTextIndex>(which), utf8, &text, &length,
                                   noErr);
                if (text)
                    TLWDisposePtr(text);
            }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    WriteFuzzPrefsFile("Lumivare.prf", data, size);
    LoadPrefsFile();
    UseTexts();
    const auto loaded = std::make_unique<MergePrefsRecord>(gMergePrefs);
    SavePrefsFile();
    std::memset(&gMergePrefs, 0xEE, sizeof gMergePrefs);
    LoadPrefsFile();
    if (std::memcmp(loaded.get(), &gMergePrefs, sizeof gMergePrefs) != 0)
        std::abort();
    // A foreign file and an invalid range raise alerts nobody answers here.
    host::UIScript::Reset();
    return 0;
}
