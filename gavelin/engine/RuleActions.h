// Rule actions: what the actions of a condition that holds do to the link data, the page item and the
// page, and the text actions the main plug-in asks for afterwards on the link's text.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "engine/RuleEvaluation.h"
#include "portability/TLWTypes.h"

class IDocument;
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
constexpr int16 kActionFrameColor = 14;
constexpr int16 kActionFrameShade = 15;
constexpr int16 kActionStrokeColor = 16;
constexpr int16 kActionStrokeShade = 17;
constexpr int16 kActionStrokeWidth = 18;
constexpr int16 kActionOmitPage = 20;
constexpr int16 kActionRunScript = 21;
constexpr int16 kActionEmptyData = 22;
constexpr int16 kActionParentPage = 23;
constexpr int16 kActionResizeParentPage = 24;
constexpr int16 kActionHideLayer = 25;
constexpr int16 kActionShowLayer = 26;
constexpr int16 kActionHideAllLayers = 27;
constexpr int16 kActionShowAllLayers = 28;
constexpr int16 kActionMoveToLayer = 29;
constexpr int16 kActionSetPdfPage = 30;
constexpr int16 kActionDataFromUrl = 31;
constexpr int16 kActionOmitFrame = 32;
constexpr int16 kActionChangeCase = 33;

// Action statuses.
constexpr int16 kRulesUndefinedAction = -1015;
constexpr int16 kRulesActionFailed = -1016;
constexpr int16 kRulesUndefinedLink = -1060;
constexpr int16 kRulesSwatchNotFound = -1064;
constexpr int16 kRulesCharStyleNotFound = -1065;
constexpr int16 kRulesParaStyleNotFound = -1066;
constexpr int16 kRulesParentNotFound = -1067;
constexpr int16 kRulesLayerNotFound = -1068;
constexpr int16 kRulesUnknownCase = -1069;

// Whether the action's parameter must not be empty (the case name of "Change Case to:" aside).
bool ActionRequiresData(int16 type);
bool IsChangeCaseAction(int16 type);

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

// The single actions, also run from the plug-in's menus. Each changes nothing and answers -1016 for a
// parameter it cannot read (a shade outside 0 to 100, a negative width, a page that is no number) or a
// host command that fails.
int16 DeleteFrame(const UIDRef& item);
// -1064 when the item's document has no swatch of that name.
int16 SetFrameColor(const UIDRef& item, ConstStringPtr swatchName);
int16 SetStrokeColor(const UIDRef& item, ConstStringPtr swatchName);
int16 SetFrameShade(const UIDRef& item, ConstStringPtr percent);
int16 SetStrokeShade(const UIDRef& item, ConstStringPtr percent);
int16 SetStrokeWidth(const UIDRef& item, ConstStringPtr points);
// Makes the item non-printing.
int16 OmitFrameFromPrint(const UIDRef& item);
// The text fetched from `url` replaces the data (with a NUL after it, not counted), written as
// `encoding` says; a fetch that fails leaves the data as it was. -1016 for a null pointer, else the
// fetch's status.
int16 FetchUrlIntoData(Ptr* data, int32* length, const PMString& url, int16 encoding);
// Page `pageNumber` (from 1) of the CurrentRuleDocument takes the parent spread whose name after its
// first "-" is `name` ("[None]": no parent), its overrides kept; `resize` is handed to the host's
// command. -1067 for no such parent, 1 without the document, its pages or the command.
int16 ApplyParentPage(int32 pageNumber, ConstStringPtr name, bool resize);
// The first layer whose name matches regardless of case is shown or hidden; -1068 when none.
int16 SetLayerVisible(IDocument* document, ConstStringPtr name, bool show);
// Every layer of page items shown or hidden: the last command's result, 0 without layers.
int16 SetAllLayersVisible(IDocument* document, bool show);
// The item goes to the layer of that name: 1 when there is none.
int16 MoveFrameToLayer(IDocument* document, const UIDRef& item, ConstStringPtr name);
// Sets the page a placed PDF shows through the main plug-in; -1016 without a page number.
int16 SetPdfPageFromNumber(const UIDRef& item, const int32* page);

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

// The text actions on [start, end) of the story, the action's text (references expanded for
// `recordNumber` as given) naming the style or the case ("UPPERCASE", "lowercase", "Title Case",
// "Sentence case"). -1065, -1066 or -1069 for a name not found (put to the user first), -1016 for a
// range outside the story, a missing story or style table, or a command that failed.
int16 ApplyCharStyleToText(ITextModel* text, int32 start, int32 end, const char* actionText,
                           int32 recordNumber, ConstStringPtr ruleName, const UIDRef& item);
int16 ApplyParaStyleToText(ITextModel* text, int32 start, int32 end, const char* actionText,
                           int32 recordNumber, ConstStringPtr ruleName, const UIDRef& item);
int16 ChangeTextCase(ITextModel* text, int32 start, int32 end, const char* actionText, int32 recordNumber,
                     ConstStringPtr ruleName, const UIDRef& item);
