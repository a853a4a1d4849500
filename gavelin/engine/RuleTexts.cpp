/*
 * Converts rule codes to names and back, builds the display text of conditions, and expands link
 * references in a string. The two name tables serve both directions, a code being the position in
 * its table plus one. Pascal buffers are filled by helpers that stop at 255 bytes, while host
 * strings are built from bytes that end at the first NUL. The reference expander works on UTF-16
 * text: it finds one innermost reference at a time, asks for the link's data, puts it in place and
 * goes on behind it.
 */
#include "engine/RuleTexts.h"

#include "engine/GavelinModuleCalls.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// Types 1 to 33; the unnamed types have no action.
constexpr const char* kActionNames[] = {
    "No Action",
    "Show Alert:",
    "",
    "Delete Link",
    "Skip Link",
    "Set Data to:",
    "Get Data from Link Name:",
    "Add Prefix:",
    "Add Suffix:",
    "Apply Para Style Sheet:",
    "Apply Char Style Sheet:",
    "",
    "Delete Frame",
    "Set Frame Color to:",
    "Set Frame Shade to:",
    "Set Stroke Color to:",
    "Set Stroke Shade to:",
    "Set Stroke Width to:",
    "",
    "Omit Page from Print",
    "Launch External Script:",
    "Set Data to Empty",
    "Apply Parent Page:",
    "Apply and Resize Parent Page:",
    "Hide Layer:",
    "Show Layer:",
    "Hide All Layers",
    "Show All Layers",
    "Move Frame to Layer:",
    "Set PDF Page Number to Import:",
    "Get Data from URL:",
    "Omit Frame from Print",
    "Change Case to:",
};
// The position fixes the type, so an entry put in the middle would shift every later type. The
// empty entries keep the places of types 3, 12 and 19.
static_assert(sizeof kActionNames / sizeof kActionNames[0] == 33, "action types 1 to 33");

// The position plus one is the operator's code: "is" is 1, "is empty" is 5. New names can only go
// at the end without changing existing codes, and the limit in OperatorCodeToName must follow.
constexpr const char* kOperatorNames[] = {
    "is",
    "contains",
    "starts with",
    "ends with",
    "is empty",
    "is not",
    "doesn't contain",
    "doesn't start with",
    "doesn't end with",
    "is not empty",
    "is any of",
    "contains any of",
    "contains all of",
    "starts with any of",
    "ends with any of",
    "is not any of",
    "doesn't contain any of",
    "doesn't contain all of",
    "doesn't start with any of",
    "doesn't end with any of",
    "is odd number (#)",
    "is even number (#)",
    "is alpha",
    "is digit",
    "is less than (#)",
    "is greater than (#)",
    "is less than (string)",
    "is greater than (string)",
    "is longer than",
    "is shorter than",
    "is same length as",
    "contains more than N chars",
    "contains less than N chars",
    "contains exactly N chars",
};
static_assert(sizeof kOperatorNames / sizeof kOperatorNames[0] == 34, "operators 1 to 34");

constexpr int16 kDataFromLinkType = 7;
// This limit counts bytes of the stored link name; the one for other parameters counts characters,
// after expansion.
constexpr int32 kLongestLinkShown = 253;
constexpr int32 kLongestParameterShown = 254;
constexpr int16 kUndefinedLinkStatus = -1060;
// A definition holds at most this many fields: a peer that names more is asked no further.
constexpr int32 kMostRecordFields = 1500;

// Compares the length byte first and then the bytes, so a mere prefix doesn't match. Empty table
// entries are skipped; otherwise an empty name would match the first of them and give 3 for an
// action instead of 0. "Delete Link" sits at index 3 and gives 4.
template <size_t N> int16 NameToCode(const char* const (&names)[N], ConstStringPtr name) {
    if (!name)
        return 0;
    for (size_t i = 0; i < N; ++i) {
        const size_t length = std::strlen(names[i]);
        if (length != 0 && name[0] == length && std::memcmp(name + 1, names[i], length) == 0)
            return static_cast<int16>(i + 1);
    }
    return 0;
}

