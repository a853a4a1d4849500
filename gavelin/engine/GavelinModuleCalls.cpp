/*
 * Wraps requests to other modules in typed functions. A typical wrapper zeroes a CallAreas, puts
 * its arguments into the result record, the data block or its pointer slots, sends the call and
 * copies out what came back. Answer and AskMain tell a call without an answer from the code left
 * in the result record, while Status passes on a single status value. The areas are locals of the
 * wrapper, so whatever the caller needs must be taken out of them before it returns.
 */
#include "engine/GavelinModuleCalls.h"

#include "modules/ModuleCodeTables.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>

namespace {
// Selectors of the main plug-in ('ZidM', and 'ZidL' for 622).
constexpr int32 kSelLinkData = 525;
constexpr int32 kSelLinkNameKnown = 526;
constexpr int32 kSelRecordCountInfo = 529;
constexpr int32 kSelFieldName = 512;
constexpr int32 kSelDataFileRecordCount = 503;
constexpr int32 kSelFlagRecordEntry = 541;
constexpr int32 kSelLoadDocumentDefinition = 546;
constexpr int32 kSelDefinitionsDialog = 549;
constexpr int32 kSelSearchCriteriaDialog = 623;
constexpr int32 kSelSearchCriteriaName = 622;
constexpr int32 kSelEditDataString = 1239;
constexpr int32 kSelActiveModuleMode = 1256;
constexpr int32 kSelExpandFieldTokens = 1275;
constexpr int32 kSelPlacedPdfPage = 1279;
constexpr int32 kSelDataSourceName = 1292;
constexpr int32 kSelMapRecordNumber = 1293;
constexpr int32 kSelParentSpreadTagged = 1407;
constexpr int32 kSelSaveDefinition = 2021;
constexpr int32 kSelSaveDefinitionWithRules = 2024;
// Selectors of the scripting module and of the common-services module.
constexpr int32 kSelRunScript = 1201;
constexpr int32 kSelScriptName = 1202;
constexpr int32 kSelScriptInput = 1224;
constexpr int32 kSelScriptOutput = 1227;
constexpr int32 kSelProductName = 1318;
constexpr int32 kSelFetchUrl = 1319;

// The areas of one call, zeroed.
struct CallAreas {
    CallAreas() {
        ZeroModuleRecord(&result);
        ZeroModuleRecord(&data);
    }
    // Some modules answer later to the module whose code the caller leaves here.
    CallAreas& AnswerTo(uint32 code) {
        result.callerCode = static_cast<int32>(code);
        return *this;
    }
    // The slot drops const, so the compiler no longer guards the object behind it; what a module
    // reads or replaces there depends on the selector.
    void Slot(int n, const void* value) { SetModuleSlot(data.slots, n, const_cast<void*>(value)); }
    void* Slot(int n) const { return GetModuleSlot(data.slots, n); }

    ModuleResultRecord result;
    ModuleDataBlock data;
};

// The block starts out as kModuleFailed, and a status of 0 is what counts as answered. The
// returned code can still be an error then: status 0 with code 5 in the record gives 5, while a
// nonzero status gives kModuleNotAnswered whatever the record holds.
int16 Answer(uint32 code, int32 selector, CallAreas& areas, bool withData = true) {
    ModuleCallBlock block =
        MakeModuleCallBlock(kModuleFailed, selector, &areas.result, withData ? &areas.data : nullptr);
    CallModule(code, nullptr, &block);
    return block.status == 0 ? ModuleResultCode(areas.result) : kModuleNotAnswered;
}

int16 AskMain(int32 selector, CallAreas& areas, bool withData = true) {
    return Answer(kLumivareValorinModuleCode, selector, areas, withData);
}

// Returns the status as it comes, without turning a failure into kModuleNotAnswered as Answer
// does, so results of the two are not to be tested alike.
int16 Status(uint32 code, int32 selector, void* args, CallAreas& areas, int16 preset = kModuleNotProcessed) {
    return CallModuleForStatus(code, preset, selector, args, &areas.data);
}

// A block a module handed back through a slot, with its reported length held to it.
void TakeBlock(Ptr block, int32 reported, Ptr* data, int32* length) {
    *data = block;
    *length = ModuleBlockLength(block, reported);
}
} // namespace

