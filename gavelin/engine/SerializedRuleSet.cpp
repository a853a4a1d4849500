/*
 * Turns the first rule set of the store into one flat buffer and builds a set from such a buffer
 * again. For saving, SerializedLength measures the set, one block of that size is allocated, and
 * Writer fills it with big-endian fields without checking bounds, so measuring and writing must
 * agree exactly. For loading, the version picks the byte order and the text format, and Reader
 * checks each field against the end of the buffer. The store is replaced by the loaded set only
 * after the whole set has been read; a damaged or unsupported buffer resets it to a default set
 * instead.
 */
#include "engine/SerializedRuleSet.h"

#include "engine/RuleStore.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
constexpr int32 kNativeVersion2 = 2;
// Counted in the length but never written one by one. They gather as zeros at the end of the
// buffer: three criteria leave six bytes there.
constexpr int32 kSpareBytesPerCriterion = 2;
// The fewest bytes a rule and a condition take (empty names, no conditions, no criteria nor actions):
// a count larger than the bytes left could hold is a damaged buffer, found before any allocation.
constexpr int32 kSmallestRule = 7;
// Both sums are 7. A rule has a name length byte, then mode, type and condition count at 2 bytes
// each; a condition has its criteria count, combine mode and action count at 2 bytes each and a
// name length byte.
constexpr int32 kSmallestCondition = 7;

// ---- Writing -------------------------------------------------------------------------------------

int32 FieldLength(const uint8* field, int32 fieldSize) {
    // A length byte larger than its field is cut, so nothing is read beyond the field: 40 in a
    // 32-byte field counts as 31.
    return std::min<int32>(field[0], fieldSize - 1);
}

int32 TextLength(const RuleAction& action) {
    const void* end = std::memchr(action.text, 0, sizeof action.text);
    // Text that fills the array without a NUL counts as one byte less than the array, and the
    // writer adds the NUL itself.
    return end ? static_cast<int32>(static_cast<const char*>(end) - action.text) : kRuleActionTextSize - 1;
}

int32 ValueListLength(const RuleCriterion& criterion) {
    return static_cast<int32>(TLWGetHandleSize(criterion.valueList));
}

// Measuring and writing both take the count from here, as they do from ActionCount. If one of them
// used the raw field, an out-of-range count would make the block too small or the stored count
// wrong.
int16 CriteriaCount(const ConditionBlock& condition) {
    return std::clamp<int16>(condition.criteriaCount, 0, kMaxCriteria);
}

int16 ActionCount(const ConditionBlock& condition) {
    return std::clamp<int16>(condition.actionCount, 0, kMaxConditionActions);
}

// The length the main plug-in stores with the buffer, spare bytes included.
int64 SerializedLength(const RuleSet& set) {
    // Starts with 4 bytes of version, the name, its length byte and 2 bytes of rule count. A set
    // named "AB" without rules takes 4 + 2 + 3 = 9 bytes. The total is 64-bit so that the caller
    // can compare it with INT32_MAX before narrowing it.
    int64 length = 4 + FieldLength(set.name, kRuleNameFieldSize) + 3;
    const RuleEntry* rules = RuleEntriesOf(set);
    for (int32 r = 0; r < CountRuleEntries(set); ++r) {
        length += FieldLength(rules[r].name, kRuleNameFieldSize) + 7;
        const ConditionBlock* conditions = ConditionsOf(rules[r]);
        for (int32 c = 0; c < CountConditions(rules[r]); ++c) {
            const ConditionBlock& condition = conditions[c];
            length += FieldLength(condition.name, kConditionNameFieldSize) + 7;
            for (int16 k = 0; k < CriteriaCount(condition); ++k) {
                const RuleCriterion& criterion = condition.criteria[k];
                // The 18 is four 2-byte numbers, the case flag, the 4-byte reserved field, the
                // name's length byte and the 4-byte length of the value list. A field added to
                // WriteCondition has to be added here too.
                length += FieldLength(criterion.linkName, kRuleNameFieldSize) + 18 + kSpareBytesPerCriterion +
                          ValueListLength(criterion);
            }
            for (int16 a = 0; a < ActionCount(condition); ++a)
                length += TextLength(condition.actions[a]) + 5;
        }
    }
    return length;
}

