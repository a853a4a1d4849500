/*
 * Picks, for each link of a record definition, the data record whose formatted value measures
 * largest or smallest, by text width or by byte length. A search empties the file-level result
 * list, adds one entry per link and then fetches, formats and measures that link's value record by
 * record. Lookups by link name read this list directly. The dialog reads a second list, a copy
 * sorted and thinned to one entry per record number, so that copy has to be built after a search
 * and before its entries are counted or fetched.
 */
#include "merge/output/LineTests.h"

#include "IFontMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TextEncoding.h"
#include "UIDRef.h"
#include "WideString.h"
#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/TransTable.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "links/LVTRLinkRecord.h"
#include "links/keywords/FieldValues.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {
constexpr char kErrorGettingDataKey[] = "0x1B9E00kLVTRErrorGettingData";
constexpr char kMeasuringFont[] = "Helvetica";
constexpr PMReal kMeasuringSize = 9;
// In these two modes a link without data still has its formatted value measured; in other modes
// SearchLink sets the length to 0 and the record is passed over.
constexpr int16 kNoDataEmptied = 0;
constexpr int16 kNoDataOwnText = 3;
// A value the data flags: the search stops there with what it found.
constexpr int16 kFetchFlagged = -6;

struct LineTestEntry {
    Str31 linkName; // Pascal, as the definition spells it: what the pulls look the entry up by
    PMString name;
    // Stays 0 until a value has been measured, which Improves relies on to let the first value in.
    int32 measure;
    // Starts as the first record of the range, so a link without a measurable value still names a
    // record.
    int32 recordNumber;
};

std::vector<LineTestEntry> gLineTestResults;
std::vector<LineTestEntry> gLineTestRecords;

void CloseProgress() {
    ShowProgress(nullptr, -1, 1, 0, noErr, 0);
}

void ShowLinkProgress(const ExtractionRecord* record, int32 index, int32 count, int16 longest) {
    Str255 message;
    GetMessageText(message, longest ? lvmsg::kLongestValueProgress : lvmsg::kShortestValueProgress);
    TLWAppendCStringToPString(message, " \"");
    TLWAppendPString(message, record->name);
    TLWAppendCStringToPString(message, "\"");
    // The product is formed in 64 bits so that a large index cannot overflow before the division;
    // index 3 of 8 shows 37. `count` is at least 1 here because the caller is inside its loop over
    // the links.
    ShowProgress(message, static_cast<int16>(static_cast<int64_t>(index) * 100 / count), 1, 0, noErr, 0);
}

// The comparison is strict, so of equal measures the earliest record is kept. With `longest` 0 and
// lengths 12, 5 and 8, the 12 enters against the stored 0, the 5 replaces it and the 8 is refused.
bool Improves(int32 measure, int32 stored, int16 longest) {
    if (stored == 0)
        return true;
    return longest ? measure > stored : measure < stored;
}

// What ends the search over the records of one link.
enum class LinkOutcome { kDone, kEndTest, kStopped };

// Searches the records of one link into `entry`. kEndTest leaves *status as the test's result.
LinkOutcome SearchLink(const RecordDefinition* definition, OpenSource* source, int16 textEncoding,
                       int32 firstRecord, int32 count, int16 measureWidth, int16 longest,
                       LineTestEntry* entry, OSErr* status) {
    ExtractionRecord* extraction = nullptr;
    StyleRecord* style = nullptr;
    dbLinkRec link{};
    TLWCopyPStringMax(link.extractionRecord, entry->linkName, sizeof link.extractionRecord);
    // Counted in 64 bits, since the end of the range can lie past the largest int32.
    for (int64_t r = firstRecord; r < static_cast<int64_t>(firstRecord) + count; ++r) {
        int32 position = static_cast<int32>(r);
        Str255 key;
        TLWNumToString(position, key);
        TLWCopyPStringMax(link.key, key, sizeof link.key);
        Ptr value = nullptr;
        int32 length = 0;
        int16 fetchStatus = kFetchFound;
        OSErr result = FetchLinkValue(definition, source, &link, textEncoding, 0, nullptr, &value, &length,
                                      &fetchStatus, nullptr, &extraction, &style, &position, UIDRef(), noErr);
        // The result of the fetch is passed on to the formatter, whose return value is the one
        // tested. `value` has to be disposed of in this pass, so each way out below does that
        // before leaving.
        result = FormatLinkValue(extraction, style, textEncoding, &fetchStatus, &value, &length, UIDRef(),
                                 UIDRef(), nullptr, position, result);
        if (result != noErr) {
            if (value)
                TLWDisposePtr(value);
            ShowNumberedError(nullptr, result);
            *status = result;
            return LinkOutcome::kEndTest;
        }
        if (fetchStatus == kFetchBadTag || fetchStatus == kFetchNoMatch || fetchStatus == kFetchFlagged) {
            if (value)
                TLWDisposePtr(value);
            // A flagged value ends the test for the remaining links too, but with noErr as its
            // status.
            if (fetchStatus == kFetchFlagged) {
                *status = noErr;
                return LinkOutcome::kEndTest;
            }
            // The next link is still searched: the caller goes on after this outcome as it does
            // after a finished link.
            ShowErrorByKey(kErrorGettingDataKey);
            return LinkOutcome::kStopped;
        }
        if (fetchStatus == kFetchNoData && extraction && extraction->nodata != kNoDataEmptied &&
            extraction->nodata != kNoDataOwnText)
            length = 0;
        if (value && length > 0) {
            const int32 measure =
                measureWidth ? MeasureTextWidth(reinterpret_cast<const uint8*>(value), length, textEncoding)
                             : length;
            if (Improves(measure, entry->measure, longest)) {
                entry->measure = measure;
                entry->recordNumber = position;
            }
        }
        if (value)
            TLWDisposePtr(value);
    }
    return LinkOutcome::kDone;
}
} // namespace

