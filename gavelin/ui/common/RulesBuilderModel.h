// What the rules builder edits: a working copy of the current rule set, and the edits of its rules and
// conditions. Every edit either completes or, when memory runs out, leaves the working copy as it was
// and answers -108; none shows anything, the dialog does.
#pragma once

#include "engine/RuleModel.h"
#include "portability/TLWTypes.h"

// The builder's state, one builder at a time.
struct RulesBuilderState {
    RuleSet working{};             // the working copy; rules null while no builder is open
    int32 currentRule = 0;         // -1 forces a refill at the next selection
    bool untested = true;          // until the first successful Test
    bool refreshAfterEdit = false; // the condition editor stored an edit
    int32 editedCondition = 0;
    int16 editMode = 0; // 0 criteria, 1 actions, 2 the default condition's actions
    int32 testedRule = 0;
};
extern RulesBuilderState gRulesBuilder;
// Off when the plug-in loads, kept while it stays loaded.
extern bool gRulesShowAllConditions;

// The working copy of the store's current set; -108 (nothing made) or -1008 without a store.
int16 BeginWorkingCopy();
void EndWorkingCopy();
// Puts a copy of the working set in place of the store's current set: the copy is made first, so a
// failure leaves both sets as they were.
int16 CommitWorkingCopy();

// The number of rules the builder shows: those before the first with an empty name.
int32 CountShownRules(const RuleSet& set);
// The shown rule of that name, or -1.
int32 FindShownRule(const RuleSet& set, ConstStringPtr name);
// Whether a shown rule of the working set bears the name: the name dialog's test.
bool WorkingRuleNameExists(ConstStringPtr name);

// Conditions of rule `rule` of the set. Add inserts a new condition on `fieldName` before the default
// one, Duplicate a copy of `condition` there (both answer the new index); Delete removes `condition`;
// Move rotates the blocks so that `from` lands at `to`. The default condition is never touched.
int16 AddCondition(RuleSet& set, int32 rule, ConstStringPtr fieldName, int32* added);
int16 DuplicateCondition(RuleSet& set, int32 rule, int32 condition, int32* added);
int16 DeleteCondition(RuleSet& set, int32 rule, int32 condition);
int16 MoveCondition(RuleSet& set, int32 rule, int32 from, int32 to);

// Rules. New puts a default rule named `name` of `type` at the top, replacing a rule of that name;
// Rename gives rule `rule` the name and moves it to the top; SaveAs copies it under a new name to the
// top (replacing a rule of that name) or, under its own name, changes its type; a change of type resets
// every action of the rule that takes it to one "No Action". Delete removes rule `rule`.
int16 NewRule(RuleSet& set, ConstStringPtr name, int16 type);
int16 RenameRule(RuleSet& set, int32 rule, ConstStringPtr name);
int16 SaveRuleAs(RuleSet& set, int32 rule, ConstStringPtr name, int16 type, int32* saved);
int16 DeleteRule(RuleSet& set, int32 rule);
// A typed rule name as the name dialog keeps it: leading hyphens, carriage returns and character 3
// removed. True when something was removed.
bool CleanRuleName(StringPtr name);
// Whether the name can be given to a rule: one that is empty once cleaned would end the rule list and
// hide every rule after it.
bool IsUsableRuleName(ConstStringPtr name);
