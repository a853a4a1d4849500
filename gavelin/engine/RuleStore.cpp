/*
 * Keeps the rule sets in one fixed table behind a global pointer and creates, finds, copies,
 * renames, deletes and frees them. InitRuleStore has to come first; without the table the
 * operations on sets return kRulesNoStore. A new or copied set is built outside the table and then
 * handed to StoreRuleSetAt, which takes over its handles. Ownership is nested: a set's handle
 * holds rules, a rule's handle holds conditions, and their criteria hold value lists, so copies go
 * from the outside in and freeing from the inside out. Used slots stay without gaps, and the two
 * current indexes follow when a slot is removed.
 */
#include "engine/RuleStore.h"

#include "engine/GavelinModuleCalls.h"
#include "engine/RuleDialogs.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <cstring>

RuleSetStore* gRuleSetStore = nullptr;
int16 gCurrentRuleSetIndex = 0;
int16 gCurrentRuleIndex = 0;

namespace {
constexpr char kDefaultSetName[] = "Default";
constexpr char kDefaultConditionLinkName[] = "Default Condition";
constexpr char kDefaultRuleNameKey[] = "0xE6300kLVTRRulesDefaultRuleNameKey";
constexpr int16 kIfElseMode = 1;
constexpr int16 kNoActionType = 1;
constexpr int16 kLinkDataSource = 1;
constexpr int16 kEqualsOperator = 1;

// A name as a field of `fieldSize` holds it: the text cut, the rest of the field zero.
void StoreName(uint8* field, int32 fieldSize, ConstStringPtr name) {
    // Clearing first leaves no stale bytes behind a short name and makes a null name an empty one.
    // With a field of 32, a name of 40 characters keeps its first 31.
    std::memset(field, 0, static_cast<size_t>(fieldSize));
    if (name)
        TLWCopyPStringMax(field, name, fieldSize);
}

// The name a set is stored and found under: cut to its field.
void SetKey(uint8 (&key)[kRuleNameFieldSize], ConstStringPtr name) {
    StoreName(key, kRuleNameFieldSize, name);
}

// Exact comparison, case included. Both names must already be cut to their fields: an uncut
// 40-character name would never equal its stored 31-character form.
bool SameName(const uint8* stored, const uint8* key) {
    return stored[0] == key[0] && std::memcmp(stored + 1, key + 1, key[0]) == 0;
}

// Needs the table to exist; callers check that. Absence is a negative status, so one test for
// below zero separates it from a slot index.
int16 IndexOfKey(const uint8* key) {
    for (int16 i = 0; i < gRuleSetStore->count; ++i)
        if (SameName(gRuleSetStore->sets[i].name, key))
            return i;
    return kRulesUndefinedSet;
}

// A set holding one default rule, not yet in the store.
int16 NewDefaultSet(ConstStringPtr name, RuleSet* set) {
    // Clearing the whole set first means a failure below leaves `rules` null, with nothing for the
    // caller to free.
    std::memset(set, 0, sizeof *set);
    StoreName(set->name, kRuleNameFieldSize, name);
    Handle rules = TLWNewHandleClear(static_cast<int32>(sizeof(RuleEntry)));
    if (!rules)
        return kRulesMemoryFull;
    const int16 status = CreateDefaultRule(reinterpret_cast<RuleEntry*>(*rules));
    if (status != 0) {
        // Freeing the outer handle is enough: CreateDefaultRule attaches its conditions only when
        // it succeeds.
        TLWDisposeHandle(rules);
        return status;
    }
    set->rules = rules;
    return 0;
}

// Stores `set` under the name it bears, replacing a set of that name; frees it when it cannot.
int16 StoreByName(RuleSet* set) {
    // An unknown name gives a negative index, which StoreRuleSetAt takes as "append". Either way
    // the caller is done with the set: the table owns its handles or they have been freed.
    const int16 status = StoreRuleSetAt(set, IndexOfKey(set->name));
    if (status != 0)
        FreeRuleSet(set);
    return status;
}

// Needs an index of a used slot. The set is freed before the later slots are moved over it, or its
// handles would be lost.
void RemoveSlot(int16 index) {
    RuleSetStore& store = *gRuleSetStore;
    FreeRuleSet(&store.sets[index]);
    // With 5 sets and index 1, the 3 sets after it (5 - 1 - 1) move down one slot.
    std::memmove(&store.sets[index], &store.sets[index + 1],
                 sizeof(RuleSet) * static_cast<size_t>(store.count - index - 1));
    --store.count;
    // The last slot still holds a copy of the handle that has just moved down; clearing it leaves
    // that handle with one owner.
    std::memset(&store.sets[store.count], 0, sizeof(RuleSet));
    // The builder stays on the set it was on; a deleted current set gives way to the first.
    if (index < gCurrentRuleSetIndex) {
        // If set 3 is current and set 1 is deleted, the same set is now at 2. The current rule
        // index stays valid because the set has not changed.
        --gCurrentRuleSetIndex;
    } else if (index == gCurrentRuleSetIndex) {
        gCurrentRuleSetIndex = 0;
        gCurrentRuleIndex = 0;
    }
}

// Frees the value lists and leaves the block of conditions to the caller. It visits all 100
// criteria slots, not just the first criteriaCount, so a list left in a slot beyond the count is
// freed too.
void FreeConditions(ConditionBlock* conditions, int32 count) {
    for (int32 c = 0; c < count; ++c)
        for (RuleCriterion& criterion : conditions[c].criteria)
            if (criterion.valueList) {
                TLWDisposeHandle(criterion.valueList);
                criterion.valueList = nullptr;
            }
}

// The set a rule request names: null or empty means the main plug-in's current record definition's.
void ResolveSetName(ConstStringPtr name, uint8 (&key)[kRuleNameFieldSize]) {
    if (name && name[0]) {
        SetKey(key, name);
        return;
    }
    Str255 current;
    // The name from the main plug-in is cut like any other, so a long one still matches the set
    // stored under its first 31 characters.
    GetCurrentRecordDefinitionName(current);
    SetKey(key, current);
}

// Deep copies of the value lists and conditions of `count` rules whose handles are still the source's;
// on failure every copy made is freed and the rules hold no handle.
int16 DuplicateRuleContents(RuleEntry* rules, int32 count) {
    // Counts the rules that are finished and hold copies of their own. On failure it tells which
    // handles may be freed and which still belong to the source.
    int32 copied = 0;
    for (; copied < count; ++copied) {
        RuleEntry& rule = rules[copied];
        if (!rule.conditions)
            continue;
        // A rule whose block cannot be copied is not counted, so the clean-up below does not free
        // the source's conditions.
        if (TLWDuplicateHandle(&rule.conditions) != 0)
            break;
        // The copied block is a byte copy, so its value list handles are still the source's until
        // the loops below replace them one by one.
        ConditionBlock* conditions = ConditionsOf(rule);
        const int32 conditionCount = CountConditions(rule);
        bool failed = false;
        for (int32 c = 0; c < conditionCount && !failed; ++c)
            for (int16 k = 0; k < kMaxCriteria; ++k) {
                Handle& list = conditions[c].criteria[k].valueList;
                if (!list)
                    continue;
                if (TLWDuplicateHandle(&list) != 0) {
                    // This list and every later one are still the source's.
                    for (int32 later = c; later < conditionCount; ++later)
                        for (int16 j = later == c ? k : 0; j < kMaxCriteria; ++j)
                            conditions[later].criteria[j].valueList = nullptr;
                    failed = true;
                    break;
                }
            }
        if (failed) {
            ++copied; // its conditions are a copy, to be freed with the rest
            break;
        }
    }
    if (copied == count)
        return 0;
    // With 5 rules and a list failing in rule 2, `copied` is 3: rules 0 to 2 are freed, while 3
    // and 4 still hold the source's handles and are only set to null. Freeing those as well would
    // destroy the source set.
    FreeRuleEntries(rules, copied);
    for (int32 r = 0; r < count; ++r)
        rules[r].conditions = nullptr;
    return kRulesMemoryFull;
}
} // namespace

