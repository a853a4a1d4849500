/*
 * Turns a copies setting, either a fixed number or a field read for each record, into repeated
 * entries of the active record index or into a list of counts per output slot.
 * ValidateControlFrameCopies reduces a template frame to a number, or to a field name with a label
 * position, which is the form CollectCopyCounts accepts. Both list builders work in scoped lists
 * and hand them to the shared state as their last step, so a failure midway leaves the earlier
 * index or counts in force. CollectCopyCounts works from the merge range and the records per page,
 * so these must be settled before it runs.
 */
#include "merge/records/RecordDuplication.h"

#include "data/access/DataAccess.h"
#include "data/access/RecordRanges.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/FieldValues.h"
#include "merge/records/FrameLinkWalk.h"
#include "merge/records/RecordOrder.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"
#include "walkers/document/LVTRStoryText.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

constexpr const char* kDuplicationInvalidDataKey = "0x1B9E00kLVTRRecordDuplicationInvalidDataErrorKey";
constexpr const char* kControlFrameInvalidDataKey = "0x1B9E00kLVTRControlFrameCopiesInvalidDataErrorKey";
constexpr const char* kControlFrameInvalidNumberKey = "0x1B9E00kLVTRControlFrameCopiesInvalidNumberErrorKey";
constexpr const char* kControlFrameMultipleLinksKey =
    "0x1B9E00kLVTRControlFrameCopiesMultipleVariableLinksErrorKey";
constexpr const char* kControlFrameLinkAndTextKey =
    "0x1B9E00kLVTRControlFrameCopiesBothLinkAndStaticTextError";
constexpr const char* kControlFrameRuleKey = "0x1B9E00kLVTRControlFrameCopiesRuleErrorKey";
constexpr const char* kListMemoryKey = "0x1B9E00kTRRecordRangeMemoryErrorMsgKey";
// The lookup of a link that cannot be found.
constexpr int16 kLinkLookupError = 196;

// Merge positions count the header record when the data has one; an index position becomes a merge
// position by this much.
uint8 HeaderRecords() {
    return gMergePrefs.headerOption ? 1 : 0;
}

// Both arguments are marked untranslatable so that a field name which happens to match a string
// key is still shown as itself. The result is 1 so that callers can return the call directly.
int16 ShowInvalidCount(const char* key, const PMString& fieldName, int32 recordNumber) {
    PMString record;
    record.AppendNumber(recordNumber);
    record.SetTranslatable(kFalse);
    PMString name = fieldName;
    name.SetTranslatable(kFalse);
    ShowErrorByKeyWithArgs(key, &name, &record, nullptr);
    return 1;
}

int16 ShowListMemoryError() {
    ShowErrorByKey(kListMemoryKey);
    return 1;
}

// A count of zero or below appends nothing and still succeeds; false means that the list could not
// grow and may hold part of the copies.
bool AppendTimes(RecordNumberList* list, int32 entry, int32 times) {
    for (int32 t = 0; t < times; ++t)
        if (!AppendRecordNumber(list, entry))
            return false;
    return true;
}

// Characters above 0xFF are rejected before the cast, because narrowing would change them: U+0120
// would become 0x20, the byte of a space.
bool IsBlankText(const PMString& text, int32 from, int32 to) {
    for (int32 i = from; i < to; ++i) {
        const UTF16TextChar c = text[i];
        if (c > 0xFF || !TLWIsBlankByte(static_cast<uchar>(c)))
            return false;
    }
    return true;
}

// The one link of a control frame that holds links: its frame link, or the single text link that is
// all its text. 0 and the link, or 1 after the alert.
int16 ControlFrameLink(const UIDRef& frame, dbLinkRec* link) {
    std::vector<FrameLinkFound> links;
    if (WalkFrameLinks(frame, &links) != 0 || links.empty()) {
        ShowErrorByKey(kControlFrameInvalidNumberKey);
        return 1;
    }
    const FrameLinkFound& found = links.front();
    // A frame link has a start of -1 and skips these checks; only a text link can share its frame
    // with other links or with typed text.
    if (found.start >= 0) {
        if (links.size() > 1) {
            ShowErrorByKey(kControlFrameMultipleLinksKey);
            return 1;
        }
        PMString text;
        GetTextFrameText(frame, &text, 0, 0);
        if (!IsBlankText(text, 0, found.start) || !IsBlankText(text, found.end, text.CharCount())) {
            ShowErrorByKey(kControlFrameLinkAndTextKey);
            return 1;
        }
    }
    *link = found.link;
    return 0;
}

} // namespace

// Appends each entry as often as its count says: entries 4 and 7 with copies 3 become 4, 4, 4, 7,
// 7, 7, and the merge range becomes 1 to 6. With per-record counts, a count of 0 drops the record
// from the index.
int16 ValidateRecordDuplication(const RecordDefinition* definition, OpenSource* source, int32 copies,
                                const PMString& fieldName) {
    if (copies == 1)
        return 0;
    const bool perRecord = copies < 2;
    if (perRecord && (fieldName.empty() || !definition || !source))
        return 1;

    ScopedRecordNumberList filled, expanded;
    const RecordNumberList* records = nullptr;
    if (!ActiveIndexOrRange(filled.get(), &records))
        return ShowListMemoryError();
    const bool fromRange = records != &gActiveRecordList;
    const int32* entries = RecordNumberListEntries(records);
    int64_t total = 0;
    for (int32 i = 0; i < records->count; ++i) {
        int32 times = copies;
        if (perRecord) {
            // An index position reads through the index; a range position is the record's own.
            const int32 position = fromRange ? entries[i] : i;
            // A fetch failure and a count that would push the total past an int32 end alike, in
            // the alert that names the record; entries are zero-based, so the number shown is one
            // higher.
            int16 fetchStatus = 0;
            if (GetRecordFieldNumber(definition, source, fieldName, position, HeaderRecords(), &times,
                                     &fetchStatus) != 0 ||
                total + times > INT32_MAX)
                return ShowInvalidCount(kDuplicationInvalidDataKey, fieldName, entries[i] + 1);
        }
        total += times;
        if (total > INT32_MAX || !AppendTimes(expanded.get(), entries[i], times))
            return ShowListMemoryError();
    }
    // The source list may be the active index itself, so it is replaced only after the loop has
    // read its last entry.
    TakeAsActiveIndex(expanded.get());
    return 0;
}