OSErr FindLongestShortestValues(const RecordDefinition* definition, OpenSource* source, int16 textEncoding,
                                int32 firstRecord, int32 count, int16 measureWidth, int16 longest,
                                int16* failed, OSErr status) {
    if (status != noErr)
        return status;
    int16 failedHere = 1;
    // Lets the rest of the function write the flag without asking each time whether the caller
    // wants it.
    int16* failedOut = failed ? failed : &failedHere;
    *failedOut = 1;
    if (!definition)
        return status;
    const FlaggedStr255& table = definition->fixed.transTableImport;
    // Loaded before the old results are cleared, so a failed load leaves them in place. A table
    // that is switched off is passed as null.
    if (LoadTransTable(table.on ? table.text : nullptr) != 0)
        return kLineTestTranslationTableError;
    const int32 links = CountExtractionRecords(definition);
    *failedOut = 0;
    ClearLineTestResults();
    for (int32 j = 0; j < links && status == noErr; ++j) {
        ExtractionRecord* record = nullptr;
        status = GetExtractionRecordByIndex(definition, j, &record, status);
        if (status != noErr || !record)
            break;
        ShowLinkProgress(record, j, links, longest);
        LineTestEntry entry{};
        TLWCopyPStringMax(entry.linkName, record->name, sizeof entry.linkName);
        TLWPlatformPStringToPMString(entry.name, record->name, 0);
        entry.recordNumber = firstRecord;
        // Added before the search, so the link has an entry whatever the search finds. The pointer
        // to back() stays valid because nothing is appended until SearchLink returns.
        gLineTestResults.push_back(entry);
        const LinkOutcome outcome = SearchLink(definition, source, textEncoding, firstRecord, count,
                                               measureWidth, longest, &gLineTestResults.back(), &status);
        // The status can be noErr here, after a flagged value; *failed is what tells the caller
        // that the test was cut short.
        if (outcome == LinkOutcome::kEndTest) {
            CloseProgress();
            *failedOut = 1;
            return status;
        }
    }
    CloseProgress();
    if (status != noErr)
        *failedOut = 1;
    return status;
}

int32 MeasureTextWidth(const uint8* value, int32 length, int16 textEncoding) {
    if (!value || length <= 0)
        return 0;
    InterfacePtr<IFontMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    if (!manager)
        return 0;
    InterfacePtr<IPMFont> font(manager->QueryFontOrDefault(PMString(kMeasuringFont, PMString::kNoTranslate)));
    if (!font)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(value), static_cast<size_t>(length));
    const WideString text =
        textEncoding == 1 ? WideString::FromUTF8(bytes) : WideString(host::PlatformToUTF16(bytes));
    const PMReal width = manager->MeasureString(font.get(), text, kMeasuringSize);
    // Converting a real number beyond the int32 range is undefined, so such a width is held at
    // INT32_MAX. Below that the fraction is dropped: 41.9 gives 41.
    return width >= static_cast<PMReal>(INT32_MAX) ? INT32_MAX : static_cast<int32>(width);
}

int32 FindLineTestRecord(ConstStringPtr linkName) {
    for (const LineTestEntry& entry : gLineTestResults) {
        if (TLWComparePStrings(entry.linkName, linkName) == 0)
            return entry.recordNumber;
    }
    // Not 0, which is a valid data position.
    return -1;
}

// The pulls ask with the link's extraction record name. With no result for it they fetch by the link's
// own key: position 0 would be the field-name line of data that has one.
int32 LineTestRecordForField(ConstStringPtr extractionRecordName) {
    return FindLineTestRecord(extractionRecordName);
}

// clear() alone keeps the capacity, so shrink_to_fit asks for the memory back. The dialog's list
// is not touched.
void ClearLineTestResults() {
    gLineTestResults.clear();
    gLineTestResults.shrink_to_fit();
}

// The stable sort keeps the definition's order within one record number, and std::unique keeps the
// first entry of each run. Links A, B and C with records 7, 2 and 7 give B (2) and A (7); C is
// dropped.
void BuildLineTestRecordList() {
    gLineTestRecords = gLineTestResults;
    std::stable_sort(
        gLineTestRecords.begin(), gLineTestRecords.end(),
        [](const LineTestEntry& a, const LineTestEntry& b) { return a.recordNumber < b.recordNumber; });
    gLineTestRecords.erase(std::unique(gLineTestRecords.begin(), gLineTestRecords.end(),
                                       [](const LineTestEntry& a, const LineTestEntry& b) {
                                           return a.recordNumber == b.recordNumber;
                                       }),
                           gLineTestRecords.end());
}

int32 CountLineTestRecords() {
    return static_cast<int32>(gLineTestRecords.size());
}

int16 GetLineTestRecordEntry(int32 index, PMString& name, int32* measure, int32* recordNumber) {
    if (index < 0 || index >= CountLineTestRecords())
        return 1;
    const LineTestEntry& entry = gLineTestRecords[static_cast<size_t>(index)];
    name = entry.name;
    if (measure)
        *measure = entry.measure;
    if (recordNumber)
        *recordNumber = entry.recordNumber;
    return 0;
}
