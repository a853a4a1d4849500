// The handlers of the module server's selectors, one per operation (a twin pair shares one). Each
// answers the selector's 16-bit result; SelectorTable.cpp names the numbers that reach them.
#pragma once

#include "merge/module/ModuleCall.h"

// Output devices and the module merge.
int16 ServeRegisterOutputDevice(const ModuleCall& call);
// The dispatcher widens the int16 result into the 32-bit result field with its sign. A code
// declared unsigned therefore arrives negative: 59512 becomes -6024 and 59517 becomes -6019.
int16 ServeOutputFileName(const ModuleCall& call);
int16 ServePrepareModuleMerge(const ModuleCall& call);
int16 ServeSetRecordRange(const ModuleCall& call);
int16 ServeSetRangeText(const ModuleCall& call);
int16 ServeSetAllMergeOptions(const ModuleCall& call);
int16 ServeStartModuleMerge(const ModuleCall& call);
int16 ServeRuleContext(const ModuleCall& call);
// A handler that serves two numbers can tell them apart by call.selector, which the dispatcher
// copies from the block before the call.
int16 ServeMergeProgress(const ModuleCall& call);
int16 ServeProblemCounts(const ModuleCall& call);
int16 ServeJournalEntry(const ModuleCall& call);
int16 ServeAddModuleId(const ModuleCall& call);
int16 ServeReportEntry(const ModuleCall& call);
int16 ServeAddReportEntry(const ModuleCall& call);
// The allowPrompts value of the module merge context reaches the output module as a copy made for
// its start notification, so a later change does not show in that block.
int16 ServeAllowPrompts(const ModuleCall& call);
int16 ServeDocumentOpenedFlag(const ModuleCall& call);
int16 ServeWorkingCopyOperation(const ModuleCall& call);
int16 ServeExtractDocumentFonts(const ModuleCall& call);
int16 ServeBuildRecordPages(const ModuleCall& call);
int16 ServeFillChunk(const ModuleCall& call);
int16 ServeWorkFolderPath(const ModuleCall& call);
int16 ServeSetStackRange(const ModuleCall& call);
int16 ServeSlotInfo(const ModuleCall& call);
int16 ServePictureCacheEntry(const ModuleCall& call);
int16 ServeResourceCheck(const ModuleCall& call);

// Interface and modes.
int16 ServeInterfaceVersion(const ModuleCall& call);
// A selector without a table row also ends with status 0, so a caller cannot tell from the status
// alone whether a handler ran.
int16 ServeNothing(const ModuleCall& call);
// For a row bound to a mode, the dispatcher switches modes before the handler runs and writes the
// outcome of the switch into the record. If the row does not write the handler's own result, that
// earlier 0 is what the caller reads.
int16 ServeActiveMode(const ModuleCall& call);
int16 ServeCatalogMode(const ModuleCall& call);
int16 ServeVDPMode(const ModuleCall& call);
int16 ServeVersionText(const ModuleCall& call);

// Definitions, fields and links.
int16 ServeLinkName(const ModuleCall& call);
// Names read through ModuleCall::PString come back empty for a null slot, so a handler using it
// cannot tell a missing name from an empty one.
int16 ServeIsLinkKnown(const ModuleCall& call);
int16 ServeDefinitionName(const ModuleCall& call);
int16 ServeRestoreDocumentDefinition(const ModuleCall& call);
int16 ServeDataSourceName(const ModuleCall& call);
int16 ServeDefinitionsDialog(const ModuleCall& call);
int16 ServeLinkType(const ModuleCall& call);
int16 ServeFieldLookup(const ModuleCall& call);
int16 ServeDefinitionInfo(const ModuleCall& call);
int16 ServeLinkInfo(const ModuleCall& call);
int16 ServeSearchCriteriaInfo(const ModuleCall& call);
int16 ServeExpandTokens(const ModuleCall& call);
int16 ServeMapRecordNumbers(const ModuleCall& call);
int16 ServeCopyCounts(const ModuleCall& call);
int16 ServeErrorLogPath(const ModuleCall& call);
int16 ServeTransferDefinition(const ModuleCall& call);
// Paths are bounded by kModulePathSize, and CString needs the NUL inside that bound, so 1023
// characters is the longest path that can be read with it.
int16 ServeExportDefinitions(const ModuleCall& call);
int16 ServeImportDefinitions(const ModuleCall& call);

