#include "engine/GavelinModuleCalls.h"

#include "modules/ModuleCodeTables.h"
#include "portability/TLWPascalStrings.h"

int16 ReloadRulesFromRecordDefinition() {
    ModuleResultRecord result;
    ZeroModuleRecord(&result);
    ModuleCallBlock block = MakeModuleCallBlock(kModuleFailed, kLumivareSelReloadRules, &result, nullptr);
    CallModule(kLumivareValorinModuleCode, nullptr, &block);
    return block.status == 0 ? result.result : kModuleNotAnswered;
}

int16 GetCurrentRecordDefinitionName(StringPtr name) {
    if (name)
        name[0] = 0;
    ModuleResultRecord result;
    ZeroModuleRecord(&result);
    ModuleCallBlock block =
        MakeModuleCallBlock(kModuleFailed, kLumivareSelCurrentDefinitionName, &result, nullptr);
    CallModule(kLumivareValorinModuleCode, nullptr, &block);
    if (block.status != 0)
        return kModuleNotAnswered;
    if (name)
        TLWCopyPStringMax(name, result.text, 256);
    return static_cast<int16>(result.result);
}

bool ShowAboutBoxViaModule(const PMString& productName, const PMString& versionText,
                           const PMString& runTogetherName, const PMString& versionNumber, intptr_t value,
                           int32 option) {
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
    return block.status != 0;
}
