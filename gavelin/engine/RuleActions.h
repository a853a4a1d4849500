// Rule actions: what the actions of a condition that holds do to the link data, the page item and the
// page, and the text actions the main plug-in asks for afterwards on the link's text.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "engine/RuleEvaluation.h"
#include "portability/TLWTypes.h"

class ITextModel;

// Action types the engine performs itself or hands back.
constexpr int16 kActionNone = 1;
constexpr int16 kActionShowAlert = 2;
constexpr int16 kActionDeleteLink = 4;
constexpr int16 kActionSkipLink = 5;
constexpr int16 kActionSetData = 6;
constexpr int16 kActionDataFromLink = 7;
constexpr int16 kActionAddPrefix = 8;
constexpr int16 kActionAddSuffix = 9;
constexpr int16 kActionParaStyle = 10;
constexpr int16 kActionCharStyle = 11;
constexpr int16 kActionDeleteFrame = 13;
constexpr int16 kActionOmitPage = 20;
constexpr int16 kActionRunScript = 21;
constexpr int16 kActionEmptyData = 22;
constexpr int16 kActionSetPdfPage = 30;
constexpr int16 kActionDataFromUrl = 31;
constexpr int16 kActionOmitFrame = 32;
constexpr int16 kActionChangeCase = 33;

// Action statuses.
constexpr int16 kRulesUndefinedAction = -1015;
constexpr int16 kRulesActionFailed = -1016;
constexpr int16 kRulesUndefinedLink = -1060;

// Performs the actions of a condition in order (the evaluation mode is never the test mode here). Each
// action's status is written into it and its text into `texts`; `*reached` receives how many actions
// were reached. Returns true when an action asked to stop (skip, delete, omit); `*error` receives the
// status that ended the list, else 0.
bool PerformRuleActions(RuleAction* actions, int16 count, Ptr* data, int32* length, const int16* encoding,
                        const RuleContextRecord* context, int16 mode, ProducedTexts* texts, int16* reached,
                        int16* error);

// The actions on the page item, the page, the layers and the alert, scripts and URLs (types 2, 13 to
// 21, 23 to 32): `text` is the text the action produced; `*stop` is set by those that end the list.
// The action's status.
int16 PerformItemAction(int16 type, const char* text, Ptr* data, int32* length, const int16* encoding,
                        const RuleContextRecord* context, bool* stop);

// `text` (`textLength` bytes) before or after the data, in a new block; -1016 for a null pointer, -108
// without memory (the data is then as it was).
int16 AddPrefixToData(Ptr* data, int32* length, const char* text, int32 textLength);
int16 AddSuffixToData(Ptr* data, int32* length, const char* text, int32 textLength);

// The status to keep for an action that failed: statuses -1069 to -1064 and -1060 are put to the user
// ("Yes" goes on: 0); in module mode without the alert override, or on "No", the status. Others: 0.
int16 ReportUndefinedItem(int16 status, int16 actionType, ConstStringPtr ruleName, ConstStringPtr parameter);

// Link references ("<$" name ">") expanded by the main plug-in for `recordNumber` (0-based) and the
// item. A text without "<$", or one the main plug-in did not expand, stays as it is; an expanded one is
// cut to the field's size (`size` bytes with the NUL for C texts, 255 for Pascal ones) at a whole
// character. `encoding` says how a C text is written.
void ExpandTokensInCString(char* text, int32 recordNumber, int32 size, const UIDRef& item, int16 encoding);
void ExpandTokensInPMString(PMString& text, int32 recordNumber, const UIDRef& item);
void ExpandTokensInPString(StringPtr text, int32 recordNumber, const UIDRef& item);

// How many bytes of `text` fit in `limit` bytes without splitting a UTF-8 character.
int32 WholeCharacterPrefix(const char* text, int32 length, int32 limit);

int16 ApplyCharStyleToText(ITextModel* text, int32 start, int32 end, const char* actionText,
                           int32 recordNumber, ConstStringPtr ruleName, const UIDRef& item);
int16 ApplyParaStyleToText(ITextModel* text, int32 start, int32 end, const char* actionText,
                           int32 recordNumber, ConstStringPtr ruleName, const UIDRef& item);
int16 ChangeTextCase(ITextModel* text, int32 start, int32 end, const char* actionText, int32 recordNumber,
                     ConstStringPtr ruleName, const UIDRef& item);