// Advances through a block that the caller has already sized; it has no end pointer and can't
// notice an overrun.
class Writer {
public:
    explicit Writer(uint8* at) : fAt(at) {}
    void Int16(int16 value) { Put(static_cast<uint16>(value), 2); }
    void Int32(int32 value) { Put(static_cast<uint32>(value), 4); }
    void Byte(uint8 value) { *fAt++ = value; }
    void Bytes(const void* bytes, int32 count) {
        if (count > 0)
            std::memcpy(fAt, bytes, static_cast<size_t>(count));
        fAt += count;
    }
    void Name(const uint8* field, int32 fieldSize) {
        const int32 length = FieldLength(field, fieldSize);
        Byte(static_cast<uint8>(length));
        Bytes(field + 1, length);
    }

private:
    void Put(uint64 value, size_t size) {
        TLWPutBigEndian(fAt, value, size);
        fAt += size;
    }
    uint8* fAt;
};

// The order and widths of these fields must match ReadCondition, since the format carries no tags
// by which a reader could find its place again.
void WriteCondition(Writer& out, const ConditionBlock& condition) {
    out.Int16(CriteriaCount(condition));
    out.Int16(condition.combineMode);
    out.Name(condition.name, kConditionNameFieldSize);
    for (int16 k = 0; k < CriteriaCount(condition); ++k) {
        const RuleCriterion& criterion = condition.criteria[k];
        out.Int16(criterion.source);
        out.Int16(criterion.op);
        out.Int16(criterion.openCount);
        out.Int16(criterion.closeCount);
        out.Byte(criterion.caseFlag);
        out.Int32(criterion.reserved);
        out.Name(criterion.linkName, kRuleNameFieldSize);
        const int32 length = ValueListLength(criterion);
        out.Int32(length);
        // The handle is dereferenced only when there are bytes to copy.
        if (length > 0)
            out.Bytes(*criterion.valueList, length);
    }
    out.Int16(ActionCount(condition));
    for (int16 a = 0; a < ActionCount(condition); ++a) {
        const RuleAction& action = condition.actions[a];
        out.Int16(action.type);
        out.Int16(action.status);
        out.Bytes(action.text, TextLength(action));
        out.Byte(0);
    }
}

// ---- Reading -------------------------------------------------------------------------------------

// Reads fields from the buffer, never past its end: a field that would run past it marks the buffer
// damaged, and every read after that gives zeros.
class Reader {
public:
    Reader(const uint8* at, int32 length, bool native) : fAt(at), fEnd(at + length), fNative(native) {}

    bool Damaged() const { return fDamaged; }
    int32 Left() const { return static_cast<int32>(fEnd - fAt); }