int32 CountRuleEntries(const RuleSet& set) {
    // The count comes from the handle's size alone, so adding or removing a rule means resizing
    // the handle; there is no counter to keep in step.
    return static_cast<int32>(TLWGetHandleSize(set.rules) / sizeof(RuleEntry));
}

RuleEntry* RuleEntriesOf(const RuleSet& set) {
    // The pointer leads into the handle's block and is of no use once the handle is disposed of or
    // its block has moved.
    return set.rules ? reinterpret_cast<RuleEntry*>(*set.rules) : nullptr;
}

int32 CountConditions(const RuleEntry& rule) {
    return static_cast<int32>(TLWGetHandleSize(rule.conditions) / sizeof(ConditionBlock));
}

ConditionBlock* ConditionsOf(const RuleEntry& rule) {
    return rule.conditions ? reinterpret_cast<ConditionBlock*>(*rule.conditions) : nullptr;
}

// May be called again: an existing table is kept but emptied, so each successful call ends with
// the single set "Default".
int16 InitRuleStore() {
    if (!gRuleSetStore) {
        gRuleSetStore = reinterpret_cast<RuleSetStore*>(TLWNewPtr(sizeof(RuleSetStore)));
        if (!gRuleSetStore)
            return kRulesNoStore;
        std::memset(gRuleSetStore, 0, sizeof(RuleSetStore));
    }
    return ResetRuleStore(nullptr, true);
}

