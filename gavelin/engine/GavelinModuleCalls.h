// Calls from the rules plug-in into other modules: the main plug-in ('ZidM') and the common-services
// module ('AQMl'), through the plug-in's dispatcher.
#pragma once

#include "PMString.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWTypes.h"

// An answer stub's result when the module is absent or did not serve the selector.
constexpr int16 kModuleNotAnswered = -1708;

// The main plug-in's selector that sends the current record definition's rule set back (2015).
constexpr int32 kLumivareSelReloadRules = 2025;
// The main plug-in's selector that names its current record definition.
constexpr int32 kLumivareSelCurrentDefinitionName = 528;
// The common-services module's about box.
constexpr int32 kCommonServicesSelAboutBox = 1300;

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