    int16 Int16() { return static_cast<int16>(static_cast<uint16>(Get(2))); }
    int32 Int32() { return static_cast<int32>(static_cast<uint32>(Get(4))); }
    uint8 Byte() { return static_cast<uint8>(Get(1)); }
    // Skips `count` bytes; a negative count is damage.
    const uint8* Take(int32 count) {
        // The count is compared with what is left before the pointer moves, so no pointer beyond
        // the end is ever formed. A count of 0 succeeds and returns a non-null pointer, which lets
        // callers tell an empty field from damage.
        if (fDamaged || count < 0 || count > Left()) {
            fDamaged = true;
            return nullptr;
        }
        const uint8* bytes = fAt;
        fAt += count;
        return bytes;
    }
    // A Pascal string into a field of `fieldSize`, cut to what the field holds.
    void Name(uint8* field, int32 fieldSize) {
        std::memset(field, 0, static_cast<size_t>(fieldSize));
        const uint8 length = Byte();
        const uint8* text = Take(length);
        if (!text)
            return;
        // Take has already passed the full stored length, so cutting here doesn't shift the next
        // field. A length of 40 for a 32-byte field consumes 41 bytes and keeps 31.
        field[0] = static_cast<uint8>(std::min<int32>(length, fieldSize - 1));
        std::memcpy(field + 1, text, field[0]);
    }
    // Version 4's text: the bytes up to and including a NUL.
    void CText(char* text, int32 size) {
        std::memset(text, 0, static_cast<size_t>(size));
        // The search ends with the buffer; text without a NUL before that point is damage, not
        // text cut short.
        const void* nul = fDamaged ? nullptr : std::memchr(fAt, 0, static_cast<size_t>(Left()));
        if (!nul) {
            fDamaged = true;
            return;
        }
        const int32 length = static_cast<int32>(static_cast<const uint8*>(nul) - fAt);
        std::memcpy(text, fAt, static_cast<size_t>(std::min(length, size - 1)));
        // Moves past the whole stored text and its NUL, even when only part of it fitted into the
        // array.
        fAt += length + 1;
    }
    // Earlier versions' text: a Pascal string, kept NUL-terminated.
    void PText(char* text, int32 size) {
        std::memset(text, 0, static_cast<size_t>(size));
        const uint8 length = Byte();
        const uint8* bytes = Take(length);
        if (bytes)
            std::memcpy(text, bytes, std::min<size_t>(length, static_cast<size_t>(size - 1)));
    }

private:
    uint64 Get(size_t size) {
        const uint8* bytes = Take(static_cast<int32>(size));
        if (!bytes)
            return 0;
        // The byte order affects only whole numbers; names and texts are copied byte for byte in
        // either case.
        return fNative ? TLWGetLittleEndian(bytes, size) : TLWGetBigEndian(bytes, size);
    }

    const uint8* fAt;
    const uint8* fEnd;
    bool fNative;
    bool fDamaged = false;
};

struct LoadState {
    Reader in;
    // Chooses between NUL-terminated and Pascal action texts, for the whole buffer.
    bool cTexts;
};

// Reads one condition into zeroed memory. Inner reads aren't checked one by one: damage sticks in
// the reader, ends the loops and is reported by the last line. Only negative counts and a failed
// allocation return earlier.
int16 ReadCondition(LoadState& state, ConditionBlock& condition) {
    Reader& in = state.in;
    const int16 criteriaCount = in.Int16();
    condition.combineMode = in.Int16();
    in.Name(condition.name, kConditionNameFieldSize);
    if (criteriaCount < 0)
        return kRulesDamagedRuleSet;
    // The stored count is capped, while the loop below runs to the count in the buffer; the
    // surplus must be consumed or the action count would be read from the wrong place.
    condition.criteriaCount = std::min(criteriaCount, kMaxCriteria);
    for (int16 k = 0; k < criteriaCount && !in.Damaged(); ++k) {
        RuleCriterion spare;
        // Criteria past the hundredth are read and dropped.
        RuleCriterion& criterion = k < kMaxCriteria ? condition.criteria[k] : spare;
        // Also needed for `spare`, which starts with indeterminate contents.
        std::memset(&criterion, 0, sizeof criterion);
        criterion.source = in.Int16();
        criterion.op = in.Int16();
        criterion.openCount = in.Int16();
        criterion.closeCount = in.Int16();
        criterion.caseFlag = in.Byte();
        criterion.reserved = in.Int32();
        in.Name(criterion.linkName, kRuleNameFieldSize);
        const int32 length = in.Int32();
        const uint8* values = in.Take(length);
        // The surplus values have been passed by now. No handle is made for them, because `spare`
        // goes away at the end of the turn and nothing would free it.
        if (!values || k >= kMaxCriteria)
            continue;
        criterion.valueList = TLWNewHandle(static_cast<uint32>(length));
        if (!criterion.valueList)
            return kRulesMemoryFull;
        std::memcpy(*criterion.valueList, values, static_cast<size_t>(length));
    }
    // After damage among the criteria this gives 0, so no action is read and the final check
    // reports the damage.
    const int16 actionCount = in.Int16();
    if (actionCount < 0)
        return kRulesDamagedRuleSet;
    condition.actionCount = std::min(actionCount, kMaxConditionActions);
    for (int16 a = 0; a < actionCount && !in.Damaged(); ++a) {
        RuleAction spare;
        RuleAction& action = a < kMaxConditionActions ? condition.actions[a] : spare;
        action.type = in.Int16();
        action.status = in.Int16();
        if (state.cTexts)
            in.CText(action.text, kRuleActionTextSize);
        else
            in.PText(action.text, kRuleActionTextSize);
    }
    return in.Damaged() ? kRulesDamagedRuleSet : 0;
}

