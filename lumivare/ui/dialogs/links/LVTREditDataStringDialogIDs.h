// The edit data string dialog (view 305): a data string whose "<$name>" tokens stand for the values of
// variable links, with templates for common barcode contents, a pop-up that inserts variable-link
// tokens and a button that inserts a file name.
#pragma once

#include "HostIDs.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

class IDialogController;

constexpr int32 kLVTREditDataStringDialogRsrcID = 305;
constexpr ClassID kLVTREditDataStringDialogBoss{0x1B9E22};
constexpr ImplementationID kLVTREditDataStringDialogControllerImpl{0x1B9E22};
constexpr ImplementationID kLVTREditDataStringDialogObserverImpl{0x1B9E23};
constexpr WidgetID kLVTRDataStringLinkPopupWidgetID{0x1B9E85};
constexpr WidgetID kLVTRDataStringTemplatePopupWidgetID{0x1B9E86};
constexpr WidgetID kLVTRDataStringTextWidgetID{0x1B9E87};
constexpr WidgetID kLVTRDataStringFileNameWidgetID{0x1B9E88};

// The string edited (in, and out after OK), the caller's title (empty: the dialog's own) and whether
// the dialog was cancelled.
extern PMString gEditDataStringText;
extern PMString gEditDataStringTitle;
extern int16 gEditDataStringCancelled;

// The pop-ups' and the button's work; each leaves its pop-up on entry 0.
void InsertVariableLinkToken(IDialogController* dialog);
void ApplyDataStringTemplate(IDialogController* dialog);
void InsertFileNameIntoDataString(IDialogController* dialog);