// Appends only what still fits: with 250 bytes in `text` there is room for 5, and the rest of the
// piece is dropped. `text` must be a 256-byte buffer with a valid length byte.
void AppendPascal(StringPtr text, const char* piece) {
    const size_t room = 255 - text[0];
    const size_t length = std::min(std::strlen(piece), room);
    std::memcpy(text + 1 + text[0], piece, length);
    text[0] = static_cast<uint8>(text[0] + length);
}

// A zero or negative count appends nothing, and a full buffer ends the loop before the length byte
// could wrap to 0.
void AppendRepeated(StringPtr text, char c, int16 count) {
    while (count-- > 0 && text[0] < 255)
        text[++text[0]] = static_cast<uint8>(c);
}

// The platform text of `count` bytes that may hold NULs, which end it.
PMString FromBytes(const char* bytes, int32 count, bool utf8) {
    // A negative count is taken as 0; without that the conversion to size_t would make it a huge
    // limit.
    const std::string text(bytes, strnlen(bytes, static_cast<size_t>(std::max<int32>(count, 0))));
    return utf8 ? PMString::FromUTF8(text, PMString::kNoTranslate)
                : PMString(text.c_str(), PMString::kNoTranslate);
}

struct ReferenceStyle {
    std::u16string opening;
    char16_t closing;
};

// Looks at one character back only, so a delimiter after two backslashes counts as escaped too.
bool Escaped(const std::u16string& text, size_t at) {
    return at > 0 && text[at - 1] == u'\\';
}

size_t FindUnescaped(const std::u16string& text, const std::u16string& what, size_t from) {
    for (size_t at = text.find(what, from); at != std::u16string::npos; at = text.find(what, at + 1))
        if (!Escaped(text, at))
            return at;
    return std::u16string::npos;
}

// Walks the field names by index until one matches bytewise or the query returns a nonzero status,
// which is taken as the end of the list.
bool IsFieldName(ConstStringPtr name) {
    Str255 field;
    for (int32 i = 0; i < kMostRecordFields; ++i) {
        if (GetRecordFieldName(i, field) != 0)
            return false;
        if (field[0] == name[0] && std::memcmp(field + 1, name + 1, name[0]) == 0)
            return true;
    }
    return false;
}

// The link's data as platform text, or false.
bool LinkData(const std::u16string& name, int32 recordNumber, ConstStringPtr keyText,
              ConstStringPtr criteriaName, PMString* data, Str255 pascalName) {
    // The Pascal name is written before the query, because the caller needs it for the field
    // lookup when this function returns false.
    TLWPMStringToPlatformPString(PMString(name, PMString::kNoTranslate), pascalName, 255);
    const uint8 empty[1] = {0};
    Ptr block = nullptr;
    int32 length = 0;
    if (GetLinkDataByName(pascalName, recordNumber, keyText ? keyText : empty,
                          criteriaName ? criteriaName : empty, UIDRef(), UIDRef(), &block, &length) != 0)
        return false;
    *data = block ? FromBytes(block, length, false) : PMString();
    TLWDisposePtr(block);
    return true;
}

void RemoveEscapes(std::u16string& text) {
    static const std::u16string kDelimiters[] = {u"<$", u">", u"[$", u"]"};
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops a backslash only when a delimiter follows; others stay. The delimiter itself is
        // copied on the next pass: "\<$" becomes "<$", while "a\b" is unchanged.
        if (text[i] == u'\\' && i + 1 < text.size()) {
            bool before = false;
            for (const std::u16string& d : kDelimiters)
                before = before || text.compare(i + 1, d.size(), d) == 0;
            if (before)
                continue;
        }
        out.push_back(text[i]);
    }
    text.swap(out);
}
} // namespace

