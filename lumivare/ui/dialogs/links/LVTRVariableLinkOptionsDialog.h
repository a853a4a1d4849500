// The variable link options dialog (view 302): how the edited variable link gets its key, its key
// text, one further link option and, in the Catalog mode, the PDF export mode with its file-name
// template. The variable links dialog hands over the request it edits and its own changed flag.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

struct ExtractionRecordRequest;
class IDialogController;

constexpr int32 kLVTRVariableLinkOptionsDialogRsrcID = 302;
constexpr ClassID kLVTRVariableLinkOptionsDialogBoss{0x1B9B22};
constexpr ImplementationID kLVTRVariableLinkOptionsDialogControllerImpl{0x1B9B22};
constexpr ImplementationID kLVTRVariableLinkOptionsDialogObserverImpl{0x1B9B23};

constexpr WidgetID kLVTRLinkOptionsKeyGroupWidgetID{0x1B9E23};
constexpr WidgetID kLVTRLinkOptionsKeyTypeWidgetID{0x1B9E25};
constexpr WidgetID kLVTRLinkOptionsKeyTextWidgetID{0x1B9E26};
constexpr WidgetID kLVTRLinkOptionsOptionGroupWidgetID{0x1B9EF3};
constexpr WidgetID kLVTRLinkOptionsOptionLabelWidgetID{0x1B9EF4};
constexpr WidgetID kLVTRLinkOptionsPDFGroupWidgetID{0x1B9EF5};
constexpr WidgetID kLVTRLinkOptionsSharedWidgetID{0x1B9EF8};
constexpr WidgetID kLVTRLinkOptionsPDFModeWidgetID{0x1B9EFB};
constexpr WidgetID kLVTRLinkOptionsPDFTemplateWidgetID{0x1B9EFD};
constexpr WidgetID kLVTRLinkOptionsInsertTextWidgetID{0x1B9EFE};
constexpr WidgetID kLVTRLinkOptionsInsertLinkWidgetID{0x1B9EFF};

// What the variable links dialog hands over before it runs this one: the request whose record is
// edited, and its changed flag, into which this dialog's result is ORed after OK and after Cancel.
extern ExtractionRecordRequest* gVariableLinkOptionsRequest;
extern int16* gVariableLinkOptionsOpenerFlag;
// 0 while the dialog is open, 1 after OK.
extern int16 gVariableLinkOptionsChanged;
// Set when the user picks a key type while the dialog is open: a stored type the list lacks is kept
// otherwise.
extern bool gVariableLinkOptionsKeyTypePicked;

// Runs the dialog modally over the request; true when it was shown.
bool16 RunVariableLinkOptionsDialog(ExtractionRecordRequest* request, int16* openerFlag);

// The enabled states that follow the operating mode, the key type and the PDF export mode.
void UpdateVariableLinkOptionsStates(IDialogController* dialog);
// The insertion pop-up's chosen entry (entry 0 does nothing) replaces the text field's selection, or
// goes at its start, and is selected; the link pop-up inserts "<$" + name + ">". The pop-up returns to
// entry 0.
void InsertPopupTextAtSelection(IDialogController* dialog, WidgetID popup, WidgetID text);
