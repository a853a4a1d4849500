/*
 * Turns a rule's conditions into display text without changing the rule. CriteriaText builds the
 * wording shared by the list row and the view, with small helpers for source, operator and value.
 * FormatConditionRow adds the actions within the limit of a Pascal string, and FormatRuleRows
 * corrects each row's beginning afterwards. FormatRuleViewText appends to a PMString instead and
 * is not held to that limit. Criteria counts, action counts and name lengths are clamped to their
 * arrays before use.
 */
#include "ui/common/RuleRowText.h"

#include "engine/RuleActions.h"
#include "engine/RuleEvaluation.h"
#include "engine/RuleTexts.h"
#include "engine/RulesSupport.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr char kDefaultConditionName[] = "Default Condition";
constexpr int16 kChangeCaseAction = 33;
constexpr int16 kDataFromLinkAction = 7;
constexpr int16 kRowActionLimit = 253;
constexpr size_t kRowLimit = 255;

int32 CriteriaCount(const ConditionBlock& condition) {
    return std::max<int32>(0, std::min<int32>(condition.criteriaCount, kMaxCriteria));
}

// The length byte is cut to the bytes that follow it in the field, so a wrong length cannot carry
// the read into the next member.
std::string NameOf(const uint8* field, int32 fieldSize) {
    const size_t length = std::min<size_t>(field[0], static_cast<size_t>(fieldSize - 1));
    return std::string(reinterpret_cast<const char*>(field + 1), length);
}

// The default condition's name stands bare, while any other source is wrapped as <<name>>. The
// comparison is exact, including case.
std::string SourceText(const RuleCriterion& criterion) {
    const std::string name = NameOf(criterion.linkName, kRuleNameFieldSize);
    return name == kDefaultConditionName ? name : "<<" + name + ">>";
}

std::string OperatorText(int16 op) {
    Str255 name;
    OperatorCodeToName(op, name);
    return NameOf(name, sizeof name);
}

// A value operator shows its first string, or an empty pair of quotes when there is none. A list
// operator shows all of them, as in ["a","b"], and [] for an empty list. Other operators add
// nothing.
std::string ValuePart(const RuleCriterion& criterion) {
    if (OperatorTakesValue(criterion.op)) {
        const Handle handle = criterion.valueList;
        // A handle of one byte has room for a length byte but no text, so it counts as having no
        // value.
        const bool has = handle && TLWGetHandleSize(handle) > 1;
        const std::vector<std::string> values =
            has ? ValueListStrings(handle, true) : std::vector<std::string>();
        return " \"" + (values.empty() ? std::string() : values[0]) + "\"";
    }
    if (!IsListOperator(criterion.op))
        return std::string();
    std::string part = " [";
    bool first = true;
    for (const std::string& value : ValueListStrings(criterion.valueList, false)) {
        if (!first)
            part += ",";
        part += "\"" + value + "\"";
        first = false;
    }
    return part + "]";
}

std::string PascalText(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The criteria as the row and the view show them; they differ only in the parenthesised connectors.
std::string CriteriaText(const ConditionBlock& condition, bool last, bool forView) {
    std::string text;
    const int32 count = CriteriaCount(condition);
    for (int32 i = 0; i < count; ++i) {
        const RuleCriterion& criterion = condition.criteria[i];
        const bool lastCriterion = i == count - 1;
        if (condition.combineMode == kCombineParenthesised) {
            if (forView) {
                PMString prefix;
                AppendCriterionPrefix(criterion.openCount, i > 0, prefix);
                text += prefix.GetPlatformString();
            } else {
                Str255 prefix;
                FormatCriterionPrefix(criterion.openCount, prefix, i > 0);
                text += PascalText(prefix);
            }
            text += SourceText(criterion) + " " + OperatorText(criterion.op) + ValuePart(criterion);
            Str255 suffix;
            FormatCriterionSuffix(criterion.closeCount, suffix);
            text += PascalText(suffix);
            if (!lastCriterion && !forView)
                text += " ";
            continue;
        }
        text += SourceText(criterion);
        // Outside the parenthesised mode the default condition ends after its first source, with
        // no operator, value or connector.
        if (last)
            break;
        text += " " + OperatorText(criterion.op) + ValuePart(criterion);
        if (!lastCriterion)
            text += condition.combineMode == kCombineOr ? " or " : " and ";
    }
    return text;
}

// Appends as much as still fits, so the length byte cannot wrap. With 250 characters in the row
// and 10 to add, room is 5: five are copied and the row ends at 255.
void AppendCut(StringPtr row, const std::string& text) {
    const size_t room = kRowLimit - row[0];
    const size_t length = std::min(room, text.size());
    std::memcpy(row + 1 + row[0], text.data(), length);
    row[0] = static_cast<uint8>(row[0] + length);
}
} // namespace

