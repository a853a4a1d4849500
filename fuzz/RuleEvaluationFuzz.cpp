// A rule set and the data it runs on, as they reach the engine from a document and a data file: the
// input is one flag byte (bit 0: the data is UTF-8; bits 1 and 2: the evaluation mode), the set's
// length in two bytes (big-endian), the serialised set, and the data. Every rule of the set is run on
// the data as a link rule and as a frame rule. Whatever the set holds (counts, operators, parentheses,
// value lists) and whatever the bytes are, each evaluation must end, keep its lists within their 33
// entries and hand back data within its block.
#include "FuzzHost.h"

#include "engine/GavelinServer.h"
#include "engine/RuleEvaluation.h"
#include "engine/RuleStore.h"
#include "engine/SerializedRuleSet.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Larger sets only ask for more memory and time, not for new paths.
constexpr size_t kLargestInput = 16 * 1024;
// Rules run per input: each may hold a hundred conditions of a hundred criteria.
constexpr int32 kRulesRun = 8;

void CheckList(const RuleActionList& list) {
    if (list.count < 0 || list.count > kMaxRuleActions)
        std::abort();
    for (int16 i = 0; i < list.count; ++i)
        if (!std::memchr(list.actions[i].text, 0, kRuleActionTextSize))
            std::abort();
}

void RunRule(const RuleEntry& rule, const uint8* data, size_t size, int16 encoding, int16 mode) {
    auto context = std::make_unique<RuleContextRecord>();
    auto list1 = std::make_unique<RuleActionList>();
    auto list2 = std::make_unique<RuleActionList>();
    ZeroModuleRecord(context.get());
    ZeroModuleRecord(list1.get());
    ZeroModuleRecord(list2.get());
    TLWCopyPStringMax(context->setName, gRuleSetStore->sets[0].name, sizeof context->setName);
    TLWCopyPStringMax(context->ruleName, rule.name, kRuleNameFieldSize);
    context->recordNumber = 1;
    Ptr value = size ? TLWNewPtr(static_cast<uint32>(size)) : nullptr;
    if (value)
        std::memcpy(value, data, size);
    int32 length = static_cast<int32>(size);
    RunLinkRule(context.get(), &value, &length, &encoding, list1.get(), list2.get(), &mode);
    if (value ? static_cast<uint32>(length) > TLWGetPtrSize(value) : length != 0)
        std::abort();
    CheckList(*list1);
    CheckList(*list2);
    TLWDisposePtr(value);
    RunFrameRule(context.get(), &encoding, list1.get(), nullptr, &mode);
    CheckList(*list1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 3 || size > kLargestInput)
        return 0;
    if (!gRuleSetStore && InitRuleStore() != 0)
        std::abort();
    // No alert may wait for a user: the engine runs as when another module drives it.
    ModuleModeByte = 1;
    AlertOverrideByte = 0;
    const int16 encoding = data[0] & 1;
    const int16 mode = static_cast<int16>((data[0] >> 1) & 3);
    const size_t setLength = std::min<size_t>((static_cast<size_t>(data[1]) << 8) | data[2], size - 3);
    // Blocks of exactly their sizes: a read past either is caught.
    std::vector<char> set(data + 3, data + 3 + setLength);
    const uint8 noName[1] = {0};
    LoadRuleSet(noName, setLength ? set.data() : nullptr, static_cast<int32>(setLength));
    const RuleSet& loaded = gRuleSetStore->sets[0];
    const RuleEntry* rules = RuleEntriesOf(loaded);
    const int32 count = std::min<int32>(CountRuleEntries(loaded), kRulesRun);
    for (int32 r = 0; r < count; ++r) {
        const RuleEntry rule = rules[r];
        RunRule(rule, data + 3 + setLength, size - 3 - setLength, encoding, mode);
    }
    return 0;
}
