/*
 * Decides which conditions of a rule hold, has their actions performed and sorts these into the
 * caller's two lists. The Run functions empty the lists, find the rule by name (for frames and
 * pages, if need be, through a tag) and hand it to EvaluateConditions, the one loop behind
 * EvaluateRule and EvaluateRuleAsking. Each condition but the last gets its value from its
 * criteria; a criterion fetches its data, folds case, expands its stored values and compares by
 * operator number. The request's data pointers go through every step, so later criteria read what
 * an earlier action put there.
 */
#include "engine/RuleEvaluation.h"

#include "engine/GavelinModuleCalls.h"
#include "engine/RuleActions.h"
#include "engine/RuleDialogs.h"
#include "engine/RuleStore.h"
#include "engine/RulesSupport.h"
#include "modules/ModuleCodeTables.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

Handle RuleTrace = nullptr;
IDocument* CurrentRuleDocument = nullptr;

namespace {
// Criterion sources.
constexpr int16 kSourceLinkData = 1;
constexpr int16 kSourceRecordNumber = 2;
constexpr int16 kSourcePageNumber = 3;
constexpr int16 kSourcePageCount = 4;
constexpr int16 kSourceRequestData = 5;

constexpr int16 kConnectorAnd = 1;
constexpr int16 kConnectorOr = 2;

// Comparisons on numbers read no further than this into the data.
constexpr int32 kNumberTextLimit = 255;

using Bytes = std::string;

int16 EncodingOf(const int16* encoding) {
    return encoding ? *encoding : kPlatformData;
}

// Only A to Z change. The bytes of multi-byte UTF-8 characters are all 0x80 or above, so folding
// cannot damage them, but accented letters stay distinct by case.
void LowerCaseAscii(Bytes& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

// Characters of UTF-8 text; a byte that starts no well-formed character counts as one.
int32 CountUTF8Characters(const Bytes& text) {
    int32 count = 0;
    const size_t size = text.size();
    for (size_t i = 0; i < size; ++count) {
        const uint8 lead = static_cast<uint8>(text[i]);
        size_t n = 1;
        // Leads 0xC0, 0xC1 and those above 0xF4 start no well-formed character; they keep n = 1,
        // as stray continuation bytes do.
        if (lead >= 0xC2 && lead <= 0xDF)
            n = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            n = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            n = 4;
        // The size test comes first so that a character cut off at the end is not read past. C3 A9
        // counts as one character; C3 41 counts as two, because 41 is no continuation byte and
        // only one byte is stepped over.
        bool whole = i + n <= size;
        for (size_t k = 1; whole && k < n; ++k)
            whole = (static_cast<uint8>(text[i + k]) & 0xC0) == 0x80;
        i += whole ? n : 1;
    }
    return count;
}

int32 CharacterCount(const Bytes& text, int16 encoding) {
    return encoding == kUTF8Data ? CountUTF8Characters(text) : static_cast<int32>(text.size());
}

// memcmp orders by unsigned byte value; when one text is the beginning of the other, the shorter
// comes first, so "ab" is before "abc".
int CompareBytes(const Bytes& data, const Bytes& value) {
    const int order = std::memcmp(data.data(), value.data(), std::min(data.size(), value.size()));
    if (order != 0)
        return order < 0 ? -1 : 1;
    if (data.size() == value.size())
        return 0;
    return data.size() < value.size() ? -1 : 1;
}

bool StartsWith(const Bytes& data, const Bytes& value) {
    return value.size() <= data.size() && data.compare(0, value.size(), value) == 0;
}

bool EndsWith(const Bytes& data, const Bytes& value) {
    return value.size() <= data.size() && data.compare(data.size() - value.size(), value.size(), value) == 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with an optional sign, thousands groups of three and one decimal point.
bool IsNumberText(const Bytes& text) {
    if (text.empty())
        return false;
    size_t start = text[0] == '+' || text[0] == '-' ? 1 : 0;
    const size_t size = text.size();
    // A lone sign passes as a number without digits, while a lone point is refused below.
    if (start == size)
        return true;
    if (size - start == 1 && text[start] == '.')
        return false;
    bool point = false;
    // Comma positions count from the first character after the sign. In "-1,234,567" the commas
    // sit at 1 and 5: the first may be at most at 3, each next one exactly 4 further on. The
    // point, or without one the end of the text (here 9), must keep the same distance from the
    // last comma.
    long lastComma = -1;
    for (size_t i = start; i < size; ++i) {
        const char c = text[i];
        const long at = static_cast<long>(i - start);
        if (c == ',') {
            if (point || i + 1 == size)
                return false;
            if (lastComma < 0 ? at > 3 : at != lastComma + 4)
                return false;
            lastComma = at;
        } else if (c == '.') {
            if (point || (lastComma >= 0 && at != lastComma + 4))
                return false;
            point = true;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    // The last thousands group runs to the end when no point follows it.
    return point || lastComma < 0 || static_cast<long>(size - start) == lastComma + 4;
}

// Expects text that IsNumberText accepted. The last digit before the point decides, so "1,204.00"
// is even; a non-zero digit after the point makes the answer false. Without integer digits the
// initial '0' stands and ".0" is even.
bool IsEvenNumberText(const Bytes& text) {
    char lastIntegerDigit = '0';
    bool fraction = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 0 && (c == '+' || c == '-'))
            continue;
        if (c == ',')
            continue;
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (fraction) {
            if (c != '0')
                return false;
        } else {
            lastIntegerDigit = c;
        }
    }
    return lastIntegerDigit == '0' || lastIntegerDigit == '2' || lastIntegerDigit == '4' ||
           lastIntegerDigit == '6' || lastIntegerDigit == '8';
}

struct NumberParts {
    bool negative = false;
    Bytes integer;
    Bytes fraction;
};

// Splits accepted number text into sign and digits, dropping commas and a plus: "-1,204.50" gives
// negative, "1204" and "50".
NumberParts ParseNumberText(const Bytes& text) {
    NumberParts parts;
    bool fraction = false;
    for (const char c : text) {
        if (c == '-')
            parts.negative = true;
        else if (c == '.')
            fraction = true;
        else if (IsDigit(c))
            (fraction ? parts.fraction : parts.integer) += c;
    }
    // Leading zeros must go because CompareNumberTexts takes more integer digits for a larger
    // number. "007" becomes "7", and a zero becomes empty, so "0.5" and ".5" have the same integer
    // part.
    const size_t firstNonZero = parts.integer.find_first_not_of('0');
    parts.integer.erase(0, firstNonZero == Bytes::npos ? parts.integer.size() : firstNonZero);
    return parts;
}

bool AllZeros(const Bytes& digits) {
    return digits.find_first_not_of('0') == Bytes::npos;
}

// Signed numbers as the rules compare them: digit counts, then digits, then the fractions.
int CompareNumberTexts(const Bytes& data, const Bytes& value) {
    const NumberParts d = ParseNumberText(data);
    const NumberParts v = ParseNumberText(value);
    // The sign is folded into the two outcomes, so the digits below are compared by magnitude
    // alone. For -12 against 5 the data has more digits and greater is -1; for -5 against -12 it
    // has fewer, and smaller is 1 because the value is negative.
    const int greater = d.negative ? -1 : 1;
    const int smaller = v.negative ? 1 : -1;
    if (d.integer.size() != v.integer.size())
        return d.integer.size() > v.integer.size() ? greater : smaller;
    if (const int order = d.integer.compare(v.integer))
        return order > 0 ? greater : smaller;
    // The answer when all digits agree and only the signs can differ: -3 against 3 gives -1.
    const int equal = d.negative && !v.negative ? -1 : (!d.negative && v.negative ? 1 : 0);
    if (AllZeros(d.fraction) && AllZeros(v.fraction))
        return equal;
    // The fraction whose first non-zero digit comes earlier is the larger: for 0.05 against 0.3
    // the positions are 1 and 0, so the data is smaller.
    const size_t dFirst = d.fraction.find_first_not_of('0');
    const size_t vFirst = v.fraction.find_first_not_of('0');
    if (dFirst != Bytes::npos && vFirst != Bytes::npos && dFirst != vFirst)
        return dFirst < vFirst ? greater : smaller;
    Bytes df = d.fraction, vf = v.fraction;
    // Trailing zeros carry no value: "50" becomes "5". For an all-zero fraction find_last_not_of
    // gives npos, npos + 1 wraps to 0 and the whole text is erased.
    df.erase(df.find_last_not_of('0') + 1);
    vf.erase(vf.find_last_not_of('0') + 1);
    if (df.size() != vf.size())
        return df.size() > vf.size() ? greater : smaller;
    if (const int order = df.compare(vf))
        return order > 0 ? greater : smaller;
    return equal;
}

// TLWStringToNum takes a Pascal string, whose length byte ends at 255, so a longer value is cut
// before it is converted.
int32 DecimalValue(const Bytes& value) {
    Str255 text;
    const size_t n = std::min<size_t>(value.size(), 255);
    text[0] = static_cast<uint8>(n);
    std::memcpy(text + 1, value.data(), n);
    int32 number = 0;
    TLWStringToNum(text, &number);
    return number;
}

bool CompareBytesByOperator(const Bytes& data, const Bytes& value, int16 encoding, int16 op) {
    const Bytes numberData = data.substr(0, kNumberTextLimit);
    switch (op) {
    case 1:
        return CompareBytes(data, value) == 0;
    case 2:
        // An empty value is found in all data, even empty data; the same goes for operators 3 and
        // 4.
        return data.find(value) != Bytes::npos;
    case 3:
        return StartsWith(data, value);
    case 4:
        return EndsWith(data, value);
    case 5:
        return data.empty();
    case 6:
    case 7:
    case 8:
    case 9:
        // Operators 6 to 9 negate 1 to 4: 7 calls back with 2 and holds when the data does not
        // contain the value. With an empty value 7, 8 and 9 are therefore false.
        return !CompareBytesByOperator(data, value, encoding, static_cast<int16>(op - 5));
    case 10:
        return !data.empty();
    case 21:
        return IsNumberText(numberData) && !IsEvenNumberText(numberData);
    case 22:
        return IsNumberText(numberData) && IsEvenNumberText(numberData);
    case 23:
        return !IsNumberText(data);
    case 24:
        return IsNumberText(data);
    case 25:
    case 26: {
        // Both sides must be numbers, so 25 and 26 are no opposites: data "abc" makes both false,
        // as equal numbers do.
        if (!IsNumberText(numberData) || !IsNumberText(value))
            return false;
        const int order = CompareNumberTexts(numberData, value);
        return op == 25 ? order < 0 : order > 0;
    }
    case 27:
        return CompareBytes(data, value) < 0;
    case 28:
        return CompareBytes(data, value) > 0;
    default:
        break;
    }
    // Reached only by operators the first switch does not know, so characters are not counted for
    // the others. Numbers unknown here too, the list operators 11 to 20 among them, give false.
    const int32 length = CharacterCount(data, encoding);
    switch (op) {
    case 29:
        return length > CharacterCount(value, encoding);
    case 30:
        return length < CharacterCount(value, encoding);
    case 31:
        return length == CharacterCount(value, encoding);
    case 32:
        return length > DecimalValue(value);
    case 33:
        return length < DecimalValue(value);
    case 34:
        return length == DecimalValue(value);
    default:
        return false;
    }
}

// The base comparison of a list operator and whether it is true when any item matches (else all).
struct ListOperator {
    int16 base;
    bool any;
};

// The table is indexed without a range check, so the caller must have made sure that the operator
// is a list operator. Operator 13 reads entry 2, {2, false}: the data contains all items. Operator
// 16 reads {6, false}: it equals none. Operator 18 reads {7, true}: at least one item is not
// contained.
ListOperator ListOperatorOf(int16 op) {
    static constexpr ListOperator kListOperators[] = {
        {1, true},  {2, true},  {2, false}, {3, true},  {4, true},
        {6, false}, {7, false}, {7, true},  {8, false}, {9, false},
    };
    static_assert(sizeof kListOperators / sizeof kListOperators[0] == 10, "list operators 11 to 20");
    return kListOperators[op - 11];
}

// The Pascal strings of a value list, in order; a string cut short by the list's end is taken as far
// as it goes.
std::vector<Bytes> ValueStrings(Handle list) {
    std::vector<Bytes> values;
    if (!list || !*list)
        return values;
    const uint32 size = TLWGetHandleSize(list);
    const uint8* bytes = reinterpret_cast<const uint8*>(*list);
    for (uint32 at = 0; at < size;) {
        // Since at < size, the subtraction cannot wrap. In a 6-byte list holding 3 "abc" 5 "x",
        // the second string starts at 4 and its length is cut from 5 to 6 - 4 - 1 = 1.
        const uint32 length = std::min<uint32>(bytes[at], size - at - 1);
        values.emplace_back(reinterpret_cast<const char*>(bytes + at + 1), length);
        at += 1 + length;
    }
    return values;
}

// A value as it is compared: references expanded, then case-folded and encoded as the data is.
Bytes PreparedValue(const Bytes& stored, const RuleCriterion& criterion, int16 encoding,
                    const RuleContextRecord* context) {
    Str255 text;
    text[0] = static_cast<uint8>(std::min<size_t>(stored.size(), 255));
    std::memcpy(text + 1, stored.data(), text[0]);
    // Expansion comes before folding so that the expanded text is folded as well. Without a
    // context there is no record or item to refer to, and -1 and an empty UIDRef are passed.
    ExpandTokensInPString(text, context ? context->recordNumber - 1 : -1, context ? context->item : UIDRef());
    Bytes value(reinterpret_cast<const char*>(text + 1), text[0]);
    if (criterion.caseFlag == 0)
        LowerCaseAscii(value);
    // The stored value is platform text; converting it last means that folding has seen only
    // single-byte characters.
    return encoding == kUTF8Data ? PlatformTextToUTF8(value.data(), value.size()) : value;
}

// The criterion's data, or a status: 0 when there is none to compare (the criterion is false), a
// link-data fetch's failure.
int16 CriterionData(const RuleCriterion& criterion, Ptr* data, int32* length,
                    const RuleContextRecord* context, Bytes* bytes) {
    switch (criterion.source) {
    case kSourceLinkData: {
        if (!context)
            return 0;
        // The stored name is copied into a local buffer and cut to the field size before the
        // fetch.
        uint8 linkName[kRuleNameFieldSize];
        TLWCopyPStringMax(linkName, criterion.linkName, sizeof linkName);
        Ptr block = nullptr;
        int32 blockLength = 0;
        const int16 status =
            GetLinkDataByName(linkName, context->recordNumber, context->keyText, context->criteriaName,
                              context->item, context->page, &block, &blockLength);
        if (status != 0)
            return status;
        // No block means an empty field, not a missing one: bytes stay empty and 1 is returned, so
        // the "is empty" operator 5 can hold. The block is this function's to release once copied.
        if (block)
            bytes->assign(block, static_cast<size_t>(blockLength));
        TLWDisposePtr(block);
        return 1;
    }
    case kSourceRecordNumber: {
        if (!context)
            return 0;
        // MapRecordNumber changes the number in place, so it works on a copy and the context keeps
        // its own.
        int32 record = context->shownRecordNumber;
        MapRecordNumber(&record, nullptr);
        *bytes = std::to_string(record);
        return 1;
    }
    case kSourcePageNumber:
        if (!context)
            return 0;
        *bytes = std::to_string(context->pageInRecord);
        return 1;
    case kSourcePageCount:
        if (!context)
            return 0;
        *bytes = std::to_string(context->spreadOfPageInRecord);
        return 1;
    case kSourceRequestData:
        // Frame and page requests have no data; a link's empty field comes as no block.
        if (!data)
            return 0;
        // A null block or a length of zero is empty data and still compared; only a null data
        // pointer means that the request has none.
        if (*data && length && *length > 0)
            bytes->assign(*data, static_cast<size_t>(*length));
        return 1;
    default:
        return 0;
    }
}
} // namespace

// Compares once, without the case folding, reference expansion and value lists of
// EvaluateCriterion. A null value, null data or a length below 1 counts as empty text.
bool CompareByOperator(const uint8* data, int32 length, int16 encoding, ConstStringPtr value, int16 op) {
    const Bytes bytes(reinterpret_cast<const char*>(data),
                      data && length > 0 ? static_cast<size_t>(length) : 0);
    Bytes text = value ? Bytes(reinterpret_cast<const char*>(value + 1), value[0]) : Bytes();
    if (encoding == kUTF8Data)
        text = PlatformTextToUTF8(text.data(), text.size());
    return CompareBytesByOperator(bytes, text, encoding, op);
}

int16 EvaluateCriterion(const RuleCriterion& criterion, Ptr* data, int32* length, const int16* encoding,
                        const RuleContextRecord* context) {
    Bytes bytes;
    const int16 fetched = CriterionData(criterion, data, length, context, &bytes);
    // With no data to compare the operator is not looked at, so a negated one such as 6 or 10 is
    // false here too.
    if (fetched != 1)
        return fetched;
    const int16 flag = EncodingOf(encoding);
    if (criterion.caseFlag == 0)
        LowerCaseAscii(bytes);
    const std::vector<Bytes> values = ValueStrings(criterion.valueList);
    if (IsListOperator(criterion.op)) {
        const ListOperator list = ListOperatorOf(criterion.op);
        // A list operator with an empty value list stays false, also one that asks for all items.
        bool result = false;
        for (const Bytes& stored : values) {
            result = CompareBytesByOperator(bytes, PreparedValue(stored, criterion, flag, context), flag,
                                            list.base);
            // An "any" operator is decided by the first true item, an "all" operator by the first
            // false one. If nothing decides, the last item's result is the answer.
            if (result == list.any)
                break;
        }
        return result ? 1 : 0;
    }
    // Other operators use the first value alone, or empty text when the list has none.
    const Bytes stored = values.empty() ? Bytes() : values.front();
    return CompareBytesByOperator(bytes, PreparedValue(stored, criterion, flag, context), flag, criterion.op)
               ? 1
               : 0;
}

namespace {
// One operand of a parenthesised expression: at first a criterion, later perhaps a folded group,
// whose result stands in value with evaluated set. The connector joins the entry to the one before
// it.
struct WorkingEntry {
    const RuleCriterion* criterion;
    bool evaluated;
    bool value;
    int16 connector;
    int32 open;
    int32 close;
};

// Parentheses around a single entry change nothing, so "((a)" goes from 2 opens and 1 close to 1
// and 0. Afterwards at most one of the counts is above zero, which the scan in ReduceGroups relies
// on.
void CancelCounts(WorkingEntry& entry) {
    const int32 both = std::min(entry.open, entry.close);
    entry.open -= both;
    entry.close -= both;
}

struct Request {
    Ptr* data;
    int32* length;
    const int16* encoding;
    const RuleContextRecord* context;
};

// Evaluates a criterion on first use and remembers the result. For a folded group the flag keeps
// its first criterion from being evaluated again over the group's result.
bool EntryValue(WorkingEntry& entry, const Request& request) {
    if (!entry.evaluated) {
        // A failed link-data fetch is no more true here than in an and or an or.
        entry.value = EvaluateCriterion(*entry.criterion, request.data, request.length, request.encoding,
                                        request.context) == 1;
        entry.evaluated = true;
    }
    return entry.value;
}

// Left to right without precedence, every entry evaluated.
bool EvaluateCriterionRange(WorkingEntry* entries, int32 first, int32 last, const Request& request) {
    // The first entry's connector plays no part within the range. With a true and b and c false,
    // "a or b and c" is (true or false) and false, hence false.
    bool value = EntryValue(entries[first], request);
    for (int32 i = first + 1; i <= last; ++i) {
        const bool next = EntryValue(entries[i], request);
        value = entries[i].connector == kConnectorAnd ? value && next : value || next;
    }
    return value;
}

// Closes that no open precedes count for nothing; opens still unclosed close after the last entry.
void BalanceParentheses(WorkingEntry* entries, int32 count) {
    int32 depth = 0;
    for (int32 i = 0; i < count; ++i) {
        depth += entries[i].open;
        entries[i].close = std::min(entries[i].close, depth);
        depth -= entries[i].close;
    }
    // Needs at least one entry. In "a) or (b" the close on a is dropped at depth 0 and b gains
    // one, which cancels its open.
    entries[count - 1].close += depth;
    CancelCounts(entries[count - 1]);
}

// Each step folds the innermost group ending at the first close into its first entry, so the opens
// left fall by one a step.
void ReduceGroups(WorkingEntry* entries, int32* count, const Request& request) {
    for (;;) {
        // The scan stops at the first close; the last open seen before it starts a group with no
        // other group inside. In "((a or b) and c)" a has 2 opens, b and c one close each: the
        // first step folds a and b, the second folds that result with c.
        int32 lastOpen = -1;
        int32 closing = -1;
        for (int32 i = 0; i < *count && closing < 0; ++i) {
            if (entries[i].open > 0)
                lastOpen = i;
            else if (entries[i].close > 0)
                closing = i;
        }
        if (closing < 0 || lastOpen < 0)
            return;
        // The group takes the place of its first entry and so keeps that entry's connector, which
        // joins it to what stands before.
        WorkingEntry& group = entries[lastOpen];
        group.value = EvaluateCriterionRange(entries, lastOpen, closing, request);
        group.evaluated = true;
        group.open -= 1;
        // Closes left over belong to outer groups and pass to the folded entry. In "(a or (b and
        // c))" c has 2 closes; one ends the inner group, the other moves to b and ends the group
        // that a opened.
        group.close = entries[closing].close - 1;
        CancelCounts(group);
        // The entries behind the group move down over its other members. The target lies before
        // the source, so the forward copy is sound although the ranges overlap.
        std::copy(entries + closing + 1, entries + *count, entries + lastOpen + 1);
        *count -= closing - lastOpen;
    }
}
} // namespace

int16 EvaluateExpression(const ConditionBlock& condition, Ptr* data, int32* length, const int16* encoding,
                         const RuleContextRecord* context) {
    const Request request{data, length, encoding, context};
    // The stored count is clamped because it bounds the walk through the criteria and the fixed
    // entries array.
    int32 count = std::max<int32>(0, std::min<int32>(condition.criteriaCount, kMaxCriteria));
    if (count == 0)
        return 0;
    // Parentheses and connector mean nothing for a single criterion, and a failed fetch becomes 0.
    if (count == 1)
        return EvaluateCriterion(condition.criteria[0], data, length, encoding, context) == 1 ? 1 : 0;
    WorkingEntry entries[kMaxCriteria];
    for (int32 i = 0; i < count; ++i) {
        const RuleCriterion& criterion = condition.criteria[i];
        WorkingEntry& entry = entries[i];
        entry = WorkingEntry{&criterion,
                             false,
                             false,
                             kConnectorAnd,
                             std::max<int32>(0, criterion.openCount),
                             std::max<int32>(0, criterion.closeCount)};
        // The open count also carries the connector: kOrJoinOffset + 2 means joined by or, with
        // two opens. The offset must come off before the count is capped, or the or would be lost.
        if (entry.open >= kOrJoinOffset) {
            entry.open -= kOrJoinOffset;
            entry.connector = kConnectorOr;
        }
        // Deeper than one group per criterion says nothing more, and keeps the reduction short.
        entry.open = std::min<int32>(entry.open, kMaxCriteria);
        entry.close = std::min<int32>(entry.close, kMaxCriteria);
        CancelCounts(entry);
    }
    BalanceParentheses(entries, count);
    ReduceGroups(entries, &count, request);
    // No parentheses are left by now, so the remaining entries are one plain range.
    return EvaluateCriterionRange(entries, 0, count - 1, request) ? 1 : 0;
}

void MergeActionIntoList(const RuleAction& action, RuleActionList* list, const char* text) {
    if (!list)
        return;
    const int16 count = RuleActionCount(*list);
    const bool withText = text && text[0];
    for (int16 i = 0; i < count; ++i) {
        RuleAction& entry = list->actions[i];
        if (entry.type != action.type)
            continue;
        // A type's first entry stays unless it succeeded and the new action failed: status 0
        // followed by a failure takes over the failed action, and a later success leaves that in
        // place.
        if (action.status != 0 && entry.status == 0) {
            entry = action;
            entry.text[kRuleActionTextSize - 1] = '\0';
            if (withText)
                std::snprintf(entry.text, kRuleActionTextSize, "%s", text);
        }
        list->count = count;
        return;
    }
    // A full list drops the action without a report.
    if (count >= kMaxRuleActions)
        return;
    RuleAction& entry = list->actions[count];
    entry = action;
    // The stored text may fill its field without an end mark, so the last byte is set. A produced
    // text then replaces the stored one, cut to fit.
    entry.text[kRuleActionTextSize - 1] = '\0';
    if (withText)
        std::snprintf(entry.text, kRuleActionTextSize, "%s", text);
    list->count = static_cast<int16>(count + 1);
}

namespace {
bool IsLinkLevelAction(int16 type) {
    return type == kActionDeleteLink || type == kActionSkipLink || type == kActionParaStyle ||
           type == kActionCharStyle || type == kActionChangeCase;
}

bool IsDataAction(int16 type) {
    return type == kActionSetData || type == kActionDataFromLink || type == kActionAddPrefix ||
           type == kActionAddSuffix || type == kActionEmptyData || type == kActionSetPdfPage ||
           type == kActionDataFromUrl;
}
} // namespace

// In test mode neither branch adds anything. In data-only mode just the data actions are listed;
// in full mode every action reached is, and types that are neither link-level nor data go to list
// 1.
void SplitActionsIntoLists(const RuleAction* actions, int16 reached, RuleActionList* list1,
                           RuleActionList* list2, int16 mode, const ProducedTexts& texts) {
    for (int16 i = 0; i < reached && i < kMaxConditionActions; ++i) {
        const RuleAction& action = actions[i];
        if (IsLinkLevelAction(action.type)) {
            // No produced text is passed, so the entry keeps the text stored in the action.
            if (mode == kEvaluateFull)
                MergeActionIntoList(action, list2 ? list2 : list1, nullptr);
        } else if (mode == kEvaluateFull || (mode == kEvaluateDataOnly && IsDataAction(action.type))) {
            MergeActionIntoList(action, list1, texts.texts[i]);
        }
    }
}

namespace {
// An and or an or of the criteria in order, stopping where the result can no longer change; a failed
// fetch stops nothing and, last, makes the condition false.
int16 EvaluateCriteriaList(const ConditionBlock& condition, const Request& request) {
    // Without criteria the loop does not run and the condition is false.
    const int32 count = std::max<int32>(0, std::min<int32>(condition.criteriaCount, kMaxCriteria));
    int16 result = 0;
    for (int32 i = 0; i < count; ++i) {
        result = EvaluateCriterion(condition.criteria[i], request.data, request.length, request.encoding,
                                   request.context);
        // combineMode is itself the deciding result: 1 makes an or, ended by the first true
        // criterion, and 0 an and, ended by the first false one. An or over 0, 1, 0 stops at the
        // second and never fetches for the third.
        if ((result == 0 || result == 1) && result == condition.combineMode)
            break;
    }
    return result == 1 ? 1 : 0;
}

int16 ConditionValue(const ConditionBlock& condition, bool last, const Request& request) {
    // The last condition is the rule's else: it holds without a look at its criteria, so a rule
    // with one condition always acts.
    if (last)
        return 1;
    if (condition.combineMode == kCombineParenthesised)
        return EvaluateExpression(condition, request.data, request.length, request.encoding, request.context);
    return EvaluateCriteriaList(condition, request);
}

void TraceCondition(int16 value) {
    if (!RuleTrace)
        return;
    // The handle is dereferenced only after it has grown, since resizing may move the block. If it
    // cannot grow, this condition leaves no byte and the evaluation goes on.
    const uint32 size = TLWGetHandleSize(RuleTrace);
    TLWSetHandleSize(RuleTrace, size + 1);
    if (TLWMemError() != noErr || TLWGetHandleSize(RuleTrace) != size + 1)
        return;
    (*RuleTrace)[size] = value == 1 ? 1 : 0;
}

int16 EvaluateConditions(RuleEntry* rule, Ptr* data, int32* length, const int16* encoding, int16 mode,
                         RuleContextRecord* context, RuleActionList* list1, RuleActionList* list2,
                         bool asking) {
    if (!rule)
        return 0;
    const Request request{data, length, encoding, context};
    const int32 n = CountConditions(*rule);
    ConditionBlock* conditions = ConditionsOf(*rule);
    for (int32 c = 0; c < n; ++c) {
        ConditionBlock& condition = conditions[c];
        const int16 value = ConditionValue(condition, c == n - 1, request);
        TraceCondition(value);
        if (value != 1)
            continue;
        const int16 count = static_cast<int16>(
            std::max<int32>(0, std::min<int32>(condition.actionCount, kMaxConditionActions)));
        // The actions run on a copy, so that a failure which ends the evaluation leaves the
        // condition's stored statuses as they were.
        RuleAction working[kMaxConditionActions];
        std::copy(condition.actions, condition.actions + count, working);
        ProducedTexts texts;
        // Emptying the first byte is enough, as MergeActionIntoList takes a text with no first
        // character for none.
        for (auto& text : texts.texts)
            text[0] = '\0';
        bool perform = mode != kEvaluateTest;
        if (asking) {
            RuleAskRecord ask{rule, data, length, encoding, context, 0};
            AskBeforeRuleActs(&ask);
            if (ask.answer == kRulesUserAbort)
                return kRulesUserAbort;
            // An answer of 0 skips only this condition's actions; the cancel above ends the whole
            // evaluation and leaves list entries of earlier conditions in place.
            perform = ask.answer != 0;
        }
        bool stop = false;
        int16 reached = count;
        // The mode is tested again because asking can set perform in test mode, where actions must
        // not run.
        if (perform && mode != kEvaluateTest) {
            int16 error = 0;
            stop = PerformRuleActions(working, count, data, length, encoding, context, mode, &texts, &reached,
                                      &error);
            // Returns before the statuses are written back and before this condition's actions
            // reach the lists.
            if (error != 0)
                return error;
            std::copy(working, working + count, condition.actions);
        }
        // Actions the user chose to skip are not handed back either. reached is the full count
        // unless PerformRuleActions lowered it.
        if (perform || !asking)
            SplitActionsIntoLists(working, reached, list1, list2, mode, texts);
        // A first-true rule ends here even if the user skipped the actions. A test run without
        // asking goes on, so that RuleTrace gets a byte for every condition.
        const bool firstTrueOnly = rule->mode == kRuleModeFirstTrue && (asking || mode != kEvaluateTest);
        if (firstTrueOnly || stop)
            return 0;
    }
    return 0;
}

void ClearList(RuleActionList* list) {
    if (list)
        list->count = 0;
}

// The name of the rule a frame's or page's tag names, through the plug-in's own module as any other
// caller reads the tags.
int16 RuleNameOfTag(int32 selector, IDocument* document, const RuleContextRecord& context, StringPtr name) {
    // Both records are zeroed first, so the fields not set here reach the module as zero. The
    // module writes the name into tag through args.
    objectRuleSlugRec tag;
    ZeroModuleRecord(&tag);
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.item = context.item;
    args.document = document;
    args.pageNumber = context.pageNumber;
    args.ruleTag = &tag;
    const int16 status =
        CallModuleForStatus(kGavelinModuleCode, kModuleNotProcessed, selector, &args, nullptr);
    if (status != 0)
        return status;
    TLWCopyPStringMax(name, tag.ruleName, 256);
    return 0;
}

int16 RunRule(RuleContextRecord* context, Ptr* data, int32* length, const int16* encoding,
              RuleActionList* list1, RuleActionList* list2, int16 mode) {
    RuleEntry rule;
    // An empty set name is passed on as null. If the lookup fails, its status is returned and the
    // lists stay as the callers emptied them.
    const uint8* setName = context->setName[0] ? context->setName : nullptr;
    const int16 found = FindRuleInSet(setName, context->ruleName, &rule);
    if (found != 0)
        return found;
    if (context->rulesOption)
        return EvaluateRuleAsking(&rule, data, length, encoding, mode, context, list1, list2);
    return EvaluateRule(&rule, data, length, encoding, mode, context, list1, list2);
}

// A frame or page request without data; one that names no rule takes the one its item's or page's
// tag names.
int16 RunTaggedRule(int32 tagSelector, IDocument* document, RuleContextRecord* context, int16* encoding,
                    RuleActionList* list1, RuleActionList* list2, int16 mode) {
    // The lists are emptied before anything can fail, so a caller never finds entries of an
    // earlier run in them.
    ClearList(list1);
    ClearList(list2);
    if (!context)
        return kRulesActionFailed;
    if (!context->ruleName[0]) {
        // The name found is written into the context and stays there: a second run with the same
        // context uses it and does not read the tag again.
        if (const int16 status = RuleNameOfTag(tagSelector, document, *context, context->ruleName))
            return status;
    }
    // Null data and length mark a request without data, which makes criteria on the request's data
    // false.
    return RunRule(context, nullptr, nullptr, encoding, list1, list2, mode);
}
} // namespace

int16 EvaluateRule(RuleEntry* rule, Ptr* data, int32* length, const int16* encoding, int16 mode,
                   RuleContextRecord* context, RuleActionList* list1, RuleActionList* list2) {
    return EvaluateConditions(rule, data, length, encoding, mode, context, list1, list2, false);
}

int16 EvaluateRuleAsking(RuleEntry* rule, Ptr* data, int32* length, const int16* encoding, int16 mode,
                         RuleContextRecord* context, RuleActionList* list1, RuleActionList* list2) {
    return EvaluateConditions(rule, data, length, encoding, mode, context, list1, list2, true);
}

int16 RunLinkRule(RuleContextRecord* context, Ptr* data, int32* length, int16* encoding,
                  RuleActionList* list1, RuleActionList* list2, int16* mode) {
    ClearList(list1);
    ClearList(list2);
    if (!context)
        return kRulesActionFailed;
    // Unlike frame and page requests, an empty rule name is not looked up through a tag but goes
    // to the rule lookup as it is.
    return RunRule(context, data, length, encoding, list1, list2, mode ? *mode : kEvaluateFull);
}

int16 RunFrameRule(RuleContextRecord* context, int16* encoding, RuleActionList* list1, RuleActionList* list2,
                   int16* mode) {
    return RunTaggedRule(kRulesSelGetFrameTag, nullptr, context, encoding, list1, list2,
                         mode ? *mode : kEvaluateFull);
}

int16 RunPageRule(IDocument* document, RuleContextRecord* context, int16* encoding, RuleActionList* list1,
                  RuleActionList* list2) {
    // Set before the run because the actions work on it, and not reset afterwards; link and frame
    // requests leave it as it is.
    CurrentRuleDocument = document;
    return RunTaggedRule(kRulesSelGetPageTag, document, context, encoding, list1, list2, kEvaluateFull);
}