int16 GetLinkDataByName(ConstStringPtr linkName, int32 recordNumber, ConstStringPtr keyText,
                        ConstStringPtr criteriaName, const UIDRef& item, const UIDRef& secondItem, Ptr* data,
                        int32* length) {
    CallAreas areas;
    // A null name leaves its zeroed field alone, which reads as an empty Pascal string; the key
    // text and the criteria name below work the same way.
    if (linkName)
        TLWCopyPStringMax(areas.result.text, linkName, sizeof areas.result.text);
    areas.data.numbers[1] = recordNumber;
    if (keyText)
        TLWCopyPStringMax(areas.data.keyText, keyText, sizeof areas.data.keyText);
    if (criteriaName)
        TLWCopyPStringMax(areas.data.criteriaName, criteriaName, sizeof areas.data.criteriaName);
    // Slot 1 serves both ways: it carries the item in and is read again after the call for the
    // block.
    areas.Slot(1, &item);
    areas.Slot(2, &secondItem);
    const int16 answer = AskMain(kSelLinkData, areas);
    void* const handedBack = areas.Slot(1);
    // The slot held the item until the main plug-in put its block there: anything else is no block.
    const bool block = handedBack && handedBack != &item;
    // Every failure becomes the same code, and data and length stay untouched. A block that came
    // along with it is disposed here, since the caller never learns of it.
    if (answer != 0 || !data || !length) {
        if (block)
            TLWDisposePtr(static_cast<Ptr>(handedBack));
        return kLinkDataNotObtained;
    }
    // From here the block belongs to the caller. An answer of 0 without a block still succeeds,
    // with a null pointer in data.
    TakeBlock(block ? static_cast<Ptr>(handedBack) : nullptr, areas.data.numbers[0], data, length);
    return 0;
}

bool IsLinkNameKnown(ConstStringPtr linkName) {
    CallAreas areas;
    if (linkName)
        TLWCopyPStringMax(areas.result.text, linkName, sizeof areas.result.text);
    // A call that gets no answer counts as an unknown name too.
    return AskMain(kSelLinkNameKnown, areas) == 0;
}

int16 GetCurrentRecordDefinitionName(StringPtr name) {
    return GetCurrentRecordDefinitionNames(name, nullptr);
}

int16 GetCurrentRecordDefinitionNames(StringPtr name, StringPtr dataFileName) {
    if (name)
        name[0] = 0;
    if (dataFileName)
        dataFileName[0] = 0;
    CallAreas areas;
    // The data file name is written through this pointer straight into the caller's buffer, unlike
    // the definition name, which is copied from the result text below.
    areas.result.nameBuffer = dataFileName;
    const int16 answer = AskMain(kLumivareSelCurrentDefinitionName, areas, false);
    // The text is copied even when the answer is an error code; without an answer the name stays
    // empty. The buffer needs 256 bytes: the length byte and 255 characters.
    if (answer != kModuleNotAnswered && name)
        TLWCopyPStringMax(name, areas.result.text, 256);
    return answer;
}

int16 GetRecordCountInfo(int32* count, int16* headerFlag, int16* indexActive) {
    CallAreas areas;
    const int16 answer = AskMain(kSelRecordCountInfo, areas, false);
    const bool answered = answer != kModuleNotAnswered;
    // The count falls back to 0 without an answer, but the two flags below keep the caller's
    // values, so callers should preset them.
    if (count)
        *count = answered ? areas.result.recordCount : 0;
    if (answered && headerFlag)
        *headerFlag = areas.result.headerFlag;
    if (answered && indexActive)
        *indexActive = areas.result.indexActive;
    return answer;
}

int16 GetRecordFieldName(int32 field, StringPtr name) {
    if (name)
        name[0] = 0;
    CallAreas areas;
    areas.result.inputNumber = field;
    // The module's own error code is not passed on: each failure gives -1 and an empty name.
    if (AskMain(kSelFieldName, areas, false) != 0)
        return -1;
    if (name)
        TLWCopyPStringMax(name, areas.result.text, 256);
    return 0;
}

