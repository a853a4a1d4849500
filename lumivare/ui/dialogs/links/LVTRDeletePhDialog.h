// The delete placeholder dialog (view 280) the merge shows for a link without data, opened by its view
// (merge/PlaceholderDeletion.cpp). It closes with one of its buttons, whose answer and do-not-ask-again
// flag go to the opener's words.
#pragma once

#include "HostIDs.h"

constexpr ImplementationID kLVTRDeletePhDialogControllerImpl{0x1B9D20};
constexpr ImplementationID kLVTRDeletePhDialogObserverImpl{0x1B9D21};
constexpr WidgetID kLVTRDeletePhKeepWidgetID{0x1B9DC7};
constexpr WidgetID kLVTRDeletePhDeleteWidgetID{0x1B9DC8};
constexpr WidgetID kLVTRDeletePhReplaceWidgetID{0x1B9DC9};
constexpr WidgetID kLVTRDeletePhMessageWidgetID{0x1B9DCB};
constexpr WidgetID kLVTRDeletePhDontAskWidgetID{0x1B9DCC};
