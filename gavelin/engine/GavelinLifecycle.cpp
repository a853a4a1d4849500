/*
 * Brings the rules engine up, does its periodic work and takes it down again. Start-up installs
 * the idle task, prepares the preferences and the rule store, and starts serving last; shutdown
 * stops serving before it frees the rule sets. The request for the current rules passes from
 * start-up to an idle run through a flag.
 */
#include "engine/GavelinLifecycle.h"

#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "engine/GavelinID.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/GavelinServer.h"
#include "engine/RuleStore.h"
#include "engine/RulesPrefs.h"
#include "engine/RulesSupport.h"
#include "portability/TLWHostLanguage.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "widgets/TLWWidgetHelpers.h"

Ptr gErrorParameterText = nullptr;
int16 gEnglishInterface = 0;
int16 gResendRulesRequest = 0;

namespace {
constexpr int32 kErrorParameterTextSize = 256;

InterfacePtr<IIdleTask> QueryRulesIdleTask() {
    ISession* session = GetExecutionContextSession();
    return InterfacePtr<IIdleTask>(
        static_cast<IIdleTask*>(session ? session->QueryInterface(IID_ILVTRRULESIDLETASK) : nullptr));
}

void AllocateErrorParameterText() {
    gErrorParameterText = TLWNewPtr(kErrorParameterTextSize);
    // When the allocation fails, start-up carries on after the alert with a null pointer, so users
    // of the buffer must allow for that.
    if (gErrorParameterText) {
        gErrorParameterText[0] = 0;
        return;
    }
    Str255 message = {0};
    TLWCStringToPString(message, "Not enough memory to allocate replaceable parameter error string.");
    ShowAlertByKind(message, kAlertKindOK);
}

void ReadInterfaceLanguage() {
    PMString language;
    // If the language cannot be read, the flag keeps its earlier value, 0 at first.
    if (GetHostLanguageName(language) == 0)
        gEnglishInterface = language == PMString("English", PMString::kNoTranslate) ? 1 : 0;
}

// The palette refreshes itself only when its hidden button is pressed; it clears the flags once done,
// so until then every run presses again.
void PressPaletteRefreshButton() {
    if (RulesChangedFlag != 1 && TagsChangedFlag != 1)
        return;
    const TLWPaletteHolder palette{kRulesPalettePanelWidgetID};
    IControlView* button = TLWFindPanelWidget(&palette, kRulesPaletteRefreshButtonWidgetID);
    InterfacePtr<IBooleanControlData> pressable(button, UseDefaultIID());
    // Without the button nothing is pressed and the flags stay set, so a later run tries again.
    if (pressable)
        pressable->Press();
}
} // namespace

void StartupGavelin() {
    InterfacePtr<IIdleTask> idleTask = QueryRulesIdleTask();
    if (!idleTask)
        return;
    idleTask->InstallTask(0);
    AllocateErrorParameterText();
    SettlePrefsRoot();
    InitRuleStore();
    LoadRulesPrefs();
    // Comes after the load, so 1 replaces whatever value was read and is saved with the rest.
    gRulesPrefs.paletteOption = 1;
    SaveRulesPrefsFile();
    gResendRulesRequest = 1;
    ReadInterfaceLanguage();
    StartServingRules();
}

void ShutdownGavelin() {
    StopServingRules();
    // A request left from this run is not the next start-up's, which makes its own.
    gResendRulesRequest = 0;
    FreeAllRuleSets();
    TLWDisposePtr(gErrorParameterText);
    gErrorParameterText = nullptr;
    if (InterfacePtr<IIdleTask> idleTask = QueryRulesIdleTask())
        idleTask->UninstallTask();
}

uint32 RunRulesIdleTask() {
    PressPaletteRefreshButton();
    if (gResendRulesRequest) {
        // Cleared before the call, whose answer is dropped: a failed reload is not repeated, and a
        // request made during the call survives.
        gResendRulesRequest = 0;
        ReloadRulesFromRecordDefinition();
    }
    return kRulesIdleTaskInterval;
}