int16 ResetRuleStore(ConstStringPtr name, bool create) {
    if (!gRuleSetStore)
        return kRulesNoStore;
    // The handles must be freed before the table is cleared, as it holds the only references to
    // them.
    for (int16 i = 0; i < gRuleSetStore->count; ++i)
        FreeRuleSet(&gRuleSetStore->sets[i]);
    std::memset(gRuleSetStore, 0, sizeof(RuleSetStore));
    gCurrentRuleSetIndex = 0;
    gCurrentRuleIndex = 0;
    if (!create)
        return 0;
    // The table has already been cleared at this point, so `name` must not point into one of its
    // sets.
    Str255 setName;
    if (name && name[0])
        TLWCopyPString(setName, name);
    else
        TLWCStringToPString(setName, kDefaultSetName);
    return CreateRuleSet(setName);
}

void FreeAllRuleSets() {
    if (!gRuleSetStore)
        return;
    // Reset without creating a set frees the contents while the table still exists. The pointer is
    // then set to null, so later calls report a missing store and InitRuleStore can allocate a new
    // one.
    ResetRuleStore(nullptr, false);
    TLWDisposePtr(reinterpret_cast<Ptr>(gRuleSetStore));
    gRuleSetStore = nullptr;
}

int16 FindRuleSetIndex(ConstStringPtr name) {
    if (!gRuleSetStore)
        return kRulesNoStore;
    uint8 key[kRuleNameFieldSize];
    // The name is cut as it was for storing, so the full text of an overlong name finds its set
    // again.
    SetKey(key, name);
    return IndexOfKey(key);
}

int16 RuleSetExists(ConstStringPtr name) {
    const int16 index = FindRuleSetIndex(name);
    // Turns any valid index into 0, since callers take 0 as "exists" and a negative value as the
    // reason it does not.
    return index < 0 ? index : 0;
}

int16 FindRuleSet(ConstStringPtr name, int16* index, RuleSet* copy) {
    const int16 found = FindRuleSetIndex(name);
    // Receives the negative status as well when nothing is found, so callers must test it before
    // using it as an index.
    if (index)
        *index = found;
    if (found < 0)
        return found;
    // The copy is deep and belongs to the caller, who has to free it or hand it to the table.
    // Without `copy` the call only looks the set up.
    return copy ? DuplicateRuleSet(gRuleSetStore->sets[found], copy) : 0;
}

