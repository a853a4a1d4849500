// A rules plug-in that knows one rule set: its rules by index, the links each rule refers to in its
// criteria and actions, and the rule tags it reports for any document. A status other than 0 given for
// the references is answered instead.
#pragma once

#include "FakeModule.h"
#include "PascalString.h"
#include "foundation/clients/LVTRRulesClient.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Answers three rules selectors from public vectors that a test may change between calls, each
// change showing at the next call. Handle reads its arguments from the call block and puts the
// answer into the caller's buffers and lists. The callback holds this, so the object must stay at
// its address while it can be called.
class FakeRuleSet {
public:
    struct Rule {
        std::string name;
        int16 type;
        std::vector<std::string> criteriaLinks;
        std::vector<std::string> actionLinks;
    };
    explicit FakeRuleSet(std::vector<Rule> rules)
        : rules(std::move(rules)),
          fModule(PMIID(0xE6306), [this](ModuleCallBlock* block) { Handle(block); }) {}

    std::vector<Rule> rules;
    std::vector<RuleTagReportEntry> tags;
    // Any other value is answered before the rule name is looked up, and both result lists stay
    // untouched.
    int16 referencesStatus = 0;
    int16 tagsStatus = 0;

private:
    // Builds a Pascal string: "City1" becomes the length byte 5 and five characters. The length is
    // not checked, so a name must fit the field.
    static RuleLinkName LinkName(const std::string& name) {
        RuleLinkName link{};
        link.name[0] = static_cast<uint8>(name.size());
        std::memcpy(link.name + 1, name.data(), name.size());
        return link;
    }

    void Handle(ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        // A selector not handled below is therefore answered with success and no data.
        block->status = 0;
        if (block->selector == kRulesSelGetRuleEntry) {
            // With three rules, indexes 0 to 2 answer and 3 gives -1, which marks the end of the
            // list.
            if (args->index < 0 || static_cast<size_t>(args->index) >= rules.size()) {
                block->status = -1;
                return;
            }
            const Rule& rule = rules[static_cast<size_t>(args->index)];
            args->ruleName[0] = static_cast<uint8>(rule.name.size());
            std::memcpy(args->ruleName + 1, rule.name.data(), rule.name.size());
            if (args->ruleType)
                *args->ruleType = rule.type;
        } else if (block->selector == kRulesSelCollectReferencedLinks) {
            if (referencesStatus != 0) {
                block->status = referencesStatus;
                return;
            }
            const std::string name(reinterpret_cast<const char*>(args->ruleName + 1), args->ruleName[0]);
            // Stands unless a rule matches; names compare with letter case.
            block->status = kRulesUndefinedRule;
            for (const Rule& rule : rules) {
                if (rule.name != name)
                    continue;
                block->status = 0;
                // Repeated names are passed on one by one, so each counts as a reference.
                for (const std::string& link : rule.criteriaLinks)
                    static_cast<LinkNameList*>(args->resultList1)->push_back(LinkName(link));
                for (const std::string& link : rule.actionLinks)
                    static_cast<LinkNameList*>(args->resultList2)->push_back(LinkName(link));
            }
        } else if (block->selector == kRulesSelGetTagReport) {
            block->status = tagsStatus;
            if (tagsStatus == 0)
                for (const RuleTagReportEntry& entry : tags)
                    static_cast<RuleTagReportList*>(args->reportList)->entries.push_back(entry);
        }
    }

    // Declared last, so it is built after the vectors its callback reads and destroyed before
    // them.
    ScopedFakeModule<7> fModule;
};
