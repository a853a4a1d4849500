/*
 * Keeps the builder's edits apart from the store. BeginWorkingCopy duplicates the current set into
 * gRulesBuilder.working, the edit functions change whichever set they are passed, and
 * CommitWorkingCopy stores a fresh duplicate while the working copy stays open. Entries and
 * condition blocks hold raw handles, so edits that add something build the piece locally, grow the
 * array, hand the piece over, and free it if growing failed. Entries before the first empty name
 * are the shown rules, and the last condition of a rule is its default.
 */
#include "ui/common/RulesBuilderModel.h"

#include "engine/RuleStore.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <algorithm>
#include <cstring>
#include <memory>

RulesBuilderState gRulesBuilder;
bool gRulesShowAllConditions = false;

namespace {
constexpr int16 kNoActionType = 1;

// Compares bytes, so case matters. Both lengths are first cut to what a name field holds, so a
// longer name matches the rule whose stored name is its beginning.
bool SameName(const uint8* stored, ConstStringPtr name) {
    const uint8 length = std::min<uint8>(stored[0], kRuleNameFieldSize - 1);
    const uint8 wanted = std::min<uint8>(name[0], kRuleNameFieldSize - 1);
    return length == wanted && std::memcmp(stored + 1, name + 1, length) == 0;
}

void StoreName(uint8* field, int32 size, ConstStringPtr name) {
    std::memset(field, 0, static_cast<size_t>(size));
    TLWCopyPStringMax(field, name, size);
}

// The answer points into the set's rules handle. It stops being valid when that handle is resized,
// and it means another rule once entries are moved.
RuleEntry* EntryAt(RuleSet& set, int32 index) {
    return index >= 0 && index < CountRuleEntries(set) ? RuleEntriesOf(set) + index : nullptr;
}

void FreeValueLists(ConditionBlock& condition) {
    for (RuleCriterion& criterion : condition.criteria)
        if (criterion.valueList) {
            TLWDisposeHandle(criterion.valueList);
            // Cleared so that a second pass over the same condition does not dispose the list
            // again.
            criterion.valueList = nullptr;
        }
}

// The condition's value lists replaced by copies of their own; on failure none is left copied.
int16 DuplicateValueLists(ConditionBlock& condition) {
    for (int16 k = 0; k < kMaxCriteria; ++k) {
        Handle& list = condition.criteria[k].valueList;
        if (!list)
            continue;
        if (TLWDuplicateHandle(&list) != 0) {
            // From k on, the lists still belong to the condition this block was copied from, so
            // they are only forgotten. Those before k are copies already made here and have to be
            // disposed.
            for (int16 j = k; j < kMaxCriteria; ++j)
                condition.criteria[j].valueList = nullptr;
            for (int16 j = 0; j < k; ++j)
                if (condition.criteria[j].valueList) {
                    TLWDisposeHandle(condition.criteria[j].valueList);
                    condition.criteria[j].valueList = nullptr;
                }
            return kRulesMemoryFull;
        }
    }
    return 0;
}

// Moves entry `from` of the set to the top, the entries above it one down.
void MoveEntryToTop(RuleSet& set, int32 from) {
    RuleEntry* entries = RuleEntriesOf(set);
    // With from = 2, the entries A B C D become C A B D; those below from keep their places.
    std::rotate(entries, entries + from, entries + from + 1);
}

// Puts `entry` (whose handles the set then owns) at the top; a shown rule of the same name is freed and
// its place taken. On failure the caller keeps the entry.
int16 PutAtTop(RuleSet& set, const RuleEntry& entry) {
    const int32 existing = FindShownRule(set, entry.name);
    if (existing >= 0) {
        RuleEntry* old = RuleEntriesOf(set) + existing;
        // The old rule's handles are freed before its slot is overwritten, since nothing else
        // refers to them afterwards.
        FreeRuleEntries(old, 1);
        *old = entry;
        MoveEntryToTop(set, existing);
        return 0;
    }
    const int32 count = CountRuleEntries(set);
    const uint32 size = static_cast<uint32>(sizeof(RuleEntry)) * static_cast<uint32>(count + 1);
    if (!set.rules) {
        set.rules = TLWNewHandle(size);
        if (!set.rules)
            return kRulesMemoryFull;
    } else {
        TLWSetHandleSize(set.rules, size);
        if (TLWMemError() != noErr || TLWGetHandleSize(set.rules) != size)
            return kRulesMemoryFull;
    }
    // The entries are fetched again because resizing can move the block. The new entry goes behind
    // all others, hidden ones included, and is then brought to the top, where it is shown.
    RuleEntriesOf(set)[count] = entry;
    MoveEntryToTop(set, count);
    return 0;
}

// A deep copy of one rule.
int16 CopyRule(const RuleEntry& rule, RuleEntry* copy) {
    // Wraps the rule in a set of one entry so that DuplicateRuleSet can do the deep copying.
    RuleSet single{};
    single.rules = TLWNewHandle(sizeof(RuleEntry));
    if (!single.rules)
        return kRulesMemoryFull;
    *RuleEntriesOf(single) = rule;
    RuleSet copied{};
    const int16 status = DuplicateRuleSet(single, &copied);
    // Only the outer handle is disposed. The entry in it is a plain copy that shares its inner
    // handles with the original rule.
    TLWDisposeHandle(single.rules);
    if (status != 0)
        return status;
    *copy = *RuleEntriesOf(copied);
    // Again only the outer handle goes, because the duplicated inner handles now belong to the
    // caller's copy.
    TLWDisposeHandle(copied.rules);
    return 0;
}

// Clears every action slot, not just the first, so no old action text comes back when the count
// grows again.
void ResetActions(RuleEntry& rule) {
    ConditionBlock* conditions = ConditionsOf(rule);
    for (int32 c = 0; c < CountConditions(rule); ++c) {
        conditions[c].actionCount = 1;
        for (RuleAction& action : conditions[c].actions) {
            action.type = kNoActionType;
            action.status = 0;
            std::memset(action.text, 0, sizeof action.text);
        }
    }
}

// Grows the rule's conditions by one block, the default condition moved into the new last slot and
// `block` put before it; the rule then owns the block's handles.
int16 InsertBeforeDefault(RuleEntry& rule, const ConditionBlock& block, int32* added) {
    // Needs at least one condition, the default; the callers check that. With A B D, where D is
    // the default, the block grows to four, D is copied to index 3 and the new block takes index
    // 2, which is the index answered.
    const int32 count = CountConditions(rule);
    const uint32 size = static_cast<uint32>(sizeof(ConditionBlock)) * static_cast<uint32>(count + 1);
    TLWSetHandleSize(rule.conditions, size);
    if (TLWMemError() != noErr || TLWGetHandleSize(rule.conditions) != size)
        return kRulesMemoryFull;
    ConditionBlock* conditions = ConditionsOf(rule);
    conditions[count] = conditions[count - 1];
    conditions[count - 1] = block;
    if (added)
        *added = count - 1;
    return 0;
}

// The rule and the index of an ordinary (not the default) condition of it, or null.
RuleEntry* RuleWithOrdinaryCondition(RuleSet& set, int32 rule, int32 condition) {
    RuleEntry* entry = EntryAt(set, rule);
    // The last index is refused because it is the default condition. A rule without conditions is
    // refused as well, as the bound is then -1.
    if (!entry || condition < 0 || condition >= CountConditions(*entry) - 1)
        return nullptr;
    return entry;
}
} // namespace