int16 ReadRule(LoadState& state, RuleEntry& rule) {
    Reader& in = state.in;
    in.Name(rule.name, kRuleNameFieldSize);
    rule.mode = in.Int16();
    rule.type = in.Int16();
    const int16 conditionCount = in.Int16();
    // With 20 bytes left at most two conditions can follow (20 / 7 = 2), so a count of 3 is
    // refused before memory is requested for it.
    if (in.Damaged() || conditionCount < 0 || conditionCount > in.Left() / kSmallestCondition)
        return kRulesDamagedRuleSet;
    // The handle stays null here, as the cleared rule array left it.
    if (conditionCount == 0)
        return 0;
    // Cleared memory matters when reading stops halfway: conditions not yet reached then hold zero
    // counts and null handles when the set is freed.
    rule.conditions = TLWNewHandleClear(static_cast<int32>(sizeof(ConditionBlock) * conditionCount));
    if (!rule.conditions)
        return kRulesMemoryFull;
    ConditionBlock* conditions = ConditionsOf(rule);
    for (int16 c = 0; c < conditionCount; ++c) {
        const int16 status = ReadCondition(state, conditions[c]);
        if (status != 0)
            return status;
    }
    return 0;
}

// The set in the buffer, its handles its own; on failure whatever was built is freed.
int16 ReadRuleSet(LoadState& state, RuleSet* set) {
    Reader& in = state.in;
    std::memset(set, 0, sizeof *set);
    in.Name(set->name, kRuleNameFieldSize);
    const int16 ruleCount = in.Int16();
    if (in.Damaged() || ruleCount < 0 || ruleCount > in.Left() / kSmallestRule)
        return kRulesDamagedRuleSet;
    // Unlike the conditions of a rule, the rules get a handle even when there are none, since
    // SerializeRuleSet writes nothing for a set whose handle is null.
    set->rules = TLWNewHandleClear(static_cast<int32>(sizeof(RuleEntry) * ruleCount));
    if (!set->rules)
        return kRulesMemoryFull;
    RuleEntry* rules = RuleEntriesOf(*set);
    int16 status = 0;
    for (int16 r = 0; r < ruleCount && status == 0; ++r)
        status = ReadRule(state, rules[r]);
    if (status != 0)
        FreeRuleSet(set);
    // Bytes left after the last rule are not examined, which is why the spare zeros at the end of
    // a written buffer do no harm.
    return status;
}

// What a damaged or unsupported buffer leaves: one default set, so that no earlier definition's rules
// stay current.
int16 ResetForBadBuffer(ConstStringPtr name, int16 status) {
    ResetRuleStore(name, true);
    return status;
}
} // namespace

