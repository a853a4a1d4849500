/*
 * Carries out the actions of a rule's condition on the link data and puts certain failures to the
 * user. PerformRuleActions walks the list: ProduceText writes each action's text with its
 * references expanded, PerformAction applies it or passes it to PerformItemAction, and
 * ReportUndefinedItem decides whether a failure ends the list. The data block and its length are
 * shared by the whole run, so each action works on what the ones before it left. The helpers here
 * obtain the new block before they free the old one, so a failure in them leaves the data as it
 * was.
 */
#include "engine/RuleActions.h"

#include "CAlert.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/GavelinServer.h"
#include "engine/RuleTexts.h"
#include "engine/RulesSupport.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWAlertsSwitchedOn.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr int16 kAlertIcon = 3;
constexpr char kReferenceOpening[] = "<$";
constexpr int16 kFirstUndefinedItemStatus = -1069;
constexpr int16 kLastUndefinedItemStatus = -1064;

bool HasReference(const char* text) {
    return std::strstr(text, kReferenceOpening) != nullptr;
}

// A new block of the data with `text` put before or after it.
int16 JoinWithData(Ptr* data, int32* length, const char* text, int32 textLength, bool before) {
    if (!data || !length)
        return kRulesActionFailed;
    // A null block counts as empty whatever the stored length says, and a negative length counts
    // as 0.
    const int32 old = *data ? std::max<int32>(0, *length) : 0;
    const int32 added = std::max<int32>(0, textLength);
    // The sum is taken in 64 bits because two int32 lengths can overflow; past INT32_MAX it is
    // refused like a lack of memory.
    if (static_cast<int64_t>(old) + added > INT32_MAX)
        return kRulesMemoryFull;
    Ptr joined = TLWNewPtr(static_cast<uint32>(old + added));
    if (!joined && old + added > 0)
        return kRulesMemoryFull;
    if (joined) {
        // With data "AB" and text "xyz", `old` is 2 and `added` is 3: put before, the data goes to
        // offset 3 and gives "xyzAB"; put after, the text goes to offset 2 and gives "ABxyz". The
        // "" keeps a null pointer out of memcpy.
        std::memcpy(joined + (before ? added : 0), *data ? *data : "", static_cast<size_t>(old));
        std::memcpy(joined + (before ? 0 : old), text, static_cast<size_t>(added));
    }
    TLWDisposePtr(*data);
    *data = joined;
    *length = old + added;
    return 0;
}

// Replaces the data by a copy of `bytes`.
int16 ReplaceData(Ptr* data, int32* length, const char* bytes, int32 count) {
    if (!data || !length)
        return kRulesActionFailed;
    Ptr block = TLWNewPtr(static_cast<uint32>(count));
    if (!block && count > 0)
        return kRulesMemoryFull;
    if (block)
        std::memcpy(block, bytes, static_cast<size_t>(count));
    TLWDisposePtr(*data);
    *data = block;
    *length = count;
    return 0;
}

// The text of an action as a C string of its kind: the stored text cut to 255 bytes with references
// expanded (Pascal texts), or cut to 2049 and written as the data is (data texts).
void ProduceText(const RuleAction& action, bool dataText, const int16* encoding,
                 const RuleContextRecord* context, char* text) {
    // Context records count from 1 and token expansion from 0, so record 5 is passed as 4; without
    // a context it is -1.
    const int32 record = context ? context->recordNumber - 1 : -1;
    const UIDRef item = context ? context->item : UIDRef();
    if (dataText) {
        std::memcpy(text, action.text, kRuleActionTextSize);
        text[kRuleActionTextSize - 1] = '\0';
        const int16 flag = encoding ? *encoding : kPlatformData;
        // Conversion comes before expansion, as ExpandTokensInCString decodes the text by the same
        // flag.
        ConvertToUTF8InPlace(text, kRuleActionTextSize, flag);
        ExpandTokensInCString(text, record, kRuleActionTextSize, item, flag);
        return;
    }
    Str255 pascal;
    pascal[0] = static_cast<uint8>(strnlen(action.text, 255));
    std::memcpy(pascal + 1, action.text, pascal[0]);
    ExpandTokensInPString(pascal, record, item);
    TLWPStringToCString(text, pascal);
}

// Link data in the data's encoding: Pascal texts are platform text.
std::string TextAsData(const char* text, const int16* encoding) {
    const size_t length = std::strlen(text);
    if (encoding && *encoding == kUTF8Data)
        return PlatformTextToUTF8(text, length);
    return std::string(text, length);
}

