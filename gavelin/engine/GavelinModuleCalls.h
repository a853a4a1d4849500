// Calls from the rules plug-in into other modules: the main plug-in ('ZidM', 'ZidL'), the scripting
// module ('AQMS') and the common-services module ('AQMl'), through the plug-in's dispatcher.
//
// Two kinds of stub. A status stub presets the status (-1018 unless it says otherwise) and returns
// what the callee left there. An answer stub presets -1 and returns -1708 when the status is still not
// 0 afterwards (the module is absent or did not serve the selector), else the callee's 16-bit answer;
// a stub with an output also wants that answer to be 0. No stub shows an alert: the callers decide.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWTypes.h"

// An answer stub's result when the module is absent or did not serve the selector.
constexpr int16 kModuleNotAnswered = -1708;

// Status of a link-data fetch that did not give data.
constexpr int16 kLinkDataNotObtained = -1000;

// The main plug-in's selector that sends the current record definition's rule set back (2015).
constexpr int32 kLumivareSelReloadRules = 2025;
// The main plug-in's selector that names its current record definition.
constexpr int32 kLumivareSelCurrentDefinitionName = 528;
// The common-services module's about box.
constexpr int32 kCommonServicesSelAboutBox = 1300;

// The link `linkName`'s data for record `recordNumber` (1-based; 0 or less: none, the key and criteria
// name then choose the record), as the merge would put it into the item. On success `*data` receives a
// memory-service block the caller frees and `*length` its length, held to the block; 0. Any other
// outcome: -1000 and the outputs untouched.
int16 GetLinkDataByName(ConstStringPtr linkName, int32 recordNumber, ConstStringPtr keyText,
                        ConstStringPtr criteriaName, const UIDRef& item, const UIDRef& secondItem, Ptr* data,
                        int32* length);
// Whether the main plug-in knows a link of that name.
bool IsLinkNameKnown(ConstStringPtr linkName);
// As GetCurrentRecordDefinitionName, with the data file's name into `dataFileName` (256 bytes) when given.
int16 GetCurrentRecordDefinitionNames(StringPtr name, StringPtr dataFileName);
// The record count (0 when not answered), the header-record flag and whether a record index is active.
int16 GetRecordCountInfo(int32* count, int16* headerFlag, int16* indexActive);
// The name of field `field` (0-based) of the current definition into `name` (emptied first); -1 when
// there is none.
int16 GetRecordFieldName(int32 field, StringPtr name);
// The current data file's record count and second status word, set only when the count is not 0.
int16 QueryDataFileRecordCount(int32* count, int16* secondStatus);
// Flags entry `entryIndex` of the merge's record list (page rules: the page's index) of `document`.
int16 FlagRecordEntry(uint8 flags, int32 entryIndex, const UIDRef* document);
int16 LoadDocumentRecordDefinition();
int16 OpenRecordDefinitionsDialog();
int16 OpenSearchCriteriaDialog();
// The name of search criteria `*index` into `name` (256 bytes).
int16 GetSearchCriteriaName(int32* index, StringPtr name);
// The main plug-in's dialog that edits `text` in place under `title`.
int16 RunEditDataStringDialog(PMString* text, const PMString* title);
// The main plug-in's mode (0 variable data, 1 catalog) and option byte, each when given.
int16 GetActiveModuleMode(int16* mode, uint8* option);
// Expands the "<$name>" references of `text` in place with record `*recordNumber` (0-based) and the
// item; 0 when it was expanded.
int16 ExpandFieldTokens(PMString* text, int32* recordNumber, const UIDRef* item);
int16 SetPlacedPdfPageNumber(const UIDRef* frame, int32* page);
// The current data source's name into `name` (256 bytes); -1 without a buffer.
int16 GetDataSourceName(StringPtr name);
// Maps the position `*recordNumber` through the main plug-in's active record index, in place.
int16 MapRecordNumber(int32* recordNumber, int32* second);
// Whether the parent spread `spread` carries tagged items: true unless the main plug-in says no.
bool ParentSpreadHasTaggedItems(UID* spread);
int16 SaveRecordDefinition();
// The main plug-in fetches the rule set back through selector 2014 before it answers.
int16 SaveRecordDefinitionWithRules();
// Runs the script of that name in `folder` through the scripting module, as the merge hands it its
// scripts; the status, -1 when absent.
int16 RunExternalScript(ConstStringPtr scriptName, const IDFile& folder);
int16 GetScriptName(void* index, void* name, void* third);
// Hands the link data to the scripting module as the next script's input.
int16 SetScriptInput(Ptr* data, int32* length);
// The last script's output: a block the caller owns (its length held to it).
int16 GetScriptOutput(Ptr* data, int32* length);
int16 GetMainProductName(PMString* name);
// The text at `url` into `text`.
int16 FetchUrlText(const PMString* url, PMString* text);

// Asks the main plug-in for the rule set of its current record definition, which it sends through
// selector 2015 before it answers. Its answer, or -1708.
int16 ReloadRulesFromRecordDefinition();

// The main plug-in's current record definition's name, which is also the name of the current rule set,
// into the 256-byte buffer (emptied first; left empty when not answered). -1708 or the answer.
int16 GetCurrentRecordDefinitionName(StringPtr name);

// The first area of the about-box call: texts are the caller's host strings.
struct AboutBoxArgs {
    const PMString* productName;
    uint8 reserved8[16];
    intptr_t value;
    uint8 reserved32[48];
    const PMString* versionText;
    uint8 reserved88[280];
};
TLW_PIN(AboutBoxArgs, productName, 0, 8);
TLW_PIN(AboutBoxArgs, value, 24, 8);
TLW_PIN(AboutBoxArgs, versionText, 80, 8);
static_assert(sizeof(AboutBoxArgs) == 368, "the about-box arguments are a result record's size");

// The second area of the about-box call.
struct AboutBoxData {
    uint8 reserved0[180];
    int32 option;
    uint8 reserved184[400];
    const PMString* runTogetherName;
    const PMString* versionNumber;
    uint8 reserved600[1840];
};
TLW_PIN(AboutBoxData, option, 180, 4);
TLW_PIN(AboutBoxData, runTogetherName, 584, 8);
TLW_PIN(AboutBoxData, versionNumber, 592, 8);
static_assert(sizeof(AboutBoxData) == sizeof(ModuleDataBlock), "the about-box data is a data block");

// Has the common-services module show its about box; true when no module answered.
bool ShowAboutBoxViaModule(const PMString& productName, const PMString& versionText,
                           const PMString& runTogetherName, const PMString& versionNumber, intptr_t value,
                           int32 option);
