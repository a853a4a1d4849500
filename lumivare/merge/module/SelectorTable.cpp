/*
 * Holds one fixed table that ties each selector number to its handler and to the conditions of the
 * call. A row gives the number, the guard class, the mode, the number of its twin or 0, and what
 * the call must bring. Twins point at each other and share a handler, as 558 and 1207 do for the
 * two modes. FindSelectorRow finds a row by binary search, which works only while the numbers
 * ascend, so the build checks that. The lookup tests none of the conditions; it returns the row,
 * and they are left to whoever asked for it.
 */
#include "merge/module/SelectorTable.h"

#include "merge/module/DocumentSelectors.h"
#include "merge/module/LinkFrameSelectors.h"
#include "merge/module/ModuleSelectors.h"
#include "merge/module/PreflightSelectors.h"

#include <algorithm>
#include <iterator>

namespace {
// The short names keep a row on one line. The unguarded rows all accept any mode, so neither V nor
// C appears beside U.
constexpr SelectorClass U = SelectorClass::kUnguarded;
// The guarded rows all carry None in the needs column; what such a call must bring is left to its
// handler, many of which test their slots themselves.
constexpr SelectorClass G = SelectorClass::kGuarded;
// A twin does not always mean two modes: 595 and 1237 point at each other and are both open to any
// mode.
constexpr SelectorMode Any = SelectorMode::kAny;
// Where twins are split by mode, one row is V and the other C. A change to one of them, such as a
// new handler, has to be made in the other as well: 590 is C, its twin 594 is V.
constexpr SelectorMode V = SelectorMode::kVDP;
// A C row without a twin, such as 1272, has no counterpart number for the other mode.
constexpr SelectorMode C = SelectorMode::kCatalog;
// Used by unguarded rows only, among them 302 and 305, which register an output device from the
// record they are given.
constexpr uint8 R = kNeedsRecord;
// Only 401 asks for this. No row combines it with R.
constexpr uint8 D = kNeedsData;
// Besides the guarded rows, 2021, 2024 and 2025 use it: they are unguarded and still ask for
// nothing.
constexpr uint8 None = kNeedsNothing;

// Ascending by number. The link writers 557 / 1271 and 1244 / 1270 share a handler but not their slots,
// so they are not twins.
constexpr SelectorRow kRows[] = {
    {59, G, Any, 0, None, 1, ServeRemoveGroupPictures},
    {302, U, Any, 0, R, 0, ServeRegisterOutputDevice},
    {305, U, Any, 0, R, 0, ServeRegisterOutputDevice},
    {401, U, Any, 0, D, 0, ServeInterfaceVersion},
    {503, U, Any, 0, R, 1, ServeOpenDataFile},
    {504, G, Any, 0, None, 1, ServeFillChunk},
    {506, G, V, 0, None, 1, ServeSetRecordRange},
    {508, G, V, 0, None, 1, ServePrepareModuleMerge},
    {512, U, Any, 0, R, 1, ServeLinkName},
    {525, U, Any, 0, R, 1, ServeLinkData},
    {526, U, Any, 0, R, 1, ServeIsLinkKnown},
    {528, U, Any, 0, R, 1, ServeDefinitionName},
    {529, U, Any, 0, R, 1, ServeRecordCountInfo},
    {530, G, Any, 0, None, 1, ServeWorkingCopyOperation},
    {531, G, Any, 0, None, 1, ServeWorkingCopyOperation},
    {532, G, Any, 0, None, 1, ServeWorkingCopyOperation},
    {533, G, Any, 0, None, 1, ServeWorkingCopyOperation},
    {534, G, Any, 0, None, 1, ServeWorkingCopyOperation},
    {537, G, Any, 0, None, 1, ServeWorkFolderPath},
    {538, G, Any, 0, None, 1, ServeOutputFileName},
    {539, G, Any, 0, None, 1, ServeCountSlots},
    {540, G, Any, 0, None, 1, ServeCollectSlotPairs},
    {541, G, V, 0, None, 1, ServeFlagRecordEntry},
    {542, G, Any, 0, None, 1, ServeSlotInfo},
    {543, G, Any, 0, None, 1, ServePairInfo},
    {546, U, Any, 0, R, 1, ServeRestoreDocumentDefinition},
    {547, G, Any, 0, None, 1, ServeControlBoxText},
    {548, G, Any, 0, None, 1, ServeItemHasLinks},
    {549, G, Any, 0, None, 1, ServeDefinitionsDialog},
    {550, G, C, 0, None, 1, ServePrepareProcessing},
    {553, G, C, 0, None, 1, ServeChangeKeys},
    {557, G, C, 0, None, 1, ServeWriteTextLink},
    {558, G, C, 1207, None, 1, ServeLinkDefinitionToDocument},
    {559, G, C, 1209, None, 1, ServeOpenDataFileCount},
    {560, G, C, 0, None, 1, ServeSetProcessingPages},
    {561, G, C, 0, None, 1, ServeSetProcessingOptions},
    {562, G, C, 0, None, 1, ServeStartProcessing},
    {566, G, C, 1203, None, 1, ServeRuleContext},
    {567, G, C, 1206, None, 1, ServeMergeProgress},
    {568, G, Any, 0, None, 1, ServeCollectLinkKeys},
    {570, G, Any, 0, None, 1, ServeResourceCheck},
    {571, G, Any, 0, None, 1, ServeNothing},
    {572, G, Any, 0, None, 1, ServeExtractDocumentFonts},
    {573, G, Any, 0, None, 1, ServeBuildRecordPages},
    {575, G, Any, 0, None, 1, ServePictureCacheEntry},
    {576, G, Any, 0, None, 1, ServeSetStackRange},
    {579, G, V, 0, None, 1, ServeMarkPairForDeletion},
    {580, G, Any, 0, None, 1, ServeSelectedItems},
    {581, G, Any, 0, None, 1, ServeSelectedFrameLink},
    {582, G, Any, 0, None, 1, ServeCreateFrameLinks},
    {583, G, Any, 0, None, 1, ServeRemoveFrameLinks},
    {584, G, Any, 0, None, 1, ServeLinkType},
    {586, G, Any, 0, None, 1, ServeReloadMergeTables},
    {587, G, Any, 0, None, 1, ServeImagePassThrough},
    {588, G, Any, 0, None, 1, ServeCollectControlBoxes},
    {589, G, Any, 0, None, 1, ServeFilterControlBoxes},
    {590, G, C, 594, None, 1, ServeLinkInfo},
    {591, G, C, 598, None, 1, ServeReadFrameLink},
    {592, G, C, 597, None, 1, ServeNextTextLink},
    {593, G, V, 599, None, 1, ServeDefinitionInfo},
    {594, G, V, 590, None, 1, ServeLinkInfo},
    {595, G, Any, 1237, None, 1, ServeFieldLookup},
    {596, G, V, 1268, None, 1, ServeRuleEntry},
    {597, G, V, 592, None, 1, ServeNextTextLink},
    {598, G, V, 591, None, 1, ServeReadFrameLink},
    {599, G, C, 593, None, 1, ServeDefinitionInfo},
    {610, G, V, 0, None, 1, ServeSetRangeText},
    {611, G, V, 0, None, 1, ServeLabelSortSettings},
    {612, G, Any, 0, None, 1, ServeDocumentInfoJson},
    {613, G, V, 0, None, 1, ServeRecordDuplication},
    {614, G, Any, 0, None, 1, ServeSetExpectedOpenDocument},
    {615, G, Any, 0, None, 1, ServeClearExpectedOpenDocument},
    {616, G, Any, 0, None, 1, ServeClonePreflightObjects},
    {617, G, Any, 0, None, 1, ServeRepositionCachedPictures},
    {618, G, Any, 0, None, 1, ServeLoadPreflightInfo},
    {620, G, Any, 0, None, 1, ServeApplyMasterSpread},
    {621, G, Any, 0, None, 1, ServeResetJobTotal},
    {622, G, Any, 0, None, 1, ServeSearchCriteriaInfo},
    {623, G, Any, 0, None, 1, ServeSearchCriteriaDialog},
    {624, G, C, 626, None, 1, ServeSetItemRuleTag},
    {625, G, C, 627, None, 1, ServeGetItemRuleTag},
    {626, G, V, 624, None, 1, ServeSetItemRuleTag},
    {627, G, V, 625, None, 1, ServeGetItemRuleTag},
    {1203, G, V, 566, None, 1, ServeRuleContext},
    {1204, G, V, 0, None, 1, ServeErrorLogPath},
    {1205, G, V, 0, None, 1, ServeSetAllMergeOptions},
    {1206, G, V, 567, None, 1, ServeMergeProgress},
    {1207, G, V, 558, None, 1, ServeLinkDefinitionToDocument},
    {1208, G, V, 1238, None, 1, ServeLinkDataByNumber},
    {1209, G, V, 559, None, 1, ServeOpenDataFileCount},
    {1210, G, V, 0, None, 1, ServeStartModuleMerge},
    {1211, G, V, 0, None, 1, ServeStartModuleMerge},
    {1212, G, V, 0, None, 1, ServeStartModuleMerge},
    {1213, G, V, 0, None, 1, ServeAllowPrompts},
    {1214, G, Any, 0, None, 1, ServeAppendToErrorLog},
    {1216, G, V, 0, None, 1, ServeChangeKeysToNumber},
    {1217, G, Any, 0, None, 1, ServeFindNamedObject},
    {1218, G, Any, 0, None, 1, ServeWriteObjectName},
    {1219, G, Any, 0, None, 1, ServeReadObjectName},
    {1220, G, V, 1264, None, 1, ServeResourceCounts},
    {1221, G, V, 1266, None, 1, ServeClearSearchFolders},
    {1222, G, V, 1265, None, 1, ServeAddSearchFolder},
    {1223, G, Any, 0, None, 1, ServeAddModuleId},
    {1229, G, V, 0, None, 1, ServeSetMissingFileOptions},
    {1230, G, V, 0, None, 1, ServeSetSubstituteTexts},
    {1231, G, V, 0, None, 1, ServeSetOutputNaming},
    {1232, G, V, 1267, None, 1, ServeMaintenance},
    {1233, G, C, 1257, None, 1, ServeConvertTags},
    {1234, G, Any, 0, None, 1, ServeRecordLinkValues},
    {1235, G, V, 0, None, 1, ServeJournalEntry},
    {1237, G, Any, 595, None, 1, ServeFieldLookup},
    {1238, G, C, 1208, None, 1, ServeLinkDataByNumber},
    {1239, G, Any, 0, None, 1, ServeEditDataStringDialog},
    {1240, G, V, 0, None, 1, ServeStartModuleMerge},
    {1241, G, V, 0, None, 1, ServeAssetUse},
    {1242, G, C, 0, None, 1, ServeLinkDataByKey},
    {1244, G, C, 0, None, 1, ServeWriteFrameLink},
    {1246, G, V, 0, None, 1, ServeStartModuleMerge},
    {1248, G, V, 0, None, 1, ServeStartModuleMerge},
    {1250, G, V, 0, None, 1, ServeStartModuleMerge},
    {1251, G, V, 0, None, 1, ServeReportEntry},
    {1252, G, Any, 0, None, 1, ServeAddReportEntry},
    {1253, G, Any, 0, None, 1, ServeProblemCounts},
    {1254, G, C, 1258, None, 1, ServeLinkValuesOfAllRecords},
    {1255, G, V, 1269, None, 1, ServeGetSearchFolders},
    {1256, G, Any, 0, None, 1, ServeActiveMode},
    {1257, G, V, 1233, None, 1, ServeConvertTags},
    {1258, G, V, 1254, None, 1, ServeLinkValuesOfAllRecords},
    {1260, G, Any, 0, None, 1, ServeTransferDefinition},
    {1261, G, V, 0, None, 1, ServeSetMergeOptions},
    {1262, G, Any, 0, None, 1, ServeCatalogMode},
    {1263, G, Any, 0, None, 1, ServeVDPMode},
    {1264, G, C, 1220, None, 1, ServeResourceCounts},
    {1265, G, C, 1222, None, 1, ServeAddSearchFolder},
    {1266, G, C, 1221, None, 1, ServeClearSearchFolders},
    {1267, G, C, 1232, None, 1, ServeMaintenance},
    {1268, G, C, 596, None, 1, ServeRuleEntry},
    {1269, G, C, 1255, None, 1, ServeGetSearchFolders},
    {1270, G, V, 0, None, 1, ServeWriteFrameLink},
    {1271, G, V, 0, None, 1, ServeWriteTextLink},
    {1272, G, C, 0, None, 1, ServeSetCatalogOptions},
    {1273, G, C, 0, None, 1, ServeFillSelection},
    {1274, G, Any, 0, None, 1, ServeMarkDefinitionsChanged},
    {1275, G, Any, 0, None, 1, ServeExpandTokens},
    {1277, G, Any, 0, None, 1, ServeOutputDocumentPath},
    {1278, G, Any, 0, None, 1, ServeLinkRecordType},
    {1279, G, Any, 0, None, 1, ServeSetPdfPageNumber},
    {1288, G, Any, 0, None, 1, ServeGetMergeOptions},
    {1289, G, Any, 0, None, 1, ServeGetMissingFileOptions},
    {1290, G, Any, 0, None, 1, ServeGetSubstituteTexts},
    {1291, G, Any, 0, None, 1, ServeGetOutputNaming},
    {1292, U, Any, 0, R, 1, ServeDataSourceName},
    {1293, G, V, 0, None, 1, ServeMapRecordNumbers},
    {1294, G, V, 0, None, 1, ServeCopyCounts},
    {1296, G, Any, 0, None, 1, ServeWorkingCopy},
    {1297, G, Any, 0, None, 1, ServeDocumentOpenedFlag},
    {1306, G, Any, 0, None, 1, ServeNothing},
    {1404, G, Any, 0, None, 1, ServeExportDefinitions},
    {1405, G, Any, 0, None, 1, ServeImportDefinitions},
    {1406, G, Any, 0, None, 1, ServeQueryControlBoxKind},
    {1407, G, Any, 0, None, 1, ServeParentPageHasTags},
    {1408, G, Any, 0, None, 1, ServeVersionText},
    {2021, U, Any, 0, None, 0, ServeSaveDefinition},
    {2024, U, Any, 0, None, 1, ServeSaveDefinitionWithRules},
    {2025, U, Any, 0, None, 1, ServeResendRules},
};
// Taken from the array, so a new row needs no count to be kept in step. It is an int to match the
// index below and the count that SelectorRows hands out.
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// Runs at compile time and compares each row with the one before it, which is why the index starts
// at 1.
constexpr bool RowsAscend() {
    for (int i = 1; i < kRowCount; ++i)
        if (kRows[i - 1].number >= kRows[i].number)
            return false;
    return true;
}
// A row in the wrong place would otherwise go unnoticed: the search could pass it by and report a
// number that is in the table as unknown. A new row belongs at its number, not at the end.
static_assert(RowsAscend(), "the selector table is searched by halves: keep it ascending");
} // namespace

// Gives the row of a selector, or null for a number the table does not hold. The row belongs to
// the table and is constant, so a caller can keep the pointer and must not free it.
const SelectorRow* FindSelectorRow(int32 selector) {
    const SelectorRow* end = kRows + kRowCount;
    // Finds the first row whose number is not below the selector. For 504 that is its own row; for
    // 505, which has none, it is the row of 506.
    const SelectorRow* row = std::lower_bound(
        kRows, end, selector, [](const SelectorRow& entry, int32 number) { return entry.number < number; });
    // The end is tested first, because a selector above 2025 leaves no row to read. The numbers
    // are then compared, so 505 gives null and not the row of 506.
    return row != end && row->number == selector ? row : nullptr;
}

// For callers that walk the whole table. The count is written without a test, so the pointer must
// not be null.
const SelectorRow* SelectorRows(int* count) {
    *count = kRowCount;
    // The rows come in ascending order and last as long as the program, so nothing has to be
    // copied or released.
    return kRows;
}