// Preference settings.
int16 ServeSetMissingFileOptions(const ModuleCall& call);
int16 ServeGetMissingFileOptions(const ModuleCall& call);
int16 ServeSetSubstituteTexts(const ModuleCall& call);
int16 ServeGetSubstituteTexts(const ModuleCall& call);
int16 ServeSetOutputNaming(const ModuleCall& call);
int16 ServeGetOutputNaming(const ModuleCall& call);
int16 ServeSetMergeOptions(const ModuleCall& call);
int16 ServeGetMergeOptions(const ModuleCall& call);
int16 ServeSetCatalogOptions(const ModuleCall& call);
int16 ServeAddSearchFolder(const ModuleCall& call);
int16 ServeClearSearchFolders(const ModuleCall& call);
int16 ServeGetSearchFolders(const ModuleCall& call);
int16 ServeMaintenance(const ModuleCall& call);

// Data services.
int16 ServeOpenDataFile(const ModuleCall& call);
int16 ServeOpenDataFileCount(const ModuleCall& call);
int16 ServeRecordCountInfo(const ModuleCall& call);
int16 ServeLinkData(const ModuleCall& call);
int16 ServeLinkDataByNumber(const ModuleCall& call);
int16 ServeLinkDataByKey(const ModuleCall& call);
int16 ServeLinkValuesOfAllRecords(const ModuleCall& call);
// ModuleRecordRange counts from 1 and includes its last record, so first 3 and last 5 cover three
// records.
int16 ServeRecordLinkValues(const ModuleCall& call);
int16 ServeLinkDefinitionToDocument(const ModuleCall& call);
int16 ServeSaveDefinition(const ModuleCall& call);
int16 ServeSaveDefinitionWithRules(const ModuleCall& call);
int16 ServeResendRules(const ModuleCall& call);
int16 ServeSearchCriteriaDialog(const ModuleCall& call);

// Pages, frames and dialogs the rules plug-in asks for.
int16 ServeFlagRecordEntry(const ModuleCall& call);
// A handler need not show a pending engine error itself: the dispatcher does so after the handler
// returns, before control goes back to the caller.
int16 ServeEditDataStringDialog(const ModuleCall& call);
int16 ServeSetPdfPageNumber(const ModuleCall& call);
int16 ServeParentPageHasTags(const ModuleCall& call);

// The page table of an output module's merge and the small requests of a module merge.
int16 ServeCountSlots(const ModuleCall& call);
int16 ServeCollectSlotPairs(const ModuleCall& call);
int16 ServePairInfo(const ModuleCall& call);
int16 ServeControlBoxText(const ModuleCall& call);
int16 ServeMarkPairForDeletion(const ModuleCall& call);
int16 ServeItemHasLinks(const ModuleCall& call);
int16 ServeReloadMergeTables(const ModuleCall& call);
int16 ServeAppendToErrorLog(const ModuleCall& call);
int16 ServeWorkingCopy(const ModuleCall& call);
int16 ServeSetExpectedOpenDocument(const ModuleCall& call);
int16 ServeClearExpectedOpenDocument(const ModuleCall& call);
int16 ServeResetJobTotal(const ModuleCall& call);
int16 ServeMarkDefinitionsChanged(const ModuleCall& call);
int16 ServeChangeKeys(const ModuleCall& call);
int16 ServeChangeKeysToNumber(const ModuleCall& call);

// The Catalog mode's document processing for a module.
int16 ServePrepareProcessing(const ModuleCall& call);
// If the mode switch a row asks for fails, its handler is not called. The caller then finds status
// 0 with the switch's error in the result record, so the result has to be checked as well as the
// status.
int16 ServeSetProcessingPages(const ModuleCall& call);
int16 ServeSetProcessingOptions(const ModuleCall& call);
int16 ServeStartProcessing(const ModuleCall& call);
int16 ServeFillSelection(const ModuleCall& call);
int16 ServeRemoveGroupPictures(const ModuleCall& call);