int16 DataFromLink(const char* text, Ptr* data, int32* length, const RuleContextRecord* context) {
    if (!data || !length)
        return kRulesActionFailed;
    Str255 linkName;
    TLWCStringToPString(linkName, text);
    Ptr block = nullptr;
    int32 blockLength = 0;
    const int16 status =
        context ? GetLinkDataByName(linkName, context->recordNumber, context->keyText, context->criteriaName,
                                    context->item, context->page, &block, &blockLength)
                : kLinkDataNotObtained;
    // On success the link's block passes to the caller's data. A link that gives no data becomes
    // kRulesUndefinedLink, a status that ReportUndefinedItem puts to the user.
    if (status != 0)
        return status == kLinkDataNotObtained ? kRulesUndefinedLink : status;
    TLWDisposePtr(*data);
    *data = block;
    *length = blockLength;
    return 0;
}

// PerformRuleActions skips the types not named here in data-only mode, so a new type that changes
// the data must be added to this list as well.
bool ActsInDataOnlyMode(int16 type) {
    return type == kActionSetData || type == kActionDataFromLink || type == kActionAddPrefix ||
           type == kActionAddSuffix || type == kActionEmptyData || type == kActionDataFromUrl;
}

// 3, 12 and 19 are gaps in the numbering and 33 is the highest type; a new type above it needs
// this bound raised, or it is answered with kRulesUndefinedAction.
bool IsUnnamedType(int16 type) {
    return type < 1 || type > 33 || type == 3 || type == 12 || type == 19;
}

// One action's effect; `*stop` set by those that end the list.
int16 PerformAction(int16 type, const char* text, Ptr* data, int32* length, const int16* encoding,
                    const RuleContextRecord* context, bool* stop) {
    if (IsUnnamedType(type))
        return kRulesUndefinedAction;
    switch (type) {
    case kActionNone:
    case kActionParaStyle:
    case kActionCharStyle:
    case kActionChangeCase:
        // The caller applies the text actions once the value is in the text.
        return 0;
    case kActionDeleteLink:
    case kActionSkipLink:
        *stop = true;
        return 0;
    case kActionSetData:
        return ReplaceData(data, length, text, static_cast<int32>(std::strlen(text)));
    case kActionDataFromLink:
        return DataFromLink(text, data, length, context);
    case kActionAddPrefix:
    case kActionAddSuffix: {
        const std::string bytes = TextAsData(text, encoding);
        const int32 count = static_cast<int32>(bytes.size());
        return type == kActionAddPrefix ? AddPrefixToData(data, length, bytes.data(), count)
                                        : AddSuffixToData(data, length, bytes.data(), count);
    }
    case kActionEmptyData:
        return ReplaceData(data, length, "", 0);
    default:
        return PerformItemAction(type, text, data, length, encoding, context, stop);
    }
}
} // namespace

// The ranges lean on the numbering of the types: 6 to 11, 14 to 18, 23 to 26 and 29 to 31, plus 2
// and 21 alone. Types 27 and 28 act on all layers and so need no name.
bool ActionRequiresData(int16 type) {
    return type == kActionShowAlert || (type >= kActionSetData && type <= kActionCharStyle) ||
           (type >= kActionFrameColor && type <= kActionStrokeWidth) || type == kActionRunScript ||
           (type >= kActionParentPage && type <= kActionShowLayer) ||
           (type >= kActionMoveToLayer && type <= kActionDataFromUrl);
}

bool IsChangeCaseAction(int16 type) {
    return type == kActionChangeCase;
}

int16 AddPrefixToData(Ptr* data, int32* length, const char* text, int32 textLength) {
    return JoinWithData(data, length, text, textLength, true);
}

int16 AddSuffixToData(Ptr* data, int32* length, const char* text, int32 textLength) {
    return JoinWithData(data, length, text, textLength, false);
}

bool PerformRuleActions(RuleAction* actions, int16 count, Ptr* data, int32* length, const int16* encoding,
                        const RuleContextRecord* context, int16 mode, ProducedTexts* texts, int16* reached,
                        int16* error) {
    *error = 0;
    *reached = 0;
    // Bounds the index used in both `actions` and `texts`, so a negative count runs nothing and a
    // large one stops at kMaxConditionActions.
    const int16 actionCount = std::min<int16>(std::max<int16>(count, 0), kMaxConditionActions);
    for (int16 i = 0; i < actionCount; ++i) {
        RuleAction& action = actions[i];
        *reached = static_cast<int16>(i + 1);
        action.status = 0;
        char* text = texts->texts[i];
        const bool dataText = action.type == kActionSetData || action.type == kActionDataFromUrl;
        // Done before the mode test, so an action skipped in data-only mode still leaves its text
        // in `texts`, counts as reached and keeps status 0.
        ProduceText(action, dataText, encoding, context, text);
        bool stop = false;
        if (mode == kEvaluateDataOnly && !ActsInDataOnlyMode(action.type))
            continue;
        action.status = PerformAction(action.type, text, data, length, encoding, context, &stop);
        Str255 parameter;
        const int32 textLength = static_cast<int32>(std::strlen(text));
        const bool utf8 = dataText && encoding && *encoding == kUTF8Data;
        // The report takes a Pascal string of up to 255 bytes; UTF-8 text is cut at a character
        // boundary, other text bytewise.
        parameter[0] = static_cast<uint8>(utf8 ? WholeCharacterPrefix(text, textLength, 255)
                                               : std::min<int32>(textLength, 255));
        std::memcpy(parameter + 1, text, parameter[0]);
        const int16 kept =
            ReportUndefinedItem(action.status, action.type, context ? context->ruleName : nullptr, parameter);
        // A failure the user chose to pass over, or one that is not put to the user, such as
        // -1016, gives 0 here: it stays in action.status and the list goes on.
        if (kept != 0) {
            *error = kept;
            return false;
        }
        if (stop)
            return true;
    }
    return false;
}

