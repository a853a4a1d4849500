/*
 * Brings the process-wide values to a known start state and releases their memory at shutdown. The
 * dispose helpers serve both ends: each frees what is held and nulls the pointer, so InitGlobals
 * can run again over live values and FreeGlobals can follow at any point. Start-up must call
 * InitGlobals before it loads preferences, tables and definitions, because the engine status and
 * the current definition are cleared here.
 */
#include "drivers/LVTRGlobalsSetup.h"

#include "foundation/LVTRGlobals.h"

#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRID.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/interfaces/LVTRMenusAndPalette.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRImportProviders.h"
#include "merge/reports/VarLinkReport.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

namespace {
// One length byte plus the 255 characters a Pascal string can hold.
constexpr uint32 kPendingErrorTextSize = 256;

void DisposeErrorLogPath() {
    if (gErrorLogPath)
        TLWDisposePtr(gErrorLogPath);
    gErrorLogPath = nullptr;
}

void DisposeWorkHandles() {
    for (Handle& handle : gWorkHandles) {
        if (handle)
            TLWDisposeHandle(handle);
        // The loop variable is a reference, so this clears the array slot itself and a second call
        // finds nothing to free.
        handle = nullptr;
    }
}

void SetMonthNames() {
    static const char* const kMonthKeys[12] = {
        "0x1B9E00kLVTRMonthJanuary", "0x1B9E00kLVTRMonthFebruary", "0x1B9E00kLVTRMonthMarch",
        "0x1B9E00kLVTRMonthApril",   "0x1B9E00kLVTRMonthMay",      "0x1B9E00kLVTRMonthJune",
        "0x1B9E00kLVTRMonthJuly",    "0x1B9E00kLVTRMonthAugust",   "0x1B9E00kLVTRMonthSeptember",
        "0x1B9E00kLVTRMonthOctober", "0x1B9E00kLVTRMonthNovember", "0x1B9E00kLVTRMonthDecember"};
    for (int32 month = 0; month < 12; ++month) {
        gMonthNames[month] = PMString(kMonthKeys[month]);
        // Replaces the key with its text once, at start-up. Slots count from 0, so March is
        // gMonthNames[2].
        gMonthNames[month].Translate();
    }
}

void DisposePendingErrorText() {
    if (gPendingErrorText)
        TLWDisposePtr(reinterpret_cast<Ptr>(gPendingErrorText));
    gPendingErrorText = nullptr;
}
} // namespace

void InitGlobals() {
    LastStatus = 0;
    GetCurrentDefinitionName()[0] = 0;
    gCurrentDefinition = nullptr;
    gDocumentDDFLink = DocumentDDFLink{};
    // A second start-up in one process must not leak the first one's buffer.
    DisposePendingErrorText();
    gPendingErrorText = reinterpret_cast<StringPtr>(TLWNewPtr(kPendingErrorTextSize));
    // A zero length byte marks the text as empty, which ShowPendingEngineError tests before using
    // it. Without the buffer, that function falls back to the plain numbered error.
    if (gPendingErrorText)
        gPendingErrorText[0] = 0;
    else
        ShowErrorByKey("0x1B9E00kLVTRErrorReplaceableParamErrorStringMemory");
    // Must precede the loop below, which overwrites every slot and would leak handles from an
    // earlier start-up.
    DisposeWorkHandles();
    for (Handle& handle : gWorkHandles)
        handle = TLWNewHandle(0);
    gModuleMode = 0;
    gShowAlertsInModuleMode = 0;
    DisposeErrorLogPath();
    InitMergeState();
    FreeRecordNumberList(&gActiveRecordList);
    ZeroModuleRecord(&gRuleContext);
    ZeroModuleRecord(&gMergeActionList1);
    ZeroModuleRecord(&gMergeActionList2);
    ResetDataAccessGlobals();
    gPresetDataFilePath[0] = 0;
    gSharedConfigFolder = 0;
    gImportProviders.richText = FindImportProviderIndex("RTF Import Filter");
    gImportProviders.taggedText = FindImportProviderIndex("InDesign Tagged Text");
    gImportProviders.plainText = FindImportProviderIndex("Text Import Filter");
    gViewRedrawRequest = 0;
    gListBoxPluginID = kLVTRPrefix;
    gPaletteLaidOut = 0;
    gOperatingMode = 0;
    SetMonthNames();
    // Stays after InitMergeState, so that resetting the merge state cannot replace the -1.
    gMergeState.queuedType = -1;
}

void FreeGlobals() {
    DisposeErrorLogPath();
    DisposeWorkHandles();
    gDocumentDDFLink = DocumentDDFLink{};
    DisposePendingErrorText();
    FreeRecordNumberList(&gActiveRecordList);
    FreeRecordNumberList(&gMergeState.copiesList);
    // A link report whose dialog is still open at shutdown never reaches the merge end that empties it.
    ClearVarLinkReportList();
    GetCurrentDefinitionName()[0] = 0;
    // Drops whatever status the earlier shutdown steps left, since the idle task is about to be
    // uninstalled.
    LastStatus = 0;
}
