// A stand-in for the rules plug-in on the session: it hands out the rule set a test gives for selector
// 2014 (the set the main plug-in stores with its definition) and notes every selector it is asked.
#pragma once

#include "FakeModule.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

class RulesStandIn {
public:
    explicit RulesStandIn(std::string ruleSet = "RULE")
        : fRuleSet(std::move(ruleSet)), fModule(PMIID(0xE6306), [this](ModuleCallBlock* block) {
              selectors.push_back(block->selector);
              block->status = 0;
              if (block->selector != 2014)
                  return;
              auto* args = static_cast<ModuleArgRecord*>(block->args);
              Ptr rules = TLWNewPtr(static_cast<uint32>(fRuleSet.size()));
              std::memcpy(rules, fRuleSet.data(), fRuleSet.size());
              *static_cast<Ptr*>(args->value) = rules;
              *static_cast<int32*>(args->length) = static_cast<int32>(fRuleSet.size());
          }) {}
    std::vector<int32> selectors;

private:
    std::string fRuleSet;
    ScopedFakeModule<0> fModule;
};
