// EvaluateKeywordLink: the keyword's value routines, one per kind. Each gives its text, or
// kNoKeywordValue when the keyword has no value here (the link then stays as its field made it), or
// a failure status.
#include "links/keywords/LVTRKeywordLinks.h"

#include "IDataBase.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/FieldValues.h"
#include "links/keywords/LVTRKeywordDates.h"
#include "links/keywords/LVTRKeywordTable.h"
#include "links/keywords/LVTRNumberingFile.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Stays within this file: EvaluateKeywordLink turns it into noErr without storing a value.
constexpr OSErr kNoKeywordValue = -1;
// The data file path is handed on as a C string of this many bytes at most.
constexpr size_t kLongestDataFilePath = 1023;
// The page-list name options the page facts are asked with, as for a fetch's page strings.
constexpr int16 kPageNameOptions[3] = {1, 0, 1};

// The arguments of one evaluation, passed to the value routines together. It holds references and
// pointers to the caller's variables, so it must not outlive the call.
struct KeywordCall {
    const ExtractionRecord* link;
    Ptr* value;
    int32* length;
    const UIDRef& item;
    const UIDRef& page;
    int32 recordNumber;
};

// Where the link lies: its page's index in the document (-1 for none), the page's and the document's
// names.
struct PageFacts {
    int32 pageIndex = -1;
    Str255 pageName = {0};
    Str255 documentName = {0};
};

// A valid page is asked directly, otherwise the page is found through the item. Facts that are not
// filled in keep their defaults, so callers have to expect index -1 and empty names.
PageFacts PageFactsOf(const KeywordCall& call) {
    PageFacts facts;
    if (call.page.IsValid()) {
        GetPageInfo(call.page, &facts.pageIndex, nullptr, facts.pageName, facts.documentName,
                    kPageNameOptions[0], kPageNameOptions[1], kPageNameOptions[2], nullptr);
    } else {
        // Anchored and grouped items are followed to their page; the caller's reference stays as it is.
        UIDRef item = call.item;
        GetPageItemPageInfo(&item, &facts.pageIndex, nullptr, facts.pageName, facts.documentName,
                            kPageNameOptions[0], kPageNameOptions[1], kPageNameOptions[2], nullptr);
    }
    return facts;
}

