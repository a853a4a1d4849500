// Record ranges as users type them and the preference file keeps them: the text after the first byte
// is parsed (the first byte's bit 0 forces list mode, bit 1 takes the text as UTF-8 rather than
// platform text). A range that parses into a list is formatted back, as the filter formats the
// numbers users see, and that text must parse into the same list. The first 24 bytes of the text
// also stand for a recent range of the preferences, whose description is built, and the text is taken
// as a range file's content, its line breaks removed.
#include "FuzzHost.h"

#include "PMString.h"
#include "UIScript.h"
#include "data/access/RangeImport.h"
#include "data/access/RecordRanges.h"
#include "foundation/prefs/MergePrefsRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr size_t kLargestInput = 4096;

void CheckFormattedListReadsBack(RecordNumberList* parsed) {
    // The numbers users see, one-based, as the filter formats them.
    int32* entries = RecordNumberListEntries(parsed);
    for (int32 i = 0; i < parsed->count; ++i)
        ++entries[i];
    PMString text("", PMString::kNoTranslate);
    FormatRecordNumberList(parsed, text);
    for (int32 i = 0; i < parsed->count; ++i)
        --entries[i];
    ScopedRecordNumberList reread;
    const uint8 forceList = 1;
    int32 first = 0, last = 0;
    if (ParseRecordRange(text, &first, &last, reread.get(), &forceList) != kRangeOK)
        std::abort();
    if (reread.get()->count != parsed->count || first != 1 || last != parsed->count ||
        std::memcmp(RecordNumberListEntries(reread.get()), entries,
                    static_cast<size_t>(parsed->count) * sizeof(int32)) != 0)
        std::abort();
}
bool HoldsLongNumber(const std::string& text) {
    size_t digits = 0;
    for (char c : text)
        if ((digits = c >= '0' && c <= '9' ? digits + 1 : 0) >= 8)
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 1 || size > kLargestInput)
        return 0;
    const uint8 options = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const PMString text = options & 2 ? PMString::FromUTF8(bytes, PMString::kNoTranslate)
                                      : PMString(bytes.c_str(), PMString::kNoTranslate);
    const uint8 forceList = options & 1;
    int32 first = 0, last = 0;
    ScopedRecordNumberList list;
    // Bit 2 gives the data a known record count, to which every part is cut. Without one only the hard
    // cap bounds a list, at hundreds of millions of entries: the reading is linear and bounded, and
    // inputs with numbers of eight digits or more, whose lists take seconds each, are left out.
    const int32 recordCount = options & 4 ? 100000 : 0;
    const bool longNumbers = HoldsLongNumber(bytes);
    if (longNumbers && recordCount == 0)
        return 0;
    if (ParseRecordRange(text, &first, &last, list.get(), &forceList, recordCount) == kRangeOK) {
        if (list.get()->count > 0) {
            CheckFormattedListReadsBack(list.get());
            TruncateRecordList(list.get(), last / 2);
        } else if (recordCount == 0 && (first < 1 || last < first)) {
            std::abort();
        }
    }
    // The cover check knows no record count.
    if (!longNumbers)
        RecordRangeCovers(text, &first, &last);

    // The same text as a range file's content: no line break is left, and what passes is short
    // enough and parses (or reports) as typed text does.
    PMString imported = text;
    const bool fits = PrepareImportedRangeText(imported);
    const std::string rest = imported.GetUTF8String();
    if (rest.find_first_of("\r\n") != std::string::npos ||
        fits != (imported.CharCount() <= kRangeImportLimit))
        std::abort();
    // Line breaks removed can join digits into a longer number.
    if (fits && (recordCount > 0 || !HoldsLongNumber(rest)))
        ParseRecordRange(imported, &first, &last, nullptr, nullptr, recordCount);

    RecentRecordRange recent{};
    std::memcpy(&recent, bytes.data(), std::min(bytes.size(), sizeof recent));
    PMString description;
    RecordRangeModeText(recent, description);
    // An invalid range raises an alert nobody answers here.
    host::UIScript::Reset();
    return 0;
}
