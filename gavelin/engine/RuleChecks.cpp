/*
 * Checks stored rules against the known links and the documents' styles and layers, and gathers
 * the link names they use. CheckRule fetches a rule by name, goes over its criteria and then its
 * actions, and adds each finding to a fixed-size list through Problems; a full list ends the
 * check. CountUnknownLinkNames and CollectReferencedLinkNames read link names from the same
 * condition blocks, the first over a whole set and the second for one rule. Stored criteria and
 * action counts are bounded before they drive a loop.
 */
#include "engine/RuleChecks.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IStyleGroupManager.h"
#include "InterfacePtr.h"
#include "StyleIDs.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/RuleActions.h"
#include "engine/RuleEvaluation.h"
#include "engine/RuleStore.h"
#include "engine/RulesSupport.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWFrontDocument.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int16 kLinkSource = 1;

// The list's first string is missing or empty.
bool LacksValue(Handle values) {
    // A value needs a length byte and at least one character, so a handle under 2 bytes holds
    // none; the size test also has to come before the first byte is read.
    if (!values || TLWGetHandleSize(values) < 2)
        return true;
    return static_cast<uint8>((*values)[0]) == 0;
}

int16 CriteriaCount(const ConditionBlock& condition) {
    // Bounds a stored count to the range the loops may index: -1 gives 0, and a count above
    // kMaxCriteria gives kMaxCriteria.
    return std::min<int16>(std::max<int16>(condition.criteriaCount, 0), kMaxCriteria);
}

int16 ActionCount(const ConditionBlock& condition) {
    return std::min<int16>(std::max<int16>(condition.actionCount, 0), kMaxConditionActions);
}

// Fills a list that the caller owns and must keep alive; constructing it wipes whatever the list
// held.
class Problems {
public:
    explicit Problems(RuleProblemList* list) : fList(list) { std::memset(list, 0, sizeof *list); }
    // False once the list is full: the check ends there.
    bool Add(int16 type, int16 code, const char* text, size_t length) {
        if (fList->count >= kMaxRuleActions)
            return false;
        RuleProblem& problem = fList->problems[fList->count++];
        problem.ruleType = type;
        problem.code = code;
        const size_t kept = std::min(length, sizeof problem.text - 1);
        std::memcpy(problem.text, text, kept);
        problem.text[kept] = '\0';
        // The entry that takes the last place is stored and still answers false, so a caller that
        // stops on false loses nothing it added.
        return fList->count < kMaxRuleActions;
    }
    bool Add(int16 type, int16 code, ConstStringPtr name) {
        return Add(type, code, reinterpret_cast<const char*>(name + 1), name[0]);
    }
    bool Add(int16 type, int16 code, const char* text) { return Add(type, code, text, std::strlen(text)); }

private:
    RuleProblemList* fList;
};

void ToPascal(const char* text, StringPtr pascal) {
    const size_t length = strnlen(text, 255);
    pascal[0] = static_cast<uint8>(length);
    std::memcpy(pascal + 1, text, length);
}

bool FindStyle(ConstStringPtr name, UIDRef* style, int32* count, PMIID group) {
    IDocument* document = GetFrontDocument();
    // Counted before the name is looked at, so a caller with a null name still gets the count.
    if (count)
        *count = group == IID_ICHARSTYLEGROUPMANAGER ? CountCharacterStyles() : CountParagraphStyles();
    if (!name)
        return false;
    PMString text;
    TLWPlatformPStringToPMString(text, name, 0);
    UID found = kInvalidUID;
    // `found` starts invalid, so a lookup that sets nothing reads as not found and leaves `style`
    // untouched.
    FindStyleByName(&found, document, text, group);
    if (!found.IsValid())
        return false;
    if (style)
        *style = UIDRef(document ? GetDataBase(document) : nullptr, found);
    return true;
}

void AppendName(LinkNameList* list, const char* bytes, size_t length) {
    // Room grows by half once the first 8 places are used: 8, then 12, then 18.
    if (list->size() == list->capacity())
        list->reserve(list->empty() ? 8 : list->size() + list->size() / 2);
    // Zeroed first, so the bytes after a short name are 0; a longer one is cut to the field less
    // its length byte.
    RuleLinkName name{};
    name.name[0] = static_cast<uint8>(std::min<size_t>(length, sizeof name.name - 1));
    std::memcpy(name.name + 1, bytes, name.name[0]);
    list->push_back(name);
}