int16 GetRuleSetName(StringPtr name, int32 index) {
    // Emptied first, so a caller that ignores the status reads an empty name and not old bytes.
    if (name)
        name[0] = 0;
    if (!gRuleSetStore)
        return kRulesNoStore;
    // Another plug-in's index arrives unchecked: -1 would read before the first slot.
    if (index < 0 || index >= gRuleSetStore->count)
        return kRulesUndefinedSet;
    if (name)
        TLWCopyPString(name, gRuleSetStore->sets[index].name);
    return 0;
}

int16 CreateRuleSet(ConstStringPtr name) {
    if (!gRuleSetStore)
        return kRulesNoStore;
    if (!name)
        return kRulesUndefinedSet;
    RuleSet set;
    const int16 status = NewDefaultSet(name, &set);
    // A set that already has this name is replaced by the new default one, and its rules are
    // freed.
    return status != 0 ? status : StoreByName(&set);
}

int16 CopyRuleSet(ConstStringPtr sourceName, ConstStringPtr destinationName) {
    if (!gRuleSetStore)
        return kRulesNoStore;
    if (!destinationName)
        return kRulesUndefinedSet;
    RuleSet copy;
    std::memset(&copy, 0, sizeof copy);
    // An unknown source is no error: the destination then becomes a default set.
    int16 status = FindRuleSetIndex(sourceName) < 0 ? NewDefaultSet(destinationName, &copy)
                                                    : FindRuleSet(sourceName, nullptr, &copy);
    if (status != 0)
        return status;
    // The copy arrives with the source's name, so the new one must be set before StoreByName looks
    // for its slot. Copying a set onto its own name also works, since the deep copy shares no
    // handle with the set it replaces.
    StoreName(copy.name, kRuleNameFieldSize, destinationName);
    return StoreByName(&copy);
}

int16 RenameRuleSet(ConstStringPtr oldName, ConstStringPtr newName) {
    if (!gRuleSetStore)
        return kRulesNoStore;
    uint8 oldKey[kRuleNameFieldSize];
    uint8 newKey[kRuleNameFieldSize];
    SetKey(oldKey, oldName);
    SetKey(newKey, newName);
    if (!oldName || !newName || IndexOfKey(oldKey) < 0)
        return kRulesUndefinedSet;
    // Two names that differ only after the 31st character are the same key. Going on would find
    // the set itself as the taken one and delete it.
    if (SameName(oldKey, newKey))
        return 0;
    const int16 taken = IndexOfKey(newKey);
    // The renamed set wins: another set that bears the new name is deleted, so names stay unique.
    if (taken >= 0)
        RemoveSlot(taken);
    // Found again: deleting the set of the new name may have moved it.
    const int16 index = IndexOfKey(oldKey);
    std::memcpy(gRuleSetStore->sets[index].name, newKey, sizeof newKey);
    return 0;
}

int16 DeleteRuleSet(ConstStringPtr name) {
    if (!gRuleSetStore)
        return kRulesNoStore;
    // Deleting from an empty store succeeds, whereas an unknown name among existing sets returns
    // its negative status.
    if (gRuleSetStore->count == 0)
        return 0;
    const int16 index = FindRuleSetIndex(name);
    if (index < 0)
        return index;
    RemoveSlot(index);
    return 0;
}

// A negative index appends, an index in use replaces. The struct is copied without its contents,
// so on success the table owns the handles and the caller must not free them; on failure they stay
// with the caller.
int16 StoreRuleSetAt(RuleSet* set, int32 index) {
    if (!gRuleSetStore)
        return kRulesNoStore;
    RuleSetStore& store = *gRuleSetStore;
    if (index < 0) {
        if (store.count >= kMaxRuleSets)
            return kRulesTooManySets;
        store.sets[store.count++] = *set;
        return 0;
    }
    if (index >= store.count)
        return kRulesUndefinedSet;
    // When a caller writes a slot back with the same rules handle, freeing it first would leave
    // the table with a dead handle.
    if (store.sets[index].rules != set->rules)
        FreeRuleSet(&store.sets[index]);
    store.sets[index] = *set;
    return 0;
}

