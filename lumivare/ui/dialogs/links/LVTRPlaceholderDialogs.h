// The questions about placeholders: the delete placeholder dialog (view 280) the merge shows for a link
// without data, and the delete group picture dialog (view 292) the frame proof shows for a group
// picture. Each closes with one of its buttons, whose answer and do-not-ask-again flag go to the
// opener's words.
#pragma once

#include "HostIDs.h"

constexpr ImplementationID kLVTRDeletePhDialogControllerImpl{0x1B9D20};
constexpr ImplementationID kLVTRDeletePhDialogObserverImpl{0x1B9D21};
constexpr WidgetID kLVTRDeletePhKeepWidgetID{0x1B9DC7};
constexpr WidgetID kLVTRDeletePhDeleteWidgetID{0x1B9DC8};
constexpr WidgetID kLVTRDeletePhReplaceWidgetID{0x1B9DC9};
constexpr WidgetID kLVTRDeletePhMessageWidgetID{0x1B9DCB};
constexpr WidgetID kLVTRDeletePhDontAskWidgetID{0x1B9DCC};

constexpr ImplementationID kLVTRDeleteGpDialogControllerImpl{0x1B9D26};
constexpr ImplementationID kLVTRDeleteGpDialogObserverImpl{0x1B9D27};
constexpr WidgetID kLVTRDeleteGpKeepWidgetID{0x1B9DF0};
constexpr WidgetID kLVTRDeleteGpDeleteWidgetID{0x1B9DF1};
constexpr WidgetID kLVTRDeleteGpDontAskWidgetID{0x1B9DF4};