// Checks the actions of one condition; false once the list is full.
bool CheckActions(const ConditionBlock& condition, int16 type, Problems& problems) {
    for (int16 a = 0; a < ActionCount(condition); ++a) {
        const RuleAction& action = condition.actions[a];
        const char* text = action.text;
        const size_t length = strnlen(text, kRuleActionTextSize - 1);
        Str255 name;
        ToPascal(text, name);
        // Change Case is tested apart because ActionRequiresData leaves it out. The lookup below
        // still runs on an empty name, so one action can add two entries.
        if ((ActionRequiresData(action.type) || IsChangeCaseAction(action.type)) && length == 0 &&
            !problems.Add(type, kProblemMissingParameter, ""))
            return false;
        bool ok = true;
        switch (action.type) {
        case kActionDataFromLink:
            if (!IsLinkNameKnown(name))
                ok = problems.Add(type, kRulesUndefinedLink, text, length);
            break;
        case kActionParaStyle:
            if (!FindParaStyleByName(name, nullptr, nullptr))
                ok = problems.Add(type, kRulesParaStyleNotFound, text, length);
            break;
        case kActionCharStyle:
            if (!FindCharStyleByName(name, nullptr, nullptr))
                ok = problems.Add(type, kRulesCharStyleNotFound, text, length);
            break;
        case kActionRunScript:
            ok = problems.Add(type, kProblemScriptUnchecked, "");
            break;
        case kActionParentPage:
        case kActionResizeParentPage:
            ok = problems.Add(type, kRulesParentNotFound, text, length);
            break;
        case kActionHideLayer:
        case kActionShowLayer:
        case kActionMoveToLayer:
            // A non-zero answer is taken as a failed lookup, the reverse of the style functions
            // above.
            if (FindLayerByName(CurrentRuleDocument, name, nullptr))
                ok = problems.Add(type, kRulesLayerNotFound, text, length);
            break;
        default:
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

bool FindCharStyleByName(ConstStringPtr name, UIDRef* style, int32* count) {
    return FindStyle(name, style, count, IID_ICHARSTYLEGROUPMANAGER);
}

bool FindParaStyleByName(ConstStringPtr name, UIDRef* style, int32* count) {
    return FindStyle(name, style, count, IID_IPARASTYLEGROUPMANAGER);
}

int16 CountUnknownLinkNames(ConstStringPtr setName, int32* count, StringPtr firstName) {
    // Both results are reset ahead of the first return, so they hold 0 and an empty name when the
    // store or the set is missing.
    if (count)
        *count = 0;
    if (firstName)
        firstName[0] = 0;
    if (!gRuleSetStore)
        return kRulesNoStore;
    int16 index = 0;
    RuleSet copy{};
    const int16 found = FindRuleSet(setName, &index, &copy);
    if (found != 0)
        return found;
    const RuleEntry* rules = RuleEntriesOf(copy);
    for (int32 r = 0; r < CountRuleEntries(copy); ++r) {
        const ConditionBlock* conditions = ConditionsOf(rules[r]);
        for (int32 c = 0; c < CountConditions(rules[r]); ++c)
            for (int16 i = 0; i < CriteriaCount(conditions[c]); ++i) {
                const RuleCriterion& criterion = conditions[c].criteria[i];
                if (criterion.source != kLinkSource || IsLinkNameKnown(criterion.linkName))
                    continue;
                // Counts criteria and not distinct names: one unknown link used in two criteria
                // adds 2.
                if (count)
                    ++*count;
                if (firstName && firstName[0] == 0)
                    TLWCopyPStringMax(firstName, criterion.linkName, kRuleNameFieldSize);
            }
    }
    // The loops above read from this copy, so it is freed only after them; `firstName` holds its
    // own bytes.
    FreeRuleSet(&copy);
    return 0;
}

// The list carries the findings: a result of 0 means the rule was found, even if problems were
// listed or the list filled up.
int16 CheckRule(ConstStringPtr setName, ConstStringPtr ruleName, int16 expectedType, RuleProblemList* list) {
    Problems problems(list);
    RuleEntry rule{};
    const int16 found = FindRuleInSet(setName, ruleName, &rule);
    if (found != 0) {
        problems.Add(0, kProblemRuleMissing, "");
        return found;
    }
    // A rule of another type is noted and its contents are still checked, unless that entry filled
    // the list.
    if (rule.type != expectedType && !problems.Add(rule.type, kProblemWrongRuleType, ""))
        return 0;
    const ConditionBlock* conditions = ConditionsOf(rule);
    const int32 conditionCount = CountConditions(rule);
    for (int32 c = 0; c < conditionCount; ++c)
        for (int16 i = 0; i < CriteriaCount(conditions[c]); ++i) {
            const RuleCriterion& criterion = conditions[c].criteria[i];
            if (criterion.source == kLinkSource && !IsLinkNameKnown(criterion.linkName) &&
                !problems.Add(rule.type, kProblemUnknownLink, criterion.linkName))
                return 0;
            if ((OperatorTakesValue(criterion.op) || IsListOperator(criterion.op)) &&
                LacksValue(criterion.valueList) && !problems.Add(rule.type, kProblemMissingValue, ""))
                return 0;
        }
    // A second pass over the conditions, so findings about criteria come ahead of those about
    // actions and take the list's places first.
    for (int32 c = 0; c < conditionCount; ++c)
        if (!CheckActions(conditions[c], rule.type, problems))
            return 0;
    return 0;
}

// Appends to the lists as they stand and keeps duplicates; a null list is passed over.
int16 CollectReferencedLinkNames(ConstStringPtr setName, ConstStringPtr ruleName, LinkNameList* criteriaLinks,
                                 LinkNameList* actionLinks) {
    RuleEntry rule{};
    const int16 found = FindRuleInSet(setName, ruleName, &rule);
    if (found != 0)
        return found;
    const ConditionBlock* conditions = ConditionsOf(rule);
    const int32 conditionCount = CountConditions(rule);
    for (int32 c = 0; c + 1 < conditionCount; ++c)
        for (int16 i = 0; i < CriteriaCount(conditions[c]); ++i) {
            const RuleCriterion& criterion = conditions[c].criteria[i];
            // The stored length byte is bounded by the field, so a larger value cannot carry the
            // read past the name.
            if (criterion.source == kLinkSource && criterion.linkName[0] != 0 && criteriaLinks)
                AppendName(criteriaLinks, reinterpret_cast<const char*>(criterion.linkName + 1),
                           std::min<size_t>(criterion.linkName[0], kRuleNameFieldSize - 1));
        }
    for (int32 c = 0; c < conditionCount; ++c)
        for (int16 a = 0; a < ActionCount(conditions[c]); ++a) {
            const RuleAction& action = conditions[c].actions[a];
            // strnlen keeps the read inside the field when the text has no NUL; AppendName then
            // cuts the name to its own field.
            const size_t length = strnlen(action.text, kRuleActionTextSize);
            if (action.type == kActionDataFromLink && length != 0 && actionLinks)
                AppendName(actionLinks, action.text, length);
        }
    return 0;
}