int16 BeginWorkingCopy() {
    // The previous copy goes first, so no old working copy remains if the checks below fail.
    EndWorkingCopy();
    if (!gRuleSetStore)
        return kRulesNoStore;
    if (gCurrentRuleSetIndex < 0 || gCurrentRuleSetIndex >= gRuleSetStore->count)
        return kRulesUndefinedSet;
    return DuplicateRuleSet(gRuleSetStore->sets[gCurrentRuleSetIndex], &gRulesBuilder.working);
}

void EndWorkingCopy() {
    FreeRuleSet(&gRulesBuilder.working);
}

int16 CommitWorkingCopy() {
    if (!gRuleSetStore)
        return kRulesNoStore;
    if (gCurrentRuleSetIndex < 0 || gCurrentRuleSetIndex >= gRuleSetStore->count)
        return kRulesUndefinedSet;
    RuleSet copy{};
    if (const int16 status = DuplicateRuleSet(gRulesBuilder.working, &copy))
        return status;
    const int16 status = StoreRuleSetAt(&copy, gCurrentRuleSetIndex);
    // The store takes over the copy's handles only on success; otherwise they are still owned
    // here.
    if (status != 0)
        FreeRuleSet(&copy);
    return status;
}

int32 CountShownRules(const RuleSet& set) {
    const int32 count = CountRuleEntries(set);
    const RuleEntry* entries = RuleEntriesOf(set);
    for (int32 r = 0; r < count; ++r)
        if (entries[r].name[0] == 0)
            return r;
    return count;
}