void GetRuleTypeName(int16 type, PMString& name) {
    // A type other than the three known ones gets the key for an unknown type, so the name is
    // never left as it was.
    const char* key = type == kLinkRuleType   ? "0xE6300kLVTRRuleTypeLinkStringKey"
                      : type == kBoxRuleType  ? "0xE6300kLVTRRuleTypeBoxStringKey"
                      : type == kPageRuleType ? "0xE6300kLVTRRuleTypePageStringKey"
                                              : "0xE6300kLVTRRuleTypeUnknownStringKey";
    name = PMString(key, PMString::kTranslatable);
}

int16 OperatorNameToCode(ConstStringPtr name) {
    return NameToCode(kOperatorNames, name);
}

int16 ActionNameToType(ConstStringPtr name) {
    return NameToCode(kActionNames, name);
}

void OperatorCodeToName(int16 code, StringPtr name) {
    if (!name)
        return;
    name[0] = 0;
    if (code >= 1 && code <= 34)
        TLWCStringToPString(name, kOperatorNames[code - 1]);
}

void ActionTypeToName(int16 type, StringPtr name) {
    if (!name)
        return;
    name[0] = 0;
    if (type >= 1 && type <= 33)
        TLWCStringToPString(name, kActionNames[type - 1]);
}

bool ActionShowsParameter(int16 type) {
    // These are exactly the types whose table name ends in a colon; a change to one list needs the
    // same change in the other.
    return type == 2 || (type >= 6 && type <= 11) || (type >= 14 && type <= 18) || type == 21 ||
           (type >= 23 && type <= 26) || (type >= 29 && type <= 31) || type == 33;
}

void FormatCriterionPrefix(int16 openCount, StringPtr text, bool withConnector) {
    text[0] = 0;
    int16 open = openCount;
    if (withConnector) {
        // The join and the number of parentheses share one value. With an offset of 4, an open
        // count of 6 gives "or ((" and a count of 2 gives "and ((". Without a connector the count
        // is used as it stands.
        if (open >= kOrJoinOffset) {
            AppendPascal(text, "or ");
            open = static_cast<int16>(open - kOrJoinOffset);
        } else {
            AppendPascal(text, "and ");
        }
    }
    AppendRepeated(text, '(', open);
}

void FormatCriterionSuffix(int16 closeCount, StringPtr text) {
    text[0] = 0;
    AppendRepeated(text, ')', closeCount);
}

void AppendCriterionPrefix(int16 openCount, bool withConnector, PMString& text) {
    int16 open = openCount;
    if (withConnector) {
        if (open >= kOrJoinOffset) {
            text.Append(" or ");
            open = static_cast<int16>(open - kOrJoinOffset);
        } else {
            text.Append(" and ");
        }
    }
    // A host string has no length byte to stop at, so the loop carries its own limit of 255.
    for (int16 i = 0; i < open && i < 255; ++i)
        text.Append(u'(');
}

void FormatConditionActions(const ConditionBlock& condition, bool withThen, PMString& text,
                            int32 recordNumber, bool expand, const UIDRef& item) {
    if (withThen)
        text.Append("then ");
    // The stored count is forced into 0 to kMaxConditionActions, so that a damaged value can't
    // lead past the action array.
    const int16 count = std::min<int16>(std::max<int16>(condition.actionCount, 0), kMaxConditionActions);
    for (int16 i = 0; i < count; ++i) {
        const RuleAction& action = condition.actions[i];
        if (i > 0)
            text.Append(" and ");
        Str255 name;
        ActionTypeToName(action.type, name);
        AppendPString(text, name, false);
        if (!ActionShowsParameter(action.type))
            continue;
        text.Append(" ");
        // The length is bounded by the field size, as the stored text may fill the field without a
        // terminator.
        const std::string stored(action.text, strnlen(action.text, kRuleActionTextSize));
        // The link's name is shown as stored: this branch leaves before the expansion below.
        if (action.type == kDataFromLinkType) {
            text.Append("<<");
            text.Append(FromBytes(
                stored.data(), std::min<int32>(static_cast<int32>(stored.size()), kLongestLinkShown), false));
            text.Append(">>");
            continue;
        }
        PMString parameter(stored.c_str(), PMString::kNoTranslate);
        if (recordNumber != -1 && expand && stored.find("<$") != std::string::npos) {
            // The caller counts records from 1, the expander gets them from 0: record 5 is passed
            // as 4. The expansion runs on a copy, so a failure leaves the stored text to be shown.
            int32 record = recordNumber - 1;
            PMString expanded = parameter;
            if (ExpandFieldTokens(&expanded, &record, &item) == 0)
                parameter = expanded;
        }
        text.Append(u'"');
        text.Append(parameter.Substring(0, kLongestParameterShown));
        text.Append(u'"');
    }
}