int16 ValidateControlFrameCopies(const UIDRef& frame, int32* copies, PMString* fieldName, int32* position) {
    if (!gMergeState.controlFramePresent || !frame.IsValid() || !copies || !fieldName || !position)
        return 1;
    *copies = 0;
    fieldName->Clear();
    *position = 1;

    // From here on the outputs hold their defaults, so a failure below leaves copies 0, an empty
    // name and position 1.
    int8 hasLinks = 0;
    PageItemHasLinks(frame, &hasLinks);
    if (!hasLinks) {
        PMString text;
        GetTextFrameText(frame, &text, 0, 0);
        int32 error = 0;
        const int32 number = text.GetAsNumber(&error);
        // 0 would ask for a count per record, which a frame without a link cannot give.
        if (error != 0 || number < 1) {
            ShowErrorByKey(kControlFrameInvalidNumberKey);
            return 1;
        }
        *copies = number;
        return 0;
    }

    dbLinkRec link{};
    if (ControlFrameLink(frame, &link) != 0)
        return 1;
    // A link with a rule is refused; the first byte of the Pascal string is its length, so zero
    // means no rule.
    if (link.ruleName[0] != 0) {
        ShowErrorByKey(kControlFrameRuleKey);
        return 1;
    }
    TLWPlatformPStringToPMString(*fieldName, link.extractionRecord, 0);
    int32 labelPosition = 0;
    // The key is a Pascal string as well, its length in front of its characters. A key that is not
    // a number, or is below 1, is no error: the position stays at 1.
    if (TLWParseLong(link.key + 1, link.key[0], &labelPosition) == 0 && labelPosition >= 1)
        *position = labelPosition;
    return 0;
}

int16 CollectCopyCounts(const RecordDefinition* definition, OpenSource* source, ImpositionMode mode,
                        int32 copies, const PMString& fieldName, int32 position) {
    const int64_t perSlot = gMergeState.recordsPerPage;
    if (perSlot < 1)
        return 1;
    const bool perRecord = copies <= 0;
    if (perRecord && (fieldName.empty() || !definition || !source))
        return 1;

    // One slot per output page in N-up mode, else one per sheet; k is the index position of the
    // slot's first record.
    const int64_t first = static_cast<int64_t>(gMergeState.firstRecord) - 1;
    const int64_t last = gMergeState.lastRecord;
    // Rounds up so that a partly filled sheet counts: records 1 to 10 at 4 per sheet give (10 - 0
    // - 1 + 4) / 4 = 3 sheets. The lower bound of 0 makes an empty range produce no slots.
    const int64_t sheets = std::max<int64_t>((last - first - 1 + perSlot) / perSlot, 0);
    const bool nUp = mode == kImposeNUp;
    const int64_t end = nUp ? last : first + sheets;
    const int64_t step = nUp ? perSlot : 1;
    // Where the chosen label lies relative to the slot's first record, 1-based. For 10 records at
    // 4 per sheet and position 2, N-up reads index positions 1, 5 and 9. In the stack modes
    // neighbouring labels lie a whole stack of 3 apart, so the offset is 3 * 1 + 1 = 4 and
    // positions 3, 4 and 5 are read.
    int64_t labelOffset = -1;
    if (nUp)
        labelOffset = position;
    else if (mode == kImposeCutAndStack || mode == kImposeStackRange || mode == kImposeStackSubset)
        labelOffset = sheets * (static_cast<int64_t>(position) - 1) + 1;

    ScopedRecordNumberList counts;
    for (int64_t k = first; k < end; k += step) {
        int32 count = copies;
        if (perRecord) {
            const int64_t at = k + labelOffset - 1;
            int16 fetchStatus = 0;
            const bool read = at >= 0 && at < INT32_MAX &&
                              GetRecordFieldNumber(definition, source, fieldName, static_cast<int32>(at),
                                                   HeaderRecords(), &count, &fetchStatus) == 0;
            if (!read) {
                // A field that cannot be found concerns the link and not one record's value, so it
                // gets the lookup alert without a record number.
                if (fetchStatus == kFetchBadTag) {
                    ShowNumberedError(nullptr, kLinkLookupError);
                    return 1;
                }
                const int32 record =
                    at >= 0 && at < INT32_MAX ? MapRecordThroughIndex(static_cast<int32>(at), 0) + 1 : -1;
                return ShowInvalidCount(gMergeState.printStreamDuplication ? kDuplicationInvalidDataKey
                                                                           : kControlFrameInvalidDataKey,
                                        fieldName, record);
            }
        }
        if (!AppendRecordNumber(counts.get(), count))
            return ShowListMemoryError();
    }
    MoveRecordNumberList(counts.get(), &gMergeState.copiesList);
    return 0;
}
