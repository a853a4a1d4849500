#include "foundation/LVTRGlobals.h"

#include "data/DataAccess.h"
#include "data/RecordRanges.h"
#include "foundation/LVTRMessages.h"
#include "foundation/LVTRRulesClient.h"
#include "merge/MergeState.h"
#include "portability/TLWMemory.h"

int16 LastStatus = 0;
int16 gOperatingMode = 0;
uint8 gModuleMode = 0;
uint8 gShowAlertsInModuleMode = 0;
char* gErrorLogPath = nullptr;
StringPtr gPendingErrorText = nullptr;
char gPresetDataFilePath[kPresetDataFilePathSize] = {0};
SourceRingNode* gSourceRing = nullptr;
DeleteQueueNode* gDeleteQueue = nullptr;
uint8* gIndexHeaderBuffer = nullptr;
char gCurrentDataFilePath[kDataFilePathSize] = {0};
int16 gSharedConfigFolder = 0;
int16 gPaletteLaidOut = 0;
PromptDialogRecord PromptDialogFields;
RuleContextRecord gRuleContext;
RuleActionList gMergeActionList1;
RuleActionList gMergeActionList2;
RecordNumberList gActiveRecordList = {};

namespace {
constexpr uint32 kPendingErrorTextSize = 256;
Str255 gCurrentDefinitionName = {0};

void DisposeErrorLogPath() {
    if (gErrorLogPath)
        TLWDisposePtr(gErrorLogPath);
    gErrorLogPath = nullptr;
}

void DisposePendingErrorText() {
    if (gPendingErrorText)
        TLWDisposePtr(reinterpret_cast<Ptr>(gPendingErrorText));
    gPendingErrorText = nullptr;
}
} // namespace

StringPtr GetCurrentDefinitionName() {
    return gCurrentDefinitionName;
}

void InitGlobals() {
    LastStatus = 0;
    gCurrentDefinitionName[0] = 0;
    // A second start-up in one process must not leak the first one's buffer.
    DisposePendingErrorText();
    gPendingErrorText = reinterpret_cast<StringPtr>(TLWNewPtr(kPendingErrorTextSize));
    if (gPendingErrorText)
        gPendingErrorText[0] = 0;
    else
        ShowErrorByKey("0x1B9E00kLVTRErrorReplaceableParamErrorStringMemory");
    gModuleMode = 0;
    gShowAlertsInModuleMode = 0;
    DisposeErrorLogPath();
    gSharedConfigFolder = 0;
    gPaletteLaidOut = 0;
    gOperatingMode = 0;
    gPresetDataFilePath[0] = 0;
    ZeroModuleRecord(&gRuleContext);
    ZeroModuleRecord(&gMergeActionList1);
    ZeroModuleRecord(&gMergeActionList2);
    ResetDataAccessGlobals();
    FreeRecordNumberList(&gActiveRecordList);
    InitMergeState();
}

void FreeGlobals() {
    DisposeErrorLogPath();
    DisposePendingErrorText();
    FreeRecordNumberList(&gActiveRecordList);
    FreeRecordNumberList(&gMergeState.copiesList);
    gCurrentDefinitionName[0] = 0;
    LastStatus = 0;
}
