#include "drivers/LVTRStartupShutdown.h"

#include "CPMUnknown.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/TransTable.h"
#include "drivers/LVTRGlobalsSetup.h"
#include "drivers/LVTRIdleTask.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "merge/batch/ILVTRBatchProcessor.h"
#include "merge/pages/MergeTables.h"
#include "merge/preflight/AssetTracking.h"
#include "portability/TLWHostLanguage.h"
#include "portability/TLWMemoryFailure.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRInstalledDialogs.h"
#include "ui/menus/LVTRInstalledMenus.h"
#include "ui/menus/LVTRMenuInstall.h"

#include <cstring>

namespace {

constexpr int32 kPostScriptDriverDeviceID = 1000;
constexpr int32 kDeviceNameLength = 63;

// The host keeps the output-device registrations of the last session; only the devices that register
// in this session count, so the table starts with the one built-in entry.
void ResetOutputDevices() {
    std::memset(static_cast<void*>(gMergePrefs.outputDevices), 0, sizeof gMergePrefs.outputDevices);
    OutputDeviceEntry& driver = gMergePrefs.outputDevices[0];
    driver.deviceID = kPostScriptDriverDeviceID;
    driver.registeredValue10 = 1;
    PMString name("0x1B9D00kLVTRTessaroPSDriverNotInstalledKey");
    name.Translate();
    Str255 text = {0};
    TLWPMStringToPlatformPString(name, text, kDeviceNameLength);
    TLWCopyPStringMax(driver.name, text, kDeviceNameLength + 1);
}

// What the preference file says of the host and its companions is found anew at every start-up.
void ResetSessionPreferences() {
    gMergePrefs.priceTrim = 1;
    gMergePrefs.priceTrim2 = 1;
    gMergePrefs.state19643 = 1;
    gMergePrefs.brimsetPresent = 0;
    gMergePrefs.featureFlag19645 = 0;
    gMergePrefs.featureFlag19646 = 0;
    gMergePrefs.state19649 = 0;
    gMergePrefs.featureFlag19650 = 0;
    gMergePrefs.httpAssetsEnabled = 0;
    ResetOutputDevices();
    gMergePrefs.paletteExpanded = 1;
}

void ReadInterfaceLanguage() {
    PMString language;
    if (GetHostLanguageName(language) == 0)
        gEnglishInterface = language == PMString("English", PMString::kNoTranslate) ? 1 : 0;
}

InterfacePtr<IIdleTask> QueryIdleTask() {
    return InterfacePtr<IIdleTask>(static_cast<IIdleTask*>(
        GetExecutionContextSession() ? GetExecutionContextSession()->QueryInterface(IID_ILVTRIDLETASK)
                                     : nullptr));
}

InterfacePtr<ITLXBatchProcessor> QueryBatchProcessor() {
    return InterfacePtr<ITLXBatchProcessor>(GetExecutionContextSession(), UseDefaultIID());
}

class LVTRStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { StartupLumivare(); }
    void Shutdown() override { ShutdownLumivare(); }
};

} // namespace

REGISTER_IMPLEMENTATION(LVTRStartupShutdown, kLVTRStartupShutdownImpl.Get());

namespace {

void StartLumivare() {
    InterfacePtr<IIdleTask> idleTask = QueryIdleTask();
    if (!idleTask)
        return;
    idleTask->InstallTask(0);
    ResetIdleTaskProbe();
    if (InterfacePtr<ITLXBatchProcessor> batch = QueryBatchProcessor())
        batch->SetOwner(kLVTRPrefix, PMString("Lumivare", PMString::kNoTranslate));
    InitGlobals();
    DetectSharedConfigFolder();
    RemoveTemporariesOfKilledSaves();
    CheckPrefsRootWritable();
    LastStatus = AllocMergeTables(LastStatus);
    // Reading the preferences fails only for want of memory; a failure of the merge tables, which came
    // first, is the one the first idle run reports.
    const OSErr prefsStatus = LoadPrefsFile();
    if (LastStatus == noErr)
        LastStatus = prefsStatus;
    LastStatus = AllocateDatabaseHeaderBuffer(LastStatus);
    Str255 name = {0};
    uint8 answer = 0;
    LastStatus = LoadCurrentDefinitions(0, &answer, name, LastStatus);
    SelectCurrentDefinition(name);
    LastStatus = WriteStandardTransTableTemplate(LastStatus);
    ResetSessionPreferences();
    SavePrefsFile();
    ReadInterfaceLanguage();
    RemovePlugInMenus();
    InstallMainMenus();
    // The saved mode's menus and actions replace the skeleton before anything can pick a menu item; a
    // fresh record (-1) or a value no mode has gets the VDP mode.
    SwitchModuleMode(gMergePrefs.activeOptionsMode == kOperatingModeCatalog ? kOperatingModeCatalog
                                                                            : kOperatingModeVDP,
                     0);
}

} // namespace

void StartupLumivare() {
    // The lower layers reach the dialogs, the progress display, the menus and the palette only through
    // the interfaces they own; the user interface fills them before anything of start-up can ask.
    UseLVTRDialogs(&LumivareDialogs());
    UseLVTRProgress(&LumivareProgress());
    UseLVTRMenusAndPalette(&LumivareMenusAndPalette());
    // What start-up made before a heap allocation failed stays for the shutdown to free; the first idle
    // run reports the failure, as it reports a failed block of the memory service.
    const OSErr status = TLWCatchMemoryFailure([] {
        StartLumivare();
        return noErr;
    });
    if (status != noErr)
        LastStatus = status;
}

void ShutdownLumivare() {
    LastStatus = DisposeAllDefinitionSets(LastStatus);
    LastStatus = ShutdownDataSources(LastStatus);
    LastStatus = FreeMergeTables(LastStatus);
    LastStatus = StopAssetTracking(LastStatus);
    FreeGlobals();
    if (InterfacePtr<ITLXBatchProcessor> batch = QueryBatchProcessor())
        batch->ClearOwner(kLVTRPrefix);
    if (InterfacePtr<IIdleTask> idleTask = QueryIdleTask())
        idleTask->UninstallTask();
    UseLVTRMenusAndPalette(nullptr);
    UseLVTRProgress(nullptr);
    UseLVTRDialogs(nullptr);
}
