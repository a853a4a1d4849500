// A serialised rule set as the main plug-in hands it over (from a definitions file, a document or any
// plug-in's selector 2015): the input is the buffer, loaded into the store. Whatever status it gets,
// the store must hold one whole set within its records' bounds, and what loads must serialise, load
// and serialise again to the same bytes. Every rule loaded is also rendered as the rules builder shows it.
#include "FuzzHost.h"

#include "engine/RuleStore.h"
#include "engine/SerializedRuleSet.h"
#include "portability/TLWMemory.h"
#include "ui/common/RuleRowText.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// A condition takes about 16 KB in memory for its 7 bytes at least: larger inputs only ask for more
// memory, not for new paths.
constexpr size_t kLargestInput = 16 * 1024;

void CheckStore() {
    if (!gRuleSetStore || gRuleSetStore->count != 1)
        std::abort();
    const RuleSet& set = gRuleSetStore->sets[0];
    if (set.name[0] > kRuleNameFieldSize - 1)
        std::abort();
    const RuleEntry* rules = RuleEntriesOf(set);
    for (int32 r = 0; r < CountRuleEntries(set); ++r) {
        if (rules[r].name[0] > kRuleNameFieldSize - 1)
            std::abort();
        const ConditionBlock* conditions = ConditionsOf(rules[r]);
        for (int32 c = 0; c < CountConditions(rules[r]); ++c) {
            const ConditionBlock& condition = conditions[c];
            if (condition.criteriaCount < 0 || condition.criteriaCount > kMaxCriteria ||
                condition.actionCount < 0 || condition.actionCount > kMaxConditionActions ||
                condition.name[0] > kConditionNameFieldSize - 1)
                std::abort();
            for (int16 a = 0; a < condition.actionCount; ++a)
                if (!std::memchr(condition.actions[a].text, 0, kRuleActionTextSize))
                    std::abort();
        }
    }
}

// The builder's rows and view texts of every rule: each stays within 255 characters and its handles.
void RenderRules() {
    const RuleSet& set = gRuleSetStore->sets[0];
    const RuleEntry* rules = RuleEntriesOf(set);
    for (int32 r = 0; r < CountRuleEntries(set); ++r) {
        const int32 count = CountConditions(rules[r]);
        std::vector<Str255> rows(static_cast<size_t>(count));
        FormatRuleRows(rules[r], rows.data(), count);
        PMString text;
        FormatRuleViewText(rules[r], true, 0, true, text);
        FormatRuleViewText(rules[r], false, count - 1, false, text);
    }
}

std::vector<uint8_t> Serialized() {
    Ptr buffer = nullptr;
    int32 length = 0;
    if (SerializeRuleSet(&buffer, &length) != 0)
        std::abort();
    std::vector<uint8_t> bytes(buffer, buffer + length);
    if (buffer)
        TLWDisposePtr(buffer);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    if (!gRuleSetStore && InitRuleStore() != 0)
        std::abort();
    // A block of exactly the input's size: a read past it is caught.
    std::vector<char> buffer(data, data + size);
    const uint8 noName[1] = {0};
    const int16 status = LoadRuleSet(noName, size ? buffer.data() : nullptr, static_cast<int32>(size));
    if (status != 0 && status != kRulesDamagedRuleSet && status != kRulesUnsupportedVersion)
        std::abort();
    CheckStore();
    RenderRules();
    std::vector<uint8_t> first = Serialized();
    if (LoadRuleSet(noName, first.empty() ? nullptr : reinterpret_cast<Ptr>(first.data()),
                    static_cast<int32>(first.size())) != 0)
        std::abort();
    CheckStore();
    if (Serialized() != first)
        std::abort();
    return 0;
}
