/*
 * Runs the rules attached to links, frames and pages while records are merged. For each rule the
 * shared gRuleContext is cleared and refilled with the page, spread, key and record in use, then
 * the rules plug-in evaluates against it. Statuses come back through one filter: absent rules
 * become 0, failures go to the user as a question whose answer is either to go on or to stop. Link
 * rules get their record from the caller, whereas frame and page rules work it out from their tag.
 * Since the context is global, a later rule overwrites what GetRuleContextValues reports.
 */
#include "data/access/LVTRRuleDrivers.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRModuleCall.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "modules/ModuleCodeTables.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <cstdint>
#include <cstring>

namespace {
// A page number folded into the page within its record: the page-building merge repeats its pages
// every s pages, s the template's page count.
int32 FoldPageNumber(int32 pageNumber, int16 mergeKind) {
    // Other merge kinds keep the page number as it is.
    if (mergeKind != kRuleMergePageSlots)
        return pageNumber;
    int32 pagesPerSlot = 0;
    GetMergeRoutines().getPagesPerSlot(&pagesPerSlot);
    // Zero is tested before the modulo below, which would otherwise divide by it. Pages up to the
    // slot size are already within the first record.
    if (pagesPerSlot == 0 || pagesPerSlot >= pageNumber)
        return pageNumber;
    // With 4 pages per slot, page 5 gives 1 and page 7 gives 3. Page 8 gives remainder 0, which
    // stands for the last page of the slot, so 4 is returned.
    const int32 folded = pageNumber % pagesPerSlot;
    return folded == 0 ? pagesPerSlot : folded;
}

int32 ShownRecordNumber(int32 recordNumber) {
    // With the header option on, the count shown starts after the header row: record 5 is shown as
    // 4.
    return gMergePrefs.headerOption ? recordNumber - 1 : recordNumber;
}

// The key text of a link or tag as a number; box and page rules take at least 1.
int32 KeyNumber(ConstStringPtr keyText, int32 least) {
    // Starts at 0, so a text that yields no number ends up at `least` when that is 1.
    int32 number = 0;
    TLWStringToNum(keyText, &number);
    return number < least ? least : number;
}

// Page and spread of the page within its record: 564 and 568, the latter only when the folded page is
// found.
void SetPageInRecord(RuleContextRecord* context, IDocument* document, int16 mergeKind) {
    // Needs pageNumber and spreadNumber already in the context, because both results derive from
    // them.
    context->pageInRecord = FoldPageNumber(context->pageNumber, mergeKind);
    // The real spread is the fallback when there is no document or the folded page is not found.
    context->spreadOfPageInRecord = context->spreadNumber;
    int32 spreadIndex = -1;
    // The lookup takes a zero-based page index and gives a zero-based spread index, while the
    // context counts both from 1.
    if (document && FindSpreadOfPage(document, context->pageInRecord - 1, &spreadIndex) == 1)
        context->spreadOfPageInRecord = spreadIndex + 1;
}

// Instantiate returns an interface with a reference added, so the caller has to hold the result in
// an InterfacePtr to release it. Null when the item has no database.
IDocument* DocumentOf(const UIDRef& item) {
    if (!item.GetDataBase())
        return nullptr;
    return static_cast<IDocument*>(
        item.GetDataBase()->Instantiate(item.GetDataBase()->GetRootUID(), IID_IDOCUMENT));
}

// The item's page and spread numbers (index + 1 each; 0 for an item on no page).
void GetItemPageNumbers(const UIDRef& item, int32* pageNumber, int32* spreadNumber) {
    // The call takes the reference through a non-const pointer, so it works on a copy and the
    // caller's item stays as it was.
    UIDRef owner = item;
    // Both start at -1 so that an index left unset becomes 0 after the increment below.
    int32 pageIndex = -1;
    int32 spreadIndex = -1;
    GetPageItemPageInfo(&owner, &pageIndex, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
    *pageNumber = pageIndex + 1;
    *spreadNumber = spreadIndex + 1;
}

// The rules plug-in may change the rules option during an interactive evaluation; the user's choice
// is kept.
void KeepRulesOption() {
    // A preference of 0 is left alone, whatever the context holds. The file is written only when
    // the value really differs, which avoids a save for every rule evaluated.
    if (gMergePrefs.rulesExchangeOption && gMergePrefs.rulesExchangeOption != gRuleContext.rulesOption) {
        gMergePrefs.rulesExchangeOption = gRuleContext.rulesOption;
        SavePrefsFile();
    }
}

// Has to run before any other field is set, since it clears the whole context. Without the
// clearing, a key, criteria name or item of the previous rule would still be there for the next
// one.
void StartContext(ConstStringPtr ruleName) {
    ZeroModuleRecord(&gRuleContext);
    gRuleContext.rulesOption = gMergePrefs.rulesExchangeOption;
    TLWCopyPStringMax(gRuleContext.setName, GetCurrentDefinitionName(), sizeof gRuleContext.setName);
    TLWCopyPStringMax(gRuleContext.ruleName, ruleName, sizeof gRuleContext.ruleName);
}

// The record of a rule tag: by key in merge kind 1, by page slot in kind 2. The tag's key and criteria
// go into the context in kind 1.
int32 RecordOfTag(const objectRuleSlugRec& tag, int16 mergeKind, RecordDefinition* definition,
                  OpenSource* source, int32 keyNumber) {
    // This branch looks the record up by the tag's key, narrowed by the named criteria when a
    // definition is given. The other branch uses the page position and ignores both definition and
    // source.
    if (mergeKind == kRuleMergeOneRecord) {
        ConstStringPtr key = tag.keyText;
        TLWCopyPStringMax(gRuleContext.keyText, key, sizeof gRuleContext.keyText);
        TLWCopyPStringMax(gRuleContext.criteriaName, tag.criteriaName, sizeof gRuleContext.criteriaName);
        // Stays null when there is no definition; the lookup below is then made without criteria.
        SearchCriteria* criteria = nullptr;
        uint8 named = 0;
        if (definition)
            FindSearchCriteriaByName(definition, tag.criteriaName, &criteria, &named, noErr);
        // A missing source or a failed lookup leaves -1, which the return turns into record 0. A
        // record found at index 7 is returned as 8.
        int32 found = -1;
        uint8 wasFound = 0;
        if (source && LookupRecordNumberByKey(source, key, criteria, &found, &wasFound, noErr) != noErr)
            found = -1;
        return found + 1;
    }
    // The page table is indexed by the output page, not by its page within the record.
    const MergeRoutines& merge = GetMergeRoutines();
    // Reads pageNumber from the context, so the caller must have stored it before. The stack's
    // first record is added to the record of the page slot, which lets the tag's key number choose
    // the stack.
    return merge.recordNumberForPageSlot(gRuleContext.pageNumber - 1) + merge.firstRecordOfStack(keyNumber);
}

// Fills the context for the rule of a frame's or a page's tag and tells the merge's range check which
// record is in use.
void FillContextForTag(const objectRuleSlugRec& tag, IDocument* document, int16 mergeKind,
                       RecordDefinition* definition, OpenSource* source, int32 pageNumber,
                       int32 spreadNumber) {
    // The order of the steps matters: clearing comes first, the page numbers precede the folding,
    // the key number precedes the record lookup, and the shown number is derived from the record
    // last.
    StartContext(tag.ruleName);
    gRuleContext.pageNumber = pageNumber;
    gRuleContext.spreadNumber = spreadNumber;
    SetPageInRecord(&gRuleContext, document, mergeKind);
    // The text is read as a number in every merge kind, although the record lookup uses that
    // number just for page slots.
    gRuleContext.keyNumber = KeyNumber(tag.keyText, 1);
    gRuleContext.recordNumber = RecordOfTag(tag, mergeKind, definition, source, gRuleContext.keyNumber);
    gRuleContext.shownRecordNumber = ShownRecordNumber(gRuleContext.recordNumber);
    Ptr value = nullptr;
    int32 length = 0;
    int16 fetchStatus = 0;
    // A slot of -1 stands for no page slot. Otherwise the slot is the zero-based output page, so
    // page 3 is slot 2.
    const int32 pageSlot = mergeKind == kRuleMergePageSlots ? gRuleContext.pageNumber - 1 : -1;
    GetMergeRoutines().checkRecordInRange(pageSlot, gRuleContext.recordNumber, &value, &length, &fetchStatus,
                                          noErr);
    // The range check may hand back a block with a value. Nothing here uses it, so it is released
    // at once.
    if (value)
        TLWDisposePtr(value);
}

// A status of a rule call as the drivers answer it: absent is no rules, a failure goes to the user.
int16 DriverStatus(int16 status, ConstStringPtr ruleName, int16 ruleType) {
    // Tested before the sign, so that an absent rules plug-in does not lead to an error prompt.
    if (status == kRulesNotProcessed)
        return 0;
    // The user's answer replaces the status: 0 to go on or kRulesUserAbort to stop. Positive
    // statuses pass through unchanged.
    if (status < 0)
        return FormatRuleError(ruleName, ruleType, status);
    return status;
}

// A tag's key text, held to its 65-byte field whatever length byte the rules plug-in wrote.
void TrustTag(objectRuleSlugRec* tag) {
    // The first byte is the length, so a 65-byte field holds at most 64 characters. A length of 65
    // or 200 is cut to 64, which keeps later reads of the key inside the field.
    if (tag->keyText[0] >= sizeof tag->keyText)
        tag->keyText[0] = sizeof tag->keyText - 1;
}
} // namespace

// Unlike the frame and page drivers, this one takes the record number and the key texts from its
// caller and reads no tag. The item may be invalid, in which case the rule runs as if on page 1 of
// spread 1 and without a document.
int16 ApplyLinkRules(const UIDRef& item, ConstStringPtr ruleName, Ptr* value, int32* length, int16* flagWord,
                     RuleActionList* list1, RuleActionList* list2, int32 recordNumber, int16 mergeKind,
                     ConstStringPtr recordKey, ConstStringPtr keyText, ConstStringPtr criteriaName,
                     ConstStringPtr furtherText, int16* linkHasText) {
    if (mergeKind == kRuleMergeLineTests)
        return 0;
    // These values stay in use when the item is invalid. An item that is valid but on no page gets
    // 0 instead.
    int32 pageNumber = 1;
    int32 spreadNumber = 1;
    const bool valid = item.IsValid();
    if (valid)
        GetItemPageNumbers(item, &pageNumber, &spreadNumber);

    StartContext(ruleName);
    gRuleContext.recordNumber = recordNumber;
    gRuleContext.shownRecordNumber = ShownRecordNumber(recordNumber);
    gRuleContext.pageNumber = pageNumber;
    gRuleContext.spreadNumber = spreadNumber;
    // Must outlive the call below, which uses the document to find the spread of the folded page.
    InterfacePtr<IDocument> document(valid ? DocumentOf(item) : nullptr);
    SetPageInRecord(&gRuleContext, document.get(), mergeKind);
    // Set after StartContext, which would clear it.
    gRuleContext.item = item;
    if (keyText) {
        // INT32_MIN switches the lower bound off, so a link's key may be 0 or negative, where
        // frame and page tags are raised to 1.
        gRuleContext.keyNumber = KeyNumber(keyText, INT32_MIN);
        TLWCopyPStringMax(gRuleContext.keyText, keyText, sizeof gRuleContext.keyText);
    }
    if (recordKey)
        TLWCopyPStringMax(gRuleContext.recordKey, recordKey, sizeof gRuleContext.recordKey);
    if (criteriaName)
        TLWCopyPStringMax(gRuleContext.criteriaName, criteriaName, sizeof gRuleContext.criteriaName);
    if (furtherText)
        TLWCopyPStringMax(gRuleContext.fetchExtraText, furtherText, sizeof gRuleContext.fetchExtraText);

    // The plug-in gets the address of the global context and may change it, which is why the
    // option is compared again afterwards.
    const int16 status =
        RulesEvaluateLinkRule(value, length, flagWord, &gRuleContext, list1, list2, linkHasText);
    // Runs before the status is examined, so a changed option is kept even when the rule failed.
    KeepRulesOption();
    // A link naming a rule that does not exist is that link's bad tag: the field value reports it
    // through its fetch status, instead of a prompt for every record of a merge.
    if (status == kRulesUndefinedRule)
        return status;
    return DriverStatus(status, ruleName, kLinkRuleType);
}

// Reads the rule tag from the frame first and evaluates only when there is one. A tag that cannot
// be read is reported like a failed rule, under whatever rule name the tag record holds.
int16 ApplyBoxRules(const UIDRef& frame, int16 mergeKind, RecordDefinition* definition, OpenSource* source,
                    RuleActionList* list1, RuleActionList* list2, int16* showProgress) {
    if (mergeKind == kRuleMergeLineTests)
        return 0;
    int32 pageNumber = 0;
    int32 spreadNumber = 0;
    GetItemPageNumbers(frame, &pageNumber, &spreadNumber);

    objectRuleSlugRec tag;
    // Cleared beforehand so that the rule name is empty, not random memory, if the call fails
    // without filling the record.
    ZeroModuleRecord(&tag);
    const int16 tagStatus = RulesGetItemRuleTag(frame, &tag, nullptr);
    // Comes before the status checks, so the key length is within bounds on every path that goes
    // on to use the tag.
    TrustTag(&tag);
    if (tagStatus == kRulesNotProcessed || tagStatus == kRulesNoFrameTag)
        return 0;
    if (tagStatus != 0)
        return DriverStatus(tagStatus, tag.ruleName, kBoxRuleType);

    InterfacePtr<IDocument> document(DocumentOf(frame));
    FillContextForTag(tag, document.get(), mergeKind, definition, source, pageNumber, spreadNumber);
    // Has to follow FillContextForTag, which starts by clearing the context.
    gRuleContext.item = frame;
    // Each list falls back on its own, so a caller may pass one and leave the other to the merge.
    const int16 status = RulesEvaluateBoxRule(&gRuleContext, list1 ? list1 : &gMergeActionList1,
                                              list2 ? list2 : &gMergeActionList2, showProgress);
    KeepRulesOption();
    return DriverStatus(status, tag.ruleName, kBoxRuleType);
}

namespace {
// The page rule of one page; -2000 when the user chose to stop.
int16 ApplyRuleOfPage(IDocument* document, const UIDRef& page, int32 pageNumber, int32 spreadNumber,
                      int16 mergeKind, RecordDefinition* definition, OpenSource* source, int32 pageRuleFlag) {
    // Follows the same steps as the frame driver, but the tag is looked up by document and page
    // number, and the two action lists of the merge are used directly.
    objectRuleSlugRec tag;
    ZeroModuleRecord(&tag);
    const int16 tagStatus = RulesGetPageRuleTag(document, pageNumber, &tag, nullptr);
    TrustTag(&tag);
    if (tagStatus == kRulesNotProcessed || tagStatus == kRulesNoPageTag)
        return 0;
    if (tagStatus != 0)
        return DriverStatus(tagStatus, tag.ruleName, kPageRuleType);

    FillContextForTag(tag, document, mergeKind, definition, source, pageNumber, spreadNumber);
    // The page reference goes in after the context was filled, for the same reason as a frame's
    // item: filling clears it.
    gRuleContext.page = page;
    const int16 status =
        RulesEvaluatePageRule(document, &gRuleContext, &gMergeActionList1, &gMergeActionList2, pageRuleFlag);
    KeepRulesOption();
    return DriverStatus(status, tag.ruleName, kPageRuleType);
}
} // namespace

int16 ApplyPageRules(IDocument* document, int32 firstSpread, int32 lastSpread, int32 firstPage,
                     int32 lastPage, int16 mergeKind, RecordDefinition* definition, OpenSource* source,
                     int32 pageRuleFlag) {
    // Page rules are skipped altogether for line tests and while asset tracking is on.
    if (mergeKind == kRuleMergeLineTests || GetMergeRoutines().isAssetTrackingOn())
        return 0;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    IDataBase* database = GetDataBase(document);
    if (!spreads || !pages || !database)
        return 0;
    // One bound other than 0 is enough to switch the filter on, so both have to be given:
    // firstPage 3 with lastPage 0 matches no page.
    const bool ranged = firstPage != 0 || lastPage != 0;
    // The spread range is clipped to the document. A request for spreads 0 to 99 in a document of
    // 4 runs over 1 to 4, and a first spread beyond the last runs over none.
    if (firstSpread < 1)
        firstSpread = 1;
    if (lastSpread > spreads->GetSpreadCount())
        lastSpread = spreads->GetSpreadCount();
    int16 status = 0;
    for (int32 spreadNumber = firstSpread; spreadNumber <= lastSpread; ++spreadNumber) {
        // The list is zero-based, hence the subtraction. A spread that cannot be instantiated is
        // passed over without ending the run.
        InterfacePtr<ISpread> spread(static_cast<ISpread*>(
            database->Instantiate(spreads->GetNthSpreadUID(spreadNumber - 1), IID_ISPREAD)));
        if (!spread)
            continue;
        for (int32 n = 0; n < spread->GetNumPages(); ++n) {
            const UID page = spread->GetNthPageUID(n);
            // The number counts through the whole document, not within the spread, so it can be
            // compared with the page range.
            const int32 pageNumber = pages->GetPageIndex(page) + 1;
            if (ranged && (pageNumber < firstPage || pageNumber > lastPage))
                continue;
            // Each page's status replaces the previous one. A positive status from an early page
            // is therefore lost when a later page returns 0.
            status = ApplyRuleOfPage(document, UIDRef(database, page), pageNumber, spreadNumber, mergeKind,
                                     definition, source, pageRuleFlag);
            // Nothing but a stop ends the loop early; a failure the user chose to pass over
            // arrives here as 0.
            if (status == kRulesUserAbort)
                return status;
        }
    }
    return status;
}

namespace {
// Picks the title that later receives the rule's name. A type outside the three known ones still
// gets a title, so the message is never without one.
const char* RuleErrorTitleKey(int16 ruleType) {
    switch (ruleType) {
    case kLinkRuleType:
        return "0x1B9E00kLVTRLinkTypeRuleErrorWithName";
    case kBoxRuleType:
        return "0x1B9E00kLVTRBoxTypeRuleErrorWithName";
    case kPageRuleType:
        return "0x1B9E00kLVTRPageTypeRuleErrorWithName";
    default:
        return "0x1B9E00kLVTRUnknownTypeRuleErrorWithName";
    }
}

// Details of the rule statuses -1000 to -1024, in order.
constexpr const char* kRuleErrorDetailKeys[] = {
    "0x1B9E00kLVTRRuleErrorVariableLinkNotDefined",
    "0x1B9E00kLVTRRuleErrorRecordNotFound",
    "0x1B9E00kLVTRRuleErrorEmptyField",
    "0x1B9E00kLVTRRuleErrorInternalError",
    "0x1B9E00kLVTRRuleErrorBoxRuleNotFound",
    "0x1B9E00kLVTRRuleErrorPageRuleNotFound",
    "0x1B9E00kLVTRRuleErrorDocRuleSetNotFound",
    "0x1B9E00kLVTRRuleErrorRuleSetNotDefined",
    "0x1B9E00kLVTRRuleErrorRuleSetsNotDefined",
    "0x1B9E00kLVTRRuleErrorRuleSetsFull",
    "0x1B9E00kLVTRRuleErrorRuleSetVerificationFailed",
    "0x1B9E00kLVTRRuleErrorRuleSetsReadError",
    "0x1B9E00kLVTRRuleErrorRuleSetsWriteError",
    "0x1B9E00kLVTRRuleErrorEvaluateRuleError",
    "0x1B9E00kLVTRRuleErrorUndefinedRule",
    "0x1B9E00kLVTRRuleErrorUndefinedAction",
    "0x1B9E00kLVTRRuleErrorExecuteActionError",
    "0x1B9E00kLVTRRuleErrorDeleteDefaultRuleSetError",
    "0x1B9E00kLVTRRuleErrorCommandNotProcessed",
    "0x1B9E00kLVTRRuleErrorInvalidDocument",
    "0x1B9E00kLVTRRuleErrorInvalidPage",
    "0x1B9E00kLVTRRuleErrorInvalidBox",
    "0x1B9E00kLVTRRuleErrorInvalidType",
    "0x1B9E00kLVTRRuleErrorScriptingModuleNotAvailable",
    "0x1B9E00kLVTRRuleErrorInvalidVersion",
};
// The table is indexed by status, so its length must match the range tested in RuleErrorDetailKey.
// Adding or removing an entry without changing that range stops the build here; a swapped order
// would go unnoticed.
static_assert(sizeof(kRuleErrorDetailKeys) / sizeof(kRuleErrorDetailKeys[0]) == 25,
              "details for -1000 to -1024");

const char* RuleErrorDetailKey(int16 status) {
    // Negating the offset gives the index: -1000 reads entry 0, -1014 entry 14 and -1024 the last
    // one, entry 24.
    if (status <= -1000 && status >= -1024)
        return kRuleErrorDetailKeys[-1000 - status];
    // Four statuses share one text, so the message does not tell them apart.
    if (status <= -1070 && status >= -1073)
        return "0x1B9E00kLVTRRuleErrorLaunchingExternalScript";
    return "0x1B9E00kLVTRRuleErrorUnknown";
}

// The merge error a failed script stands for; 0 for any other status.
int32 ScriptFailureMergeError(int16 status) {
    // The two number ranges do not run in parallel (-1064 gives -6101, -1065 gives -6099), so the
    // pairs are listed instead of computed. Statuses in the gap, such as -1062, give 0.
    struct Mapping {
        int16 status;
        int32 mergeError;
    };
    static constexpr Mapping kMappings[] = {{-1068, -6102}, {-1067, -6103}, {-1066, -6100},
                                            {-1065, -6099}, {-1064, -6101}, {-1060, -6104}};
    for (const Mapping& mapping : kMappings)
        if (mapping.status == status)
            return mapping.mergeError;
    return 0;
}

// Returns the text already translated, so that the pieces can be joined by Append into one
// message.
PMString TranslatedText(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    return text;
}
} // namespace

// Sorts the status in three steps: success and stop go straight back, script failures are recorded
// for the merge and stop it, and the rest become a message with a question.
int16 FormatRuleError(ConstStringPtr ruleName, int16 ruleType, int16 status) {
    if (status == 0 || status == kRulesUserAbort)
        return status;
    // No message is shown on this path. The recorded code is what remains of the failure, and the
    // caller just sees a stop.
    if (const int32 mergeError = ScriptFailureMergeError(status)) {
        // The scripting failure has been reported by its module; the merge lists it in its results.
        SetLastMergeError(mergeError);
        return kRulesUserAbort;
    }
    PMString message;
    // A null name selects the generic title. An empty name still takes the titled form, with
    // nothing in its placeholder.
    if (ruleName) {
        message = TranslatedText(RuleErrorTitleKey(ruleType));
        PMString name;
        TLWPlatformPStringToPMString(name, ruleName, 0);
        ReplacePlaceholders(message, &name);
    } else {
        message = TranslatedText("0x1B9E00kLVTRGenericRuleManagerError");
    }
    message.Append(TranslatedText(RuleErrorDetailKey(status)));
    // Nobody can be asked when alerts are off in module mode, so the failure counts as a stop, not
    // as consent to go on.
    if (gModuleMode && !gShowAlertsInModuleMode)
        return kRulesUserAbort;
    message.Append(TranslatedText("0x1B9E00kLVTRRuleErrorContinuePrompt"));
    // The text is finished and translated; without this it could be taken for a key and looked up
    // again.
    message.SetTranslatable(kFalse);
    return AskYesNoString(message, 0, 2) ? 0 : kRulesUserAbort;
}

// Reports the context of the rule started last, since nothing clears it after an evaluation. The
// texts are copied without a size limit, so their buffers have to be as large as the header
// demands.
int16 GetRuleContextValues(int32* shownRecordNumber, int32* pageInRecord, int32* spreadOfPageInRecord,
                           StringPtr ruleName, int32* pageNumber, int32* spreadNumber, int32* mergeType,
                           UIDRef* item, int32* keyNumber, StringPtr recordKey, StringPtr keyText,
                           StringPtr criteriaName, StringPtr fetchExtraText) {
    if (shownRecordNumber)
        *shownRecordNumber = gRuleContext.shownRecordNumber;
    if (pageInRecord)
        *pageInRecord = gRuleContext.pageInRecord;
    if (spreadOfPageInRecord)
        *spreadOfPageInRecord = gRuleContext.spreadOfPageInRecord;
    if (ruleName)
        TLWCopyPString(ruleName, gRuleContext.ruleName);
    if (pageNumber)
        *pageNumber = gRuleContext.pageNumber;
    if (spreadNumber)
        *spreadNumber = gRuleContext.spreadNumber;
    // Comes from the merge preferences, not from the context like the other values.
    if (mergeType)
        *mergeType = GetMergeType();
    if (item)
        *item = gRuleContext.item;
    if (keyNumber)
        *keyNumber = gRuleContext.keyNumber;
    if (recordKey)
        TLWCopyPString(recordKey, gRuleContext.recordKey);
    if (keyText)
        TLWCopyPString(keyText, gRuleContext.keyText);
    if (criteriaName)
        TLWCopyPString(criteriaName, gRuleContext.criteriaName);
    if (fetchExtraText)
        TLWCopyPString(fetchExtraText, gRuleContext.fetchExtraText);
    // The outputs have been filled by now even when -6022 is returned.
    return gOperatingMode == 0 && GetMergeState() == 0 ? -6022 : 0;
}
