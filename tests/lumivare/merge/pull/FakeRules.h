// A rules plug-in for the pulls: with a frame rule given, each frame carries a rule tag of that rule;
// link rules do what their names say ("Empty", "Replace", "Style", "Missing"), and a rule named in
// `valueRules` gives what its function answers when it is run. It notes the selectors it is called with
// and the texts of the paragraph styles it is asked to apply.
#pragma once

#include "FakeModule.h"
#include "data/DefinitionFixture.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeRules {
public:
    explicit FakeRules(std::function<void(const UIDRef&, RuleActionList*)> frameRule = nullptr)
        : fFrameRule(std::move(frameRule)),
          fModule(kRulesPluginIID, [this](ModuleCallBlock* block) { Handle(block); }) {}
    std::vector<int32> selectors;
    std::vector<std::string> styleTexts;
    std::map<std::string, std::function<std::string()>> valueRules;

private:
    static constexpr PMIID kRulesPluginIID{0xE6306};

    void Handle(ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        selectors.push_back(block->selector);
        block->status = 0;
        if (block->selector == kRulesSelApplyParaStyle) {
            styleTexts.emplace_back(args->parameterText);
            return;
        }
        if (block->selector == kRulesSelGetFrameTag) {
            if (!fFrameRule) {
                block->status = kRulesNoFrameTag;
                return;
            }
            auto* tag = static_cast<objectRuleSlugRec*>(args->ruleTag);
            tag->version = 2;
            SetPString(tag->ruleName, sizeof tag->ruleName, "Box");
            return;
        }
        if (block->selector == kRulesSelApplyFrameRule) {
            fFrameRule(static_cast<RuleContextRecord*>(args->context)->item,
                       static_cast<RuleActionList*>(args->actionList1));
            return;
        }
        if (block->selector != kRulesSelApplyLinkRule)
            return;
        const auto* context = static_cast<RuleContextRecord*>(args->context);
        const std::string rule(reinterpret_cast<const char*>(context->ruleName + 1), context->ruleName[0]);
        Ptr* value = static_cast<Ptr*>(args->value);
        int32* length = static_cast<int32*>(args->length);
        const auto give = [&](const std::string& text) {
            if (*value)
                TLWDisposePtr(*value);
            *value = text.empty() ? nullptr : TLWNewPtr(static_cast<uint32>(text.size()));
            if (*value)
                std::memcpy(*value, text.data(), text.size());
            *length = static_cast<int32>(text.size());
        };
        const auto computed = valueRules.find(rule);
        if (computed != valueRules.end())
            give(computed->second());
        else if (rule == "Empty")
            give("");
        else if (rule == "Replace")
            give("RULED");
        else if (rule == "Style") {
            auto* list = static_cast<RuleActionList*>(args->actionList1);
            list->count = 1;
            list->actions[0].type = 10;
            std::strcpy(list->actions[0].text, "Heading");
        } else if (rule == "Missing")
            block->status = kRulesUndefinedRule;
    }
    std::function<void(const UIDRef&, RuleActionList*)> fFrameRule;
    ScopedFakeModule<0> fModule;
};