int16 QueryDataFileRecordCount(int32* count, int16* secondStatus) {
    CallAreas areas;
    const int16 answer = AskMain(kSelDataFileRecordCount, areas, false);
    // A count of 0 is not reported: the answer may be 0 while count and secondStatus keep what the
    // caller had in them, so both need a starting value.
    if (answer != kModuleNotAnswered && areas.result.recordCount != 0) {
        if (count)
            *count = areas.result.recordCount;
        if (secondStatus)
            *secondStatus = areas.result.openStatus;
    }
    return answer;
}

int16 FlagRecordEntry(uint8 flags, int32 entryIndex, const UIDRef* document) {
    CallAreas areas;
    areas.data.options[0] = flags;
    areas.data.numbers[0] = entryIndex;
    areas.Slot(1, document);
    return Status(kLumivareValorinModuleCode, kSelFlagRecordEntry, &areas.result, areas);
}

int16 LoadDocumentRecordDefinition() {
    CallAreas areas;
    ModuleCallBlock block =
        MakeModuleCallBlock(kModuleFailed, kSelLoadDocumentDefinition, &areas.result, nullptr);
    CallModule(kLumivareValorinModuleCode, nullptr, &block);
    return ModuleResultCode(areas.result);
}

int16 OpenRecordDefinitionsDialog() {
    CallAreas areas;
    return AskMain(kSelDefinitionsDialog, areas, false);
}

int16 OpenSearchCriteriaDialog() {
    CallAreas areas;
    return AskMain(kSelSearchCriteriaDialog, areas, false);
}

int16 GetSearchCriteriaName(int32* index, StringPtr name) {
    CallAreas areas;
    areas.AnswerTo(kScriptingModuleCode);
    areas.Slot(2, index);
    areas.Slot(6, name);
    // Asked through Answer directly, because AskMain would address a different module. The slots
    // not set here stay zeroed.
    return Answer(kLumivareTessaroModuleCode, kSelSearchCriteriaName, areas);
}

int16 RunEditDataStringDialog(PMString* text, const PMString* title) {
    CallAreas areas;
    areas.Slot(1, text);
    areas.Slot(2, title);
    return AskMain(kSelEditDataString, areas);
}

int16 GetActiveModuleMode(int16* mode, uint8* option) {
    CallAreas areas;
    areas.Slot(1, mode);
    areas.Slot(2, option);
    return Status(kLumivareValorinModuleCode, kSelActiveModuleMode, &areas.result, areas);
}

int16 ExpandFieldTokens(PMString* text, int32* recordNumber, const UIDRef* item) {
    CallAreas areas;
    areas.Slot(1, text);
    areas.Slot(2, recordNumber);
    areas.Slot(3, item);
    return AskMain(kSelExpandFieldTokens, areas);
}

int16 SetPlacedPdfPageNumber(const UIDRef* frame, int32* page) {
    CallAreas areas;
    areas.Slot(1, frame);
    areas.Slot(2, page);
    return Status(kLumivareValorinModuleCode, kSelPlacedPdfPage, &areas.result, areas);
}

int16 GetDataSourceName(StringPtr name) {
    if (!name)
        return -1;
    CallAreas areas;
    areas.result.nameBuffer = name;
    const int16 answer = AskMain(kSelDataSourceName, areas);
    // Copied whatever the answer, so a call that leaves the record zeroed gives an empty name and
    // not the caller's old text.
    TLWCopyPStringMax(name, areas.result.text, 256);
    return answer;
}

int16 MapRecordNumber(int32* recordNumber, int32* second) {
    CallAreas areas;
    areas.Slot(1, recordNumber);
    areas.Slot(2, second);
    return AskMain(kSelMapRecordNumber, areas);
}

bool ParentSpreadHasTaggedItems(UID* spread) {
    CallAreas areas;
    areas.AnswerTo(kScriptingModuleCode);
    // Preset to 1 and the answer is ignored, so a call that nobody handles reports tagged items.
    uint8 tagged = 1;
    areas.Slot(1, spread);
    areas.Slot(2, &tagged);
    AskMain(kSelParentSpreadTagged, areas);
    return tagged != 0;
}