void AppendPString(PMString& text, ConstStringPtr pascal, bool utf8) {
    if (pascal)
        text.Append(FromBytes(reinterpret_cast<const char*>(pascal + 1), pascal[0], utf8));
}

void AppendDataText(PMString& text, const char* bytes, int32 count, int32 maximum, bool utf8) {
    if (!bytes)
        return;
    PMString piece = FromBytes(bytes, count, utf8);
    // `count` is in bytes but `maximum` in characters, so the cut comes after the conversion and
    // can't split a multi-byte character. A negative maximum leaves nothing.
    if (piece.CharCount() > maximum)
        piece = piece.Substring(0, std::max<int32>(maximum, 0));
    text.Append(piece);
}

int16 ExpandLinkReferences(PMString& text, int32 recordNumber, ConstStringPtr keyText,
                           ConstStringPtr criteriaName) {
    std::u16string work = text.GetUTF16();
    // The order decides: one unescaped "<$" selects the first style for the whole text, and "[$"
    // references then stay as they are.
    const ReferenceStyle styles[] = {{u"<$", u'>'}, {u"[$", u']'}};
    const ReferenceStyle* style = nullptr;
    for (const ReferenceStyle& candidate : styles) {
        const size_t opening = FindUnescaped(work, candidate.opening, 0);
        if (opening != std::u16string::npos) {
            style = &candidate;
            break;
        }
    }
    if (!style)
        return 0;
    const std::u16string closing(1, style->closing);
    // Without a complete reference the text is returned untouched, its backslashes included; this
    // test must therefore come before any change to `text`. The opening is known to exist here, so
    // adding 2 to its position is valid.
    if (FindUnescaped(work, closing, FindUnescaped(work, style->opening, 0) + 2) == std::u16string::npos)
        return 0;

    int16 result = 0;
    size_t from = 0;
    for (;;) {
        size_t opening = FindUnescaped(work, style->opening, from);
        if (opening == std::u16string::npos)
            break;
        const size_t close = FindUnescaped(work, closing, opening + 2);
        if (close == std::u16string::npos)
            break;
        // Openings that nest before this closing: the innermost is the reference.
        for (size_t inner = FindUnescaped(work, style->opening, opening + 1);
             inner != std::u16string::npos && inner + 2 <= close;
             inner = FindUnescaped(work, style->opening, inner + 1))
            opening = inner;
        const std::u16string name = work.substr(opening + 2, close - opening - 2);
        PMString data;
        Str255 pascalName;
        if (LinkData(name, recordNumber, keyText, criteriaName, &data, pascalName)) {
            work.replace(opening, close + 1 - opening, data.GetUTF16());
            // Scanning resumes behind the inserted data, so references inside the data are not
            // expanded and data that names its own link can't loop forever. "<$Name>!" with the
            // data "Al" becomes "Al!", and the scan goes on at 2.
            from = opening + data.GetUTF16().size();
            continue;
        }
        // The reference stays in the text either way; a field of the record definition only keeps
        // it from counting as undefined. The status is kept through later references that succeed,
        // and the scan steps over the closing.
        if (!IsFieldName(pascalName))
            result = kUndefinedLinkStatus;
        from = close + 1;
    }
    RemoveEscapes(work);
    text = PMString(work, PMString::kNoTranslate);
    return result;
}