int32 FindShownRule(const RuleSet& set, ConstStringPtr name) {
    if (!name)
        return -1;
    const RuleEntry* entries = RuleEntriesOf(set);
    const int32 shown = CountShownRules(set);
    for (int32 r = 0; r < shown; ++r)
        if (SameName(entries[r].name, name))
            return r;
    return -1;
}

bool WorkingRuleNameExists(ConstStringPtr name) {
    return FindShownRule(gRulesBuilder.working, name) >= 0;
}

// A rule that has only its default gets the new condition at index 0. Without a field name the
// source is stored empty.
int16 AddCondition(RuleSet& set, int32 rule, ConstStringPtr fieldName, int32* added) {
    RuleEntry* entry = EntryAt(set, rule);
    if (!entry || CountConditions(*entry) < 1)
        return -1;
    auto block = std::make_unique<ConditionBlock>();
    if (const int16 status = InitDefaultCondition(block.get()))
        return status;
    Str255 empty = {0};
    StoreName(block->criteria[0].linkName, kRuleNameFieldSize, fieldName ? fieldName : empty);
    const int16 status = InsertBeforeDefault(*entry, *block, added);
    if (status != 0)
        FreeValueLists(*block);
    return status;
}

int16 DuplicateCondition(RuleSet& set, int32 rule, int32 condition, int32* added) {
    RuleEntry* entry = RuleWithOrdinaryCondition(set, rule, condition);
    if (!entry)
        return -1;
    // Taken before the conditions are resized, while the pointer into them still holds. The value
    // lists are shared with the original until the next step replaces them.
    auto block = std::make_unique<ConditionBlock>(ConditionsOf(*entry)[condition]);
    if (const int16 status = DuplicateValueLists(*block))
        return status;
    const int16 status = InsertBeforeDefault(*entry, *block, added);
    if (status != 0)
        FreeValueLists(*block);
    return status;
}

int16 DeleteCondition(RuleSet& set, int32 rule, int32 condition) {
    RuleEntry* entry = RuleWithOrdinaryCondition(set, rule, condition);
    if (!entry)
        return -1;
    const int32 count = CountConditions(*entry);
    ConditionBlock* conditions = ConditionsOf(*entry);
    FreeValueLists(conditions[condition]);
    // With four conditions and index 1 deleted, the two blocks behind it move down and the handle
    // shrinks to three. The default is among the moved blocks, so it stays last.
    std::memmove(conditions + condition, conditions + condition + 1,
                 sizeof(ConditionBlock) * static_cast<size_t>(count - condition - 1));
    TLWSetHandleSize(entry->conditions,
                     static_cast<uint32>(sizeof(ConditionBlock)) * static_cast<uint32>(count - 1));
    return 0;
}

int16 MoveCondition(RuleSet& set, int32 rule, int32 from, int32 to) {
    RuleEntry* entry = RuleWithOrdinaryCondition(set, rule, from);
    if (!entry || to < 0 || to >= CountConditions(*entry) - 1)
        return -1;
    ConditionBlock* conditions = ConditionsOf(*entry);
    // Moving 0 to 2 turns A B C into B C A, and moving 2 to 0 turns it into C A B. Equal indexes
    // change nothing and still answer 0.
    if (from < to)
        std::rotate(conditions + from, conditions + from + 1, conditions + to + 1);
    else if (to < from)
        std::rotate(conditions + to, conditions + from, conditions + from + 1);
    return 0;
}

