// A module that stands for the callers of the rules plug-in's tag selectors (2001 to 2004, 2032, 2033):
// its dialog takes the selector, a frame's UID or a page's number (from 1) of the front document, a rule
// name and a key; OK calls the rules plug-in as the main plug-in does and shows the status and the
// record in an alert, so that a host script sees what a caller gets.
#include "CAlert.h"
#include "CDialogController.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ILayoutUIUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "modules/ModuleCodeTables.h"
#include "modules/ModuleDispatcher.h"
#include "modules/RulesModuleRecords.h"
#include "registration/ImplementationRegistration.h"

#include <cstring>
#include <string>

namespace {
constexpr WidgetID kSelectorWidget{0x7F0611};
constexpr WidgetID kTargetWidget{0x7F0612};
constexpr WidgetID kRuleWidget{0x7F0613};
constexpr WidgetID kKeyWidget{0x7F0614};

void Show(const std::string& text) {
    CAlert::InformationAlert(PMString::FromUTF8(text, PMString::kNoTranslate));
}

void SetPascal(uint8* pascal, const std::string& text, size_t size) {
    const size_t length = std::min(text.size(), size - 1);
    pascal[0] = static_cast<uint8>(length);
    std::memcpy(pascal + 1, text.data(), length);
}

std::string Pascal(const uint8* pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

IDocument* FrontDocument() {
    InterfacePtr<ILayoutUIUtils> utils(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    return utils ? utils->GetFrontDocument() : nullptr;
}

bool IsPageSelector(int32 selector) {
    return selector == kRulesSelGetPageTag || selector == kRulesSelSetPageTag ||
           selector == kRulesSelRemovePageTag;
}

class RuleTagDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    WidgetID ValidateDialogFields() override {
        const int32 selector = static_cast<int32>(GetTextValue(kSelectorWidget));
        for (int32 known : {kRulesSelGetFrameTag, kRulesSelGetPageTag, kRulesSelSetFrameTag,
                            kRulesSelSetPageTag, kRulesSelRemoveFrameTag, kRulesSelRemovePageTag})
            if (selector == known)
                return kInvalidWidgetID;
        return kSelectorWidget;
    }

    void ApplyDialogFields(WidgetID) override {
        const int32 selector = static_cast<int32>(GetTextValue(kSelectorWidget));
        const int32 target = static_cast<int32>(GetTextValue(kTargetWidget));
        IDocument* document = FrontDocument();
        objectRuleSlugRec record;
        std::memset(&record, 0, sizeof record);
        record.version = 2;
        SetPascal(record.ruleName, GetTextControlData(kRuleWidget).GetUTF8String(), sizeof record.ruleName);
        SetPascal(record.keyText, GetTextControlData(kKeyWidget).GetUTF8String(), sizeof record.keyText);
        ModuleArgRecord args;
        ZeroModuleRecord(&args);
        args.ruleTag = &record;
        if (IsPageSelector(selector)) {
            args.document = document;
            // Removing addresses the page by its index, the other calls by its number.
            args.pageNumber = selector == kRulesSelRemovePageTag ? target - 1 : target;
        } else {
            args.item =
                UIDRef(document ? ::GetDataBase(document) : nullptr, UID(static_cast<uint32>(target)));
        }
        RuleActionTypeList types;
        ModuleDataBlock data;
        ZeroModuleRecord(&data);
        SetModuleSlot(data.slots, 1, &types);
        ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, selector, &args, &data);
        std::string line = std::to_string(selector) + (IsPageSelector(selector) ? " page " : " frame ") +
                           std::to_string(target) + ": ";
        if (CallModuleThrough(kGavelinModuleCodes, kGavelinModuleCode, &block) != 0) {
            Show(line + "no answer");
            return;
        }
        line += "status " + std::to_string(ModuleCallStatus(block));
        if (selector == kRulesSelGetFrameTag || selector == kRulesSelGetPageTag) {
            line += ", version " + std::to_string(record.version) + " rule \"" + Pascal(record.ruleName) +
                    "\" key \"" + Pascal(record.keyText) + "\" actions";
            for (int32 type : types)
                line += " " + std::to_string(type);
            if (types.empty())
                line += " none";
        }
        Show(line);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(RuleTagDialogController, 0x7F0601);