int16 SelectRuleSet(ConstStringPtr setName, ConstStringPtr ruleName) {
    if (!gRuleSetStore)
        return kRulesNoStore;
    // A set that does not exist yet is created with its default rule, so a selection normally ends
    // on a real set.
    if (FindRuleSetIndex(setName) < 0) {
        const int16 status = CreateRuleSet(setName);
        if (status != 0)
            return status;
    }
    const int16 index = FindRuleSetIndex(setName);
    if (index < 0)
        return kRulesUndefinedSet;
    gCurrentRuleSetIndex = index;
    // Rule 0 stands unless the loop below finds the name; an unknown rule name is not an error.
    gCurrentRuleIndex = 0;
    if (ruleName) {
        const RuleSet& set = gRuleSetStore->sets[index];
        const RuleEntry* rules = RuleEntriesOf(set);
        uint8 key[kRuleNameFieldSize];
        SetKey(key, ruleName);
        const int32 count = CountRuleEntries(set);
        for (int32 r = 0; r < count; ++r)
            if (SameName(rules[r].name, key)) {
                gCurrentRuleIndex = static_cast<int16>(r);
                break;
            }
    }
    // Opened last, when both current indexes already point to the selection.
    OpenRulesBuilder();
    return 0;
}

int16 FindRuleInSet(ConstStringPtr setName, ConstStringPtr ruleName, RuleEntry* rule) {
    if (!gRuleSetStore)
        return kRulesNoStore;
    uint8 setKey[kRuleNameFieldSize];
    ResolveSetName(setName, setKey);
    const int16 index = IndexOfKey(setKey);
    if (index < 0)
        return index;
    uint8 ruleKey[kRuleNameFieldSize];
    SetKey(ruleKey, ruleName);
    const RuleSet& set = gRuleSetStore->sets[index];
    const RuleEntry* rules = RuleEntriesOf(set);
    const int32 count = CountRuleEntries(set);
    // An empty name ends the search, so rules behind it are not found by name, though
    // GetRuleEntryAt still reaches them by index.
    for (int32 r = 0; r < count && rules[r].name[0] != 0; ++r)
        if (SameName(rules[r].name, ruleKey)) {
            // Only the struct is copied: its conditions handle remains the store's. The caller
            // must not free it, nor use it after the set has been changed or deleted.
            if (rule)
                *rule = rules[r];
            return 0;
        }
    return kRulesUndefinedRule;
}

int16 FindRuleByName(ConstStringPtr setName, ConstStringPtr ruleName, RuleEntry& rule) {
    return FindRuleInSet(setName, ruleName, &rule);
}

int16 GetRuleEntryAt(ConstStringPtr setName, StringPtr name, int16* type, int32 index) {
    if (name)
        name[0] = 0;
    if (!gRuleSetStore)
        return kRulesNoStore;
    uint8 setKey[kRuleNameFieldSize];
    ResolveSetName(setName, setKey);
    const int16 setIndex = IndexOfKey(setKey);
    if (setIndex < 0)
        return setIndex;
    const RuleSet& set = gRuleSetStore->sets[setIndex];
    // Another plug-in's index arrives unchecked: -1 would read before the first rule.
    if (index < 0 || index >= CountRuleEntries(set))
        return kRulesUndefinedRule;
    const RuleEntry& rule = RuleEntriesOf(set)[index];
    if (name)
        TLWCopyPString(name, rule.name);
    if (type)
        *type = rule.type;
    return 0;
}