// The name is stored as given, since the check cleans only its own copy; a caller that wants the
// cleaned form runs CleanRuleName first.
int16 NewRule(RuleSet& set, ConstStringPtr name, int16 type) {
    if (!IsUsableRuleName(name))
        return -1;
    RuleEntry entry;
    if (const int16 status = CreateDefaultRule(&entry))
        return status;
    StoreName(entry.name, kRuleNameFieldSize, name);
    entry.type = type;
    const int16 status = PutAtTop(set, entry);
    if (status != 0)
        FreeRuleEntries(&entry, 1);
    return status;
}

// Does not look for another rule of the same name, so the caller asks beforehand. The renamed rule
// ends at index 0, and the old index then means another rule.
int16 RenameRule(RuleSet& set, int32 rule, ConstStringPtr name) {
    RuleEntry* entry = EntryAt(set, rule);
    if (!entry || !IsUsableRuleName(name) || rule >= CountShownRules(set))
        return -1;
    StoreName(entry->name, kRuleNameFieldSize, name);
    MoveEntryToTop(set, rule);
    return 0;
}

int16 SaveRuleAs(RuleSet& set, int32 rule, ConstStringPtr name, int16 type, int32* saved) {
    RuleEntry* entry = EntryAt(set, rule);
    if (!entry || !IsUsableRuleName(name) || rule >= CountShownRules(set))
        return -1;
    // Under its own name the rule keeps its place and its index is answered; under a new name the
    // copy's index is 0. Actions are reset only when the type really changes.
    if (SameName(entry->name, name)) {
        if (type != entry->type) {
            entry->type = type;
            ResetActions(*entry);
        }
        if (saved)
            *saved = rule;
        return 0;
    }
    RuleEntry copy;
    if (const int16 status = CopyRule(*entry, &copy))
        return status;
    StoreName(copy.name, kRuleNameFieldSize, name);
    if (type != copy.type) {
        copy.type = type;
        ResetActions(copy);
    }
    const int16 status = PutAtTop(set, copy);
    if (status != 0) {
        FreeRuleEntries(&copy, 1);
        return status;
    }
    if (saved)
        *saved = 0;
    return 0;
}

// Accepts hidden entries too, as the index is checked against all entries. The rule's handles are
// freed before the entries behind it slide over it: with five entries and index 1, three move.
int16 DeleteRule(RuleSet& set, int32 rule) {
    RuleEntry* entry = EntryAt(set, rule);
    if (!entry)
        return -1;
    const int32 count = CountRuleEntries(set);
    FreeRuleEntries(entry, 1);
    std::memmove(entry, entry + 1, sizeof(RuleEntry) * static_cast<size_t>(count - rule - 1));
    TLWSetHandleSize(set.rules, static_cast<uint32>(sizeof(RuleEntry)) * static_cast<uint32>(count - 1));
    return 0;
}

namespace {
bool CleanOnce(StringPtr name) {
    const uint8 length = name[0];
    uint8 kept = 0;
    bool leading = true;
    for (uint8 i = 1; i <= length; ++i) {
        const uint8 c = name[i];
        if (leading && c == '-')
            continue;
        // Any character but a hyphen ends the leading run, even one that is dropped next. "-\r-x"
        // therefore becomes "-x" in one pass and "x" in the following one.
        leading = false;
        if (c == 13 || c == 3)
            continue;
        name[++kept] = c;
    }
    name[0] = kept;
    return kept != length;
}
} // namespace

// Until nothing changes: the field cleans again what its own cleaning put back ("-\r-" becomes "-").
bool CleanRuleName(StringPtr name) {
    bool changed = false;
    while (CleanOnce(name))
        changed = true;
    return changed;
}

bool IsUsableRuleName(ConstStringPtr name) {
    if (!name)
        return false;
    // Works on a copy, so the caller's name stays as typed. A name such as "--" cleans to nothing
    // and is refused.
    Str255 cleaned;
    TLWCopyPString(cleaned, name);
    CleanRuleName(cleaned);
    return cleaned[0] != 0;
}