// Clears both outputs first and sets them only at the very end, so on any error the caller holds
// null and 0. On success the block is the caller's; no reference to it is kept here.
int16 SerializeRuleSet(Ptr* buffer, int32* length) {
    if (buffer)
        *buffer = nullptr;
    if (length)
        *length = 0;
    if (!buffer || !length)
        return kModuleNotProcessed;
    if (!gRuleSetStore)
        return kRulesNoStore;
    if (gRuleSetStore->count == 0)
        return kRulesUndefinedSet;
    const RuleSet& set = gRuleSetStore->sets[0];
    // A set without a rule handle counts as success with no buffer, which LoadRuleSet in turn
    // takes as a request for a default set.
    if (!set.rules)
        return 0;
    const int64 size = SerializedLength(set);
    if (size > INT32_MAX)
        return kRulesMemoryFull;
    Ptr block = TLWNewPtr(static_cast<uint32>(size));
    if (!block)
        return kRulesMemoryFull;
    // The spare bytes after the last rule are zero.
    std::memset(block, 0, static_cast<size_t>(size));
    Writer out(reinterpret_cast<uint8*>(block));
    out.Int32(kSerializedRuleSetVersion);
    out.Name(set.name, kRuleNameFieldSize);
    const int32 ruleCount = CountRuleEntries(set);
    out.Int16(static_cast<int16>(ruleCount));
    const RuleEntry* rules = RuleEntriesOf(set);
    for (int32 r = 0; r < ruleCount; ++r) {
        const RuleEntry& rule = rules[r];
        out.Name(rule.name, kRuleNameFieldSize);
        out.Int16(rule.mode);
        out.Int16(rule.type);
        const int32 conditionCount = CountConditions(rule);
        out.Int16(static_cast<int16>(conditionCount));
        const ConditionBlock* conditions = ConditionsOf(rule);
        for (int32 c = 0; c < conditionCount; ++c)
            WriteCondition(out, conditions[c]);
    }
    *buffer = block;
    *length = static_cast<int32>(size);
    return 0;
}

// A missing or empty buffer isn't an error: it leaves a default set under `name`. A non-empty
// `name` also replaces the one stored in the buffer.
int16 LoadRuleSet(ConstStringPtr name, Ptr buffer, int32 length) {
    if (!gRuleSetStore)
        return kRulesNoStore;
    if (!buffer || length == 0)
        return ResetRuleStore(name, true);
    if (length < 4)
        return ResetForBadBuffer(name, kRulesDamagedRuleSet);
    const uint8* bytes = reinterpret_cast<const uint8*>(buffer);
    // Version 2 exists in both byte orders. The bytes 02 00 00 00 read as 2 in little-endian order
    // and mark a native buffer; 00 00 00 02 do not, and give version 2 in big-endian order below.
    const bool native = TLWGetLittleEndian(bytes, 4) == kNativeVersion2;
    const uint32 version = native ? kNativeVersion2 : static_cast<uint32>(TLWGetBigEndian(bytes, 4));
    // The comparison is unsigned, so a version with its top bit set is refused as too large
    // instead of passing as a negative number.
    if (version > static_cast<uint32>(kSerializedRuleSetVersion))
        return ResetForBadBuffer(name, kRulesUnsupportedVersion);
    LoadState state{Reader(bytes + 4, length - 4, native), version == kSerializedRuleSetVersion};
    RuleSet set;
    const int16 status = ReadRuleSet(state, &set);
    if (status == kRulesDamagedRuleSet)
        return ResetForBadBuffer(name, status);
    // Running out of memory says nothing about the buffer, so the store keeps its current
    // contents, unlike after damage.
    if (status != 0)
        return status;
    if (name && name[0]) {
        std::memset(set.name, 0, sizeof set.name);
        TLWCopyPStringMax(set.name, name, kRuleNameFieldSize);
    }
    // Comes only after the new set has been read completely; resetting earlier would lose the old
    // rules when memory runs out.
    ResetRuleStore(nullptr, false);
    StoreRuleSetAt(&set, -1);
    return 0;
}
