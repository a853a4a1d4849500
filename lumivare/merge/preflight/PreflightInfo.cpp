/*
 * Decides whether the results stored in a document can still serve a merge. LoadPreflightInfo lets
 * the reader fill the asset tables, then reconciles them with the document and rechecks the
 * assets, in that order, because each step works on what the one before left. Changes to the
 * tables are written back to the document, and a failure is turned into a message and an offer to
 * preflight again. AddMergeModuleId collects the ids that are to be reported for the merge.
 */
#include "merge/preflight/PreflightInfo.h"

#include "PMString.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/preflight/AssetCollection.h"
#include "merge/preflight/PreflightResults.h"
#include "merge/preflight/PreflightRun.h"
#include "walkers/document/LVTRDocumentData.h"

namespace {
constexpr int32 kPreflightUnusableId = 4;

const char* MessageKey(int16 result) {
    switch (result) {
    case kPreflightInfoNone:
        return "0x1B9D00kLVTRErrorPreflightInfoReadErrorKey";
    case kPreflightInfoParse:
        return "0x1B9D00kLVTRErrorPreflightInfoParseErrorKey";
    case kPreflightInfoMissing:
        return "0x1B9D00kLVTRErrorPreflightInfoMissingErrorKey";
    case kPreflightInfoVersion:
        return "0x1B9D00kLVTRErrorPreflightInfoVersionErrorKey";
    case kPreflightInfoOtherData:
        return "0x1B9D00kLVTRErrorPreflightInfoDatabaseErrorKey";
    case kPreflightInfoDataModified:
        return "0x1B9D00kLVTRErrorPreflightInfoDatabaseModifiedErrorKey";
    case kPreflightInfoDocumentModified:
        return "0x1B9D00kLVTRErrorPreflightInfoDocumentModifiedErrorKey";
    case kPreflightInfoUncovered:
        return "0x1B9D00kLVTRErrorPreflightInfoRecordsNotPreflightedErrorKey";
    // kPreflightInfoMissingAssets arrives here; it has no case of its own.
    default:
        return "0x1B9D00kLVTRPreflightInfoMissingAssetsWarningKey";
    }
}

// Translates the reader's codes into those of LoadPreflightInfo. The valid code falls to the
// default and becomes 0.
int16 FromReaderCode(int16 code) {
    switch (code) {
    case kPreflightResultsVersion:
        return kPreflightInfoVersion;
    case kPreflightResultsMissing:
        return kPreflightInfoMissing;
    case kPreflightResultsOtherData:
        return kPreflightInfoOtherData;
    case kPreflightResultsDataModified:
        return kPreflightInfoDataModified;
    case kPreflightResultsParse:
        return kPreflightInfoParse;
    case kPreflightResultsUncovered:
        return kPreflightInfoUncovered;
    default:
        return 0;
    }
}
} // namespace

void AddMergeModuleId(int32 id) {
    // Used slots stand at the front and 0 marks a free one, so the search can stop at the first 0.
    // Adding 5 to 4, 0, 0 gives 4, 5, 0; adding 4 again changes nothing.
    for (int32& slot : gMergeState.moduleIds) {
        if (slot == id)
            return;
        if (slot == 0) {
            slot = id;
            return;
        }
    }
}

int16 LoadPreflightInfo(const UIDRef& document, int32 firstRecord, int32 lastRecord, int32 recordsPerPage,
                        int32 impositionMode, uint8* cancelled, uint8* unusable) {
    const DocumentParameters& parameters = gMergeState.documentParameters;
    // Without links there is nothing to check: the result is 0, yet *unusable is set and no module
    // id is added.
    if (parameters.frameLinkCount == 0 && parameters.articleCount == 0) {
        if (unusable)
            *unusable = 1;
        return 0;
    }
    int16 result = 0;
    uint8 changed = 0;
    PMString text, range;
    if (GetDocumentPreflightResults(&document, &text) != 0 || text.empty()) {
        result = kPreflightInfoNone;
    } else {
        result = FromReaderCode(ReadPreflightResults(text, firstRecord, lastRecord, &range));
        if (result == 0) {
            // Assets are rechecked only when the document's objects still fit, so a modified
            // document hides missing assets.
            if (ReconcilePreflightObjects(document, &changed) != 0)
                result = kPreflightInfoDocumentModified;
            else if (RecheckPreflightAssets(document, &changed) != 0)
                result = kPreflightInfoMissingAssets;
        }
    }
    // Runs even when the check then failed, so that the stored text keeps up with the tables. The
    // stored range is written again, and the current one stands in when it is empty.
    if (changed) {
        PMString rewritten;
        if (range.empty())
            GetRecordRangeText(range);
        WritePreflightResults(&rewritten, 1, &range);
        SetDocumentPreflightResults(&document, rewritten);
    }
    uint8 stillUnusable = 0;
    if (result != 0) {
        if (cancelled)
            *cancelled = 0;
        // Missing assets are reported but leave the results usable.
        stillUnusable = result != kPreflightInfoMissingAssets ? 1 : 0;
        if (!gModuleMode || gShowAlertsInModuleMode) {
            PMString message(MessageKey(result));
            message.Translate();
            PMString question("0x1B9D00kLVTRPreflightInfoErrorContinueKey");
            question.Translate();
            ReplacePlaceholders(question, &message);
            if (AskYesNoString(question, 1, 0)) {
                uint8 preflightCancelled = 0;
                RunPreflight(document, firstRecord, lastRecord, recordsPerPage, impositionMode,
                             &preflightCancelled);
                if (cancelled)
                    *cancelled = preflightCancelled;
                // A new preflight lifts the unusable mark even if it was cancelled, which
                // *cancelled tells. The return value stays the code of the first check.
                stillUnusable = 0;
            }
        }
        // With a result of 0 neither output is written, so the caller has to set both beforehand.
        if (unusable)
            *unusable = stillUnusable;
    }
    if (stillUnusable)
        AddMergeModuleId(kPreflightUnusableId);
    return result;
}