// The first byte is the length and the text follows it, so the copy does not depend on an ending
// zero.
std::string TextOf(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Takes 64 bits so that callers can add 1 to a 32-bit index without overflow.
std::string NumberText(int64 number) {
    return std::to_string(number);
}

// Returns noErr so that a value routine can store its text and finish in one statement.
OSErr Give(const std::string& text, std::string* out) {
    *out = text;
    return noErr;
}

// The captured value of the slot, else the live one.
OSErr CapturedOr(CapturedKeywordSlot slot, void (*live)(const DateRecord&, StringPtr), std::string* out) {
    Str255 text = {0};
    // With an empty slot the clock is read now, and `live` formats the result into the same
    // buffer.
    if (!GetCapturedKeywordValue(slot, text)) {
        DateRecord date{};
        GetLocalDate(&date);
        live(date, text);
    }
    return Give(TextOf(text), out);
}

// Does not look at the captured slots: the time keyword always shows the current time, and the
// time-at-start keyword comes here when nothing was captured.
OSErr LiveTime(std::string* out) {
    Str255 text = {0};
    TLWGetTimeString(0, 0, text);
    return Give(TextOf(text), out);
}

int32 RangeOffset() {
    // Starts at 0, so that records are mapped without a shift if no offset is set.
    int32 offset = 0;
    GetRangeRecordOffset(&offset);
    return offset;
}

// Stands in for a number wherever a record maps to a blank slot.
std::string StackPaddingText() {
    return TextOf(gMergePrefs.textSubstitutes.entries[kSubstituteStackPadding].text);
}

OSErr RecordNumberValue(const KeywordCall& call, std::string* out) {
    // The link's record number is a position in the merge; the mapping turns it into the number
    // that is shown, or into the blank slot.
    const int32 record = MapRecordThroughIndex(call.recordNumber, RangeOffset());
    return Give(record == kBlankRecordSlot ? StackPaddingText() : NumberText(record), out);
}

// The field may be full to its last byte without an ending zero. strnlen keeps the read inside it,
// and the string copy supplies the zero that c_str needs.
PMString PrefsText(const char (&field)[64]) {
    return PMString(std::string(field, strnlen(field, sizeof field)).c_str(), PMString::kNoTranslate);
}

// The numbering settings' start number, moved on by how far the link's record lies from the record
// being merged.
OSErr FormatConsecutiveNumber(const KeywordCall& call, std::string* out) {
    const int32 offset = RangeOffset();
    int32 current = 0;
    GetCurrentRecordNumber(&current);
    // Both records are mapped with the same offset, so that their distance is counted in mapped
    // records and not in merge positions.
    current = MapRecordThroughIndex(current, offset);
    const int32 self = MapRecordThroughIndex(call.recordNumber, offset);
    // A blank slot has no number to measure a distance from, so either one being blank gives the
    // padding text.
    if (current == kBlankRecordSlot || self == kBlankRecordSlot)
        return Give(StackPaddingText(), out);
    Str255 startText = {0};
    TLWCStringToPString(
        startText, std::string(gMergePrefs.numberingStart, strnlen(gMergePrefs.numberingStart, 64)).c_str());
    int32 start = 0;
    TLWStringToNum(startText, &start);
    // With start 1000, the link's record 7 and the current record 5, the number is 1002. The sum
    // is made in 64 bits and clamped, so that a start near the 32-bit limit stops there and does
    // not wrap.
    const int64 number = std::clamp<int64>(int64(start) + self - current, std::numeric_limits<int32>::min(),
                                           std::numeric_limits<int32>::max());
    // A pad character of 0 makes an empty pad string.
    const char pad[2] = {static_cast<char>(gMergePrefs.numberingPadChar), '\0'};
    PMString text;
    AppendPaddedNumber(text, static_cast<int32>(number), PrefsText(gMergePrefs.numberingPrefix),
                       PrefsText(gMergePrefs.numberingSuffix), gMergePrefs.numberingWidth,
                       PMString(pad, PMString::kNoTranslate));
    return Give(text.GetPlatformString(), out);
}

OSErr PageSetPageNumberValue(const KeywordCall& call, std::string* out) {
    int32 position = -1;
    int32 pageInSet = -1;
    GetMergeRoutines().pageSetPositionOfSlot(PageFactsOf(call).pageIndex, &position, &pageInSet);
    // -1 is also the starting value, so "PP" appears when no position was found for the page.
    if (position == -1)
        return Give("PP", out);
    // The page is left out of this set, so its place within the set is shown instead: index 2
    // gives "OMITTED(3)".
    if (position == kBlankRecordSlot)
        return Give("OMITTED(" + NumberText(int64(pageInSet) + 1) + ")", out);
    return Give(NumberText(int64(position) + 1), out);
}

OSErr GetPageSetPageCountValue(const KeywordCall& call, std::string* out) {
    int32 count = 0;
    // The routine returns true when it could count the active pages; then the document's own page
    // count is not needed.
    if (GetMergeRoutines().countActivePagesInSlot(PageFactsOf(call).pageIndex, &count))
        return Give(NumberText(count), out);
    // Without page tables: the pages of the document the caller's page lies in.
    IDataBase* database = call.page.GetDataBase();
    // The fallback works from the page reference alone, so a link known only by its item gets no
    // value here.
    if (!call.page.IsValid() || !database)
        return kNoKeywordValue;
    InterfacePtr<IPageList> pages(
        static_cast<IPageList*>(database->Instantiate(database->GetRootUID(), IID_IPAGELIST)));
    if (!pages)
        return kNoKeywordValue;
    return Give(NumberText(pages->GetPageCount()), out);
}

// Option 1, or option 2 for a document of an even page count: the sheets count both sides as one.
bool CountsSheetsBothSides(const KeywordCall& call) {
    // The option is the link's data function number. With option 2 the answer depends on the job:
    // 4 pages count both sides as one sheet, 5 pages do not.
    const int16 option = call.link->dataFunctionNumber;
    return option == 1 || (option == 2 && gMergeState.jobPageCount % 2 == 0);
}

OSErr SheetCounterValue(const KeywordCall& call, int32 (*counterForSlot)(int32), std::string* out) {
    const int32 counter = counterForSlot(PageFactsOf(call).pageIndex);
    // Halves the counter and rounds up, so that both sides of a sheet share a number: 5 and 6 both
    // give 3. Adding the remainder separately avoids an overflow that adding 1 first could cause.
    return Give(NumberText(CountsSheetsBothSides(call) ? counter / 2 + counter % 2 : counter), out);
}

OSErr SideNumberValue(const KeywordCall& call, std::string* out) {
    // When the sides are not counted together, each page is the front of its own sheet.
    if (!CountsSheetsBothSides(call))
        return Give("1", out);
    // Odd counters are the first side and even ones the second, in step with the halving in
    // SheetCounterValue: 5 is side 1 and 6 is side 2 of sheet 3.
    return Give(GetMergeRoutines().jobSheetCounterForSlot(PageFactsOf(call).pageIndex) % 2 != 0 ? "1" : "2",
                out);
}

OSErr DataFilePathValue(std::string* out) {
    PMString name;
    PMString path;
    GetCurrentDataSourceName(name, &path);
    std::string bytes = path.GetUTF8String();
    if (bytes.size() > kLongestDataFilePath) {
        // The byte at `cut` is the first one dropped. If a three-byte character occupies bytes
        // 1021 to 1023, the cut moves back from 1023 to its lead byte at 1021, and 1021 bytes
        // remain.
        size_t cut = kLongestDataFilePath;
        // Never half a character.
        while (cut > 0 && (static_cast<uint8>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.resize(cut);
    }
    return Give(bytes, out);
}

OSErr PascalSourceValue(void (*get)(StringPtr), std::string* out) {
    // Starts empty, so a getter that writes nothing gives an empty value and not stray bytes.
    Str255 text = {0};
    get(text);
    return Give(TextOf(text), out);
}

// Asks the 2D barcode module what the item's code holds and expands the field placeholders in it. The
// old value is dropped first, so that a failure leaves none.
OSErr Read2DBarcodeDataValue(const KeywordCall& call, std::string* out) {
    // Tested before anything is dropped, so a call without an item leaves the old value in place.
    if (!call.value || !call.length || !call.item.IsValid())
        return kNoKeywordValue;
    // The caller's pointer is cleared along with the block, so that EvaluateKeywordLink does not
    // dispose of it a second time when it stores the new value.
    if (*call.value)
        TLWDisposePtr(*call.value);
    *call.value = nullptr;
    *call.length = 0;
    PMString text;
    const int16 module = TwoDBarcodeReadData(call.item, &text);
    if (module != 0)
        return module;
    // Placeholders are expanded for the mapped record, the same one that RecordNumberValue shows.
    const int32 record = MapRecordThroughIndex(call.recordNumber, RangeOffset());
    const int16 expansion = ExpandFieldPlaceholders(text, record, 1, nullptr, call.item);
    if (expansion != 0)
        return expansion;
    return Give(text.GetPlatformString(), out);
}

// Chooses the routine for a kind. A kind without a case here reaches the final return and has no
// value.
OSErr KeywordValue(KeywordKind kind, const KeywordCall& call, std::string* out) {
    Str255 text = {0};
    switch (kind) {
    case KeywordKind::kDate:
        return CapturedOr(kCapturedDate, FormatShortDate, out);
    case KeywordKind::kLongDate:
        return CapturedOr(kCapturedLongDate, FormatLongDate, out);
    case KeywordKind::kTime:
        return LiveTime(out);
    case KeywordKind::kTimeAtStart:
        // During a merge this is the frozen start time; without one the keyword behaves like the
        // plain time keyword.
        return GetCapturedKeywordValue(kCapturedTimeAtStart, text) ? Give(TextOf(text), out) : LiveTime(out);
    case KeywordKind::kDay:
        // The lambdas here capture nothing, which is what lets them be passed as plain function
        // pointers.
        return CapturedOr(
            kCapturedDay, [](const DateRecord& d, StringPtr s) { TLWNumToString(d.day, s); }, out);
    case KeywordKind::kMonth:
        return CapturedOr(
            kCapturedMonth, [](const DateRecord& d, StringPtr s) { TLWNumToString(d.month, s); }, out);
    case KeywordKind::kMonthName:
        return CapturedOr(
            kCapturedMonthName, [](const DateRecord& d, StringPtr s) { FormatMonthName(d.month, s); }, out);
    case KeywordKind::kYear:
        return CapturedOr(
            kCapturedYear, [](const DateRecord& d, StringPtr s) { FormatTwoDigitYear(d.year, s); }, out);
    case KeywordKind::kLongYear:
        return CapturedOr(
            kCapturedLongYear, [](const DateRecord& d, StringPtr s) { TLWNumToString(d.year, s); }, out);
    case KeywordKind::kDocumentName:
        // The name captured at the start wins over the name of the document the link lies in now,
        // so it stays the same throughout a merge.
        if (GetCapturedKeywordValue(kCapturedDocumentName, text))
            return Give(TextOf(text), out);
        return Give(TextOf(PageFactsOf(call).documentName), out);
    case KeywordKind::kPageName:
        return Give(TextOf(PageFactsOf(call).pageName), out);
    case KeywordKind::kPageNumber:
        // Page indexes count from 0, so the first page gives 1 and an unknown page, with index -1,
        // gives 0.
        return Give(NumberText(int64(PageFactsOf(call).pageIndex) + 1), out);
    case KeywordKind::kRecordNumber:
        return RecordNumberValue(call, out);
    case KeywordKind::kConsecutiveNumber:
        return FormatConsecutiveNumber(call, out);
    case KeywordKind::kPageSetPageNumber:
        return PageSetPageNumberValue(call, out);
    case KeywordKind::kPageSetPageCount:
        return GetPageSetPageCountValue(call, out);
    case KeywordKind::kJobCount:
        return Give(NumberText(gMergeState.jobCount), out);
    case KeywordKind::kJobsToProcess:
        return Give(NumberText(gMergeState.jobsToProcess), out);
    case KeywordKind::kRead2DBarcodeData:
        return Read2DBarcodeDataValue(call, out);
    case KeywordKind::kSheetCounter:
        // The two sheet counters differ just in the routine that is handed over; the halving for
        // both sides is shared.
        return SheetCounterValue(call, GetMergeRoutines().sheetCounterForSlot, out);
    case KeywordKind::kJobSheetCounter:
        return SheetCounterValue(call, GetMergeRoutines().jobSheetCounterForSlot, out);
    case KeywordKind::kSideNumber:
        return SideNumberValue(call, out);
    case KeywordKind::kDataFileName:
        return PascalSourceValue(GetDataSourceNamePString, out);
    case KeywordKind::kDataFilePath:
        return DataFilePathValue(out);
    case KeywordKind::kDataFileRecordCount:
        return Give(GetRecordCountText(0).GetPlatformString(), out);
    case KeywordKind::kDataFileBaseName:
        return PascalSourceValue(GetDataSourceBaseName, out);
    }
    return kNoKeywordValue;
}

// The keyword of the link: its data function, or its own name while that is empty.
ConstStringPtr KeywordOf(const ExtractionRecord* link) {
    return link->dataFunction[0] != 0 ? link->dataFunction : link->name;
}

} // namespace

// Builds the whole text first and touches the caller's value last. Apart from the 2D barcode
// keyword, which drops the old value itself, a failure therefore leaves the old value standing.
OSErr EvaluateKeywordLink(const ExtractionRecord* extractionRecord, Ptr* value, int32* length,
                          const UIDRef& pageItem, const UIDRef& page, int32 recordNumber, int16* linkStatus,
                          OSErr status) {
    if (status != noErr || !extractionRecord)
        return status;
    ConstStringPtr keyword = KeywordOf(extractionRecord);
    KeywordKind kind;
    // A keyword is a Pascal string, so index 1 is its first character; the length is tested before
    // it is read. `kind` has a value only after a match, which is why the match comes last.
    if (keyword[0] == 0 || keyword[1] != '_' || !MatchKeywordKind(keyword, &kind))
        return noErr;
    const KeywordCall call{extractionRecord, value, length, pageItem, page, recordNumber};
    std::string text;
    const OSErr result = KeywordValue(kind, call, &text);
    // No value is not an error: the link keeps what its field gave it, and its status is not
    // changed.
    if (result == kNoKeywordValue)
        return noErr;
    if (result != noErr)
        return result;
    // Without a place for the result the text is discarded, and the call still succeeds.
    if (!value || !length)
        return noErr;
    // A block of at least one byte, so that an empty value is still a value.
    Ptr block = TLWNewPtr(static_cast<uint32>(std::max<size_t>(text.size(), 1)));
    // The old block has not been disposed of yet, so running out of memory does not lose it.
    if (!block)
        return kFormatValueMemErr;
    // No ending zero is copied; *length alone says how long the value is, and it is 0 for an empty
    // text in its one-byte block.
    std::memcpy(block, text.data(), text.size());
    if (*value)
        TLWDisposePtr(*value);
    *value = block;
    *length = static_cast<int32>(text.size());
    // The field found no data, but the keyword has now supplied a value, so that status is
    // cleared; any other status is kept.
    if (linkStatus && *linkStatus == kFetchNoData)
        *linkStatus = 0;
    return noErr;
}