void FormatConditionRow(const ConditionBlock& condition, bool last, StringPtr row) {
    row[0] = 0;
    AppendCut(row, "If " + CriteriaText(condition, last, false) + ", then ");
    const int32 count = std::max<int32>(0, std::min<int32>(condition.actionCount, kMaxConditionActions));
    for (int32 a = 0; a < count; ++a) {
        const RuleAction& action = condition.actions[a];
        if (a > 0)
            AppendCut(row, " and ");
        Str255 name;
        ActionTypeToName(action.type, name);
        AppendCut(row, PascalText(name));
        // Change case is let through whatever ActionRequiresData answers, so its text is shown
        // too.
        if (!ActionRequiresData(action.type) && action.type != kChangeCaseAction)
            continue;
        // strnlen stops at the field's size, so a text that fills the field without a terminator
        // is still read within it.
        const std::string stored(action.text, strnlen(action.text, kRuleActionTextSize));
        const std::string piece =
            action.type == kDataFromLinkAction ? " <<" + stored + ">>" : " \"" + stored + "\"";
        AppendCStringEllipsized(row, piece.c_str(), kRowActionLimit);
    }
}

// The swap happens only when the row starts with the other beginning, matched with case. "else if
// " is five characters longer than "If ", so a full row of 255 loses its last five characters when
// it becomes an else-if row.
void SetConditionRowBeginning(StringPtr row, bool elseIf) {
    static const std::string kIf = "If ", kElseIf = "else if ";
    const std::string text = PascalText(row);
    const std::string& wanted = elseIf ? kElseIf : kIf;
    const std::string& other = elseIf ? kIf : kElseIf;
    if (text.compare(0, wanted.size(), wanted) == 0 || text.compare(0, other.size(), other) != 0)
        return;
    row[0] = 0;
    AppendCut(row, wanted + text.substr(other.size()));
}

// Pass the rule's real condition count. The last row written is formatted as the default
// condition, so a smaller count would give an ordinary condition that form, and with a larger one
// the extra rows stay untouched.
void FormatRuleRows(const RuleEntry& rule, Str255* rows, int32 count) {
    const ConditionBlock* conditions = ConditionsOf(rule);
    const int32 n = std::min(count, CountConditions(rule));
    for (int32 c = 0; c < n; ++c) {
        FormatConditionRow(conditions[c], c == n - 1, rows[c]);
        SetConditionRowBeginning(rows[c], rule.mode == kRuleModeFirstTrue && c > 0);
    }
}

std::string FormatCriteriaViewText(const ConditionBlock& condition, bool last) {
    return CriteriaText(condition, last, true);
}

// Appends to the text, so the caller empties it first if it wants only this rule. A selected index
// outside the rule adds no condition.
void FormatRuleViewText(const RuleEntry& rule, bool all, int32 selected, bool header, PMString& text) {
    if (header) {
        const std::string name = NameOf(rule.name, kRuleNameFieldSize);
        AppendDataText(text, name.data(), static_cast<int32>(name.size()), kRuleNameFieldSize, false);
        AppendLineFeed(text);
        text.Append(" ");
        AppendLineFeed(text);
    }
    const ConditionBlock* conditions = ConditionsOf(rule);
    const int32 n = CountConditions(rule);
    for (int32 c = 0; c < n; ++c) {
        if (!all && c != selected)
            continue;
        if (all && c > 0)
            AppendLineFeed(text);
        // A condition shown alone begins "If " even in a first-true rule, because no earlier
        // condition stands before it.
        const bool elseIf = all && rule.mode == kRuleModeFirstTrue && c > 0;
        const std::string criteria =
            (elseIf ? "else if " : "If ") + CriteriaText(conditions[c], c == n - 1, true);
        AppendDataText(text, criteria.data(), static_cast<int32>(criteria.size()),
                       static_cast<int32>(criteria.size()), false);
        AppendLineFeed(text);
        FormatConditionActions(conditions[c], true, text, -1, false, UIDRef());
    }
}

std::vector<std::string> ValueListStrings(Handle values, bool firstOnly) {
    std::vector<std::string> strings;
    const uint32 size = values ? TLWGetHandleSize(values) : 0;
    if (size == 0 || !*values)
        return strings;
    const auto* bytes = reinterpret_cast<const uint8*>(*values);
    // Each step passes the length byte and the claimed characters. For the five bytes 2 'a' 'b' 5
    // 'c' the first string is "ab"; the second, at 3, claims five characters but gets min(5, 5 - 3
    // - 1) = 1, "c", and the step to 9 ends the loop. A zero length gives an empty string and
    // still moves on by one.
    for (uint32 at = 0; at < size; at += 1 + static_cast<uint32>(bytes[at])) {
        strings.emplace_back(reinterpret_cast<const char*>(bytes + at + 1),
                             std::min<uint32>(bytes[at], size - at - 1));
        if (firstOnly)
            break;
    }
    return strings;
}
