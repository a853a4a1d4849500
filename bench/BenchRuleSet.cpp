/*
 * Writes a rule set into one byte string in a single pass: a header, then the rules with their
 * conditions, criteria and actions, each count ahead of the items it announces. The writer class
 * knows the encodings and the serialiser the order. That order is the format, so moving or
 * resizing one value shifts everything after it.
 */
#include "BenchRuleSet.h"

namespace {
constexpr int32 kVersion = 4;
constexpr int16 kFirstTrueMode = 1;
constexpr int32 kSpareBytesPerCriterion = 2;

class Writer {
public:
    // Only the low two bytes are kept, so counts must fit 16 bits.
    void Int16(int32 value) { Put(static_cast<uint32>(value), 2); }
    void Int32(int32 value) { Put(static_cast<uint32>(value), 4); }
    void Byte(uint8 value) { fBytes.push_back(static_cast<char>(value)); }
    void Name(const std::string& name) {
        // The length is one byte, so a name may have at most 255.
        Byte(static_cast<uint8>(name.size()));
        fBytes += name;
    }
    void Text(const std::string& text) {
        fBytes += text;
        Byte(0);
    }
    void Raw(const std::string& bytes) { fBytes += bytes; }
    std::string& Bytes() { return fBytes; }

private:
    void Put(uint32 value, int32 size) {
        // Highest byte first: 300 in two bytes becomes 01 2C.
        for (int32 i = size - 1; i >= 0; --i)
            Byte(static_cast<uint8>(value >> (8 * i)));
    }
    std::string fBytes;
};
} // namespace

BenchCondition DefaultCondition(std::vector<BenchAction> actions) {
    // The text is the criterion's link; the condition's own name stays empty.
    return BenchCondition{"", {BenchCriterion{1, 1, {}, "Default Condition"}}, std::move(actions)};
}

std::string SerializeBenchRuleSet(const std::string& setName, const std::vector<BenchRule>& rules) {
    Writer out;
    out.Int32(kVersion);
    out.Name(setName);
    out.Int16(static_cast<int32>(rules.size()));
    // Counted over all rules, for the spare bytes follow the last rule in one block: three
    // criteria give six.
    int32 criteria = 0;
    for (const BenchRule& rule : rules) {
        out.Name(rule.name);
        out.Int16(kFirstTrueMode);
        out.Int16(rule.type);
        out.Int16(static_cast<int32>(rule.conditions.size()));
        for (const BenchCondition& condition : rule.conditions) {
            out.Int16(static_cast<int32>(condition.criteria.size()));
            out.Int16(0); // and
            out.Name(condition.name);
            for (const BenchCriterion& criterion : condition.criteria) {
                ++criteria;
                out.Int16(criterion.source);
                out.Int16(criterion.op);
                out.Int16(0);
                out.Int16(0);
                out.Byte(criterion.caseFlag);
                out.Int32(0);
                out.Name(criterion.link);
                // Collected first because its byte length precedes it: the values "AB" and "C"
                // make 02 41 42 01 43, announced as 5.
                std::string list;
                for (const std::string& value : criterion.values)
                    list += static_cast<char>(value.size()) + value;
                out.Int32(static_cast<int32>(list.size()));
                out.Raw(list);
            }
            out.Int16(static_cast<int32>(condition.actions.size()));
            for (const BenchAction& action : condition.actions) {
                out.Int16(action.type);
                out.Int16(0);
                out.Text(action.text);
            }
        }
    }
    out.Raw(std::string(static_cast<size_t>(criteria * kSpareBytesPerCriterion), '\0'));
    return out.Bytes();
}
