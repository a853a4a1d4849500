// Rule evaluation for the main plug-in's merge: the rule of a variable link, of a frame's rule tag and
// of a page's rule tag, evaluated against the context the main plug-in filled.
//
// A rule's conditions are tested in stored order; the actions of a condition that holds are performed
// (engine/RuleActions.h) and handed back in two lists: list 1 the actions whose effect the caller takes
// over with the text they produced, list 2 the link-level ones (skip, delete, styles, case) with their
// stored text. A caller that gives no list 2 finds those in list 1; a null list is not written.
#pragma once

#include "engine/RuleModel.h"
#include "modules/RulesModuleRecords.h"

class IDocument;

// Evaluation modes: perform every action, only those that change the link data, or none (test).
constexpr int16 kEvaluateFull = 0;
constexpr int16 kEvaluateDataOnly = 1;
constexpr int16 kEvaluateTest = 2;

// Encoding flags of the link data: single-byte platform text, or UTF-8.
constexpr int16 kPlatformData = 0;
constexpr int16 kUTF8Data = 1;

// Rule modes: the first true condition alone acts (if / else if / else), or every true one.
constexpr int16 kRuleModeFirstTrue = 1;

// `data` and `length` are the link's value, which the rule may replace; a null `data` means the request
// has no data (frame and page rules), a null block empty data. `encoding` the caller's flag word (null:
// platform text); `mode` the evaluation mode. Both lists are emptied first.
int16 RunLinkRule(RuleContextRecord* context, Ptr* data, int32* length, int16* encoding,
                  RuleActionList* list1, RuleActionList* list2, int16* mode);
int16 RunFrameRule(RuleContextRecord* context, int16* encoding, RuleActionList* list1, RuleActionList* list2,
                   int16* mode);
int16 RunPageRule(IDocument* document, RuleContextRecord* context, int16* encoding, RuleActionList* list1,
                  RuleActionList* list2);

// The rule's conditions against the request: 0, or the status of a failed action. The actions' statuses
// are written back into the rule.
int16 EvaluateRule(RuleEntry* rule, Ptr* data, int32* length, const int16* encoding, int16 mode,
                   RuleContextRecord* context, RuleActionList* list1, RuleActionList* list2);
// As EvaluateRule, asking the user before each true condition acts; -2000 when the user cancels.
int16 EvaluateRuleAsking(RuleEntry* rule, Ptr* data, int32* length, const int16* encoding, int16 mode,
                         RuleContextRecord* context, RuleActionList* list1, RuleActionList* list2);
// A parenthesised criteria list: 1 or 0. Parentheses that do not balance are closed: a ")" without its
// "(" counts for nothing, and every "(" left open closes after the last criterion.
int16 EvaluateExpression(const ConditionBlock& condition, Ptr* data, int32* length, const int16* encoding,
                         const RuleContextRecord* context);
// 1 true, 0 false, or the status of a failed link-data fetch.
int16 EvaluateCriterion(const RuleCriterion& criterion, Ptr* data, int32* length, const int16* encoding,
                        const RuleContextRecord* context);
// `value` is platform text; with the encoding flag 1 it is compared as UTF-8 and lengths count UTF-8
// characters (a byte that is no part of a well-formed character counts as one).
bool CompareByOperator(const uint8* data, int32 length, int16 encoding, ConstStringPtr value, int16 op);

// The texts the actions of one condition produced, the i-th for the i-th action.
struct ProducedTexts {
    char texts[kMaxConditionActions][kRuleActionTextSize];
};
// The first `reached` actions of a condition that held, into the lists by mode.
void SplitActionsIntoLists(const RuleAction* actions, int16 reached, RuleActionList* list1,
                           RuleActionList* list2, int16 mode, const ProducedTexts& texts);
// Replaces the list's entry of the action's type (only a failed action replaces one that succeeded), or
// appends it; a list holds one entry per type.
void MergeActionIntoList(const RuleAction& action, RuleActionList* list, const char* text);

// One byte per condition decided (1 held, 0 not) while the test-rule dialog has created it; else null.
extern Handle RuleTrace;
// The document of the last page-rule request, which document-level actions work on.
extern IDocument* CurrentRuleDocument;

// Asked before a true condition acts while the context's ask flag is set.
struct RuleAskRecord {
    RuleEntry* rule;
    Ptr* data;
    int32* length;
    const int16* encoding;
    RuleContextRecord* context;
    int16 answer; // -2000 cancel, 0 skip the condition's actions, other: perform them
};
