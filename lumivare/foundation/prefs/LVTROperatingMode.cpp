#include "foundation/prefs/LVTROperatingMode.h"

#include "CAlert.h"
#include "PMString.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/interfaces/LVTRMenusAndPalette.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFourCharCode.h"

int16 gOperatingMode = 0;

namespace {
// The record's active option bytes, in the order of the saved sets.
constexpr uint8 MergePrefsRecord::*kActiveModeOptions[kModeOptionCount] = {
    &MergePrefsRecord::fixedEmbeddedName, &MergePrefsRecord::trimTextSelections,
    &MergePrefsRecord::framesFirst, &MergePrefsRecord::skipPasteboard};
static_assert(kModeOptionFixedEmbeddedName == 0 && kModeOptionTrimTextSelections == 1 &&
                  kModeOptionFramesFirst == 2 && kModeOptionSkipPasteboard == 3,
              "the table follows the saved sets' order");

bool IsOperatingMode(int16 mode) {
    return mode == kOperatingModeVDP || mode == kOperatingModeCatalog;
}

void StoreActiveOptions(MergePrefsRecord& prefs, int16 mode) {
    for (int32 i = 0; i < kModeOptionCount; ++i)
        prefs.savedModeOptions[mode][i] = prefs.*kActiveModeOptions[i];
}

void LoadActiveOptions(MergePrefsRecord& prefs, int16 mode) {
    for (int32 i = 0; i < kModeOptionCount; ++i)
        prefs.*kActiveModeOptions[i] = prefs.savedModeOptions[mode][i];
}

// The active options are whichever mode's the record's active-mode word names; -1 (a fresh record)
// names none, so nothing active is worth keeping and the new mode starts from its saved set.
void SwapModeOptions(MergePrefsRecord& prefs, int16 mode) {
    const int16 other = mode == kOperatingModeVDP ? kOperatingModeCatalog : kOperatingModeVDP;
    const int16 active = prefs.activeOptionsMode;
    if (active == other)
        StoreActiveOptions(prefs, other);
    if (active != mode)
        LoadActiveOptions(prefs, mode);
    prefs.activeOptionsMode = mode;
}

void AppendMessage(PMString& text, int16 n) {
    text.Append(GetMessageString(n));
}
} // namespace

int16 SwitchModuleMode(int16 mode, int16 onlyIfChanged) {
    // Any other value would leave the active options named by no mode, and the next switch would load
    // over them what the mode they belonged to last saved.
    if (!IsOperatingMode(mode))
        return kUnknownOperatingModeErr;
    if (onlyIfChanged && mode == gOperatingMode)
        return 0;
    SwapModeOptions(gMergePrefs, mode);
    SavePrefsFile();
    LVTRMenusAndPalette().RebuildMenusForMode(mode);
    gOperatingMode = mode;
    if (LVTRMenusAndPalette().IsMainPaletteVisible())
        LVTRMenusAndPalette().LayoutPaletteForMode(mode);
    else
        gPaletteLaidOut = 0; // the idle task lays it out when it is first seen
    NotifyRulesChanged();
    return 0;
}

ClassID GetLinkAttributeClassID() {
    return gOperatingMode == kOperatingModeCatalog ? kCatalogLinkAttributeClass : kVDPLinkAttributeClass;
}

const char* GetActiveModuleName() {
    return gOperatingMode == kOperatingModeCatalog ? kCatalogModuleName : kVDPModuleName;
}

int16 ConfirmModuleOperation(uint32 moduleCode, int32 flag213, int32 flag214, int32 flag215, int32 flag235,
                             int32 flag234) {
    // Each message carries its own line breaks; they are joined as they stand.
    PMString message("", PMString::kNoTranslate);
    AppendMessage(message, lvmsg::kModuleProblemsStart);
    if (flag213)
        AppendMessage(message, lvmsg::kModuleMissingPictures);
    if (flag214)
        AppendMessage(message, lvmsg::kModuleOversetText);
    if (flag215)
        AppendMessage(message, lvmsg::kModuleUnfilledLinks);
    if (flag235 && moduleCode == TLWFourCharCode("ZidD"))
        AppendMessage(message, lvmsg::kModuleMissingResources);
    if (flag234 && (moduleCode == TLWFourCharCode("AQMf") || moduleCode == TLWFourCharCode("AQMh")))
        AppendMessage(message, lvmsg::kModuleFurtherItems);
    AppendMessage(message, lvmsg::kModuleGoOnQuestion);
    message.SetTranslatable(kFalse);
    return AskYesNoString(message, 1, CAlert::kWarningIcon) ? 0 : 1;
}