int16 ReportUndefinedItem(int16 status, int16 actionType, ConstStringPtr ruleName, ConstStringPtr parameter) {
    // -1066 lies between -1069 and -1064 and is put to the user; -1016 lies outside, and -1060 is
    // let in by name.
    const bool reported = (status >= kFirstUndefinedItemStatus && status <= kLastUndefinedItemStatus) ||
                          status == kRulesUndefinedLink;
    if (!reported)
        return 0;
    if (ModuleModeByte && !AlertOverrideByte)
        return status;
    PMString message("0xE6300kLVTRRulesActionRefersToUndefinedItemErrorKey", PMString::kTranslatable);
    message.Translate();
    PMString rule, action, text;
    Str255 actionName;
    ActionTypeToName(actionType, actionName);
    const uint8 empty[1] = {0};
    TLWPlatformPStringToPMString(rule, ruleName ? ruleName : empty, 0);
    TLWPlatformPStringToPMString(action, actionName, 0);
    TLWPlatformPStringToPMString(text, parameter ? parameter : empty, 0);
    ReplaceCaretParams(message, &rule, &action, &text);
    const AlertsSwitchedOn alerts;
    const int16 answer =
        CAlert::ModalAlert(message, PMString("Yes", PMString::kNoTranslate),
                           PMString("No", PMString::kNoTranslate), PMString(), 1, kAlertIcon);
    // Button 1 is "Yes", which clears the failure for the caller; another answer keeps the status
    // and so ends the list.
    return answer == 1 ? 0 : status;
}

// When the text is longer than the limit, the byte at the limit exists and shows whether the cut
// falls inside a character. For "a" followed by E2 82 AC and a limit of 2, byte 2 is 82, a
// continuation byte, so the search steps back to E2 at 1 and the answer is 1.
int32 WholeCharacterPrefix(const char* text, int32 length, int32 limit) {
    if (length <= limit)
        return std::max<int32>(length, 0);
    int32 cut = std::max<int32>(limit, 0);
    // Back over the continuation bytes of a character the limit would split; a run of them longer than
    // a character is no character's, and is cut bytewise.
    int32 back = cut;
    while (back > 0 && cut - back < 3 && (static_cast<uint8>(text[back]) & 0xC0) == 0x80)
        --back;
    if (back < cut && (static_cast<uint8>(text[back]) & 0xC0) == 0xC0)
        return back;
    return cut;
}

void ExpandTokensInPMString(PMString& text, int32 recordNumber, const UIDRef& item) {
    if (text.IndexOfString(PMString(kReferenceOpening, PMString::kNoTranslate)) < 0)
        return;
    // Expansion works on a copy, and `text` is replaced only on a result of 0.
    PMString expanded = text;
    int32 record = recordNumber;
    if (ExpandFieldTokens(&expanded, &record, &item) == 0)
        text = expanded;
}

void ExpandTokensInPString(StringPtr text, int32 recordNumber, const UIDRef& item) {
    if (!text)
        return;
    char cString[256];
    TLWPStringToCString(cString, text);
    if (!HasReference(cString))
        return;
    PMString expanded;
    TLWPlatformPStringToPMString(expanded, text, 0);
    int32 record = recordNumber;
    if (ExpandFieldTokens(&expanded, &record, &item) == 0)
        TLWPMStringToPlatformPString(expanded, text, 255);
}

void ExpandTokensInCString(char* text, int32 recordNumber, int32 size, const UIDRef& item, int16 encoding) {
    if (!text || size < 1 || !HasReference(text))
        return;
    PMString expanded = encoding == kUTF8Data ? PMString::FromUTF8(text, PMString::kNoTranslate)
                                              : PMString(text, PMString::kNoTranslate);
    int32 record = recordNumber;
    if (ExpandFieldTokens(&expanded, &record, &item) != 0)
        return;
    const std::string bytes = encoding == kUTF8Data ? expanded.GetUTF8String() : expanded.GetPlatformString();
    const int32 length = static_cast<int32>(bytes.size());
    // size - 1 leaves room for the NUL; size is at least 1 here, so the limit is not negative.
    const int32 kept = encoding == kUTF8Data ? WholeCharacterPrefix(bytes.data(), length, size - 1)
                                             : std::min<int32>(length, size - 1);
    std::memcpy(text, bytes.data(), static_cast<size_t>(kept));
    text[kept] = '\0';
}