int16 GetRuleType(const PMString& ruleName) {
    Str255 name;
    TLWPMStringToPlatformPString(ruleName, name, 255);
    RuleEntry rule;
    // A null set name selects the current record definition's set. The result is 0 when the rule
    // is not found.
    return FindRuleInSet(nullptr, name, &rule) == 0 ? rule.type : 0;
}

int16 CreateDefaultRule(RuleEntry* rule) {
    // Leaves `conditions` null until the end, so a failure on the way hands back a rule without a
    // handle to free.
    std::memset(rule, 0, sizeof *rule);
    Str255 name;
    TLWGetTranslatedPString(kDefaultRuleNameKey, name);
    StoreName(rule->name, kRuleNameFieldSize, name);
    rule->mode = kIfElseMode;
    rule->type = kLinkRuleType;
    Handle conditions = TLWNewHandleClear(static_cast<int32>(sizeof(ConditionBlock)));
    if (!conditions)
        return kRulesMemoryFull;
    const int16 status = InitDefaultCondition(reinterpret_cast<ConditionBlock*>(*conditions));
    if (status != 0) {
        TLWDisposeHandle(conditions);
        return status;
    }
    rule->conditions = conditions;
    return 0;
}

int16 InitDefaultCondition(ConditionBlock* condition) {
    std::memset(condition, 0, sizeof *condition);
    // A handle of size 0 is a list without values. It is allocated before the counts are set, so a
    // failure leaves the condition empty.
    Handle values = TLWNewHandle(0);
    if (!values)
        return kRulesMemoryFull;
    condition->criteriaCount = 1;
    condition->combineMode = kCombineAnd;
    RuleCriterion& criterion = condition->criteria[0];
    criterion.source = kLinkDataSource;
    criterion.op = kEqualsOperator;
    Str255 linkName;
    TLWCStringToPString(linkName, kDefaultConditionLinkName);
    StoreName(criterion.linkName, kRuleNameFieldSize, linkName);
    criterion.valueList = values;
    condition->actionCount = 1;
    condition->actions[0].type = kNoActionType;
    return 0;
}

int16 DuplicateRuleSet(const RuleSet& source, RuleSet* target) {
    std::memcpy(target->name, source.name, sizeof target->name);
    // TLWDuplicateHandle replaces the handle it is given by a copy, so the target starts out with
    // the source's. If that fails it must become null, or freeing the target would free the
    // source's rules.
    target->rules = source.rules;
    if (!source.rules)
        return 0;
    if (TLWDuplicateHandle(&target->rules) != 0) {
        target->rules = nullptr;
        return kRulesMemoryFull;
    }
    // So far only the array of rules is copied and its conditions are still shared; this call
    // separates them. When it fails it has freed its own copies, and only the array is left to
    // dispose of.
    const int16 status = DuplicateRuleContents(RuleEntriesOf(*target), CountRuleEntries(*target));
    if (status != 0) {
        TLWDisposeHandle(target->rules);
        target->rules = nullptr;
    }
    return status;
}

// Frees what the rules hold, not the array they stand in, so DuplicateRuleContents can use it on
// part of an array.
void FreeRuleEntries(RuleEntry* rules, int32 count) {
    for (int32 r = 0; r < count; ++r) {
        RuleEntry& rule = rules[r];
        if (!rule.conditions)
            continue;
        // The value lists are reached through the block of conditions, so they have to go before
        // it.
        FreeConditions(ConditionsOf(rule), CountConditions(rule));
        TLWDisposeHandle(rule.conditions);
        rule.conditions = nullptr;
    }
}

// Accepts null and a set without rules, and may be called twice, as the handle is set to null. The
// name stays, and a slot of the table still counts as used.
void FreeRuleSet(RuleSet* set) {
    if (!set || !set->rules)
        return;
    FreeRuleEntries(RuleEntriesOf(*set), CountRuleEntries(*set));
    TLWDisposeHandle(set->rules);
    set->rules = nullptr;
}