int16 SaveRecordDefinition() {
    CallAreas areas;
    return AskMain(kSelSaveDefinition, areas, false);
}

int16 SaveRecordDefinitionWithRules() {
    CallAreas areas;
    return AskMain(kSelSaveDefinitionWithRules, areas, false);
}

int16 ReloadRulesFromRecordDefinition() {
    CallAreas areas;
    // Just the code comes back: the areas are dropped here, so no rules are taken from them.
    return AskMain(kLumivareSelReloadRules, areas, false);
}

int16 RunExternalScript(ConstStringPtr scriptName, const IDFile& folder) {
    CallAreas areas;
    areas.Slot(1, scriptName);
    areas.Slot(4, &folder);
    // Uses kModuleFailed as the preset in place of Status's default, kModuleNotProcessed.
    return Status(kScriptingModuleCode, kSelRunScript, &areas.result, areas, kModuleFailed);
}

int16 GetScriptName(void* index, void* name, void* third) {
    CallAreas areas;
    areas.Slot(1, index);
    areas.Slot(2, name);
    areas.Slot(3, third);
    return Status(kScriptingModuleCode, kSelScriptName, nullptr, areas);
}

int16 SetScriptInput(Ptr* data, int32* length) {
    CallAreas areas;
    areas.AnswerTo(kScriptingModuleCode);
    // The slots hold the addresses of the caller's two variables, not the block and length
    // themselves, so the module can change both; read them again after the call.
    areas.Slot(1, data);
    areas.Slot(2, length);
    return Answer(kScriptingModuleCode, kSelScriptInput, areas);
}

int16 GetScriptOutput(Ptr* data, int32* length) {
    if (!data || !length)
        return -1016;
    CallAreas areas;
    areas.AnswerTo(kScriptingModuleCode);
    // The module fills these locals first, so the caller's variables change only on success.
    Ptr block = nullptr;
    int32 reported = 0;
    areas.Slot(1, &block);
    areas.Slot(2, &reported);
    const int16 answer = Answer(kScriptingModuleCode, kSelScriptOutput, areas);
    if (answer != 0) {
        // A failing call may still have left a block, which nobody else would free.
        if (block)
            TLWDisposePtr(block);
        return answer;
    }
    TakeBlock(block, reported, data, length);
    return 0;
}

int16 GetMainProductName(PMString* name) {
    CallAreas areas;
    areas.Slot(1, name);
    return Status(kCommonServicesModuleCode, kSelProductName, &areas.result, areas);
}

int16 FetchUrlText(const PMString* url, PMString* text) {
    CallAreas areas;
    areas.AnswerTo(kScriptingModuleCode);
    // Slot 3 gets 32 zeroed bytes that last as long as this function and are not read back.
    uint8 scratch[32] = {0};
    areas.Slot(1, url);
    areas.Slot(2, text);
    areas.Slot(3, scratch);
    return Answer(kCommonServicesModuleCode, kSelFetchUrl, areas);
}

bool ShowAboutBoxViaModule(const PMString& productName, const PMString& versionText,
                           const PMString& runTogetherName, const PMString& versionNumber, intptr_t value,
                           int32 option) {
    // This selector takes its own two records in place of CallAreas, so the block is built by
    // hand. They hold the addresses of the caller's strings, which must stay alive through the
    // call.
    AboutBoxArgs args;
    ZeroModuleRecord(&args);
    args.productName = &productName;
    args.value = value;
    args.versionText = &versionText;
    AboutBoxData data;
    ZeroModuleRecord(&data);
    data.option = option;
    data.runTogetherName = &runTogetherName;
    data.versionNumber = &versionNumber;
    ModuleCallBlock block = MakeModuleCallBlock(kModuleFailed, kCommonServicesSelAboutBox, &args, &data);
    CallModule(kCommonServicesModuleCode, nullptr, &block);
    // Tested the other way round from Answer: true stands for a nonzero status, which includes a
    // block still at its preset.
    return block.status != 0;
}
