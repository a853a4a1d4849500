// Small routines the rule engine, the tag code and the rules user interface share: where the
// preferences and scripts lie, alerts with parameters, lookups in the front document, string helpers.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <string>

class IDocument;
class ILayoutView;

// Alert kinds: one "OK" button; "Yes" and "No" (twice); "Yes", "No" and "Cancel".
constexpr int16 kAlertKindOK = 20778;
constexpr int16 kAlertKindYesNo = 20779;
constexpr int16 kAlertKindYesNoQuestion = 20780;
constexpr int16 kAlertKindYesNoCancel = 20781;

// Settles whether the preferences live in the application folder ("Plug-Ins/Talvern/Config" exists
// there) or the roaming folder. Returns 0.
int16 SettlePrefsRoot();
// The folder of the scripts that rules run: "Talvern" in the application's "Scripts Panel" within
// "Scripts", else "Talvern" in "Scripts"; empty when neither exists.
IDFile GetRulesScriptsFolder();
// Whether there is a folder of the scripts that rules run.
bool ScriptsFolderExists();

// Counts of the front document's character and paragraph styles (the application's without one) and
// of the active swatches; -1 when the list cannot be had.
int32 CountCharacterStyles();
int32 CountParagraphStyles();
int32 CountSwatches();
// The style of exactly that name in the group (IID_ICHARSTYLEGROUPMANAGER or IID_IPARASTYLEGROUPMANAGER)
// of the document (the application's for null); `*style` is left alone when none matches.
void FindStyleByName(UID* style, IDocument* document, const PMString& name, PMIID group);
// The index of the document's layer of that name into `*index` (0 when absent); true when absent.
bool FindLayerByName(IDocument* document, ConstStringPtr name, int32* index);
// The parent spread and page index of a page of the parent spreads; false when it is none of theirs.
bool FindParentPageIndex(IDocument* document, UID page, int32* spreadIndex, int32* pageIndex);
// The name of the document's parent spread at `index`, without its prefix and "-" with `strip`; its full
// name into `fullName` when given. Both empty when there is no such spread.
void GetParentPageNameAt(IDocument* document, int32 index, StringPtr name, int32 size, int16 strip,
                         StringPtr fullName, int32 fullSize);
// The UID of the page at that index of the document's page list; kInvalidUID outside it.
UID GetNthPageUID(IDocument* document, int32 index);
// The view of the host's active context, or null.
ILayoutView* GetActiveContextView();

// A modal alert with the buttons of `kind` (default button 1, alert icon), shown even while alerts are
// switched off; the number of the button chosen, 0 for an unknown kind.
int16 ShowAlertByKind(ConstStringPtr message, int16 kind);
// "^1" to "^3" replaced by the parameters (a missing one, or a caret before anything else, is dropped
// with the character after it; cut at 255), asked with "Yes" and "No"; true for "Yes".
bool ConfirmYesNoParams(ConstStringPtr message, ConstStringPtr parameter1, ConstStringPtr parameter2,
                        ConstStringPtr parameter3, int16 flag);
bool ConfirmYesNo(const PMString& message, int16 flag, int16 icon);
// The first "^0", "^1" and "^2" replaced by the parameters in turn; a null one leaves its placeholder.
void ReplaceCaretParams(PMString& message, const PMString* parameter0, const PMString* parameter1,
                        const PMString* parameter2);
// With `flag` 1, rewrites the platform text in `buffer` (`size` bytes) as UTF-8 in place, cut at a
// character boundary so that it and its NUL fit.
void ConvertToUTF8InPlace(char* buffer, int32 size, int16 flag);
// Platform text as UTF-8.
std::string PlatformTextToUTF8(const char* text, size_t length);
// Removes the prefix of every prefix + suffixA starting in [start, end), then of every prefix + suffixB;
// returns how many of the first kind were removed.
int32 RemoveTokenPairs(PMString& text, const PMString& prefix, const PMString& suffixA,
                       const PMString& suffixB, int32 start, int32 end);
// At most `maximum` bytes of the text, in the platform encoding.
void CopyPMStringToPascal(PMString text, StringPtr destination, int16 maximum);
// At most `size` - 1 bytes (and 255), so that a caller's smaller buffer holds it; nothing without one.
void CopyPMStringToPascalBuffer(const PMString& text, StringPtr destination, int32 size);
// 0 when the first n bytes are equal, -1 otherwise.
int32 ComparePrefix(const void* a, const void* b, int32 n);
// Appends what fits within 255 characters; with a limit from 4 to 255 that the result would pass, the
// result is cut to the limit and ends in "...".
void AppendCStringEllipsized(StringPtr text, const char* cString, int16 limit);
void AppendLineFeed(PMString& text);
// The list operators ("any of", "all of"): 11 to 20.
bool IsListOperator(int16 op);
// The operators that take one typed value: 1 to 4, 6 to 9 and 25 to 34.
bool OperatorTakesValue(int16 op);
